/*
 * Turns the parameters of a geometric ROI into lists of double-precision points. roiOutline picks
 * a builder by kind; the builder reads its parameters, refuses values that are not finite, and
 * fills a local outline whose points are checked once more before it is moved to the caller. The
 * caller's outline is therefore written only when the result is Built. Kinds without a builder,
 * such as Mask, come back as Invalid. Several builders round through single precision or use a
 * shortened pi, so their constants and rounding steps are part of the output.
 */
#include "internal/RoiOutline.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <initializer_list>

namespace qelconvert {

namespace {

// The angle steps of the arc kinds use this value, not full-precision pi.
constexpr double kArcPi = 3.14;
// Used by rect2 only. Swapping one pi for another would shift the computed coordinates slightly.
constexpr double kRect2Pi = 3.1415926;
constexpr double kDegree = 0.017453292519943295;
constexpr float kPiF = 3.14159265358979f;

using Contour = std::vector<cv::Point2d>;

bool allFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// A value rounded to single precision; beyond the float range it becomes infinite (and is refused later).
float toFloat(double v)
{
    // The limits are tested before the cast because converting a double outside the float range is
    // undefined. NaN fails both tests and stays NaN.
    if (v > FLT_MAX)
        return INFINITY;
    if (v < -FLT_MAX)
        return -INFINITY;
    return static_cast<float>(v);
}

double f32(double v)
{
    // The result is a double that carries only single precision, so 0.1 comes back as about
    // 0.1000000015.
    return static_cast<double>(toFloat(v));
}

// Angles are counted by whole degrees from a start truncated toward zero, which must be an int.
bool angleInRange(double start)
{
    return start >= -2147483648.0 && start < 2147483648.0;
}

OutlineResult rect1(const QelROI& roi, Outline& out)
{
    QelPoint p1, p2;
    roi.GetRect1(&p1, &p2);
    if (!allFinite({p1.x, p1.y, p2.x, p2.y}))
        return OutlineResult::Invalid;
    // The second corner is exclusive: a rectangle from (10, 20) to (15, 30) is outlined to (14,
    // 29). The first point is repeated at the end to close the outline.
    const double x2 = p2.x - 1, y2 = p2.y - 1;
    out = {{{p1.x, p1.y}, {x2, p1.y}, {x2, y2}, {p1.x, y2}, {p1.x, p1.y}}};
    return OutlineResult::Built;
}

OutlineResult circle(const QelROI& roi, Outline& out)
{
    QelPoint c;
    double r = 0;
    roi.GetCircle(&c, &r);
    if (!allFinite({c.x, c.y, r}))
        return OutlineResult::Invalid;
    Contour points;
    points.reserve(361);
    // Whole numbers up to 360 are exact in a float, so the loop makes exactly 361 points, and the
    // last falls on the first up to rounding.
    for (float t = 0.0f; t <= 360.0f; t += 1.0f) {
        const double a = t * kDegree;
        points.emplace_back(f32(c.x + r * std::cos(a)), f32(c.y + r * std::sin(a)));
    }
    out = {std::move(points)};
    return OutlineResult::Built;
}

OutlineResult torus(const QelROI& roi, Outline& out)
{
    QelPoint c;
    double inner = 0, outer = 0, start = 0, extent = 0;
    roi.GetTorus(&c, &inner, &outer, &start, &extent);
    if (!allFinite({c.x, c.y, inner, outer, start, extent}) || !angleInRange(start))
        return OutlineResult::Invalid;
    const double k0 = std::trunc(start);
    // The limit keeps the fraction of the start although the steps begin at its whole part. A
    // start of 10.7 with an extent of 20 walks from 10 to 30.
    const double limit = start + extent;
    // Bounds the loop as well as the memory: each ring stays under half the limit, which leaves
    // room for the closing point when the two are joined.
    if (limit - k0 >= static_cast<double>(kMaxOutlinePoints / 2 - 1))
        return OutlineResult::Invalid;
    auto ring = [&](double r) {
        Contour points;
        for (double k = k0; k <= limit; k += 1.0) {
            // The angle is negated, so a step of 90 lands close to (c.x, c.y - r), which is
            // upwards in an image.
            const double a = -(k * kArcPi / 180);
            points.emplace_back(c.x + r * std::cos(a), c.y + r * std::sin(a));
        }
        return points;
    };
    Contour in = ring(inner);
    Contour band = ring(outer);
    // A whole turn gives two separate rings. An extent of 360.5 truncates to 360 and counts as
    // whole, while 90 goes on to the sector below. fmod keeps the sign, so zero and negative
    // extents take this branch too.
    if (std::fmod(std::trunc(extent), 360.0) <= 0.05) {
        out = {std::move(in), std::move(band)};
        return OutlineResult::Built;
    }
    // Reversing the outer ring makes the path run out along the inner arc and back along the outer
    // one. Without it the two connecting edges would cross. The first inner point then closes the
    // loop.
    std::reverse(band.begin(), band.end());
    band.insert(band.begin(), in.begin(), in.end());
    if (!in.empty())
        band.push_back(in.front());
    out = {std::move(band)};
    return OutlineResult::Built;
}

OutlineResult polygon(const QelROI& roi, Outline& out)
{
    QelPointArray points;
    if (roi.ROIType() == QelROI_Polygon)
        roi.GetPolygon(&points);
    else
        roi.GetIrregular(&points);
    Contour contour;
    contour.reserve(static_cast<size_t>(points.Length()) + 1);
    for (const QelPoint& p : points.Items()) {
        if (!allFinite({p.x, p.y}))
            return OutlineResult::Invalid;
        contour.emplace_back(p.x, p.y);
    }
    // Refusing a list that is already at the limit keeps one place free for the closing point.
    if (contour.size() >= kMaxOutlinePoints)
        return OutlineResult::Invalid;
    out.clear();
    // Without points there is no outline at all: an empty list, not an empty contour.
    if (!contour.empty()) {
        contour.push_back(contour.front());
        out.push_back(std::move(contour));
    }
    return OutlineResult::Built;
}

OutlineResult rect2(const QelROI& roi, Outline& out)
{
    QelPoint c;
    double l1 = 0, l2 = 0, angle = 0;
    roi.GetRect2(&c, &l1, &l2, &angle);
    if (!allFinite({c.x, c.y, l1, l2, angle}))
        return OutlineResult::Invalid;
    const double theta = angle / 180 * kRect2Pi;
    const double cs = std::cos(theta), sn = std::sin(theta);
    // a and b are the middles of the two ends, half of l1 away from the centre. With centre (50,
    // 40), l1 20, l2 10 and angle 0 they are (60, 40) and (40, 40), and the corners run (60, 45),
    // (60, 35), (40, 35), (40, 45) and back to (60, 45).
    const cv::Point2d a(f32(c.x + l1 * cs / 2), f32(c.y - l1 * sn / 2));
    const cv::Point2d b(f32(c.x - l1 * cs / 2), f32(c.y + l1 * sn / 2));
    const double hx = l2 * sn / 2, hy = l2 * cs / 2;
    // The corners start from the rounded a and b and are rounded again; joining both steps into
    // one could change the last bits.
    const cv::Point2d first(f32(a.x + hx), f32(a.y + hy));
    out = {
        {first, {f32(a.x - hx), f32(a.y - hy)}, {f32(b.x - hx), f32(b.y - hy)}, {f32(b.x + hx), f32(b.y + hy)}, first}};
    return OutlineResult::Built;
}

OutlineResult line(const QelROI& roi, Outline& out)
{
    QelPoint p1, p2;
    roi.GetLine(&p1, &p2);
    if (!allFinite({p1.x, p1.y, p2.x, p2.y}))
        return OutlineResult::Invalid;
    // Only a line with both ends beyond the same edge is dropped. From (-5, 3) to (-1, 8) the
    // largest x is -1, so it is outside; ending at (0, 8) instead, it is kept whole and not cut.
    if (std::max(p1.x, p2.x) < 0 || std::max(p1.y, p2.y) < 0)
        return OutlineResult::LineOutside;
    out = {{{p1.x, p1.y}, {p2.x, p2.y}}};
    return OutlineResult::Built;
}

// Polar walk in single precision with a step that shrinks as the ellipse grows.
OutlineResult ellipse(const QelROI& roi, Outline& out)
{
    QelPoint c;
    double a = 0, b = 0, angle = 0;
    roi.GetEllipse(&c, &a, &b, &angle);
    if (!allFinite({c.x, c.y, a, b, angle}))
        return OutlineResult::Invalid;
    const float A = toFloat(a), B = toFloat(b);
    const float rho = -toFloat(angle) * kPiF / 180.0f;
    if (!std::isfinite(A) || !std::isfinite(B) || !std::isfinite(rho))
        return OutlineResult::Invalid;
    const float Y = std::min(A, B);
    const float inverse = 1.0f / Y;
    // Refuses a smaller axis between -1 and 1. An axis of 0.5 gives 2, and zero gives infinity, so
    // both stop here before the step is computed.
    if (inverse < -1.0f || inverse > 1.0f)
        return OutlineResult::Invalid;
    // The result is used as degrees. For axes of 100 and 50 the divisor is about 514, which gives
    // a step near 3.9 degrees and about 93 points.
    const float delta = 2000.0f * std::asin(1.0f / (2.0f * kPiF * Y + 4.0f * std::fabs(A - B)));
    // The negated test also catches the NaN that asin returns for an argument outside its domain.
    if (!(delta > 0.0f) || !std::isfinite(delta) || 360.0 / delta > static_cast<double>(kMaxOutlinePoints))
        return OutlineResult::Invalid;
    const float sr = std::sin(rho), cr = std::cos(rho);
    const float ab = A * B;
    Contour points;
    for (float t = 0.0f; t < 360.0f;) {
        float p = 0, q = 0;
        // The tangent has no finite value at 90 and 270 degrees, so the ends of the B axis are set
        // directly when t lands exactly there.
        if (t == 90.0f) {
            q = B;
        } else if (t == 270.0f) {
            q = -B;
        } else {
            const float T = std::tan(t * kPiF / 180.0f);
            const float D = std::sqrt(A * A * T * T + B * B);
            const float u = ab / D, v = ab * T / D;
            // The tangent repeats every 180 degrees, so the left half has to be mirrored. With
            // axes 100 and 50, both 45 and 225 degrees give u = v = 44.7, and only the second is
            // flipped to (-44.7, -44.7).
            const bool backward = t > 90.0f && t < 270.0f;
            p = backward ? -u : u;
            q = backward ? -v : v;
        }
        points.emplace_back(f32(c.x + static_cast<double>(cr * p - sr * q)),
                            f32(c.y + static_cast<double>(cr * q + sr * p)));
        const float next = t + delta;
        // A step too small to move t any more would repeat the last point for ever.
        if (!(next > t) || points.size() >= kMaxOutlinePoints)
            break;
        t = next;
    }
    out = {std::move(points)};
    return OutlineResult::Built;
}

OutlineResult arc(const QelROI& roi, Outline& out)
{
    QelPoint c;
    double r = 0, start = 0, extent = 0;
    roi.GetArc(&c, &r, &start, &extent);
    if (!allFinite({c.x, c.y, r, start, extent}) || !angleInRange(start))
        return OutlineResult::Invalid;
    const double k0 = std::trunc(start);
    const double limit = start + extent;
    if (limit - k0 >= static_cast<double>(kMaxOutlinePoints - 1))
        return OutlineResult::Invalid;
    Contour points;
    auto add = [&](double degrees) {
        const double a = -(degrees * kArcPi / 180);
        points.emplace_back(c.x + r * std::cos(a), c.y + r * std::sin(a));
    };
    // A start of 10.5 with an extent of 3 adds 10, 11, 12 and 13 degrees. The call after the loop
    // then adds 10.5, which leads the outline back to the exact start.
    for (double k = k0; k < limit; k += 1.0)
        add(k);
    add(start);
    out = {std::move(points)};
    return OutlineResult::Built;
}

bool pointsFinite(const Outline& outline)
{
    for (const Contour& contour : outline)
        for (const cv::Point2d& p : contour)
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return false;
    return true;
}

} // namespace

OutlineResult roiOutline(const QelROI& roi, Outline& out)
{
    Outline built;
    OutlineResult result = OutlineResult::Invalid;
    switch (roi.ROIType()) {
    case QelROI_Rect1:
        result = rect1(roi, built);
        break;
    case QelROI_Circle:
        result = circle(roi, built);
        break;
    case QelROI_Torus:
        result = torus(roi, built);
        break;
    case QelROI_Polygon:
    case QelROI_Irregular:
        result = polygon(roi, built);
        break;
    case QelROI_Rect2:
        result = rect2(roi, built);
        break;
    case QelROI_Line:
        result = line(roi, built);
        break;
    case QelROI_Ellipse:
        result = ellipse(roi, built);
        break;
    case QelROI_Arc:
        result = arc(roi, built);
        break;
    default:
        break;
    }
    if (result != OutlineResult::Built)
        return result;
    // Parameters near the float range can still overflow a single-precision point.
    if (!pointsFinite(built))
        return OutlineResult::Invalid;
    out = std::move(built);
    return OutlineResult::Built;
}

} // namespace qelconvert
