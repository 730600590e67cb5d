/*
 * Wraps OpenCV matrices as single-channel, two-dimensional QelMatrix objects and keeps lists of
 * them in QelMatrixArray. Copying or assigning a QelMatrix shares the pixels through cv::Mat's
 * reference count, so a write through one is seen by the others until one gets new storage. The
 * array clones matrices on their way in and in Select, while its index operator hands out a
 * sharing view. Calls with an invalid size, type or position return without reporting an error.
 */
#include "qeldata/QelMatrix.h"

#include "internal/ArrayRules.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

bool validType(int type)
{
    // Type codes go straight to cv::Mat, and OpenCV numbers multi-channel types above the
    // single-channel ones, so this range also turns those away.
    return type >= QelData_8U && type <= QelData_64F;
}

// Limits v to what T can hold instead of letting the cast wrap: for uint8_t, 300 becomes 255 and
// -5 becomes 0.
template <class T> T clampTo(long v)
{
    return static_cast<T>(std::clamp<long>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

} // namespace

QelMatrix::QelMatrix() : m_pMat(new cv::Mat())
{
}

QelMatrix::QelMatrix(int rows, int cols, QelDataType type) : QelMatrix()
{
    SetMatrix(rows, cols, type);
}

// A cv::Mat built around data only borrows the caller's buffer; clone() gives the object its own
// pixels, so the caller may free data afterwards. Rows are read as tightly packed.
QelMatrix::QelMatrix(void* data, int rows, int cols, QelDataType type) : QelMatrix()
{
    if (!data || rows <= 0 || cols <= 0 || !validType(type))
        return;
    *m_pMat = cv::Mat(rows, cols, type, data).clone();
}

QelMatrix::QelMatrix(const QelMatrix& other) : m_pMat(new cv::Mat(*other.m_pMat))
{
}

QelMatrix::~QelMatrix()
{
    delete m_pMat;
}

QelMatrix& QelMatrix::operator=(const QelMatrix& other)
{
    *m_pMat = *other.m_pMat;
    return *this;
}

QelMatrix QelMatrix::DeepCopy() const
{
    QelMatrix copy;
    *copy.m_pMat = m_pMat->clone();
    return copy;
}

QelMatrix QelMatrix::ShallowCopy() const
{
    return QelMatrix(*this);
}

void QelMatrix::SetMatrix(int rows, int cols, QelDataType type)
{
    if (!validType(type) || rows <= 0 || cols <= 0)
        return;
    // With shape and type unchanged the pixels are zeroed in place, which also clears matrices
    // that share them. Otherwise new storage is allocated and the sharers keep their old values.
    if (m_pMat->dims == 2 && m_pMat->rows == rows && m_pMat->cols == cols && m_pMat->type() == type) {
        m_pMat->setTo(0);
        return;
    }
    *m_pMat = cv::Mat::zeros(rows, cols, type);
}

void QelMatrix::SetTo(QelVar value)
{
    const int type = m_pMat->type();
    if (!validType(type) || m_pMat->empty())
        return;
    if (type <= QelData_16S)
        m_pMat->setTo(cv::Scalar(static_cast<double>(value.L())));
    else
        m_pMat->setTo(cv::Scalar(value.D()));
}

void QelMatrix::Replace(int row, int col, QelVar& value)
{
    if (row < 0 || row >= Rows() || col < 0 || col >= Cols() || !validType(m_pMat->type()))
        return;
    // ptr(row) takes the row stride into account, so only the column offset is computed here.
    uchar* at = m_pMat->ptr(row) + static_cast<size_t>(col) * m_pMat->elemSize();
    const long v = value.I();
    switch (m_pMat->type()) {
    case QelData_8U:
        *reinterpret_cast<uint8_t*>(at) = clampTo<uint8_t>(v);
        break;
    case QelData_8S:
        *reinterpret_cast<int8_t*>(at) = clampTo<int8_t>(v);
        break;
    case QelData_16U:
        *reinterpret_cast<uint16_t*>(at) = clampTo<uint16_t>(v);
        break;
    case QelData_16S:
        *reinterpret_cast<int16_t*>(at) = clampTo<int16_t>(v);
        break;
    case QelData_32S:
        *reinterpret_cast<int32_t*>(at) = value.I();
        break;
    case QelData_32F:
        *reinterpret_cast<float*>(at) = value.F();
        break;
    case QelData_64F:
        *reinterpret_cast<double*>(at) = value.D();
        break;
    }
}

void QelMatrix::Select(int row, int col, QelVar* out) const
{
    if (!out || row < 0 || row >= Rows() || col < 0 || col >= Cols() || !validType(m_pMat->type()))
        return;
    const uchar* at = m_pMat->ptr(row) + static_cast<size_t>(col) * m_pMat->elemSize();
    switch (m_pMat->type()) {
    case QelData_8U:
        *out = QelVar(static_cast<int>(*reinterpret_cast<const uint8_t*>(at)));
        break;
    case QelData_8S:
        *out = QelVar(static_cast<int>(*reinterpret_cast<const int8_t*>(at)));
        break;
    case QelData_16U:
        *out = QelVar(static_cast<int>(*reinterpret_cast<const uint16_t*>(at)));
        break;
    case QelData_16S:
        *out = QelVar(static_cast<int>(*reinterpret_cast<const int16_t*>(at)));
        break;
    case QelData_32S:
        *out = QelVar(static_cast<int>(*reinterpret_cast<const int32_t*>(at)));
        break;
    case QelData_32F:
        *out = QelVar(*reinterpret_cast<const float*>(at));
        break;
    case QelData_64F:
        *out = QelVar(*reinterpret_cast<const double*>(at));
        break;
    }
}

int QelMatrix::Rows() const
{
    return m_pMat->rows;
}

int QelMatrix::Cols() const
{
    return m_pMat->cols;
}

int QelMatrix::Type() const
{
    // An empty matrix reports 0, which is also OpenCV's code for 8-bit unsigned, so check Rows()
    // or MatrixData() to tell the two apart.
    return m_pMat->empty() ? 0 : m_pMat->type();
}

void* QelMatrix::MatrixData() const
{
    return m_pMat->empty() ? nullptr : m_pMat->data;
}

void QelMatrix::Clear()
{
    m_pMat->release();
}

QelMatrixArray::QelMatrixArray() : m_mats(new std::vector<cv::Mat>())
{
}

namespace {

std::vector<cv::Mat> cloneAll(const std::vector<cv::Mat>& mats)
{
    std::vector<cv::Mat> copy;
    copy.reserve(mats.size());
    for (const cv::Mat& m : mats)
        copy.push_back(m.clone());
    return copy;
}

} // namespace

QelMatrixArray::QelMatrixArray(const QelMatrixArray& other) : m_mats(new std::vector<cv::Mat>(cloneAll(*other.m_mats)))
{
}

QelMatrixArray::~QelMatrixArray()
{
    delete m_mats;
}

const QelMatrixArray& QelMatrixArray::operator=(QelMatrixArray&& other)
{
    if (this != &other) {
        // Takes other's vector by swapping: other ends up empty, and the matrices held here before
        // are destroyed when taken goes out of scope.
        std::vector<cv::Mat> taken;
        taken.swap(*other.m_mats);
        m_mats->swap(taken);
    }
    return *this;
}

const QelMatrixArray& QelMatrixArray::operator=(const QelMatrixArray& other)
{
    if (this != &other)
        *m_mats = cloneAll(*other.m_mats);
    return *this;
}

// The returned matrix shares pixels with the stored one, so Replace or SetTo on it changes the
// array; an index that fails the check yields an empty matrix.
QelMatrix QelMatrixArray::operator[](int index) const
{
    QelMatrix matrix;
    if (qeldata::validIndex(*m_mats, index))
        *matrix.m_pMat = (*m_mats)[static_cast<size_t>(index)];
    return matrix;
}

void QelMatrixArray::Append(QelMatrixArray& other)
{
    qeldata::appendAllFrom(*m_mats, *other.m_mats, [](const cv::Mat& m) { return m.clone(); });
}

void QelMatrixArray::Append(QelMatrix& matrix)
{
    m_mats->push_back(matrix.m_pMat->clone());
}

void QelMatrixArray::Clear()
{
    qeldata::releaseAll(*m_mats);
}

void QelMatrixArray::Insert(int index, QelMatrix& matrix)
{
    // Insertion needs the index of an existing element; adding at the end is Append's job.
    if (qeldata::validIndex(*m_mats, index))
        m_mats->insert(m_mats->begin() + index, matrix.m_pMat->clone());
}

int QelMatrixArray::Length() const
{
    return static_cast<int>(m_mats->size());
}

void QelMatrixArray::Remove(int index)
{
    qeldata::removeAt(*m_mats, index);
}

void QelMatrixArray::Replace(int index, QelMatrix& matrix)
{
    // A fresh clone takes over the slot, so views handed out earlier by the index operator keep
    // the old pixels.
    if (qeldata::validIndex(*m_mats, index))
        (*m_mats)[static_cast<size_t>(index)] = matrix.m_pMat->clone();
}

void QelMatrixArray::Select(int index, QelMatrix* out) const
{
    if (out && qeldata::validIndex(*m_mats, index))
        *out->m_pMat = (*m_mats)[static_cast<size_t>(index)].clone();
}

void QelMatrixArray::Swap(int first, int second)
{
    qeldata::swapAt(*m_mats, first, second);
}
