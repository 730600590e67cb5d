#pragma once

#include <qeldata/QelContour.h>
#include <qeldata/QelROI.h>
#include <qeldataconvert/QelDataConvert.h>

#include <QImage>
#include <QPointF>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace imagewndtest {

using Polyline = std::vector<QPointF>;

inline double distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF d = b - a;
    const double len2 = QPointF::dotProduct(d, d);
    const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / len2, 0.0, 1.0) : 0.0;
    const QPointF q = a + t * d - p;
    return std::hypot(q.x(), q.y());
}

// The data model's outlines are closed: the last point joins the first.
inline double distanceToOutline(const QPointF& p, const std::vector<Polyline>& outline)
{
    double best = 1e300;
    for (const Polyline& line : outline)
        for (size_t i = 0; i < line.size(); ++i)
            best = std::min(best, distanceToSegment(p, line[i], line[(i + 1) % line.size()]));
    return best;
}

inline std::vector<Polyline> modelOutline(QelROI& roi)
{
    QelContourArray contours;
    EXPECT_EQ(QELMV::QelROIToContourArray(roi, &contours), 0);
    std::vector<Polyline> out;
    for (int i = 0; i < contours.Length(); ++i) {
        Polyline line;
        for (const cv::Point2d& p : contours[i].Points())
            line.emplace_back(p.x, p.y);
        out.push_back(line);
    }
    return out;
}

// The centres of the pixels of a picture region (origin = where scene (0, 0) is, size in image pixels) that a
// predicate calls lit, in image coordinates.
inline std::vector<QPointF> litPixels(const QImage& picture, QPoint origin, QSize size,
                                      const std::function<bool(QRgb)>& lit)
{
    std::vector<QPointF> out;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (lit(picture.pixel(origin.x() + x, origin.y() + y)))
                out.emplace_back(x + 0.5, y + 0.5);
    return out;
}

// Counts of lit pixels farther than 1 px from the outline (measured from their centres: 1.5), and of outline
// points without a lit pixel that near. Both are 0 when what is shown is the outline.
struct OutlineMismatch {
    int farPixels = 0;
    int bareOutlinePoints = 0;
};

inline OutlineMismatch compareToOutline(const std::vector<QPointF>& lit, const std::vector<Polyline>& outline)
{
    OutlineMismatch m;
    for (const QPointF& p : lit)
        m.farPixels += distanceToOutline(p, outline) > 1.5;
    for (const Polyline& line : outline) {
        for (const QPointF& p : line) {
            bool near = false;
            for (const QPointF& q : lit) {
                if (std::hypot(q.x() - p.x(), q.y() - p.y()) <= 1.5) {
                    near = true;
                    break;
                }
            }
            m.bareOutlinePoints += !near;
        }
    }
    return m;
}

} // namespace imagewndtest
