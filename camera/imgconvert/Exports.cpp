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
    return QelCam_Img_ConvertEx(srcFormat, src, width, height, dstFormat, dst, msbAlign, 0);
}

QEL_C_EXPORT uint32_t QelCam_Img_SetMaxThreads(uint32_t threads)
{
    return qel::imgconv::setMaxThreads(threads);
}
