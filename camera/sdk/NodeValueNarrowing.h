#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

// Node values narrowed to the 32-bit integers and single-precision floats of the node handles. A plain cast of a
// value the target cannot hold is undefined, and cameras give open ranges as +-DBL_MAX or the int64 limits: these
// give the nearest value the target holds instead.
namespace qelsdk {

inline float SaturatedFloat(double value)
{
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value); // NaN stays NaN
}

inline int32_t SaturatedInt32(int64_t value)
{
    constexpr int64_t lowest = std::numeric_limits<int32_t>::min(), highest = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value < lowest ? lowest : value > highest ? highest : value);
}

// Truncates towards zero and saturates; false (and 0) for a NaN, which no integer stands for.
inline bool TruncatedInt32(double value, int32_t& out)
{
    if (std::isnan(value)) {
        out = 0;
        return false;
    }
    if (value >= 2147483647.0)
        out = std::numeric_limits<int32_t>::max();
    else if (value <= -2147483648.0)
        out = std::numeric_limits<int32_t>::min();
    else
        out = static_cast<int32_t>(value);
    return true;
}

} // namespace qelsdk
