#pragma once

#include "qeldata/QelFamilyArray.h"

#include <qel/Export.h>

#include <cstdint>

namespace cv {
class Mat;
}

// A feature descriptor matrix, copied deeply. It has no operation that sizes it; MatData gives write access
// to a matrix that already has a size.
class QEL_EXPORT QelFeatureDescriptor {
public:
    QelFeatureDescriptor();
    // A failed deep copy leaves an empty matrix.
    QelFeatureDescriptor(const QelFeatureDescriptor& other);
    ~QelFeatureDescriptor();
    QelFeatureDescriptor& operator=(const QelFeatureDescriptor& other);

    int Row() const;
    int Col() const;
    unsigned char* MatData();

    // The matrix, for the library that fills descriptors.
    cv::Mat& Mat();

private:
    cv::Mat* m_mat;
};

// A feature point: eight 32-bit fields, 32 bytes, copied inline by other libraries. The constructors fill
// the fields named after the offset they sit at; the others start at zero.
class QEL_EXPORT QelFeaturePoint {
public:
    QelFeaturePoint();
    // Fields 0, 4 and 24.
    QelFeaturePoint(float f0, float f4, float f24);
    // Fields 0, 4, 16, 28 and 24, in argument order.
    QelFeaturePoint(float f0, float f4, float f16, int i28, float f24);
    // Fields 0, 4, 8, 12, 16, 28 and 24, in argument order.
    QelFeaturePoint(float f0, float f4, float f8, float f12, float f16, int i28, float f24);

    float f0;
    float f4;
    float f8;
    float f12;
    float f16;
    uint32_t u20; // set by no constructor; carried by copies
    float f24;
    int32_t i28;
};

static_assert(sizeof(QelFeaturePoint) == 32, "QelFeaturePoint layout is binding");

extern template class QelFamilyArray<QelFeaturePoint>;

class QEL_EXPORT QelFeaturePointArray : public QelFamilyArray<QelFeaturePoint> {
public:
    using QelFamilyArray<QelFeaturePoint>::Append;
    void Append(QelFeaturePointArray& other);
};
