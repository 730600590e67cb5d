#pragma once

#include "qeldata/QelFamilyArray.h"
#include "qeldata/QelPointArray.h"

#include <opencv2/core/types.hpp>

#include <vector>

// A contour: an ordered point list (x column, y row) with area and perimeter.
class QEL_EXPORT QelContour {
public:
    QelContour();
    QelContour(const QelContour& other);
    ~QelContour();
    QelContour& operator=(const QelContour& other);
    // Takes over the other's points; the other is left empty.
    QelContour& operator=(QelContour&& other);

    void FromPointArray(QelPointArray& points);
    // Clears *out, then appends every point in order.
    void ToPointArray(QelPointArray* out) const;
    int Length() const;
    // Sum of the fan of triangles from the first point (Heron's formula; nearly collinear triangles add 0).
    double Area() const;
    // Length of the open chain: the edge from the last point back to the first is not counted.
    double Perimeter() const;

    // The point list, for libraries that convert contours in bulk.
    std::vector<cv::Point2d>& Points();
    const std::vector<cv::Point2d>& Points() const;

private:
    std::vector<cv::Point2d>* m_points;
};

extern template class QelFamilyArray<QelContour>;

// A list of contours.
class QEL_EXPORT QelContourArray : public QelFamilyArray<QelContour> {
public:
    using QelFamilyArray<QelContour>::Append;
    void Append(QelContourArray& other);
};

static_assert(sizeof(QelContour) == 8, "QelContour is one pointer");
