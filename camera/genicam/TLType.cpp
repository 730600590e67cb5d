/*
 * Maps a transport-layer name to its TLTypeBits value by exact, case-sensitive comparison; an
 * unknown name gives 0, which matches no mask.
 */
#include "internal/TLType.h"

namespace VYKGENICAM {

int32_t TLTypeFromName(const std::string& name)
{
    static const struct {
        const char* name;
        int32_t bit;
    } table[] = {{"GEV", 0x1},   {"CL", 0x4},  {"IIDC", 0x10},     {"UVC", 0x20}, {"CXP", 0x8},
                 {"CLHS", 0x40}, {"U3V", 0x2}, {"Ethernet", 0x80}, {"PCI", 0x100}};
    for (const auto& entry : table)
        if (name == entry.name)
            return entry.bit;
    return 0;
}

} // namespace VYKGENICAM
