#pragma once

// The producer's last error: one (code, text) pair per process, read by GCGetLastError.

#include <gentl/GenTL.h>

#include <string>

namespace GenTL {

// Stores the pair unless the code is 0 (GC_ERR_SUCCESS); the first call creates the store.
void RecordLastError(GC_ERROR code, const std::string& text);
// The stored pair; false while nothing was ever recorded (the store does not exist yet).
bool GetLastErrorRecord(GC_ERROR& code, std::string& text);

} // namespace GenTL
