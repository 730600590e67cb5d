#pragma once

#include <cstdint>
#include <string>

namespace VYKGENICAM {

// The TL type bit of a GenTL TL type name ("GEV" 0x1, "U3V" 0x2, ...); 0 for a name not in the table. The
// comparison is exact and case-sensitive.
int32_t TLTypeFromName(const std::string& name);

} // namespace VYKGENICAM
