#pragma once

#include "qeldata/QelPoint.h"

// A circle; the default one has radius 1.
class QEL_EXPORT QelCircle {
public:
    QelCircle();
    QelCircle(double x, double y, double radius);
    QelCircle(QelPoint centre, double radius);

    // Computed with pi truncated to 3.1415926, as stored results expect.
    double Area() const;
    double Perimeter() const;

    QelPoint centre;
    double radius;
};

static_assert(sizeof(QelCircle) == 24, "QelCircle layout is binding");
