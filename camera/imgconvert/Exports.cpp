/*
 * The C entry points of the converter. QelCam_Img_ConvertEx does the dispatch: the target format
 * decides sample depth and channel order for Setup, and the conversion runs only if Setup accepts
 * the arguments. The other convert functions end up there, the Within variants after comparing the
 * source size with the extent the format needs. Each conversion uses its own CImageUtil, and
 * results are 1 for success and 0 for failure.
 */
#include "imgconvert/QelCamImgConvert.h"

#include "imgconvert/PfncFormats.h"
#include "internal/ImageUtil.h"
#include "internal/RowPool.h"

using qel::imgconv::CImageUtil;

QEL_C_EXPORT uint8_t QelCam_Img_ConvertEx(uint64_t srcFormat, const void* src, uint64_t width, uint64_t height,
                                          uint64_t dstFormat, void* dst, uint8_t msbAlign, int32_t demosaicMode)
{
    namespace pfnc = qel::pfnc;
    try {
        // Local to the call, so no conversion settings carry over from one call to the next.
        CImageUtil util;
        const auto mode = static_cast<uint32_t>(demosaicMode);
        switch (dstFormat) {
        case pfnc::Mono8:
        case pfnc::Mono8s:
            return util.Setup(srcFormat, src, width, height, dst, msbAlign, mode, 8, 0) && util.ConvertToMono8();
        case pfnc::Mono16:
            return util.Setup(srcFormat, src, width, height, dst, msbAlign, mode, 16, 0) && util.ConvertToMono16();
        case pfnc::RGB8:
            return util.Setup(srcFormat, src, width, height, dst, msbAlign, mode, 8, 0) && util.ConvertToColor();
        case pfnc::BGR8:
            return util.Setup(srcFormat, src, width, height, dst, msbAlign, mode, 8, 1) && util.ConvertToColor();
        case pfnc::RGB16:
            return util.Setup(srcFormat, src, width, height, dst, msbAlign, mode, 16, 0) && util.ConvertToColor();
        case pfnc::BGR16:
            return util.Setup(srcFormat, src, width, height, dst, msbAlign, mode, 16, 1) && util.ConvertToColor();
        default:
            return 0;
        }
    } catch (...) {
        // Nothing is written before the last point that can throw (queueing a band job).
        return 0;
    }
}

QEL_C_EXPORT uint8_t QelCam_Img_Convert(uint64_t srcFormat, const void* src, uint64_t width, uint64_t height,
                                        uint64_t dstFormat, void* dst, uint8_t msbAlign)
{
    // Callers of this entry rely on blue-first pixels whatever colour target they name.
    if (dstFormat == qel::pfnc::RGB8)
        dstFormat = qel::pfnc::BGR8;
    else if (dstFormat == qel::pfnc::RGB16)
        dstFormat = qel::pfnc::BGR16;
    // Mode 0 selects bilinear demosaicing for Bayer sources.
    return QelCam_Img_ConvertEx(srcFormat, src, width, height, dstFormat, dst, msbAlign, 0);
}

QEL_C_EXPORT uint32_t QelCam_Img_SetMaxThreads(uint32_t threads)
{
    return qel::imgconv::setMaxThreads(threads);
}

QEL_C_EXPORT uint64_t QelCam_Img_ImageExtent(uint64_t format, uint64_t width, uint64_t height, uint64_t paddingX)
{
    // Bits 16 to 23 of a pixel format code hold the bits one pixel occupies.
    const uint64_t bits = (format >> 16) & 0xFF;
    if (bits == 0 || width == 0 || height == 0)
        return 0;
    uint64_t extent = 0;
    if (paddingX == 0) {
        uint64_t pixels = 0, allBits = 0;
        // Without padding the rows form one continuous bit stream, rounded up only at its end: 5 x
        // 3 pixels of 12 bits are 180 bits, so 23 bytes. An overflow yields 0, the same answer as
        // for an empty image.
        if (__builtin_mul_overflow(width, height, &pixels) || __builtin_mul_overflow(pixels, bits, &allBits))
            return 0;
        return allBits / 8 + (allBits % 8 != 0);
    }
    uint64_t rowBits = 0, stride = 0, rows = 0;
    if (__builtin_mul_overflow(width, bits, &rowBits))
        return 0;
    // With padding each row is rounded up to whole bytes, and the last one counts without its
    // padding. The same 5 x 3 image with paddingX 1 has rows of 8 bytes and a stride of 9, so 2 *
    // 9 + 8 = 26.
    const uint64_t row = rowBits / 8 + (rowBits % 8 != 0);
    if (__builtin_add_overflow(row, paddingX, &stride) || __builtin_mul_overflow(stride, height - 1, &rows) ||
        __builtin_add_overflow(rows, row, &extent))
        return 0;
    return extent;
}

namespace {

// An extent of 0 means an empty image, a format without a bit count or an overflow, so it is
// refused and not taken as fitting. Rows are assumed to have no padding.
bool SourceHolds(uint64_t srcFormat, uint64_t srcSize, uint64_t width, uint64_t height)
{
    const uint64_t extent = QelCam_Img_ImageExtent(srcFormat, width, height, 0);
    return extent != 0 && extent <= srcSize;
}

} // namespace

// Only the source is measured; dst has no size argument, so the caller must make it large enough
// for width x height target pixels.
QEL_C_EXPORT uint8_t QelCam_Img_ConvertWithin(uint64_t srcFormat, const void* src, uint64_t srcSize, uint64_t width,
                                              uint64_t height, uint64_t dstFormat, void* dst, uint8_t msbAlign)
{
    if (!SourceHolds(srcFormat, srcSize, width, height))
        return 0;
    return QelCam_Img_Convert(srcFormat, src, width, height, dstFormat, dst, msbAlign);
}

QEL_C_EXPORT uint8_t QelCam_Img_ConvertExWithin(uint64_t srcFormat, const void* src, uint64_t srcSize, uint64_t width,
                                                uint64_t height, uint64_t dstFormat, void* dst, uint8_t msbAlign,
                                                int32_t demosaicMode)
{
    if (!SourceHolds(srcFormat, srcSize, width, height))
        return 0;
    return QelCam_Img_ConvertEx(srcFormat, src, width, height, dstFormat, dst, msbAlign, demosaicMode);
}
