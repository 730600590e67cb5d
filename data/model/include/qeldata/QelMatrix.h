#pragma once

#include "qeldata/QelVar.h"

#include <qel/Export.h>

#include <cstdint>
#include <vector>

namespace cv {
class Mat;
}

// Element type of a matrix; equal to the OpenCV depth, so a single-channel OpenCV type equals it.
enum QelDataType : int32_t {
    QelData_8U = 0,
    QelData_8S = 1,
    QelData_16U = 2,
    QelData_16S = 3,
    QelData_32S = 4,
    QelData_32F = 5,
    QelData_64F = 6,
};

// A two-dimensional single-channel numeric matrix. Copies share the elements (OpenCV reference count);
// DeepCopy does not. Invalid sizes, types and indices leave the matrix unchanged or empty.
class QEL_EXPORT QelMatrix {
public:
    QelMatrix();
    // A zero-filled matrix; empty for rows <= 0, cols <= 0 or a type outside 0..6.
    QelMatrix(int rows, int cols, QelDataType type);
    // Its own copy of rows x cols elements stored back to back at data; empty when the arguments cannot
    // describe a matrix (no data included).
    QelMatrix(void* data, int rows, int cols, QelDataType type);
    QelMatrix(const QelMatrix& other);
    ~QelMatrix();
    QelMatrix& operator=(const QelMatrix& other);

    QelMatrix DeepCopy() const;
    QelMatrix ShallowCopy() const;
    // rows x cols of that type, zero-filled; in place (seen by sharing matrices) when size and type stay.
    void SetMatrix(int rows, int cols, QelDataType type);
    void SetTo(QelVar value);
    // Writes one element, clamped to the element type's range.
    void Replace(int row, int col, QelVar& value);
    // Reads one element: an integer value for the integer types, a real one for the float types.
    void Select(int row, int col, QelVar* out) const;

    int Rows() const;
    int Cols() const;
    int Type() const;
    void* MatrixData() const;
    void Clear();

    cv::Mat* m_pMat;
};

// A list of matrices that owns deep copies of what is stored. Index rules as in QelFamilyArray.
class QEL_EXPORT QelMatrixArray {
public:
    QelMatrixArray();
    QelMatrixArray(const QelMatrixArray& other);
    ~QelMatrixArray();
    const QelMatrixArray& operator=(QelMatrixArray&& other);
    const QelMatrixArray& operator=(const QelMatrixArray& other);

    // A matrix sharing element i's data; empty out of range.
    QelMatrix operator[](int index) const;
    void Append(QelMatrixArray& other);
    void Append(QelMatrix& matrix);
    void Clear();
    void Insert(int index, QelMatrix& matrix);
    int Length() const;
    void Remove(int index);
    void Replace(int index, QelMatrix& matrix);
    // *out gets a deep copy.
    void Select(int index, QelMatrix* out) const;
    void Swap(int first, int second);

private:
    std::vector<cv::Mat>* m_mats;
};

static_assert(sizeof(QelMatrix) == 8 && sizeof(QelMatrixArray) == 8, "one pointer each");
