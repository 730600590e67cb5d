#pragma once

#include "qeldata/QelFamilyArray.h"
#include "qeldata/QelPoint.h"

extern template class QelFamilyArray<QelPoint>;
extern template class QelFamilyArray<Qel3DPoint>;

// An ordered list of points.
class QEL_EXPORT QelPointArray : public QelFamilyArray<QelPoint> {
public:
    using QelFamilyArray<QelPoint>::Append;
    void Append(QelPointArray& other);
    // n points; new ones are (0, 0). A negative n throws std::length_error.
    void SetSize(int n);
};

// An ordered list of 3D points.
class QEL_EXPORT Qel3DPointArray : public QelFamilyArray<Qel3DPoint> {
public:
    using QelFamilyArray<Qel3DPoint>::Append;
    void Append(Qel3DPointArray& other);
};

static_assert(sizeof(QelPointArray) == 8, "QelPointArray is one pointer, copied inline in records");
