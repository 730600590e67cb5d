// The conversion steps of the display converter: unpacking of 10- to 16-bit samples to 8 bits, RGB reordering,
// 5-6-5 expansion and the YUV and YCbCr conversions over integer tables.
#include "internal/ImgTool.h"
#include "internal/KernelDispatch.h"

#include <algorithm>
#include <cstring>

namespace VYKGENICAM::imgtool {

namespace {

// Products of the chroma coefficients with x = i - 128, truncated towards zero; filled once when the library
// loads. Table A holds BT.601 coefficients, table B BT.709 ones.
struct YuvTables {
    int32_t a[4][256];
    int32_t b[4][256];
    YuvTables()
    {
        const double ca[4] = {1.370705, 0.698001, 0.337633, 1.732446};
        const double cb[4] = {1.53965, 0.18314, 0.45768, 1.81418};
        for (int part = 0; part < 4; ++part)
            for (int i = 0; i < 256; ++i) {
                a[part][i] = static_cast<int32_t>(ca[part] * (i - 128));
                b[part][i] = static_cast<int32_t>(cb[part] * (i - 128));
            }
    }
};
const YuvTables kTables;

inline uint8_t clamp8(int32_t v)
{
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Table A: blue from U, red from V.
inline void pixelA(int32_t y, uint8_t u, uint8_t v, uint8_t* out)
{
    out[0] = clamp8(y + kTables.a[3][u]);
    out[1] = clamp8(y - kTables.a[1][v] - kTables.a[2][u]);
    out[2] = clamp8(y + kTables.a[0][v]);
}

// Table B with cb and cr: blue from cb, red from cr, green from both.
inline void pixelB(int32_t y, uint8_t cb, uint8_t cr, uint8_t* out)
{
    out[0] = clamp8(y + kTables.b[3][cb]);
    out[1] = clamp8(y - kTables.b[1][cb] - kTables.b[2][cr]);
    out[2] = clamp8(y + kTables.b[0][cr]);
}

// The same products computed in single precision, for loops the compiler vectorises; used only when they give
// every table value exactly (checked once at library start).
struct Coefficients {
    float blue, greenFromFirst, greenFromSecond, red;
};
const Coefficients kA{1.732446f, 0.337633f, 0.698001f, 1.370705f};
const Coefficients kB{1.81418f, 0.18314f, 0.45768f, 1.53965f};

bool arithmeticMatchesTables()
{
    const double ca[4] = {1.370705, 0.698001, 0.337633, 1.732446};
    const double cb[4] = {1.53965, 0.18314, 0.45768, 1.81418};
    for (int part = 0; part < 4; ++part)
        for (int i = 0; i < 256; ++i) {
            const float x = static_cast<float>(i - 128);
            if (static_cast<int32_t>(static_cast<float>(ca[part]) * x) != kTables.a[part][i] ||
                static_cast<int32_t>(static_cast<float>(cb[part]) * x) != kTables.b[part][i])
                return false;
        }
    return true;
}
const bool kArithmetic = arithmeticMatchesTables();

VYKGENICAM_INLINE int32_t product(float k, int32_t value)
{
    return static_cast<int32_t>(k * static_cast<float>(value - 128));
}

VYKGENICAM_INLINE uint8_t clampInt(int32_t v)
{
    return static_cast<uint8_t>(std::min(std::max(v, 0), 255));
}

// Two pixels per group of four bytes (luma at Y0 and Y1, first chroma at P, second at Q) into planar rows.
template <int Y0, int P, int Y1, int Q>
VYKGENICAM_INLINE void yuv422PlanarBody(const uint8_t* __restrict s, uint8_t* __restrict b, uint8_t* __restrict g,
                                        uint8_t* __restrict r, uint64_t pairs, Coefficients k)
{
    for (uint64_t j = 0; j < pairs; ++j) {
        const int32_t y0 = s[4 * j + Y0], y1 = s[4 * j + Y1], p = s[4 * j + P], q = s[4 * j + Q];
        const int32_t blue = product(k.blue, p), red = product(k.red, q);
        const int32_t green = product(k.greenFromFirst, p) + product(k.greenFromSecond, q);
        b[2 * j] = clampInt(y0 + blue);
        b[2 * j + 1] = clampInt(y1 + blue);
        g[2 * j] = clampInt(y0 - green);
        g[2 * j + 1] = clampInt(y1 - green);
        r[2 * j] = clampInt(y0 + red);
        r[2 * j + 1] = clampInt(y1 + red);
    }
}

VYKGENICAM_INLINE void yuyvPlanarBody(const uint8_t* s, uint8_t* b, uint8_t* g, uint8_t* r, uint64_t pairs,
                                      Coefficients k)
{
    yuv422PlanarBody<0, 1, 2, 3>(s, b, g, r, pairs, k);
}
VYKGENICAM_INLINE void uyvyPlanarBody(const uint8_t* s, uint8_t* b, uint8_t* g, uint8_t* r, uint64_t pairs,
                                      Coefficients k)
{
    yuv422PlanarBody<1, 0, 3, 2>(s, b, g, r, pairs, k);
}
VYKGENICAM_KERNEL(yuyvPlanar, (const uint8_t* s, uint8_t* b, uint8_t* g, uint8_t* r, uint64_t pairs, Coefficients k),
                  (s, b, g, r, pairs, k))
VYKGENICAM_KERNEL(uyvyPlanar, (const uint8_t* s, uint8_t* b, uint8_t* g, uint8_t* r, uint64_t pairs, Coefficients k),
                  (s, b, g, r, pairs, k))

VYKGENICAM_INLINE void interleave3Body(const uint8_t* __restrict b, const uint8_t* __restrict g,
                                       const uint8_t* __restrict r, uint8_t* __restrict bgr, uint64_t pixels)
{
    for (uint64_t i = 0; i < pixels; ++i) {
        bgr[3 * i] = b[i];
        bgr[3 * i + 1] = g[i];
        bgr[3 * i + 2] = r[i];
    }
}
VYKGENICAM_KERNEL(interleave3, (const uint8_t* b, const uint8_t* g, const uint8_t* r, uint8_t* bgr, uint64_t pixels),
                  (b, g, r, bgr, pixels))

// 4:2:2 data in runs of pairs through planar rows.
template <class Planar> void yuv422(Planar planar, const uint8_t* s, uint8_t* d, uint64_t pairs, Coefficients k)
{
    constexpr uint64_t kRun = 1024;
    uint8_t b[2 * kRun], g[2 * kRun], r[2 * kRun];
    for (uint64_t done = 0; done < pairs;) {
        const uint64_t n = std::min(kRun, pairs - done);
        planar(s + 4 * done, b, g, r, n, k);
        interleave3(b, g, r, d + 6 * done, 2 * n);
        done += n;
    }
}

// The whole pairs of 4:2:2 data by the vectorised road when its arithmetic is exact; the pixels done, with s and d
// moved past them.
template <class Planar>
uint64_t arithmetic422(Planar planar, const uint8_t*& s, uint8_t*& d, uint64_t pixels, Coefficients k)
{
    if (!kArithmetic)
        return 0;
    const uint64_t done = pixels / 2 * 2;
    yuv422(planar, s, d, pixels / 2, k);
    s += 2 * done;
    d += 3 * done;
    return done;
}

template <int Bits> void unpackLsbGroups(const uint8_t* src, uint8_t* dst, uint64_t groups)
{
    constexpr int kPixels = Bits == 12 ? 2 : 4;
    constexpr int kBytes = Bits * kPixels / 8;
    constexpr uint64_t kMask = (uint64_t(1) << Bits) - 1;
    for (uint64_t g = 0; g < groups; ++g, src += kBytes, dst += kPixels) {
        uint64_t word = 0;
        for (int i = kBytes - 1; i >= 0; --i)
            word = word << 8 | src[i];
        for (int k = 0; k < kPixels; ++k)
            dst[k] = static_cast<uint8_t>(((word >> (k * Bits)) & kMask) >> (Bits - 8));
    }
}

} // namespace

void Unpack16(const uint8_t* src, uint8_t* dst, uint64_t pixels, int bits, bool littleEndian)
{
    const int shift = bits - 8;
    if (littleEndian) {
        for (uint64_t i = 0; i < pixels; ++i) {
            const uint16_t sample = static_cast<uint16_t>(src[2 * i] | src[2 * i + 1] << 8);
            dst[i] = static_cast<uint8_t>(sample >> shift);
        }
    } else {
        for (uint64_t i = 0; i < pixels; ++i) {
            const uint16_t sample = static_cast<uint16_t>(src[2 * i] << 8 | src[2 * i + 1]);
            dst[i] = static_cast<uint8_t>(sample >> shift);
        }
    }
}

void UnpackLsbFirst(const uint8_t* src, uint8_t* dst, uint64_t pixels, int bits)
{
    const uint64_t perGroup = bits == 12 ? 2 : 4;
    const uint64_t groups = pixels / perGroup;
    if (bits == 10)
        unpackLsbGroups<10>(src, dst, groups);
    else if (bits == 12)
        unpackLsbGroups<12>(src, dst, groups);
    else
        unpackLsbGroups<14>(src, dst, groups);
    // Pixels of an incomplete last group have no whole group to come from.
    std::memset(dst + groups * perGroup, 0, pixels - groups * perGroup);
}

void UnpackGigEPacked(const uint8_t* src, uint8_t* dst, uint64_t pixels)
{
    const uint64_t groups = pixels / 2;
    for (uint64_t g = 0; g < groups; ++g) {
        dst[2 * g] = src[3 * g];
        dst[2 * g + 1] = src[3 * g + 2];
    }
    if (pixels & 1)
        dst[pixels - 1] = 0;
}

void SwapRgb(const uint8_t* src, uint8_t* dst, uint64_t pixels)
{
    for (uint64_t i = 0; i < pixels; ++i) {
        dst[3 * i] = src[3 * i + 2];
        dst[3 * i + 1] = src[3 * i + 1];
        dst[3 * i + 2] = src[3 * i];
    }
}

void Expand565(const uint8_t* src, uint8_t* dst, uint64_t pixels, bool bgrOrder)
{
    static const struct Tables {
        uint8_t five[32];
        uint8_t six[64];
        Tables()
        {
            for (int v = 0; v < 32; ++v)
                five[v] = static_cast<uint8_t>(v * 8.225806451612904 + 0.5);
            for (int v = 0; v < 64; ++v)
                six[v] = static_cast<uint8_t>(v * 4.0476190476190474 + 0.5);
        }
    } t;
    for (uint64_t i = 0; i < pixels; ++i) {
        const uint16_t p = static_cast<uint16_t>(src[2 * i] | src[2 * i + 1] << 8);
        const uint8_t low = t.five[p & 0x1f], mid = t.six[(p >> 5) & 0x3f], high = t.five[p >> 11];
        dst[3 * i] = bgrOrder ? high : low;
        dst[3 * i + 1] = mid;
        dst[3 * i + 2] = bgrOrder ? low : high;
    }
}

void Yuv(const uint8_t* s, uint8_t* d, uint64_t pixels, uint64_t pixelFormat)
{
    uint64_t done = 0;
    switch (pixelFormat) {
    case 0x02180020: // YUV8_UYV: U, Y, V per pixel
        for (; done < pixels; ++done, s += 3, d += 3)
            pixelA(s[1], s[0], s[2], d);
        break;
    case 0x02100032: // YUV422_8: Y0, U, Y1, V
        done = arithmetic422(yuyvPlanar, s, d, pixels, kA);
        for (; done + 2 <= pixels; done += 2, s += 4, d += 6) {
            pixelA(s[0], s[1], s[3], d);
            pixelA(s[2], s[1], s[3], d + 3);
        }
        break;
    case 0x0210001F: // YUV422_8_UYVY: U, Y0, V, Y1
        done = arithmetic422(uyvyPlanar, s, d, pixels, kA);
        for (; done + 2 <= pixels; done += 2, s += 4, d += 6) {
            pixelA(s[1], s[0], s[2], d);
            pixelA(s[3], s[0], s[2], d + 3);
        }
        break;
    case 0x020C001E: // YUV411_8_UYYVYY: U, Y0, Y1, V, Y2, Y3
        for (; done + 4 <= pixels; done += 4, s += 6, d += 12) {
            pixelA(s[1], s[0], s[3], d);
            pixelA(s[2], s[0], s[3], d + 3);
            pixelA(s[4], s[0], s[3], d + 6);
            pixelA(s[5], s[0], s[3], d + 9);
        }
        break;
    case 0x0210003B: // YCbCr422_8: Y0, Cb, Y1, Cr
    case 0x02100041: // YCbCr709_422_8
        done = arithmetic422(yuyvPlanar, s, d, pixels, kB);
        for (; done + 2 <= pixels; done += 2, s += 4, d += 6) {
            pixelB(s[0], s[1], s[3], d);
            pixelB(s[2], s[1], s[3], d + 3);
        }
        break;
    case 0x02180040: // YCbCr709_8_CbYCr: Cb, Y, Cr per pixel
        for (; done < pixels; ++done, s += 3, d += 3)
            pixelB(s[1], s[0], s[2], d);
        break;
    default:
        break;
    }
    // Pixels of an incomplete last group.
    std::memset(d, 0, (pixels - done) * 3);
}

void Interleave3(const uint8_t* b, const uint8_t* g, const uint8_t* r, uint8_t* bgr, uint64_t pixels)
{
    interleave3(b, g, r, bgr, pixels);
}

} // namespace VYKGENICAM::imgtool
