/*
 * Builds painter paths for single arrows, rows of parallel arrows and grids. rakePath and gridPath
 * spread their lines evenly over a rectangle, pass each end through wholePoint and collect the
 * lines in one path; rakePath draws each of its lines with arrowPath.
 */
#include "shapes/RakeLines.h"

#include "scene/ItemGeometry.h"
#include "shapes/GeometryFunctions.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

QPointF wholePoint(double x, double y)
{
    return QPointF(truncClamped(x, INT_MIN, INT_MAX), truncClamped(y, INT_MIN, INT_MAX));
}

void addLine(QPainterPath& path, QPointF a, QPointF b)
{
    path.moveTo(a);
    path.lineTo(b);
}

} // namespace

QPainterPath arrowPath(QPointF p1, QPointF p2)
{
    QPainterPath path;
    const float length = pointDistance(p1, p2);
    // A zero length would divide by zero below, and an infinite or NaN one has no usable
    // direction; such a line gets its shaft only.
    if (length > 0 && std::isfinite(length)) {
        // A length of 30 gives wings of 2 units; under 15 the result truncates to 0 and both wings
        // collapse onto p2.
        const int h = truncClamped(length / 15.0f, 0, INT_MAX);
        // Float rounding can push the quotient just past 1 or -1, where acos would return NaN,
        // hence the clamp.
        float t = std::acos(std::clamp(static_cast<float>(p2.x() - p1.x()) / length, -1.0f, 1.0f));
        if (p1.y() <= p2.y() && p1.x() >= p2.x())
            t = -t;
        path.moveTo(p2.x() - h * std::cos(t + 0.25f), p2.y() + h * std::sin(t + 0.25f));
        path.lineTo(p2);
        path.lineTo(p2.x() - h * std::cos(t - 0.25f), p2.y() + h * std::sin(t - 0.25f));
    }
    addLine(path, p1, p2);
    return path;
}

QPainterPath rakePath(const QRectF& r, int mode, int count)
{
    QPainterPath path;
    if (count <= 1 || mode < 0 || mode > 3)
        return path;
    // The cap widens the spacing instead of cutting off the tail: 5000 requested arrows become
    // 1000 that still reach both edges.
    const int n = std::min(count, kMaxRakeLines);
    // n lines leave n - 1 gaps: 5 arrows over a width of 100 stand 25 apart, at 0, 25, 50, 75 and
    // 100 from the left. The count check above keeps the divisor at 1 or more.
    const float dx = static_cast<float>(r.width()) / float(n - 1);
    const float dy = static_cast<float>(r.height()) / float(n - 1);
    for (int i = 0; i < n; ++i) {
        const double x = r.left() + double(i * dx);
        const double y = r.top() + double(i * dy);
        switch (mode) {
        case 0:
            path.addPath(arrowPath(wholePoint(x, r.top()), wholePoint(x, r.bottom())));
            break;
        case 1:
            path.addPath(arrowPath(wholePoint(x, r.bottom()), wholePoint(x, r.top())));
            break;
        case 2:
            path.addPath(arrowPath(wholePoint(r.left(), y), wholePoint(r.right(), y)));
            break;
        default:
            path.addPath(arrowPath(wholePoint(r.right(), y), wholePoint(r.left(), y)));
            break;
        }
    }
    return path;
}

QPainterPath gridPath(const QRectF& r, int rowLines, int columnLines)
{
    QPainterPath path;
    // The two directions are independent: 1 row line with 3 column lines gives just the three
    // verticals.
    if (rowLines > 1) {
        const float dy = static_cast<float>(r.height()) / float(rowLines - 1);
        for (int i = 0; i < rowLines; ++i) {
            const double y = r.top() + double(i * dy);
            addLine(path, wholePoint(r.left(), y), wholePoint(r.right(), y));
        }
    }
    if (columnLines > 1) {
        const float dx = static_cast<float>(r.width()) / float(columnLines - 1);
        for (int j = 0; j < columnLines; ++j) {
            const double x = r.left() + double(j * dx);
            addLine(path, wholePoint(x, r.bottom()), wholePoint(x, r.top()));
        }
    }
    return path;
}
