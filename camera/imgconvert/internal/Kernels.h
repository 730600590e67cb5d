#pragma once
// Inner loops of the conversions, one set per instruction-set level. Each kernel works on a contiguous range so
// that callers can split an image into bands and run them on several threads. The set is chosen once, at load,
// from what the processor offers; results are identical for every set.

#include <cstddef>
#include <cstdint>

namespace qel::imgconv {

// Channel positions in a blue-first output pixel.
constexpr int ChanBlue = 0;
constexpr int ChanRed = 2;

// How one row of a Bayer mosaic is laid out and demosaiced.
struct BayerRow {
    bool greenFirst = false; // green sits at even columns
    int xChan = ChanBlue;    // output channel of the row's non-green colour (blue-first order)
    int mode = 0;            // 0 bilinear, 1 gradient green, 2 gradient green and diagonal red/blue
    // A raw sample v becomes ((v << lshift) >> rshift) & mask before interpolation.
    unsigned lshift = 0;
    unsigned rshift = 0;
    uint32_t mask = 0xFFFFFFFFu;
};

// Interior columns 1 .. width-2 of one output row; n, c, s are the rows above, at and below (already mirrored at
// the image's top and bottom).
using BayerRowFn = void (*)(const void* n, const void* c, const void* s, void* out, int width, const BayerRow& row);

enum class YuvLayout { Uyv444, Uyvy422, Yuyv422, Uyyvyy411 };

// Integer tables of one colour space: TR[c], TGu[c], TGv[c], TB[c] for chroma byte c.
struct YuvCoefficientSet {
    int32_t tr[256];
    int32_t tgu[256];
    int32_t tgv[256];
    int32_t tb[256];
    // Fixed-point form of the same tables: |table[c]| == (|c - 128| * k) >> 15 for every c, when exact is set.
    bool exact = false;
    uint16_t kR = 0, kGu = 0, kGv = 0, kB = 0;
};

struct KernelSet {
    const char* name;
    // out = (in >> rshift) & 0xFF
    void (*narrowWords)(const uint16_t* in, uint8_t* out, size_t n, unsigned rshift);
    // out = (in << lshift) & 0xFFFF
    void (*shiftWords)(const uint16_t* in, uint16_t* out, size_t n, unsigned lshift);
    // out = in << lshift (lshift 0 or 8)
    void (*widenBytes)(const uint8_t* in, uint16_t* out, size_t n, unsigned lshift);
    // GigE Vision Packed, `pairs` groups of 3 bytes; b is 10 or 12.
    void (*gevPacked8)(const uint8_t* in, uint8_t* out, size_t pairs, unsigned b, bool msbAlign);
    void (*gevPacked16)(const uint8_t* in, uint16_t* out, size_t pairs, unsigned b, bool msbAlign);
    // PFNC lsb-first packing, `groups` whole groups; b is 10, 12 or 14.
    void (*lsbPacked8)(const uint8_t* in, uint8_t* out, size_t groups, unsigned b, bool msbAlign);
    void (*lsbPacked16)(const uint8_t* in, uint16_t* out, size_t groups, unsigned b, bool msbAlign);
    // Reverses the three samples of each pixel; in may equal out.
    void (*swapRB8)(const uint8_t* in, uint8_t* out, size_t pixels);
    void (*swapRB16)(const uint16_t* in, uint16_t* out, size_t pixels);
    // Bayer interior rows, by (source sample, output sample) width.
    BayerRowFn bayer8to8;
    BayerRowFn bayer8to16;
    BayerRowFn bayer16to8;
    BayerRowFn bayer16to16;
    // `groups` whole groups of the layout to three bytes per pixel, red first unless bgr.
    void (*yuv)(YuvLayout layout, const YuvCoefficientSet& set, bool bgr, const uint8_t* in, uint8_t* out,
                size_t groups);
};

const KernelSet& portableKernels();
// Null when the build has no AVX2 variant.
const KernelSet* avx2Kernels();

// The set in use: the best the processor supports, unless a test pinned the portable one.
const KernelSet& kernels();
void usePortableKernels(bool portable);

} // namespace qel::imgconv
