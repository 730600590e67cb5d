/*
 * Holds a contour as an owned, heap-allocated vector of points, converts it to and from
 * QelPointArray, and measures it. m_points is set by every constructor here and survives moves, so
 * the methods use it without a null test. Assignments change the vector's content, not the
 * pointer.
 */
#include "qeldata/QelContour.h"

#include "internal/FamilyArrayImpl.h"

#include <cmath>

template class QelFamilyArray<QelContour>;

namespace {

double distance(const cv::Point2d& a, const cv::Point2d& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

QelContour::QelContour() : m_points(new std::vector<cv::Point2d>())
{
}

QelContour::QelContour(const QelContour& other) : m_points(new std::vector<cv::Point2d>(*other.m_points))
{
}

QelContour::~QelContour()
{
    delete m_points;
}

QelContour& QelContour::operator=(const QelContour& other)
{
    if (this != &other)
        *m_points = *other.m_points;
    return *this;
}

// Swapping through a local leaves other empty but usable, and frees this contour's former points
// on return.
QelContour& QelContour::operator=(QelContour&& other)
{
    if (this != &other) {
        std::vector<cv::Point2d> taken;
        taken.swap(*other.m_points);
        m_points->swap(taken);
    }
    return *this;
}

// The new points are built aside and swapped in, so a failed allocation leaves the contour
// unchanged.
void QelContour::FromPointArray(QelPointArray& points)
{
    std::vector<cv::Point2d> copy;
    copy.reserve(points.Items().size());
    for (const QelPoint& p : points.Items())
        copy.emplace_back(p.x, p.y);
    m_points->swap(copy);
}

void QelContour::ToPointArray(QelPointArray* out) const
{
    if (!out)
        return;
    std::vector<QelPoint> copy;
    copy.reserve(m_points->size());
    for (const cv::Point2d& p : *m_points)
        copy.emplace_back(p.x, p.y);
    out->Items().swap(copy);
}

int QelContour::Length() const
{
    return static_cast<int>(m_points->size());
}

// Splits the contour into triangles fanning out from the first point and adds their areas by
// Heron's formula. Sides 3, 4 and 5 give s = 6 and sqrt(6 * 3 * 2 * 1) = 6.
double QelContour::Area() const
{
    const auto& p = *m_points;
    if (p.size() < 3)
        return 0.0;
    double sum = 0.0;
    for (size_t i = 1; i + 1 < p.size(); ++i) {
        const double a = distance(p[i + 1], p[i]);
        const double b = distance(p[i + 1], p[0]);
        const double c = distance(p[i], p[0]);
        const double s = (a + b + c) * 0.5;
        // In a nearly flat triangle one side almost equals s. Skipping it also keeps rounding from
        // putting a negative product under the root.
        if (std::fabs(s - a) < 0.001 || std::fabs(s - b) < 0.001 || std::fabs(s - c) < 0.001)
            continue;
        sum += std::sqrt(s * (s - a) * (s - b) * (s - c));
    }
    return sum;
}

// Adds the segments between neighbouring points only, without one from the last back to the first:
// the four corners of a unit square give 3. Writing i + 1 < size keeps an empty contour from
// underflowing.
double QelContour::Perimeter() const
{
    const auto& p = *m_points;
    double sum = 0.0;
    for (size_t i = 0; i + 1 < p.size(); ++i)
        sum += distance(p[i + 1], p[i]);
    return sum;
}

std::vector<cv::Point2d>& QelContour::Points()
{
    return *m_points;
}

const std::vector<cv::Point2d>& QelContour::Points() const
{
    return *m_points;
}

void QelContourArray::Append(QelContourArray& other)
{
    AppendAll(other);
}
