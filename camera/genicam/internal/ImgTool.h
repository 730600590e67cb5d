#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace VYKGENICAM {

// Turns a grabbed image of a GenICam pixel format into an 8-bit picture for display: one byte per pixel for
// mono formats, blue-green-red for Bayer and colour formats. Answers, for a format and size, the display
// channels and the raw byte size.
class CImgTool {
public:
    struct Layout {
        uint64_t bits = 8;
        uint64_t channels = 1;
        uint64_t size = 0; // raw bytes of width x height pixels; 0 for an unknown format (or a size beyond range)
    };

    // allocatePerCall: every conversion returns a new buffer the caller frees with std::free; otherwise two
    // buffers of the tool are reused and the result is valid until the next conversion.
    explicit CImgTool(int32_t allocatePerCall = 0);
    virtual ~CImgTool();
    CImgTool(const CImgTool&) = delete;
    CImgTool& operator=(const CImgTool&) = delete;

    static Layout GetImageLayout(uint64_t pixelFormat, uint64_t width, uint64_t height);

    // The display picture, or null (null data, empty size, unsupported format, failed conversion). 16-bit mono
    // samples are little-endian when the flag is set, big-endian otherwise. The raw data of Mono8, Mono8s and
    // BGR8 is returned as it is.
    void* ConvertForDisplay(const void* data, uint64_t width, uint64_t height, uint64_t pixelFormat, bool byteOrder,
                            bool littleEndian);

private:
    uint8_t* Buffer(std::unique_ptr<uint8_t[]>& buffer, uint64_t& size, uint64_t needed);
    uint8_t* GreyBuffer(uint64_t size);
    uint8_t* ColourBuffer(uint64_t size);

    int32_t m_allocatePerCall;
    std::unique_ptr<uint8_t[]> m_grey;
    uint64_t m_greySize = 0;
    std::unique_ptr<uint8_t[]> m_colour;
    uint64_t m_colourSize = 0;
};

namespace imgtool {

enum BayerPattern { BayerGR, BayerRG, BayerGB, BayerBG };

// The conversion steps, also for tests and benchmarks. Sizes are in pixels; the callers check the byte counts.
void Unpack16(const uint8_t* src, uint8_t* dst, uint64_t pixels, int bits, bool littleEndian);
void UnpackLsbFirst(const uint8_t* src, uint8_t* dst, uint64_t pixels, int bits);
void UnpackGigEPacked(const uint8_t* src, uint8_t* dst, uint64_t pixels);
// False for an image narrower or lower than 2 pixels.
bool Demosaic(const uint8_t* src, uint8_t* bgr, uint64_t width, uint64_t height, BayerPattern pattern);
void SwapRgb(const uint8_t* src, uint8_t* dst, uint64_t pixels);
void Expand565(const uint8_t* src, uint8_t* dst, uint64_t pixels, bool bgrOrder);
void Yuv(const uint8_t* src, uint8_t* dst, uint64_t pixels, uint64_t pixelFormat);
// Three planar colour rows into one row of blue-green-red pixels.
void Interleave3(const uint8_t* b, const uint8_t* g, const uint8_t* r, uint8_t* bgr, uint64_t pixels);

} // namespace imgtool

} // namespace VYKGENICAM
