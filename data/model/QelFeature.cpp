/*
 * Implements a feature descriptor that owns a matrix, and a feature point with a fixed member
 * layout. Copying a descriptor duplicates its pixels, so two descriptors do not share data through
 * a copy. The point constructors first zero the members and then set a chosen few.
 */
#include "qeldata/QelFeature.h"

#include "internal/FamilyArrayImpl.h"

#include <opencv2/core.hpp>

#include <cstddef>

static_assert(offsetof(QelFeaturePoint, f8) == 8 && offsetof(QelFeaturePoint, f16) == 16 &&
                  offsetof(QelFeaturePoint, u20) == 20 && offsetof(QelFeaturePoint, f24) == 24 &&
                  offsetof(QelFeaturePoint, i28) == 28,
              "QelFeaturePoint layout is binding");

template class QelFamilyArray<QelFeaturePoint>;

QelFeatureDescriptor::QelFeatureDescriptor() : m_mat(new cv::Mat())
{
}

// The empty matrix must exist first, because the assignment writes into it.
QelFeatureDescriptor::QelFeatureDescriptor(const QelFeatureDescriptor& other) : m_mat(new cv::Mat())
{
    *this = other;
}

QelFeatureDescriptor::~QelFeatureDescriptor()
{
    delete m_mat;
}

QelFeatureDescriptor& QelFeatureDescriptor::operator=(const QelFeatureDescriptor& other)
{
    if (this == &other)
        return *this;
    try {
        *m_mat = other.m_mat->clone();
    } catch (...) {
        // If cloning fails, the descriptor ends up empty instead of keeping its earlier content,
        // and no exception leaves the assignment. Callers can tell by Row() being 0.
        m_mat->release();
    }
    return *this;
}

int QelFeatureDescriptor::Row() const
{
    return m_mat->rows;
}

int QelFeatureDescriptor::Col() const
{
    return m_mat->cols;
}

unsigned char* QelFeatureDescriptor::MatData()
{
    return m_mat->data;
}

cv::Mat& QelFeatureDescriptor::Mat()
{
    return *m_mat;
}

QelFeaturePoint::QelFeaturePoint() : f0(0), f4(0), f8(0), f12(0), f16(0), u20(0), f24(0), i28(0)
{
}

// The third argument goes to f24, not to the next member in memory.
QelFeaturePoint::QelFeaturePoint(float a, float b, float c) : QelFeaturePoint()
{
    f0 = a;
    f4 = b;
    f24 = c;
}

// The last two arguments are stored against memory order: d goes to i28 and e to f24.
QelFeaturePoint::QelFeaturePoint(float a, float b, float c, int d, float e) : QelFeaturePoint()
{
    f0 = a;
    f4 = b;
    f16 = c;
    i28 = d;
    f24 = e;
}

// Fills f0 to f16 in order, then i28 before f24; u20 stays 0.
QelFeaturePoint::QelFeaturePoint(float a, float b, float c, float d, float e, int f, float g) : QelFeaturePoint()
{
    f0 = a;
    f4 = b;
    f8 = c;
    f12 = d;
    f16 = e;
    i28 = f;
    f24 = g;
}

void QelFeaturePointArray::Append(QelFeaturePointArray& other)
{
    AppendAll(other);
}
