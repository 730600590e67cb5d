#pragma once

// Where a delivered image's pixels end, against the bytes its frame actually brought: every reader of a payload's
// pixels checks this first, as the width, height and format come from the device's stream leader, which any sender
// of datagrams from the device's address can write.

#include <genicam/CameraInterfaces.h>
#include <imgconvert/QelCamImgConvert.h>

#include <algorithm>
#include <cstdint>

namespace qelsdk {

// The bytes of the payload's buffer from its first pixel on that the frame filled.
inline uint64_t ImageBytesFilled(VYKGENICAM::IImage& image)
{
    const uint64_t filled = std::min(image.GetSizeFilled(), image.GetBufferSize());
    const uint64_t offset = image.GetImageOffset();
    return offset <= filled ? filled - offset : 0;
}

// Whether the image as its width, height, x padding and format lay it out lies within those bytes. An image
// without pixels, or of a format that tells no pixel size, lays nothing out and fits; one whose extent does not
// even fit 64 bits fits nowhere.
inline bool ImageFitsFilled(VYKGENICAM::IImage& image)
{
    const uint64_t format = image.GetPixelFormat(), width = image.GetWidth(), height = image.GetHeight();
    const uint64_t extent = QelCam_Img_ImageExtent(format, width, height, image.GetPaddingX());
    if (extent == 0)
        return ((format >> 16) & 0xFF) == 0 || width == 0 || height == 0;
    return extent <= ImageBytesFilled(image);
}

} // namespace qelsdk
