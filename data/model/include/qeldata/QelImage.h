#pragma once

#include <qel/Export.h>

#include <cstdint>

namespace cv {
class Mat;
}

// Depth code of one channel value; equal to the OpenCV depth.
enum QelImageType : int32_t {
    QelImage_8U = 0,
    QelImage_8S = 1,
    QelImage_16U = 2,
    QelImage_16S = 3,
    QelImage_32S = 4,
    QelImage_32F = 5,
    QelImage_64F = 6,
};

// The suite's image: a thin value over an OpenCV matrix. Copies share the pixels (OpenCV counts the
// references atomically); only DeepCopy and creation from caller memory copy them.
class QEL_EXPORT QelImage {
public:
    QelImage();
    QelImage(const QelImage& other);
    // Pixels copied from caller memory: height rows of width pixels, rows step bytes apart (0: no gaps).
    // An argument it cannot use gives an empty image.
    QelImage(unsigned char* data, int step, int height, int width, int channels, QelImageType type);
    ~QelImage();
    QelImage& operator=(const QelImage& other);

    // Replaces the image by a copy of caller memory. False, with the image unchanged, for a negative size,
    // a channel count other than 1 or 3, a type outside 0..6, a step shorter than one row, or no data.
    bool CreateImage(unsigned char* data, int step, int height, int width, int channels, QelImageType type);
    QelImage DeepCopy() const;
    QelImage ShallowCopy() const;

    int Width() const;
    int Height() const;
    int Step() const;
    int Channels() const;
    QelImageType BitDepth() const;
    unsigned char* ImageData() const;

    // Loads a file (UTF-8 or wide path) keeping depth and channels; more than 3 channels are read again
    // without alpha. False, with an empty image, when nothing could be read.
    bool ReadImage(const char* path);
    bool ReadImage(const wchar_t* path);
    // Writes by the path's extension (.jpg/.jpeg, .png, .bmp, .tif/.tiff, any case); level 0..10 is the JPEG
    // quality step (100 - 10 x level) or the PNG compression. False for an image without columns, an
    // unknown extension or a failed write (a partly written file is removed).
    bool SaveImage(const char* path, int level);
    bool SaveImage(const wchar_t* path, int level);

    // The matrix behind the image, for libraries that convert images in place.
    cv::Mat& Mat();
    const cv::Mat& Mat() const;

private:
    cv::Mat* m_mat;
};

static_assert(sizeof(QelImage) == 8, "QelImage is one pointer");
