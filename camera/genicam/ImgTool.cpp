/*
 * Turns raw camera pixels into a picture for display, either 8-bit grey or 8-bit BGR, and computes
 * the size of a raw image. Both jobs look the pixel format up in one table, which gives the bytes
 * per pixel and the conversion step. Depending on a constructor flag, output goes into buffers
 * that the tool keeps and reuses, or into memory allocated for that call. The kept buffers make an
 * earlier result valid only until the next conversion, so one tool must not convert on two threads
 * at once.
 */
#include "internal/ImgTool.h"

#include <imgconvert/QelCamImgConvert.h>

#include <cstring>
#include <new>

namespace VYKGENICAM {

namespace {

using imgtool::BayerPattern;

// The work ConvertForDisplay does for a format. The names ending in Demosaic after an unpacking
// step run in two passes: samples to 8-bit grey first, then the colour pattern to BGR.
enum class Step {
    AsIs,
    Unpack16,
    UnpackLsb,
    UnpackGigE,
    Demosaic,
    Unpack16Demosaic,
    UnpackLsbDemosaic,
    UnpackGigEDemosaic,
    Nothing, // known size, no display picture (4-bit Bayer)
    SwapRgb,
    Rgb565,
    Bgr565,
    Yuv,
    External,
};

// One row of the format table. A new format needs a row here, and a new step also needs a case in
// ConvertForDisplay.
struct Format {
    uint64_t code;
    // Channels of the display picture, not of the raw data: Bayer formats have 3 although each raw
    // pixel holds one sample.
    uint64_t channels;
    uint64_t num, den; // raw bytes per pixel as a fraction
    Step step;
    // Read only by the 16-bit and the LSB-first unpacking; the GigE packed unpacking is called
    // without it.
    int bits; // sample bits of the unpacking step
    // Read only by the demosaicing steps; in the other rows GR just fills the field.
    BayerPattern pattern;
};

constexpr BayerPattern GR = imgtool::BayerGR, RG = imgtool::BayerRG, GB = imgtool::BayerGB, BG = imgtool::BayerBG;

// The third and fourth hex digits of a code are its bits per pixel, which is a check for num and
// den: 0x010A0046 has 0A, so 10 bits, which is 5/4 bytes.
const Format kFormats[] = {
    {0x01080001, 1, 1, 1, Step::AsIs, 8, GR},        // Mono8
    {0x01080002, 1, 1, 1, Step::AsIs, 8, GR},        // Mono8s
    {0x02180015, 3, 3, 1, Step::AsIs, 8, GR},        // BGR8
    {0x01100003, 1, 2, 1, Step::Unpack16, 10, GR},   // Mono10
    {0x01100005, 1, 2, 1, Step::Unpack16, 12, GR},   // Mono12
    {0x01100025, 1, 2, 1, Step::Unpack16, 14, GR},   // Mono14
    {0x01100007, 1, 2, 1, Step::Unpack16, 16, GR},   // Mono16
    {0x010A0046, 1, 5, 4, Step::UnpackLsb, 10, GR},  // Mono10p
    {0x010C0047, 1, 3, 2, Step::UnpackLsb, 12, GR},  // Mono12p
    {0x010E0104, 1, 7, 4, Step::UnpackLsb, 14, GR},  // Mono14p
    {0x010C0004, 1, 3, 2, Step::UnpackGigE, 10, GR}, // Mono10Packed
    {0x010C0006, 1, 3, 2, Step::UnpackGigE, 12, GR}, // Mono12Packed
    {0x01080008, 3, 1, 1, Step::Demosaic, 8, GR},
    {0x01080009, 3, 1, 1, Step::Demosaic, 8, RG},
    {0x0108000A, 3, 1, 1, Step::Demosaic, 8, GB},
    {0x0108000B, 3, 1, 1, Step::Demosaic, 8, BG},
    {0x0110000C, 3, 2, 1, Step::Unpack16Demosaic, 10, GR},
    {0x0110000D, 3, 2, 1, Step::Unpack16Demosaic, 10, RG},
    {0x0110000E, 3, 2, 1, Step::Unpack16Demosaic, 10, GB},
    {0x0110000F, 3, 2, 1, Step::Unpack16Demosaic, 10, BG},
    {0x01100010, 3, 2, 1, Step::Unpack16Demosaic, 12, GR},
    {0x01100011, 3, 2, 1, Step::Unpack16Demosaic, 12, RG},
    {0x01100012, 3, 2, 1, Step::Unpack16Demosaic, 12, GB},
    {0x01100013, 3, 2, 1, Step::Unpack16Demosaic, 12, BG},
    {0x01100109, 3, 2, 1, Step::Unpack16Demosaic, 14, GR},
    {0x0110010A, 3, 2, 1, Step::Unpack16Demosaic, 14, RG},
    {0x0110010B, 3, 2, 1, Step::Unpack16Demosaic, 14, GB},
    {0x0110010C, 3, 2, 1, Step::Unpack16Demosaic, 14, BG},
    {0x0110002E, 3, 2, 1, Step::Unpack16Demosaic, 16, GR},
    {0x0110002F, 3, 2, 1, Step::Unpack16Demosaic, 16, RG},
    {0x01100030, 3, 2, 1, Step::Unpack16Demosaic, 16, GB},
    {0x01100031, 3, 2, 1, Step::Unpack16Demosaic, 16, BG},
    {0x010A0052, 3, 5, 4, Step::UnpackLsbDemosaic, 10, BG},
    {0x010A0054, 3, 5, 4, Step::UnpackLsbDemosaic, 10, GB},
    {0x010A0056, 3, 5, 4, Step::UnpackLsbDemosaic, 10, GR},
    {0x010A0058, 3, 5, 4, Step::UnpackLsbDemosaic, 10, RG},
    {0x010C0053, 3, 3, 2, Step::UnpackLsbDemosaic, 12, BG},
    {0x010C0055, 3, 3, 2, Step::UnpackLsbDemosaic, 12, GB},
    {0x010C0057, 3, 3, 2, Step::UnpackLsbDemosaic, 12, GR},
    {0x010C0059, 3, 3, 2, Step::UnpackLsbDemosaic, 12, RG},
    {0x010E0105, 3, 7, 4, Step::UnpackLsbDemosaic, 14, GR},
    {0x010E0106, 3, 7, 4, Step::UnpackLsbDemosaic, 14, RG},
    {0x010E0107, 3, 7, 4, Step::UnpackLsbDemosaic, 14, GB},
    {0x010E0108, 3, 7, 4, Step::UnpackLsbDemosaic, 14, BG},
    {0x010C0026, 3, 3, 2, Step::UnpackGigEDemosaic, 10, GR},
    {0x010C0027, 3, 3, 2, Step::UnpackGigEDemosaic, 10, RG},
    {0x010C0028, 3, 3, 2, Step::UnpackGigEDemosaic, 10, GB},
    {0x010C0029, 3, 3, 2, Step::UnpackGigEDemosaic, 10, BG},
    {0x010C002A, 3, 3, 2, Step::UnpackGigEDemosaic, 12, GR},
    {0x010C002B, 3, 3, 2, Step::UnpackGigEDemosaic, 12, RG},
    {0x010C002C, 3, 3, 2, Step::UnpackGigEDemosaic, 12, GB},
    {0x010C002D, 3, 3, 2, Step::UnpackGigEDemosaic, 12, BG},
    {0x0104010D, 3, 1, 2, Step::Nothing, 4, GR},
    {0x0104010E, 3, 1, 2, Step::Nothing, 4, RG},
    {0x0104010F, 3, 1, 2, Step::Nothing, 4, GB},
    {0x01040110, 3, 1, 2, Step::Nothing, 4, BG},
    {0x02180014, 3, 3, 1, Step::SwapRgb, 8, GR},   // RGB8
    {0x02100035, 3, 2, 1, Step::Rgb565, 8, GR},    // RGB565p
    {0x02100036, 3, 2, 1, Step::Bgr565, 8, GR},    // BGR565p
    {0x02180020, 3, 3, 1, Step::Yuv, 8, GR},       // YUV8_UYV
    {0x02100032, 3, 2, 1, Step::Yuv, 8, GR},       // YUV422_8
    {0x0210001F, 3, 2, 1, Step::Yuv, 8, GR},       // YUV422_8_UYVY
    {0x020C001E, 3, 3, 2, Step::Yuv, 8, GR},       // YUV411_8_UYYVYY
    {0x0210003B, 3, 2, 1, Step::Yuv, 8, GR},       // YCbCr422_8
    {0x02100041, 3, 2, 1, Step::Yuv, 8, GR},       // YCbCr709_422_8
    {0x02180040, 3, 3, 1, Step::Yuv, 8, GR},       // YCbCr709_8_CbYCr
    {0x021E005C, 3, 15, 4, Step::External, 8, GR}, // RGB10p
    {0x02300018, 3, 6, 1, Step::External, 8, GR},  // RGB10
    {0x0230001A, 3, 6, 1, Step::External, 8, GR},  // RGB12
};

const Format* find(uint64_t code)
{
    // A linear search where the first match wins, so each code may appear only once. The pointer
    // refers to the static table and stays valid.
    for (const auto& f : kFormats)
        if (f.code == code)
            return &f;
    return nullptr;
}

// width x height, or 0 when the product leaves 64 bits.
uint64_t pixelsOf(uint64_t width, uint64_t height)
{
    uint64_t pixels = 0;
    return __builtin_mul_overflow(width, height, &pixels) ? 0 : pixels;
}

constexpr uint32_t kBGR8 = 0x02180015;

} // namespace

CImgTool::CImgTool(int32_t allocatePerCall) : m_allocatePerCall(allocatePerCall)
{
}

CImgTool::~CImgTool() = default;

// An unknown format returns the default layout. A known one whose size overflows still gets its
// channels, so the two fields have to be checked separately.
CImgTool::Layout CImgTool::GetImageLayout(uint64_t pixelFormat, uint64_t width, uint64_t height)
{
    Layout layout;
    const Format* f = find(pixelFormat);
    if (!f)
        return layout;
    layout.channels = f->channels;
    uint64_t bytes = 0;
    const uint64_t pixels = pixelsOf(width, height);
    // Multiplied before the division, as 3/2 alone would be cut to 1. For Mono12p at 640 x 480,
    // 307200 pixels times 3 is 921600, and divided by 2 gives 460800 bytes.
    if (!__builtin_mul_overflow(pixels, f->num, &bytes))
        layout.size = bytes / f->den;
    return layout;
}

// Reuses the buffer only when the size is exactly the same; any other size frees the old one and
// ends the life of pointers handed out before.
uint8_t* CImgTool::Buffer(std::unique_ptr<uint8_t[]>& buffer, uint64_t& size, uint64_t needed)
{
    if (!buffer || size != needed) {
        buffer.reset(new (std::nothrow) uint8_t[needed]);
        // A failed allocation records size 0 and returns null, so the next call tries again.
        size = buffer ? needed : 0;
    }
    return buffer.get();
}

uint8_t* CImgTool::GreyBuffer(uint64_t size)
{
    // Memory from malloc is not tracked by the tool. When it becomes the result, the receiver has
    // to release it with free.
    if (m_allocatePerCall)
        return static_cast<uint8_t*>(std::malloc(size));
    return Buffer(m_grey, m_greySize, size);
}

uint8_t* CImgTool::ColourBuffer(uint64_t size)
{
    if (m_allocatePerCall)
        return static_cast<uint8_t*>(std::malloc(size));
    return Buffer(m_colour, m_colourSize, size);
}

void* CImgTool::ConvertForDisplay(const void* data, uint64_t width, uint64_t height, uint64_t pixelFormat, bool,
                                  bool littleEndian)
{
    const Format* f = find(pixelFormat);
    const uint64_t pixels = pixelsOf(width, height);
    uint64_t colourBytes = 0;
    // Zero pixels covers both an empty image and a width times height beyond 64 bits. The colour
    // size is three bytes per pixel, for example 921600 for 640 x 480.
    if (!data || !f || pixels == 0 || __builtin_mul_overflow(pixels, uint64_t(3), &colourBytes))
        return nullptr;
    const auto* src = static_cast<const uint8_t*>(data);
    // A failed step gives null, and a buffer made for this call alone is freed.
    auto failed = [this](uint8_t* buffer) -> void* {
        // Kept buffers belong to their unique_ptr and must not be freed here. Null is fine, as
        // free ignores it.
        if (m_allocatePerCall)
            std::free(buffer);
        return nullptr;
    };
    switch (f->step) {
    case Step::AsIs:
        // The result is the caller's own input, not a copy: it lives as long as that data and must
        // not be freed as a converted picture, even when buffers are allocated per call.
        return const_cast<void*>(data);
    case Step::Nothing:
        return nullptr;
    case Step::Unpack16:
    case Step::UnpackLsb:
    case Step::UnpackGigE: {
        // One byte per pixel, whatever the sample depth of the source.
        uint8_t* grey = GreyBuffer(pixels);
        if (!grey)
            return nullptr;
        if (f->step == Step::Unpack16)
            imgtool::Unpack16(src, grey, pixels, f->bits, littleEndian);
        else if (f->step == Step::UnpackLsb)
            imgtool::UnpackLsbFirst(src, grey, pixels, f->bits);
        else
            imgtool::UnpackGigEPacked(src, grey, pixels);
        return grey;
    }
    case Step::Demosaic: {
        uint8_t* colour = ColourBuffer(colourBytes);
        if (!colour)
            return nullptr;
        return imgtool::Demosaic(src, colour, width, height, f->pattern) ? colour : failed(colour);
    }
    case Step::Unpack16Demosaic:
    case Step::UnpackLsbDemosaic:
    case Step::UnpackGigEDemosaic: {
        // Demosaicing needs at least one full 2 x 2 colour cell; smaller images are turned away
        // before anything is allocated.
        if (width < 2 || height < 2)
            return nullptr;
        // Two separate buffers are needed, since the demosaicing reads the grey samples while it
        // writes the colour ones.
        uint8_t* grey = GreyBuffer(pixels);
        uint8_t* colour = grey ? ColourBuffer(colourBytes) : nullptr;
        // Reached when either allocation failed; grey may be null or a live buffer, and failed
        // handles both.
        if (!colour)
            return failed(grey);
        if (f->step == Step::Unpack16Demosaic)
            imgtool::Unpack16(src, grey, pixels, f->bits, true);
        else if (f->step == Step::UnpackLsbDemosaic)
            imgtool::UnpackLsbFirst(src, grey, pixels, f->bits);
        else
            imgtool::UnpackGigEPacked(src, grey, pixels);
        const bool ok = imgtool::Demosaic(grey, colour, width, height, f->pattern);
        // The grey picture is only an intermediate here, so a per-call one is freed whether or not
        // the demosaicing worked. Only the colour buffer leaves the function.
        if (m_allocatePerCall)
            std::free(grey);
        return ok ? colour : failed(colour);
    }
    case Step::SwapRgb:
    case Step::Rgb565:
    case Step::Bgr565:
    case Step::Yuv:
    case Step::External: {
        // These formats already carry colour for their pixels, so one pass fills the BGR buffer.
        // Of the converters below, only the external one has its result checked, and its failure
        // gives null.
        uint8_t* colour = ColourBuffer(colourBytes);
        if (!colour)
            return nullptr;
        if (f->step == Step::SwapRgb)
            imgtool::SwapRgb(src, colour, pixels);
        else if (f->step == Step::Rgb565 || f->step == Step::Bgr565)
            imgtool::Expand565(src, colour, pixels, f->step == Step::Bgr565);
        else if (f->step == Step::Yuv)
            imgtool::Yuv(src, colour, pixels, pixelFormat);
        else if (!QelCam_Img_Convert(pixelFormat, src, width, height, kBGR8, colour, 1))
            return failed(colour);
        return colour;
    }
    }
    return nullptr;
}

} // namespace VYKGENICAM
