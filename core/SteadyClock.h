/*
 * Gives monotonic nanoseconds for measuring intervals; the epoch is arbitrary, not calendar time.
 */
#pragma once

#include <chrono>
#include <cstdint>

namespace LxViewer {

inline int64_t steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace LxViewer
