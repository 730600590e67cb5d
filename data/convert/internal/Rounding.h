#pragma once

#include <cmath>
#include <cstdint>

namespace qelconvert {

// Coordinates of drawn ROIs must lie within this distance of the origin, so that every shifted or offset
// coordinate still fits an int.
inline constexpr double kCoordinateReach = 1073741824.0; // 2^30

// Nearest integer, halves to even (the rounding of every rasterised point); false for non-finite values and
// values beyond the reach.
inline bool roundCoordinate(double v, int64_t& out)
{
    const double r = std::nearbyint(v);
    if (!(r >= -kCoordinateReach && r <= kCoordinateReach))
        return false;
    out = static_cast<int64_t>(r);
    return true;
}

} // namespace qelconvert
