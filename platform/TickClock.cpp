/*
 * Monotonic tick counters, derived from one microsecond reading, that do not jump when the wall
 * clock is set.
 */
#include "qelplatform/TickClock.h"

#include <time.h>

namespace qelplatform {

uint64_t tickCountUs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

uint64_t tickCount64()
{
    return tickCountUs() / 1000u;
}

// Wraps to 0 after 4294967296 ms, about 49.7 days, so compare two values by their unsigned
// difference.
uint32_t tickCount()
{
    return static_cast<uint32_t>(tickCount64());
}

} // namespace qelplatform
