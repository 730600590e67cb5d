/*
 * Translates pixel format codes into the properties the converters branch on: storage family, bits
 * per sample, channel order, Bayer phase, and YUV layout with its coefficient set. describeFormat
 * is one large switch whose cases fill a FormatInfo through four small builders. BayerPhaseCode
 * reduces its answer to the phase alone. Nothing is stored between calls, so a new format starts
 * with a case here, and a new family also needs a branch in the converters.
 */
#include "internal/Formats.h"

#include "imgconvert/PfncFormats.h"

namespace qel::imgconv {
namespace {

// The base of the other three builders. Fields it does not set keep the defaults of FormatInfo, so
// a mono format is neither Bayer nor blue-first.
FormatInfo mono(Family f, unsigned bits)
{
    FormatInfo i;
    i.family = f;
    i.bits = bits;
    return i;
}

// A mosaic is stored like a mono image of the same depth, so it shares the mono families; only the
// bayer flag tells them apart. Code that handles just one of the two has to test that flag, as
// ConvertBayer does.
FormatInfo bayer(Family f, unsigned bits, uint32_t phase)
{
    FormatInfo i = mono(f, bits);
    i.bayer = true;
    i.bayerPhase = phase;
    return i;
}

// The bits are those of one component, not of the whole pixel. The bgr flag records the order in
// the source; ConvertColor compares it with the target's order to decide on an exchange.
FormatInfo colour(Family f, unsigned bits, bool bgr)
{
    FormatInfo i = mono(f, bits);
    i.bgr = bgr;
    return i;
}

// The set is an index into yuvCoefficientSets(), so the numbers used in the cases below must match
// the order of that table.
FormatInfo yuv(YuvLayout layout, int set)
{
    FormatInfo i = mono(Family::Yuv, 8);
    i.yuvLayout = layout;
    i.yuvSet = set;
    return i;
}

} // namespace

FormatInfo describeFormat(uint64_t format)
{
    using namespace pfnc;
    // Tested before the cast to 32 bits, which would otherwise drop the upper half and let a
    // larger value match a known code.
    if (format > 0xFFFFFFFFu)
        return {};
    switch (static_cast<uint32_t>(format)) {
    case Mono8:
    case Mono8s:
        // Both codes get the same description, so signed bytes are converted exactly like unsigned
        // ones.
        return mono(Family::Mono8, 8);
    case Mono10:
        // Samples of 10 to 16 bits each occupy a full 16-bit word; the bit count tells the
        // converters how far to shift. Going to 8 bits with msbAlign, a 10-bit sample moves right
        // by 2.
        return mono(Family::MonoWords, 10);
    case Mono12:
        return mono(Family::MonoWords, 12);
    case Mono14:
        return mono(Family::MonoWords, 14);
    case Mono16:
        return mono(Family::MonoWords, 16);
    case Mono10Packed:
        // Packed and p formats have the same bit counts but different bit positions, hence two
        // families: ConvertBayer sends this one to UnpackGevPacked and the other to
        // UnpackLsbPacked.
        return mono(Family::GevPacked, 10);
    case Mono12Packed:
        return mono(Family::GevPacked, 12);
    case Mono10p:
        return mono(Family::LsbPacked, 10);
    case Mono12p:
        return mono(Family::LsbPacked, 12);
    case Mono14p:
        return mono(Family::LsbPacked, 14);

// Expands to the ten storage forms of one phase. Each carries the 8-bit code of its phase, since
// DemosaicBayer accepts only those four codes; BayerRG12p, for example, gives LsbPacked, 12 bits
// and phase BayerRG8.
#define QEL_BAYER_PHASE(P)                                                                                             \
    case Bayer##P##8:                                                                                                  \
        return bayer(Family::Mono8, 8, Bayer##P##8);                                                                   \
    case Bayer##P##10:                                                                                                 \
        return bayer(Family::MonoWords, 10, Bayer##P##8);                                                              \
    case Bayer##P##12:                                                                                                 \
        return bayer(Family::MonoWords, 12, Bayer##P##8);                                                              \
    case Bayer##P##14:                                                                                                 \
        return bayer(Family::MonoWords, 14, Bayer##P##8);                                                              \
    case Bayer##P##16:                                                                                                 \
        return bayer(Family::MonoWords, 16, Bayer##P##8);                                                              \
    case Bayer##P##10p:                                                                                                \
        return bayer(Family::LsbPacked, 10, Bayer##P##8);                                                              \
    case Bayer##P##12p:                                                                                                \
        return bayer(Family::LsbPacked, 12, Bayer##P##8);                                                              \
    case Bayer##P##14p:                                                                                                \
        return bayer(Family::LsbPacked, 14, Bayer##P##8);                                                              \
    case Bayer##P##10Packed:                                                                                           \
        return bayer(Family::GevPacked, 10, Bayer##P##8);                                                              \
    case Bayer##P##12Packed:                                                                                           \
        return bayer(Family::GevPacked, 12, Bayer##P##8);
        QEL_BAYER_PHASE(GR)
        QEL_BAYER_PHASE(RG)
        QEL_BAYER_PHASE(GB)
        QEL_BAYER_PHASE(BG)
#undef QEL_BAYER_PHASE

    case RGB8:
        return colour(Family::Rgb8, 8, false);
    case BGR8:
        return colour(Family::Rgb8, 8, true);
    case RGB10:
        // The word formats come in pairs that differ only in the bgr flag, so both orders share
        // one conversion and at most an exchange of red and blue.
        return colour(Family::RgbWords, 10, false);
    case BGR10:
        return colour(Family::RgbWords, 10, true);
    case RGB12:
        return colour(Family::RgbWords, 12, false);
    case BGR12:
        return colour(Family::RgbWords, 12, true);
    case RGB14:
        return colour(Family::RgbWords, 14, false);
    case BGR14:
        return colour(Family::RgbWords, 14, true);
    case RGB16:
        return colour(Family::RgbWords, 16, false);
    case BGR16:
        return colour(Family::RgbWords, 16, true);
    case RGB10p:
        // Components follow each other in one bit stream, which is why ConvertColor can use the
        // mono unpacker with a tripled sample count.
        return colour(Family::RgbLsbPacked, 10, false);
    case BGR10p:
        return colour(Family::RgbLsbPacked, 10, true);
    case RGB12p:
        return colour(Family::RgbLsbPacked, 12, false);
    case BGR12p:
        return colour(Family::RgbLsbPacked, 12, true);
    case RGB565p:
        // The 5 describes the two outer fields; green has 6 bits. UnpackRgb565 has both widths
        // built in and does not read this value.
        return colour(Family::Rgb565, 5, false);
    case BGR565p:
        return colour(Family::Rgb565, 5, true);

    case YUV8_UYV:
        // From here on the layout says how luma and chroma bytes are arranged, and the set which
        // coefficients apply. The four layouts repeat for each of the sets 0 to 4.
        return yuv(YuvLayout::Uyv444, 0);
    case YUV422_8_UYVY:
        return yuv(YuvLayout::Uyvy422, 0);
    case YUV422_8:
        return yuv(YuvLayout::Yuyv422, 0);
    case YUV411_8_UYYVYY:
        return yuv(YuvLayout::Uyyvyy411, 0);
    case YCbCr8_CbYCr:
        return yuv(YuvLayout::Uyv444, 1);
    case YCbCr422_8_CbYCrY:
        return yuv(YuvLayout::Uyvy422, 1);
    case YCbCr422_8:
        return yuv(YuvLayout::Yuyv422, 1);
    case YCbCr411_8_CbYYCrYY:
        return yuv(YuvLayout::Uyyvyy411, 1);
    case YCbCr601_8_CbYCr:
        return yuv(YuvLayout::Uyv444, 2);
    case YCbCr601_422_8_CbYCrY:
        return yuv(YuvLayout::Uyvy422, 2);
    case YCbCr601_422_8:
        return yuv(YuvLayout::Yuyv422, 2);
    case YCbCr601_411_8_CbYYCrYY:
        return yuv(YuvLayout::Uyyvyy411, 2);
    case YCbCr709_8_CbYCr:
        return yuv(YuvLayout::Uyv444, 3);
    case YCbCr709_422_8_CbYCrY:
        return yuv(YuvLayout::Uyvy422, 3);
    case YCbCr709_422_8:
        return yuv(YuvLayout::Yuyv422, 3);
    case YCbCr709_411_8_CbYYCrYY:
        return yuv(YuvLayout::Uyyvyy411, 3);
    case YCbCr2020_8_CbYCr:
        return yuv(YuvLayout::Uyv444, 4);
    case YCbCr2020_422_8_CbYCrY:
        return yuv(YuvLayout::Uyvy422, 4);
    case YCbCr2020_422_8:
        return yuv(YuvLayout::Yuyv422, 4);
    case YCbCr2020_411_8_CbYYCrYY:
        return yuv(YuvLayout::Uyyvyy411, 4);
    default:
        // An unknown code gives a default record and no error. The converters turn it down because
        // its family matches none of their cases.
        return {};
    }
}

// The code is the 8-bit format of the same phase, whatever the depth or packing of the argument.
// For formats that are not Bayer it is 0, which DemosaicBayer refuses as a phase.
uint64_t BayerPhaseCode(uint64_t format)
{
    const FormatInfo info = describeFormat(format);
    return info.bayer ? info.bayerPhase : 0;
}

} // namespace qel::imgconv
