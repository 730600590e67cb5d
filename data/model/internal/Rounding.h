#pragma once

#include <climits>
#include <cmath>

namespace qeldata {

// Nearest integer with halves to even, saturated to the int range (NaN gives 0), so that no coordinate
// can overflow a conversion.
inline int roundHalfEven(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::nearbyint(v);
    if (r >= 2147483647.0)
        return INT_MAX;
    if (r <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(r);
}

// Truncation toward zero, saturated the same way.
inline int truncateSaturated(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT_MAX;
    if (v <= -2147483648.0)
        return INT_MIN;
    return static_cast<int>(v);
}

} // namespace qeldata
