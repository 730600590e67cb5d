/*
 * Translates between data-model images and Qt pictures. For display, isDisplayable admits the
 * sample layouts that convertRow can read, and toQImage then fills a 32-bit picture row by row on
 * OpenCV's thread pool, with 16-bit samples going through a table built once. The way back,
 * toQelImage, copies the pixels, so its result does not depend on the picture's lifetime.
 */
#include "scene/DisplayConversion.h"

#include <qeldata/QelImage.h>

#include <opencv2/core.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

namespace {

// 16-bit samples to display bytes, computed once in the single precision the display rule names.
const std::array<uint8_t, 65536>& sixteenBitTable()
{
    // Initialisation of a local static is thread-safe, so pool threads arriving together wait for
    // one finished table. The cast truncates: 32768 gives about 127.502 and is stored as 127.
    static const std::array<uint8_t, 65536> table = [] {
        std::array<uint8_t, 65536> t{};
        for (int v = 0; v < 65536; ++v)
            t[v] = static_cast<uint8_t>(static_cast<float>(v) / 65535.0f * 255.0f);
        return t;
    }();
    return table;
}

inline QRgb grey(uint8_t v)
{
    return 0xFF000000u | (uint32_t(v) << 16) | (uint32_t(v) << 8) | v;
}

// Arguments come in the matrix's channel order, while the result is 0xAARRGGBB: colour(1, 2, 3)
// gives 0xFF030201.
inline QRgb colour(uint8_t blue, uint8_t green, uint8_t red)
{
    return 0xFF000000u | (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue;
}

// Relies on isDisplayable having passed: whatever is not 8-bit is read as 16-bit, and whatever is
// not one channel as three.
void convertRow(const cv::Mat& m, int row, QRgb* out)
{
    const int cols = m.cols;
    if (m.depth() == CV_8U) {
        const uint8_t* in = m.ptr<uint8_t>(row);
        if (m.channels() == 1) {
            for (int x = 0; x < cols; ++x)
                out[x] = grey(in[x]);
        } else {
            for (int x = 0; x < cols; ++x, in += 3)
                out[x] = colour(in[0], in[1], in[2]);
        }
        return;
    }
    const auto& table = sixteenBitTable();
    const uint16_t* in = m.ptr<uint16_t>(row);
    if (m.channels() == 1) {
        for (int x = 0; x < cols; ++x)
            out[x] = grey(table[in[x]]);
    } else {
        for (int x = 0; x < cols; ++x, in += 3)
            out[x] = colour(table[in[0]], table[in[1]], table[in[2]]);
    }
}

} // namespace

bool isDisplayable(const QelImage& image)
{
    // A matrix of more than two dimensions reports -1 rows and columns, so its size could not be
    // used for a picture.
    const cv::Mat& m = image.Mat();
    if (m.dims != 2 || m.empty() || m.cols <= 0 || m.rows <= 0)
        return false;
    const int channels = m.channels();
    const int depth = m.depth();
    return (channels == 1 || channels == 3) && (depth == CV_8U || depth == CV_16U);
}

QImage toQImage(const QelImage& image)
{
    if (!isDisplayable(image))
        return QImage();
    const cv::Mat& m = image.Mat();
    QImage out(m.cols, m.rows, QImage::Format_RGB32);
    if (out.isNull())
        return QImage();
    // The non-const bits() may detach the picture, so it is called once here, before the workers
    // share the pointer.
    uchar* bits = out.bits();
    const qsizetype bytesPerLine = out.bytesPerLine();
    // Stripes of about 64 K pixels: small pictures stay on this thread, large ones spread over the pool.
    const double stripes = std::max(1.0, double(m.cols) * m.rows / 65536.0);
    // The pool hands work over with synchronisation of its own; these two atomics repeat both hand-overs where the
    // thread sanitizer sees them (the pool's libraries are not instrumented).
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    started.store(1, std::memory_order_release);
    // No two workers write the same row, so the pixels need no lock. A picture of 640 x 480 asks
    // for about 4.7 stripes, one of 200 x 200 for a single one.
    cv::parallel_for_(
        cv::Range(0, m.rows),
        [&](const cv::Range& rows) {
            (void)started.load(std::memory_order_acquire);
            for (int r = rows.start; r < rows.end; ++r)
                convertRow(m, r, reinterpret_cast<QRgb*>(bits + r * bytesPerLine));
            finished.fetch_add(1, std::memory_order_release);
        },
        stripes);
    (void)finished.load(std::memory_order_acquire);
    return out;
}

void toQelImage(const QImage& picture, QelImage* out)
{
    if (out == nullptr)
        return;
    cv::Mat& target = out->Mat();
    const int w = picture.width();
    const int h = picture.height();
    switch (picture.format()) {
    case QImage::Format_Indexed8: {
        cv::Mat packed(h, w, CV_8UC1);
        // QImage pads its lines to four bytes, the matrix does not: a line of width 5 occupies 8
        // bytes, of which 5 are copied.
        for (int y = 0; y < h; ++y)
            std::memcpy(packed.ptr(y), picture.constScanLine(y), size_t(w));
        target = packed;
        break;
    }
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        // The inner matrix merely borrows the picture's memory; clone() gives the result pixels of
        // its own. Premultiplied colours are copied as they are.
        target = cv::Mat(h, w, CV_8UC4, const_cast<uchar*>(picture.constBits()), size_t(picture.bytesPerLine()))
                     .clone();
        break;
    default:
        // Also reached by a null picture, and drops whatever the output held before.
        target = cv::Mat();
        break;
    }
}
