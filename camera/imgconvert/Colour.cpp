/*
 * Converts RGB, 565 and YUV sources to three-channel pixels of 8 or 16 bits. ConvertColor compares
 * the source's channel order with the target's, takes a single-pass route where reordering or
 * copying is enough, and otherwise converts the samples first and exchanges red and blue in place
 * afterwards. ConvertYuv is separate: its kernel applies the channel order itself, taken from
 * m_bgrOrder and not from an argument. Work is cut into bands by pixel or by YUV group.
 */
#include "internal/Formats.h"
#include "internal/ImageUtil.h"
#include "internal/Kernels.h"
#include "internal/RowPool.h"

#include <cstring>

namespace qel::imgconv {

bool CImageUtil::ConvertColorToRgb()
{
    return ConvertColor(false);
}

bool CImageUtil::ConvertColorToBgr()
{
    return ConvertColor(true);
}

bool CImageUtil::ConvertColor(bool bgrTarget)
{
    // The sample converters shared with mono formats count samples, not pixels, so a colour image
    // has three per pixel. This must be set before any of them is called.
    m_count = 3 * m_width * m_height;
    const FormatInfo info = describeFormat(m_srcFormat);
    if (info.bayer)
        return false;
    const bool swap = info.bgr != bgrTarget;
    const KernelSet& k = kernels();
    const size_t pixels = m_width * m_height;

    switch (info.family) {
    case Family::Rgb8:
        if (m_dstDepth == 8) {
            const auto* in = static_cast<const uint8_t*>(m_src);
            auto* out = static_cast<uint8_t*>(m_dst);
            // The second argument is the bytes read plus written per item: here 3 + 3, and 6 + 6
            // for 16-bit pixels.
            forBands(pixels, 6, [&](size_t s, size_t e) {
                if (swap)
                    k.swapRB8(in + 3 * s, out + 3 * s, e - s);
                else
                    std::memcpy(out + 3 * s, in + 3 * s, 3 * (e - s));
            });
            return true;
        }
        ConvertBytes();
        break;
    case Family::RgbWords:
        // Only a 16-bit source that needs its channels exchanged takes this one-pass route; with
        // matching order ConvertWords does the whole job.
        if (m_dstDepth == 16 && info.bits == 16 && swap) {
            forBands(pixels, 12, [&](size_t s, size_t e) {
                k.swapRB16(static_cast<const uint16_t*>(m_src) + 3 * s, static_cast<uint16_t*>(m_dst) + 3 * s, e - s);
            });
            return true;
        }
        ConvertWords(info.bits);
        break;
    case Family::RgbLsbPacked:
        if (!UnpackLsbPacked(info.bits))
            return false;
        break;
    case Family::Rgb565:
        UnpackRgb565();
        break;
    default:
        return false;
    }
    // The converted pixels keep the source's order; reverse them in place where the target's order differs.
    if (swap) {
        if (m_dstDepth == 8) {
            auto* out = static_cast<uint8_t*>(m_dst);
            // Source and destination are the same memory, so the swap kernels have to work in
            // place.
            forBands(pixels, 6, [&](size_t s, size_t e) { k.swapRB8(out + 3 * s, out + 3 * s, e - s); });
        } else {
            auto* out = static_cast<uint16_t*>(m_dst);
            forBands(pixels, 12, [&](size_t s, size_t e) { k.swapRB16(out + 3 * s, out + 3 * s, e - s); });
        }
    }
    return true;
}

namespace {

// With msbAlign set each field moves to the top of the target sample (low bits zero), as every other widening
// under that flag does.
template <class T> void rgb565(const uint16_t* in, T* out, size_t n, bool msbAlign)
{
    // For 8-bit targets the shifts are 3 and 2, so full scale gives 248 and 252; for 16-bit ones
    // they are 11 and 10. Without msbAlign the fields stay 0 to 31 and 0 to 63.
    constexpr unsigned top = sizeof(T) * 8;
    const unsigned s5 = msbAlign ? top - 5 : 0;
    const unsigned s6 = msbAlign ? top - 6 : 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned w = in[i];
        // The field in the lowest bits goes out first, whichever colour it is; ConvertColor
        // exchanges the outer two later if the target wants them the other way round.
        out[3 * i] = static_cast<T>((w & 0x1F) << s5);
        out[3 * i + 1] = static_cast<T>(((w >> 5) & 0x3F) << s6);
        out[3 * i + 2] = static_cast<T>((w >> 11) << s5);
    }
}

} // namespace

bool CImageUtil::UnpackRgb565()
{
    const auto* in = static_cast<const uint16_t*>(m_src);
    const size_t pixels = m_width * m_height;
    const bool msb = m_msbAlign != 0;
    if (m_dstDepth == 8) {
        auto* out = static_cast<uint8_t*>(m_dst);
        forBands(pixels, 5, [&](size_t s, size_t e) { rgb565(in + s, out + 3 * s, e - s, msb); });
    } else {
        auto* out = static_cast<uint16_t*>(m_dst);
        forBands(pixels, 8, [&](size_t s, size_t e) { rgb565(in + s, out + 3 * s, e - s, msb); });
    }
    return true;
}

bool CImageUtil::ConvertYuv()
{
    if (m_dstDepth != 8)
        return false;
    const FormatInfo info = describeFormat(m_srcFormat);
    if (info.family != Family::Yuv)
        return false;
    // A group is the smallest run of pixels sharing one chroma pair: 1 pixel in 3 bytes, 2 in 4,
    // or 4 in 6.
    size_t groupPixels = 1, groupBytes = 3;
    switch (info.yuvLayout) {
    case YuvLayout::Uyv444:
        break;
    case YuvLayout::Uyvy422:
    case YuvLayout::Yuyv422:
        groupPixels = 2;
        groupBytes = 4;
        break;
    case YuvLayout::Uyyvyy411:
        groupPixels = 4;
        groupBytes = 6;
        break;
    }
    // A trailing partial group is left unwritten.
    const size_t groups = (m_width * m_height) / groupPixels;
    const YuvCoefficientSet& set = yuvCoefficientSets()[info.yuvSet];
    const auto* in = static_cast<const uint8_t*>(m_src);
    auto* out = static_cast<uint8_t*>(m_dst);
    const bool bgr = m_bgrOrder != 0;
    const KernelSet& k = kernels();
    // Bands are counted in groups, so no band boundary separates a pixel from its chroma. Groups
    // run across row ends: with width 5 and two-pixel groups, the third group holds the last pixel
    // of one row and the first of the next.
    forBands(groups, groupBytes + 3 * groupPixels, [&](size_t s, size_t e) {
        k.yuv(info.yuvLayout, set, bgr, in + groupBytes * s, out + 3 * groupPixels * s, e - s);
    });
    return true;
}

} // namespace qel::imgconv
