/*
 * Checks and stores one conversion's parameters, then turns the source image into mono or colour
 * output. Setup has to succeed first, because the converters read its fields without checking them
 * again. Mono conversion picks a path by pixel format family, and the byte and word paths hand
 * bands of pixels to forBands, using memcpy where samples need no change and a kernel otherwise.
 */
#include "internal/ImageUtil.h"

#include "internal/Formats.h"
#include "internal/Kernels.h"
#include "internal/RowPool.h"

#include <cstring>

namespace qel::imgconv {

namespace {
// Images are addressed with 32-bit signed sizes in places (the demosaic's width and height), and every byte count
// must fit in size_t with room for six bytes per pixel.
constexpr uint64_t MaxSide = 0x7FFFFFFFu;
constexpr uint64_t MaxPixels = uint64_t(1) << 56;
} // namespace

bool CImageUtil::Setup(uint64_t srcFormat, const void* src, uint64_t width, uint64_t height, void* dst,
                       uint8_t msbAlign, uint32_t demosaicMode, uint16_t dstDepth, uint8_t bgrOrder)
{
    if (!src || !dst || width == 0 || height == 0)
        return false;
    // Testing the sides first keeps the product below 2^62, so it cannot wrap before it is
    // compared.
    if (width > MaxSide || height > MaxSide || width * height > MaxPixels)
        return false;
    m_srcFormat = srcFormat;
    m_src = src;
    m_width = width;
    m_height = height;
    m_dst = dst;
    m_msbAlign = msbAlign;
    m_demosaicMode = demosaicMode;
    m_dstDepth = dstDepth;
    m_bgrOrder = bgrOrder;
    m_count = width * height;
    return true;
}

void CImageUtil::ConvertWords(unsigned b)
{
    const auto* in = static_cast<const uint16_t*>(m_src);
    const KernelSet& k = kernels();
    if (m_dstDepth == 8) {
        // Aligned 12-bit samples shift right by 4, so 4095 becomes 255. b must be at least 8, or
        // the unsigned subtraction wraps.
        const unsigned rshift = m_msbAlign ? b - 8 : 0;
        auto* out = static_cast<uint8_t*>(m_dst);
        // The 3 is bytes touched per pixel: two read, one written.
        forBands(m_count, 3, [&](size_t s, size_t e) { k.narrowWords(in + s, out + s, e - s, rshift); });
        return;
    }
    // Moves the top sample bit to bit 15: 10-bit data shifts by 6, so 1023 becomes 65472.
    const unsigned lshift = m_msbAlign ? 16 - b : 0;
    auto* out = static_cast<uint16_t*>(m_dst);
    if (lshift == 0) {
        forBands(m_count, 4, [&](size_t s, size_t e) { std::memcpy(out + s, in + s, (e - s) * 2); });
        return;
    }
    forBands(m_count, 4, [&](size_t s, size_t e) { k.shiftWords(in + s, out + s, e - s, lshift); });
}

void CImageUtil::ConvertBytes()
{
    const auto* in = static_cast<const uint8_t*>(m_src);
    if (m_dstDepth == 8) {
        auto* out = static_cast<uint8_t*>(m_dst);
        forBands(m_count, 2, [&](size_t s, size_t e) { std::memcpy(out + s, in + s, e - s); });
        return;
    }
    const unsigned lshift = m_msbAlign ? 8 : 0;
    auto* out = static_cast<uint16_t*>(m_dst);
    const KernelSet& k = kernels();
    forBands(m_count, 3, [&](size_t s, size_t e) { k.widenBytes(in + s, out + s, e - s, lshift); });
}

bool CImageUtil::ConvertToMono8()
{
    return ConvertMono();
}

bool CImageUtil::ConvertToMono16()
{
    return ConvertMono();
}

bool CImageUtil::ConvertMono()
{
    const FormatInfo info = describeFormat(m_srcFormat);
    // Mosaic formats are refused before the family is looked at.
    if (info.bayer)
        return false;
    switch (info.family) {
    case Family::Mono8:
        ConvertBytes();
        return true;
    case Family::MonoWords:
        ConvertWords(info.bits);
        return true;
    case Family::GevPacked:
        return UnpackGevPacked(info.bits);
    case Family::LsbPacked:
        return UnpackLsbPacked(info.bits);
    default:
        return false;
    }
}

bool CImageUtil::ConvertToColor()
{
    // The first converter to return true ends the search; ConvertYuv's result stands when the
    // others decline.
    if (ConvertBayer())
        return true;
    if (m_bgrOrder ? ConvertColorToBgr() : ConvertColorToRgb())
        return true;
    return ConvertYuv();
}

} // namespace qel::imgconv
