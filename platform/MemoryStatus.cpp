/*
 * Reports how many bytes of physical memory are available, preferring the kernel's MemAvailable
 * estimate and falling back to sysinfo when that gives nothing. If sysinfo fails too, the result
 * is 0.
 */
#include "qelplatform/MemoryStatus.h"

#include <cstdio>
#include <cstring>
#include <sys/sysinfo.h>

namespace qelplatform {

namespace {

// 0 when the file or the line is missing.
uint64_t memAvailableLine()
{
    std::FILE* f = std::fopen("/proc/meminfo", "re");
    if (!f)
        return 0;
    char line[256];
    unsigned long long kib = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, f))
        found = std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1;
    std::fclose(f);
    // The line counts in KiB, so 2048 becomes 2097152 bytes.
    return found ? static_cast<uint64_t>(kib) * 1024u : 0;
}

} // namespace

uint64_t availablePhysicalMemory()
{
    if (const uint64_t bytes = memAvailableLine())
        return bytes;
    struct sysinfo info {};
    if (::sysinfo(&info) != 0)
        return 0;
    // Both figures are in units of mem_unit bytes; the cast widens the sum before it is
    // multiplied.
    return (static_cast<uint64_t>(info.freeram) + info.bufferram) * info.mem_unit;
}

} // namespace qelplatform
