/*
 * Wraps an owned cv::Mat header as an image that can be built from caller memory, copied, loaded
 * and saved. Copy construction, assignment and ShallowCopy share pixels through OpenCV's reference
 * counting, while CreateImage and DeepCopy produce separate ones. Raw caller memory is checked by
 * describe before a matrix is laid over it.
 */
#include "qeldata/QelImage.h"

#include "internal/ImageFile.h"
#include "internal/TextCodec.h"

#include <opencv2/core.hpp>

namespace {

// The caller's memory laid into a matrix header, or an empty header when the arguments cannot describe
// an image.
bool describe(unsigned char* data, int step, int height, int width, int channels, QelImageType type, cv::Mat& out)
{
    if (height < 0 || width < 0 || (channels != 1 && channels != 3))
        return false;
    if (type < QelImage_8U || type > QelImage_64F)
        return false;
    // The enum value is used directly as OpenCV's depth code, so the two numberings have to stay
    // equal.
    const int cvType = CV_MAKETYPE(static_cast<int>(type), channels);
    if (height == 0 || width == 0) {
        out = cv::Mat(height, width, cvType);
        return true;
    }
    if (!data || step < 0)
        return false;
    // A row needs width times element size: 5 pixels of three 8-bit channels take 15 bytes, so
    // step 16 is accepted and 14 refused.
    const size_t row = static_cast<size_t>(width) * CV_ELEM_SIZE(cvType);
    if (step != 0 && static_cast<size_t>(step) < row)
        return false;
    // Step 0 means rows packed without gaps. The header made next only points at the caller's
    // memory and owns nothing.
    const size_t rowStep = step == 0 ? static_cast<size_t>(cv::Mat::AUTO_STEP) : static_cast<size_t>(step);
    out = cv::Mat(height, width, cvType, data, rowStep);
    return true;
}

} // namespace

QelImage::QelImage() : m_mat(new cv::Mat())
{
}

QelImage::QelImage(const QelImage& other) : m_mat(new cv::Mat(*other.m_mat))
{
}

// The result of CreateImage is not passed on; refused arguments leave an empty image.
QelImage::QelImage(unsigned char* data, int step, int height, int width, int channels, QelImageType type)
    : m_mat(new cv::Mat())
{
    CreateImage(data, step, height, width, channels, type);
}

QelImage::~QelImage()
{
    delete m_mat;
}

// Only the header is copied, so writing pixels through one image shows in the other.
QelImage& QelImage::operator=(const QelImage& other)
{
    *m_mat = *other.m_mat;
    return *this;
}

bool QelImage::CreateImage(unsigned char* data, int step, int height, int width, int channels, QelImageType type)
{
    // The view borrows the caller's buffer, so it is cloned and the buffer may be freed
    // afterwards. Refused arguments leave the current image unchanged.
    cv::Mat view;
    if (!describe(data, step, height, width, channels, type, view))
        return false;
    *m_mat = view.clone();
    return true;
}

QelImage QelImage::DeepCopy() const
{
    QelImage copy;
    try {
        *copy.m_mat = m_mat->clone();
    } catch (const cv::Exception&) {
        // When OpenCV cannot make the copy, the caller gets an empty image instead of an
        // exception.
        copy.m_mat->release();
    }
    return copy;
}

QelImage QelImage::ShallowCopy() const
{
    return QelImage(*this);
}

int QelImage::Width() const
{
    return m_mat->cols;
}

int QelImage::Height() const
{
    return m_mat->rows;
}

int QelImage::Step() const
{
    return static_cast<int>(m_mat->step[0]);
}

int QelImage::Channels() const
{
    return m_mat->channels();
}

QelImageType QelImage::BitDepth() const
{
    const int depth = m_mat->depth();
    // A depth outside the enum's range is reported as QelImage_8U.
    return depth >= QelImage_8U && depth <= QelImage_64F ? static_cast<QelImageType>(depth) : QelImage_8U;
}

unsigned char* QelImage::ImageData() const
{
    return m_mat->data;
}

bool QelImage::ReadImage(const char* path)
{
    try {
        // A null path is read as an empty one. Any exception leaves the image empty, and success
        // requires at least one row and one column.
        qeldata::readImageFile(path ? path : "", *m_mat);
    } catch (...) {
        m_mat->release();
        return false;
    }
    return m_mat->rows >= 1 && m_mat->cols >= 1;
}

bool QelImage::ReadImage(const wchar_t* path)
{
    return ReadImage(qeldata::toUtf8(path).c_str());
}

bool QelImage::SaveImage(const char* path, int level)
{
    if (!path)
        return false;
    return qeldata::saveImageFile(path, *m_mat, level);
}

bool QelImage::SaveImage(const wchar_t* path, int level)
{
    // Null is refused before the conversion to UTF-8.
    if (!path)
        return false;
    return qeldata::saveImageFile(qeldata::toUtf8(path), *m_mat, level);
}

cv::Mat& QelImage::Mat()
{
    return *m_mat;
}

const cv::Mat& QelImage::Mat() const
{
    return *m_mat;
}
