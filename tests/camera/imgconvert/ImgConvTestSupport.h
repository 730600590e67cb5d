/*
 * Works out buffer sizes for image conversions and supplies the format lists to loop over. A
 * source size starts from the stored bits per pixel, is multiplied by the pixel count and rounded
 * up to bytes, while a target size comes straight from a fixed byte count per pixel. The bit table
 * and the source list are maintained separately, so a new source format has to be entered in both;
 * if it is only listed, its computed size is 0. The lists are constant and built on first use, so
 * there is no set-up call.
 */
#pragma once
// Shared by the conversion tests and the fuzz target: the bytes a source image of each accepted format occupies,
// worked out from the layouts themselves (not from the library), so that the library gets buffers of exactly the
// right size.

#include "imgconvert/PfncFormats.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace imgconv_test {

// 16-bit samples as the little-endian bytes a source buffer holds.
inline std::vector<uint8_t> words(std::initializer_list<uint16_t> w)
{
    // Shifting instead of copying memory makes the result independent of the host's byte order:
    // 0x0ABC always becomes BC, 0A.
    std::vector<uint8_t> b;
    for (uint16_t v : w) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    }
    return b;
}

// Bits per pixel as stored; 0 for a code the library does not accept.
inline unsigned storedBitsPerPixel(uint32_t f)
{
    using namespace qel::pfnc;
    // The result is an average over a group where pixels share bytes, so it need not describe how
    // one pixel is stored. Bayer formats carry one sample per pixel and therefore sit with the
    // mono formats of the same packing.
    switch (f) {
    case Mono8:
    case Mono8s:
    case BayerGR8:
    case BayerRG8:
    case BayerGB8:
    case BayerBG8:
        return 8;
    // Unpacked samples of 10 to 16 bits each take a full 16-bit word, whatever their significant
    // width.
    case Mono10:
    case Mono12:
    case Mono14:
    case Mono16:
    case BayerGR10:
    case BayerRG10:
    case BayerGB10:
    case BayerBG10:
    case BayerGR12:
    case BayerRG12:
    case BayerGB12:
    case BayerBG12:
    case BayerGR14:
    case BayerRG14:
    case BayerGB14:
    case BayerBG14:
    case BayerGR16:
    case BayerRG16:
    case BayerGB16:
    case BayerBG16:
    // Three fields of 5, 6 and 5 bits share one 16-bit word.
    case RGB565p:
    case BGR565p:
    // In 4:2:2 two pixels share one chroma pair: 2 luma and 2 chroma bytes are 32 bits for 2
    // pixels.
    case YUV422_8_UYVY:
    case YUV422_8:
    case YCbCr422_8:
    case YCbCr422_8_CbYCrY:
    case YCbCr601_422_8:
    case YCbCr601_422_8_CbYCrY:
    case YCbCr709_422_8:
    case YCbCr709_422_8_CbYCrY:
    case YCbCr2020_422_8:
    case YCbCr2020_422_8_CbYCrY:
        return 16;
    // Two pixels take 3 bytes. The 10-bit Packed formats cost as much as the 12-bit ones, because
    // the middle byte carries just 2 low bits for each pixel and leaves 4 bits unused; the 10p
    // formats further down close that gap.
    case Mono10Packed:
    case Mono12Packed:
    case Mono12p:
    case BayerGR10Packed:
    case BayerRG10Packed:
    case BayerGB10Packed:
    case BayerBG10Packed:
    case BayerGR12Packed:
    case BayerRG12Packed:
    case BayerGB12Packed:
    case BayerBG12Packed:
    case BayerGR12p:
    case BayerRG12p:
    case BayerGB12p:
    case BayerBG12p:
    // In 4:1:1 four pixels share one chroma pair: 4 luma and 2 chroma bytes are 48 bits for 4
    // pixels.
    case YUV411_8_UYYVYY:
    case YCbCr411_8_CbYYCrYY:
    case YCbCr601_411_8_CbYYCrYY:
    case YCbCr709_411_8_CbYYCrYY:
    case YCbCr2020_411_8_CbYYCrYY:
        return 12;
    // Four samples run together without gaps in 5 bytes.
    case Mono10p:
    case BayerGR10p:
    case BayerRG10p:
    case BayerGB10p:
    case BayerBG10p:
        return 10;
    // Four samples run together without gaps in 7 bytes.
    case Mono14p:
    case BayerGR14p:
    case BayerRG14p:
    case BayerGB14p:
    case BayerBG14p:
        return 14;
    // Three bytes per pixel; the 4:4:4 layouts belong here because no chroma is shared.
    case RGB8:
    case BGR8:
    case YUV8_UYV:
    case YCbCr8_CbYCr:
    case YCbCr601_8_CbYCr:
    case YCbCr709_8_CbYCr:
    case YCbCr2020_8_CbYCr:
        return 24;
    // Three 16-bit words per pixel, also for the 10, 12 and 14-bit depths.
    case RGB10:
    case BGR10:
    case RGB12:
    case BGR12:
    case RGB14:
    case BGR14:
    case RGB16:
    case BGR16:
        return 48;
    // Three 10-bit samples without padding, so a pixel does not end on a byte boundary; only 4
    // pixels together fill whole bytes, 15 of them.
    case RGB10p:
    case BGR10p:
        return 30;
    case RGB12p:
    case BGR12p:
        return 36;
    // The zero carries through sourceBytes, which then returns 0 for any size small enough not to
    // wrap.
    default:
        return 0;
    }
}

