/*
 * Cuts a contour with very distant points down to a window slightly larger than the canvas, and
 * leaves other contours as they are. The points are first made finite, then clipEdge runs once for
 * each side of the window, each pass working on the result of the one before. The contour is
 * treated as closed and may end up empty.
 */
#include "internal/PolygonClip.h"

#include <algorithm>
#include <cmath>

namespace qeldata {

namespace {

// Beyond this distance from the canvas a contour is clipped.
constexpr double kReach = 65536.0;
// The clip window's margin around the canvas: its edges never touch a canvas pixel.
constexpr double kMargin = 4.0;

// NaN is handled first because clamp would pass it through. Infinities become 1e15 in size; left
// infinite, they could turn a computed crossing into NaN.
double sane(double v)
{
    if (std::isnan(v))
        return 0.0;
    return std::clamp(v, -1e15, 1e15);
}

template <class Inside, class Cross>
std::vector<cv::Point2d> clipEdge(const std::vector<cv::Point2d>& in, Inside inside, Cross cross)
{
    std::vector<cv::Point2d> out;
    if (in.empty())
        return out;
    out.reserve(in.size() + 4);
    // Starting from the last point makes the closing edge take part in the clipping.
    cv::Point2d prev = in.back();
    bool prevIn = inside(prev);
    for (const cv::Point2d& cur : in) {
        const bool curIn = inside(cur);
        // The crossing goes in before the current point to keep the outline's order. An edge that
        // enters adds the crossing and its end point, one that leaves adds the crossing alone.
        if (curIn != prevIn)
            out.push_back(cross(prev, cur));
        if (curIn)
            out.push_back(cur);
        prev = cur;
        prevIn = curIn;
    }
    return out;
}

// Called only for points on opposite sides of x, so the divisor is not zero. From (0, 0) to (200,
// 100) with x = 104, t is 0.52 and the result (104, 52).
cv::Point2d atX(const cv::Point2d& a, const cv::Point2d& b, double x)
{
    const double t = (x - a.x) / (b.x - a.x);
    return cv::Point2d(x, a.y + t * (b.y - a.y));
}

cv::Point2d atY(const cv::Point2d& a, const cv::Point2d& b, double y)
{
    const double t = (y - a.y) / (b.y - a.y);
    return cv::Point2d(a.x + t * (b.x - a.x), y);
}

} // namespace

void clipFarContour(std::vector<cv::Point2d>& contour, int width, int height)
{
    const double left = -kReach, top = -kReach;
    const double right = width + kReach, bottom = height + kReach;
    const bool far = std::any_of(contour.begin(), contour.end(), [&](const cv::Point2d& p) {
        // Written as a negated inside test so that a NaN coordinate, which fails every comparison,
        // counts as far.
        return !(p.x >= left && p.x <= right && p.y >= top && p.y <= bottom);
    });
    if (!far)
        return;
    for (cv::Point2d& p : contour)
        p = cv::Point2d(sane(p.x), sane(p.y));
    // The window is far tighter than the trigger: on a canvas 100 wide, a point at x = 5000
    // changes nothing, while one at x = 70000 gets the contour cut to -4 to 104.
    const double x0 = -kMargin, y0 = -kMargin, x1 = width + kMargin, y1 = height + kMargin;
    auto poly = clipEdge(
        contour, [&](const cv::Point2d& p) { return p.x >= x0; },
        [&](const cv::Point2d& a, const cv::Point2d& b) { return atX(a, b, x0); });
    poly = clipEdge(
        poly, [&](const cv::Point2d& p) { return p.x <= x1; },
        [&](const cv::Point2d& a, const cv::Point2d& b) { return atX(a, b, x1); });
    poly = clipEdge(
        poly, [&](const cv::Point2d& p) { return p.y >= y0; },
        [&](const cv::Point2d& a, const cv::Point2d& b) { return atY(a, b, y0); });
    poly = clipEdge(
        poly, [&](const cv::Point2d& p) { return p.y <= y1; },
        [&](const cv::Point2d& a, const cv::Point2d& b) { return atY(a, b, y1); });
    contour.swap(poly);
}

} // namespace qeldata
