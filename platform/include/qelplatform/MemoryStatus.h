#pragma once

#include <qel/Export.h>

#include <cstdint>

namespace qelplatform {

// Bytes of physical memory that new allocations can use without swapping (in place of the available-physical
// field of GlobalMemoryStatus): MemAvailable of /proc/meminfo, or the kernel's free and buffer memory when that
// line is missing.
QEL_EXPORT uint64_t availablePhysicalMemory();

} // namespace qelplatform