// Rows follow each other without padding, so rounding up happens once for the image. A 3 x 3
// Mono12Packed image has 108 bits and needs 14 bytes; rounding each row to 5 bytes would give 15,
// and a read one byte too far could go unnoticed.
inline size_t sourceBytes(uint32_t format, uint64_t width, uint64_t height)
{
    // The product is formed in 64 bits and is not checked for overflow, so the dimensions must be
    // small enough for the bit count to fit.
    return static_cast<size_t>((width * height * storedBitsPerPixel(format) + 7) / 8);
}

// Targets are made of whole bytes, so no rounding is needed. The size covers the full image,
// including trailing pixels that a conversion may leave unwritten when a YUV group is incomplete.
inline size_t targetBytes(uint32_t format, uint64_t width, uint64_t height)
{
    using namespace qel::pfnc;
    const size_t n = static_cast<size_t>(width * height);
    switch (format) {
    case Mono8:
    case Mono8s:
        return n;
    case Mono16:
        return 2 * n;
    case RGB8:
    case BGR8:
        return 3 * n;
    case RGB16:
    case BGR16:
        return 6 * n;
    // Formats outside targets() yield 0, so a buffer sized this way for a refused target is empty.
    default:
        return 0;
    }
}

// Every source code the library accepts for some target.
inline const std::vector<uint32_t>& acceptedSources()
{
    using namespace qel::pfnc;
    // Built once on the first call, with initialisation that the language makes thread-safe.
    // Callers get a reference to this one constant list, which stays valid until static objects
    // are destroyed at exit.
    static const std::vector<uint32_t> all = {Mono8,
                                              Mono8s,
                                              Mono10,
                                              Mono12,
                                              Mono14,
                                              Mono16,
                                              Mono10Packed,
                                              Mono12Packed,
                                              Mono10p,
                                              Mono12p,
                                              Mono14p,
                                              BayerGR8,
                                              BayerRG8,
                                              BayerGB8,
                                              BayerBG8,
                                              BayerGR10,
                                              BayerRG10,
                                              BayerGB10,
                                              BayerBG10,
                                              BayerGR12,
                                              BayerRG12,
                                              BayerGB12,
                                              BayerBG12,
                                              BayerGR14,
                                              BayerRG14,
                                              BayerGB14,
                                              BayerBG14,
                                              BayerGR16,
                                              BayerRG16,
                                              BayerGB16,
                                              BayerBG16,
                                              BayerGR10Packed,
                                              BayerRG10Packed,
                                              BayerGB10Packed,
                                              BayerBG10Packed,
                                              BayerGR12Packed,
                                              BayerRG12Packed,
                                              BayerGB12Packed,
                                              BayerBG12Packed,
                                              BayerGR10p,
                                              BayerRG10p,
                                              BayerGB10p,
                                              BayerBG10p,
                                              BayerGR12p,
                                              BayerRG12p,
                                              BayerGB12p,
                                              BayerBG12p,
                                              BayerGR14p,
                                              BayerRG14p,
                                              BayerGB14p,
                                              BayerBG14p,
                                              RGB8,
                                              BGR8,
                                              RGB10,
                                              BGR10,
                                              RGB12,
                                              BGR12,
                                              RGB14,
                                              BGR14,
                                              RGB16,
                                              BGR16,
                                              RGB10p,
                                              BGR10p,
                                              RGB12p,
                                              BGR12p,
                                              RGB565p,
                                              BGR565p,
                                              YUV411_8_UYYVYY,
                                              YUV422_8_UYVY,
                                              YUV422_8,
                                              YUV8_UYV,
                                              YCbCr8_CbYCr,
                                              YCbCr422_8,
                                              YCbCr422_8_CbYCrY,
                                              YCbCr411_8_CbYYCrYY,
                                              YCbCr601_8_CbYCr,
                                              YCbCr601_422_8,
                                              YCbCr601_422_8_CbYCrY,
                                              YCbCr601_411_8_CbYYCrYY,
                                              YCbCr709_8_CbYCr,
                                              YCbCr709_422_8,
                                              YCbCr709_422_8_CbYCrY,
                                              YCbCr709_411_8_CbYYCrYY,
                                              YCbCr2020_8_CbYCr,
                                              YCbCr2020_422_8,
                                              YCbCr2020_422_8_CbYCrY,
                                              YCbCr2020_411_8_CbYYCrYY};
    return all;
}

// Being listed here does not mean that a target goes with every source: Mono8 to RGB8, for
// example, is refused. A loop over both lists has to allow for a return of 0.
inline const std::vector<uint32_t>& targets()
{
    using namespace qel::pfnc;
    // Keep this in step with targetBytes, which has a non-zero size for all seven.
    static const std::vector<uint32_t> all = {Mono8, Mono8s, Mono16, RGB8, BGR8, RGB16, BGR16};
    return all;
}

} // namespace imgconv_test
