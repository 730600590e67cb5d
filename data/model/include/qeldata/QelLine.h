#pragma once

#include "qeldata/QelPoint.h"

// A line segment. A segment whose two given points coincide is kept as (0, 0)-(0, 0).
class QEL_EXPORT QelLine {
public:
    QelLine();
    QelLine(double x1, double y1, double x2, double y2);
    QelLine(QelPoint start, QelPoint end);

    double Length() const;
    void MidPoint(QelPoint* out) const;
    // Angle to the x axis in degrees, 0..180 without sign; exactly 90 for a vertical segment.
    double HorizonalAngle() const;
    // Angle to the y axis in degrees, 0..180 without sign; exactly 90 for a horizontal segment.
    double VerticalAngle() const;

    QelPoint start;
    QelPoint end;
};

static_assert(sizeof(QelLine) == 32, "QelLine layout is binding");
