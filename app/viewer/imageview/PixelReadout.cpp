/*
 * Turns cursor coordinates, and the pixel beneath them, into label texts. pixelText() rejects what
 * it cannot address, computes the pixel's byte position and passes each channel to channelText(),
 * which selects the C++ type by depth for read() to decode.
 */
#include "imageview/PixelReadout.h"

#include <qeldata/QelImage.h>

#include <cmath>
#include <cstring>

namespace {

const QString noPixel = QStringLiteral("R:- G:- B:-");

// Copies the bytes because the address need not be aligned for T. Floating-point values print with
// QString's default six significant digits, so 1234567 shows as 1.23457e+06.
template <typename T> QString read(const unsigned char* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    if constexpr (std::is_floating_point_v<T>)
        return QString::number(double(value));
    else
        return QString::number(qint64(value));
}

int bytesOf(QelImageType type)
{
    switch (type) {
    case QelImage_8U:
    case QelImage_8S: return 1;
    case QelImage_16U:
    case QelImage_16S: return 2;
    case QelImage_32S:
    case QelImage_32F: return 4;
    case QelImage_64F: return 8;
    }
    // Zero marks a depth without a known size; pixelText() then answers with the dashes.
    return 0;
}

QString channelText(const unsigned char* at, QelImageType type)
{
    switch (type) {
    case QelImage_8U: return read<quint8>(at);
    case QelImage_8S: return read<qint8>(at);
    case QelImage_16U: return read<quint16>(at);
    case QelImage_16S: return read<qint16>(at);
    case QelImage_32S: return read<qint32>(at);
    case QelImage_32F: return read<float>(at);
    case QelImage_64F: return read<double>(at);
    }
    return QStringLiteral("-");
}

} // namespace

QString positionText(double x, double y)
{
    return QStringLiteral("X:%1 Y:%2").arg(x).arg(y);
}

QString pixelText(const QelImage& image, double x, double y)
{
    const int width = image.Width();
    const int height = image.Height();
    if (width <= 0)
        return QString();
    // NaN passes every range comparison here, hence the separate finite test before the casts to
    // int. The upper bounds are exclusive: with width 640, x = 639.9 still reads column 639.
    if (!std::isfinite(x) || !std::isfinite(y) || x < 0 || y < 0 || x >= width || y >= height)
        return noPixel;
    const int channels = image.Channels();
    const int bytes = bytesOf(image.BitDepth());
    const unsigned char* data = image.ImageData();
    if (!data || bytes == 0 || (channels != 1 && channels != 3))
        return noPixel;
    // Without a positive row step the rows count as packed. For 640 pixels of three 8-bit channels
    // that is 1920 bytes, and (2.7, 1.2) lies at 1920 + 2 * 3 = 1926.
    const int step = image.Step() > 0 ? image.Step() : width * channels * bytes;
    const unsigned char* pixel = data + std::size_t(int(y)) * std::size_t(step) +
                                 std::size_t(int(x)) * std::size_t(channels * bytes);
    if (channels == 1) {
        const QString value = channelText(pixel, image.BitDepth());
        return QStringLiteral("R:%1 G:%1 B:%1").arg(value);
    }
    return QStringLiteral("R:%1 G:%2 B:%3")
        .arg(channelText(pixel + 2 * bytes, image.BitDepth()), channelText(pixel + bytes, image.BitDepth()),
             channelText(pixel, image.BitDepth()));
}
