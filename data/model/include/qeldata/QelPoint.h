#pragma once

#include <qel/Export.h>

// A point in image pixel coordinates: x along the columns, y along the rows. 16 bytes, copied inline by
// other libraries.
class QEL_EXPORT QelPoint {
public:
    QelPoint();
    QelPoint(double x, double y);

    QelPoint operator+(const QelPoint& other) const;
    QelPoint operator-(const QelPoint& other) const;
    void Reset(double x, double y);

    double x;
    double y;
};

// The same with a third coordinate. 24 bytes.
class QEL_EXPORT Qel3DPoint {
public:
    Qel3DPoint();
    Qel3DPoint(double x, double y, double z);

    Qel3DPoint operator+(const Qel3DPoint& other) const;
    Qel3DPoint operator-(const Qel3DPoint& other) const;
    void Reset(double x, double y, double z);

    double x;
    double y;
    double z;
};

static_assert(sizeof(QelPoint) == 16, "QelPoint layout is binding");
static_assert(sizeof(Qel3DPoint) == 24, "Qel3DPoint layout is binding");
