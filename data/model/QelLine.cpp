/*
 * Computes length, midpoint and axis angles of a segment between two points. Angles are in
 * degrees, converted with a truncated pi.
 */
#include "qeldata/QelLine.h"

#include <algorithm>
#include <cmath>

namespace {

// The measures keep the truncated value of pi that stored results were computed with.
constexpr double kPi = 3.1415926;

} // namespace

QelLine::QelLine() = default;

QelLine::QelLine(double x1, double y1, double x2, double y2)
{
    // Coinciding points are not stored; start and end then keep their default values.
    if (x1 != x2 || y1 != y2) {
        start = QelPoint(x1, y1);
        end = QelPoint(x2, y2);
    }
}

QelLine::QelLine(QelPoint s, QelPoint e) : QelLine(s.x, s.y, e.x, e.y)
{
}

double QelLine::Length() const
{
    const double dy = std::fabs(start.y - end.y);
    const double dx = std::fabs(start.x - end.x);
    return std::sqrt(dy * dy + dx * dx);
}

void QelLine::MidPoint(QelPoint* out) const
{
    if (out)
        *out = QelPoint((start.x + end.x) * 0.5, (start.y + end.y) * 0.5);
}

double QelLine::HorizonalAngle() const
{
    // Returning 90 directly avoids the truncated pi, which would give slightly more than 90.
    if (start.x == end.x && start.y != end.y)
        return 90.0;
    const double length = Length();
    if (length == 0)
        return 0.0;
    // Rounding may push the ratio just past 1, where acos gives NaN, hence the clamp. The result
    // covers 0 to about 180, and segments rising or falling equally give the same angle.
    return std::acos(std::clamp((end.x - start.x) / length, -1.0, 1.0)) * 180.0 / kPi;
}

// Same method, measured against the positive y direction: (0, 0) to (0, 5) gives 0.
double QelLine::VerticalAngle() const
{
    if (start.y == end.y && start.x != end.x)
        return 90.0;
    const double length = Length();
    if (length == 0)
        return 0.0;
    return std::acos(std::clamp((end.y - start.y) / length, -1.0, 1.0)) * 180.0 / kPi;
}
