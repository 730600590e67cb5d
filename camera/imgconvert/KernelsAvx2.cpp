// Compiled with AVX2 enabled (see CMakeLists.txt); used only when the processor reports AVX2. Everything here
// lives in its own namespace and uses no outside templates, so no code built for AVX2 can leak into the portable
// path through the linker's merging of inline functions.
#include "internal/Kernels.h"

#include <immintrin.h>

#include <cstring>

namespace qel::imgconv {
namespace avx2 {
namespace {

#include "internal/SampleXf.h"

// ---- Interleaving three planes of 16 bytes into 48 bytes of pixels ----

// Shuffle masks that move element i of each plane to its place in three consecutive 16-byte blocks of pixels.
// ElemBytes is 1 for byte samples and 2 for word samples.
struct Interleave3 {
    alignas(16) uint8_t mask[3][3][16]; // [output block][plane][byte]

    constexpr explicit Interleave3(unsigned elemBytes) : mask{}
    {
        for (unsigned o = 0; o < 3; ++o) {
            for (unsigned k = 0; k < 16; ++k) {
                const unsigned g = 16 * o + k;    // byte in the 48-byte output
                const unsigned e = g / elemBytes; // element in the output
                const unsigned pixel = e / 3, plane = e % 3;
                for (unsigned p = 0; p < 3; ++p)
                    mask[o][p][k] = p == plane ? static_cast<uint8_t>(pixel * elemBytes + g % elemBytes) : 0x80;
            }
        }
    }
};

// Masks that reverse the three samples of each pixel across three 16-byte blocks (in-place safe: the caller
// loads all three blocks before storing).
struct Reverse3 {
    alignas(16) uint8_t mask[3][3][16]; // [output block][input block][byte]

    constexpr explicit Reverse3(unsigned elemBytes) : mask{}
    {
        for (unsigned o = 0; o < 3; ++o) {
            for (unsigned k = 0; k < 16; ++k) {
                const unsigned g = 16 * o + k;
                const unsigned e = g / elemBytes;
                const unsigned pixel = e / 3, chan = e % 3;
                const unsigned src = (3 * pixel + (2 - chan)) * elemBytes + g % elemBytes;
                for (unsigned b = 0; b < 3; ++b)
                    mask[o][b][k] = src / 16 == b ? static_cast<uint8_t>(src % 16) : 0x80;
            }
        }
    }
};

// Built by the compiler: nothing of this file may run before the processor has been checked for AVX2.
constexpr Interleave3 g_interleave8(1);
constexpr Interleave3 g_interleave16(2);
constexpr Reverse3 g_reverse16(2);

inline __m128i ld(const uint8_t (&m)[16])
{
    return _mm_load_si128(reinterpret_cast<const __m128i*>(m));
}

inline void store3(void* out, __m128i p0, __m128i p1, __m128i p2, const Interleave3& t)
{
    auto* o = static_cast<__m128i*>(out);
    for (int b = 0; b < 3; ++b) {
        const __m128i v =
            _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(p0, ld(t.mask[b][0])), _mm_shuffle_epi8(p1, ld(t.mask[b][1]))),
                         _mm_shuffle_epi8(p2, ld(t.mask[b][2])));
        _mm_storeu_si128(o + b, v);
    }
}

// 32 bytes of each plane (two 16-element halves, one per 128-bit lane) to 96 bytes of pixels.
inline void store3x2(void* out, __m256i p0, __m256i p1, __m256i p2, const Interleave3& t)
{
    __m256i r[3];
    for (int b = 0; b < 3; ++b) {
        const auto m = [&](int p) {
            return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(t.mask[b][p])));
        };
        r[b] = _mm256_or_si256(_mm256_or_si256(_mm256_shuffle_epi8(p0, m(0)), _mm256_shuffle_epi8(p1, m(1))),
                               _mm256_shuffle_epi8(p2, m(2)));
    }
    auto* o = static_cast<__m256i*>(out);
    _mm256_storeu_si256(o, _mm256_permute2x128_si256(r[0], r[1], 0x20));
    _mm256_storeu_si256(o + 1, _mm256_permute2x128_si256(r[2], r[0], 0x30));
    _mm256_storeu_si256(o + 2, _mm256_permute2x128_si256(r[1], r[2], 0x31));
}

inline void reverse3(const void* in, void* out, const Reverse3& t)
{
    const auto* i = static_cast<const __m128i*>(in);
    const __m128i a = _mm_loadu_si128(i), b = _mm_loadu_si128(i + 1), c = _mm_loadu_si128(i + 2);
    auto* o = static_cast<__m128i*>(out);
    for (int k = 0; k < 3; ++k) {
        const __m128i v =
            _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, ld(t.mask[k][0])), _mm_shuffle_epi8(b, ld(t.mask[k][1]))),
                         _mm_shuffle_epi8(c, ld(t.mask[k][2])));
        _mm_storeu_si128(o + k, v);
    }
}

// ---- Bayer interior ----

// Lane arithmetic of the interpolation. Byte mosaics to byte outputs work in 8-bit lanes, 32 pixels a vector;
// everything else in 16-bit lanes, 16 pixels a vector. Narrowed words can add up four samples in a lane; the
// other two use exact floor averages that never leave the lane.
struct ByteLanes {
    static constexpr int L = 32;
    static __m256i one() { return _mm256_set1_epi8(1); }
    // floor((a + b) / 2): the rounding average minus the bit it rounded up
    static __m256i half(__m256i a, __m256i b)
    {
        return _mm256_sub_epi8(_mm256_avg_epu8(a, b), _mm256_and_si256(_mm256_xor_si256(a, b), one()));
    }
    // floor((a + b + c + d) / 4): the two half sums lose one half each when both pairs are odd.
    static __m256i quarter(__m256i a, __m256i b, __m256i c, __m256i d)
    {
        const __m256i bothOdd =
            _mm256_and_si256(_mm256_and_si256(_mm256_xor_si256(a, b), _mm256_xor_si256(c, d)), one());
        return half(_mm256_add_epi8(half(a, b), bothOdd), half(c, d));
    }
    static __m256i absDiff(__m256i a, __m256i b)
    {
        return _mm256_or_si256(_mm256_subs_epu8(a, b), _mm256_subs_epu8(b, a));
    }
    static __m256i lessAbsDiff(__m256i a, __m256i b, __m256i c, __m256i d)
    {
        const __m256i flip = _mm256_set1_epi8(static_cast<char>(0x80));
        return _mm256_cmpgt_epi8(_mm256_xor_si256(absDiff(c, d), flip), _mm256_xor_si256(absDiff(a, b), flip));
    }
    static __m256i greenLanes(bool oddLanes)
    {
        return oddLanes ? _mm256_set1_epi16(static_cast<short>(0xFF00)) : _mm256_set1_epi16(0x00FF);
    }
    static void store(uint8_t* o, __m256i p0, __m256i p1, __m256i p2) { store3x2(o, p0, p1, p2, g_interleave8); }
};

struct NarrowLanes {
    static constexpr int L = 16;
    static __m256i greenLanes(bool oddLanes)
    {
        return oddLanes ? _mm256_set1_epi32(static_cast<int>(0xFFFF0000u)) : _mm256_set1_epi32(0x0000FFFF);
    }
    static __m256i half(__m256i a, __m256i b) { return _mm256_srli_epi16(_mm256_add_epi16(a, b), 1); }
    static __m256i quarter(__m256i a, __m256i b, __m256i c, __m256i d)
    {
        return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(a, b), _mm256_add_epi16(c, d)), 2);
    }
    // |a - b| < |c - d|
    static __m256i lessAbsDiff(__m256i a, __m256i b, __m256i c, __m256i d)
    {
        return _mm256_cmpgt_epi16(_mm256_abs_epi16(_mm256_sub_epi16(c, d)), _mm256_abs_epi16(_mm256_sub_epi16(a, b)));
    }
    static void store(uint8_t* o, __m256i p0, __m256i p1, __m256i p2)
    {
        const auto pack = [](__m256i v) {
            return _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi16(v, v), 0x08));
        };
        store3(o, pack(p0), pack(p1), pack(p2), g_interleave8);
    }
};

struct WideLanes {
    static constexpr int L = 16;
    static __m256i greenLanes(bool oddLanes) { return NarrowLanes::greenLanes(oddLanes); }
    // floor((a + b) / 2) without the carry bit
    static __m256i half(__m256i a, __m256i b)
    {
        return _mm256_add_epi16(_mm256_and_si256(a, b), _mm256_srli_epi16(_mm256_xor_si256(a, b), 1));
    }
    // floor((a + b + c + d) / 4): the two half sums lose one half each when both pairs are odd.
    static __m256i quarter(__m256i a, __m256i b, __m256i c, __m256i d)
    {
        const __m256i bothOdd =
            _mm256_and_si256(_mm256_and_si256(_mm256_xor_si256(a, b), _mm256_xor_si256(c, d)), _mm256_set1_epi16(1));
        return half(_mm256_add_epi16(half(a, b), bothOdd), half(c, d));
    }
    static __m256i absDiff(__m256i a, __m256i b)
    {
        return _mm256_sub_epi16(_mm256_max_epu16(a, b), _mm256_min_epu16(a, b));
    }
    static __m256i lessAbsDiff(__m256i a, __m256i b, __m256i c, __m256i d)
    {
        const __m256i flip = _mm256_set1_epi16(static_cast<short>(0x8000));
        return _mm256_cmpgt_epi16(_mm256_xor_si256(absDiff(c, d), flip), _mm256_xor_si256(absDiff(a, b), flip));
    }
    static void store(uint16_t* o, __m256i p0, __m256i p1, __m256i p2) { store3x2(o, p0, p1, p2, g_interleave16); }
};

// Reads one vector of samples, transformed as the row says.
template <class S, class D> struct BayerLoad;

template <> struct BayerLoad<uint8_t, uint8_t> {
    using Lanes = ByteLanes;
    explicit BayerLoad(const SampleXf&) {}
    __m256i operator()(const uint8_t* p) const { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
};

template <> struct BayerLoad<uint16_t, uint8_t> {
    using Lanes = NarrowLanes;
    __m128i r;
    __m256i mask;
    explicit BayerLoad(const SampleXf& xf) : r(_mm_cvtsi32_si128(static_cast<int>(xf.r))), mask(_mm256_set1_epi16(0xFF))
    {
    }
    __m256i operator()(const uint16_t* p) const
    {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        return _mm256_and_si256(_mm256_srl_epi16(v, r), mask);
    }
};

template <> struct BayerLoad<uint8_t, uint16_t> {
    using Lanes = WideLanes;
    __m128i l;
    explicit BayerLoad(const SampleXf& xf) : l(_mm_cvtsi32_si128(static_cast<int>(xf.l))) {}
    __m256i operator()(const uint8_t* p) const
    {
        return _mm256_sll_epi16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))), l);
    }
};

template <> struct BayerLoad<uint16_t, uint16_t> {
    using Lanes = WideLanes;
    __m128i l;
    explicit BayerLoad(const SampleXf& xf) : l(_mm_cvtsi32_si128(static_cast<int>(xf.l))) {}
    __m256i operator()(const uint16_t* p) const
    {
        return _mm256_sll_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), l);
    }
};

// Columns from 1 in steps of one vector, as far as whole vectors reach (the last column read is width-1). Lane 0 is an
// odd column; which lanes are green follows from the row's layout, so the only selection is a constant blend.
template <bool GreenFirst, int XChan, int Mode, class S, class D>
static int bayerVector(const S* n, const S* c, const S* s, D* o, int width, SampleXf xf)
{
    const BayerLoad<S, D> load(xf);
    using V = typename BayerLoad<S, D>::Lanes;
    constexpr int L = V::L;
    // Odd lanes are even columns.
    const __m256i green = V::greenLanes(GreenFirst);
    int x = 1;
    for (; x + L <= width - 1; x += L) {
        const __m256i C = load(c + x), W = load(c + x - 1), E = load(c + x + 1);
        const __m256i N = load(n + x), S_ = load(s + x);
        const __m256i NW = load(n + x - 1), NE = load(n + x + 1), SW = load(s + x - 1), SE = load(s + x + 1);
        const __m256i hH = V::half(W, E), hV = V::half(N, S_);
        __m256i gAtX;
        if (Mode >= 1)
            gAtX = _mm256_blendv_epi8(hV, hH, V::lessAbsDiff(W, E, N, S_));
        else
            gAtX = V::quarter(W, E, N, S_);
        __m256i yAtX;
        if (Mode == 2)
            yAtX = _mm256_blendv_epi8(V::half(NE, SW), V::half(NW, SE), V::lessAbsDiff(NW, SE, NE, SW));
        else
            yAtX = V::quarter(NW, NE, SW, SE);
        const __m256i X = _mm256_blendv_epi8(C, hH, green);
        const __m256i G = _mm256_blendv_epi8(gAtX, C, green);
        const __m256i Y = _mm256_blendv_epi8(yAtX, hV, green);
        if (XChan == ChanBlue)
            V::store(o + 3 * x, X, G, Y);
        else
            V::store(o + 3 * x, Y, G, X);
    }
    return x;
}

#include "internal/PortableKernels.inl"

// ---- Channel reversal ----

// Every byte of a reversed pixel comes from at most two bytes away. Each 16-byte lane of output is shuffled from
// two overlapping 16-byte windows of input, starting two bytes before and two bytes after it.
struct ReverseWindows {
    alignas(16) uint8_t lo[6][16]; // window from 2 bytes before the output lane
    alignas(16) uint8_t hi[6][16]; // window from 2 bytes after it

    constexpr ReverseWindows() : lo{}, hi{}
    {
        for (unsigned lane = 0; lane < 6; ++lane) {
            const unsigned c = 16 * lane; // output lane start, within a 96-byte step that starts on a pixel
            for (unsigned k = 0; k < 16; ++k) {
                const unsigned i = c + k;
                const unsigned j = i + 2 - 2 * (i % 3); // its source byte
                lo[lane][k] = j + 2 <= c + 15 ? static_cast<uint8_t>(j + 2 - c) : 0x80;
                hi[lane][k] = j + 2 > c + 15 ? static_cast<uint8_t>(j - c - 2) : 0x80;
            }
        }
    }
};

constexpr ReverseWindows g_reverseWindows;

static void swapRB8Avx2(const uint8_t* in, uint8_t* out, size_t pixels)
{
    const auto window = [](const uint8_t* p) {
        return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p + 16), reinterpret_cast<const __m128i*>(p));
    };
    const auto mask = [](const uint8_t(&a)[16], const uint8_t(&b)[16]) {
        return _mm256_setr_m128i(_mm_load_si128(reinterpret_cast<const __m128i*>(a)),
                                 _mm_load_si128(reinterpret_cast<const __m128i*>(b)));
    };
    // The first pixel and the last ones go through the plain loop: the windows reach two bytes before a step and
    // eighteen after it. All loads of a step precede its stores, so the reversal also works in place.
    if (pixels < 72) {
        swapRB8(in, out, pixels);
        return;
    }
    // Start where the output is 32-byte aligned (each step is 96 bytes, so it stays so): stores that split cache
    // lines cost more than the few pixels done one by one.
    size_t i = 1;
    while ((reinterpret_cast<uintptr_t>(out + 3 * i) & 31) != 0)
        ++i;
    swapRB8(in, out, i);
    const ReverseWindows& t = g_reverseWindows;
    for (; i + 38 <= pixels; i += 32) {
        const uint8_t* p = in + 3 * i;
        __m256i r[3];
        for (int k = 0; k < 3; ++k) {
            const __m256i a = window(p + 32 * k - 2), b = window(p + 32 * k + 2);
            r[k] = _mm256_or_si256(_mm256_shuffle_epi8(a, mask(t.lo[2 * k], t.lo[2 * k + 1])),
                                   _mm256_shuffle_epi8(b, mask(t.hi[2 * k], t.hi[2 * k + 1])));
        }
        auto* o = reinterpret_cast<__m256i*>(out + 3 * i);
        _mm256_store_si256(o, r[0]);
        _mm256_store_si256(o + 1, r[1]);
        _mm256_store_si256(o + 2, r[2]);
    }
    swapRB8(in + 3 * i, out + 3 * i, pixels - i);
}

static void swapRB16Avx2(const uint16_t* in, uint16_t* out, size_t pixels)
{
    size_t i = 0;
    for (; i + 8 <= pixels; i += 8)
        reverse3(in + 3 * i, out + 3 * i, g_reverse16);
    swapRB16(in + 3 * i, out + 3 * i, pixels - i);
}

// ---- Packed mono ----

// GigE Vision Packed to words: 8 pairs (24 bytes) a step, each 128-bit lane holding four pairs (12 bytes). Every
// sample is first gathered as the word (upper byte, shared byte) and then its low bits are moved into place.
static void gevPacked16Avx2(const uint8_t* in, uint16_t* out, size_t pairs, unsigned b, bool msbAlign)
{
    const unsigned s = b - 8;
    const __m256i gather = _mm256_setr_epi8(1, 0, 1, 2, 4, 3, 4, 5, 7, 6, 7, 8, 10, 9, 10, 11, 1, 0, 1, 2, 4, 3, 4, 5,
                                            7, 6, 7, 8, 10, 9, 10, 11);
    const __m256i high = _mm256_set1_epi16(static_cast<short>(0xFF00));
    const __m256i top = _mm256_set1_epi16(static_cast<short>((0xFF << (8 - s)) & 0xFF));
    const __m128i evenShift = _mm_cvtsi32_si128(static_cast<int>(8 - s));
    const __m128i oddShift = _mm_cvtsi32_si128(static_cast<int>(4 - s));
    const __m128i down = _mm_cvtsi32_si128(msbAlign ? 0 : static_cast<int>(16 - b));
    size_t i = 0;
    // Each step reads 4 bytes past its 24, so keep two pairs in hand for the plain loop.
    for (; i + 10 <= pairs; i += 8) {
        const uint8_t* p = in + 3 * i;
        const __m256i w = _mm256_shuffle_epi8(
            _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p + 12), reinterpret_cast<const __m128i*>(p)), gather);
        // Even words carry their low bits at the bottom of the shared byte, odd words from bit 4.
        const __m256i low = _mm256_and_si256(
            _mm256_blend_epi16(_mm256_sll_epi16(w, evenShift), _mm256_sll_epi16(w, oddShift), 0xAA), top);
        const __m256i v = _mm256_srl_epi16(_mm256_or_si256(_mm256_and_si256(w, high), low), down);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 2 * i), v);
    }
    gevPacked16(in + 3 * i, out + 2 * i, pairs - i, b, msbAlign);
}

// 10-bit lsb-first groups to bytes: 4 groups (20 bytes) a step, two per 128-bit lane. Each output byte is cut
// from the 16-bit word that holds it, shifted by a per-lane multiply (AVX2 has no per-lane 16-bit shift).
static void lsbPacked8Avx2(const uint8_t* in, uint8_t* out, size_t groups, unsigned b, bool msbAlign)
{
    if (b != 10) {
        lsbPacked8(in, out, groups, b, msbAlign);
        return;
    }
    // Sample k of a group starts at bit 10k (+2 to keep its upper 8 bits).
    const __m256i gather = msbAlign ? _mm256_setr_epi8(0, 1, 1, 2, 2, 3, 4, 5, 5, 6, 6, 7, 7, 8, 9, 10, 0, 1, 1, 2, 2,
                                                       3, 4, 5, 5, 6, 6, 7, 7, 8, 9, 10)
                                    : _mm256_setr_epi8(0, 1, 1, 2, 2, 3, 3, 4, 5, 6, 6, 7, 7, 8, 8, 9, 0, 1, 1, 2, 2, 3,
                                                       3, 4, 5, 6, 6, 7, 7, 8, 8, 9);
    const __m256i scale = msbAlign ? _mm256_setr_epi16(64, 16, 4, 256, 64, 16, 4, 256, 64, 16, 4, 256, 64, 16, 4, 256)
                                   : _mm256_setr_epi16(256, 64, 16, 4, 256, 64, 16, 4, 256, 64, 16, 4, 256, 64, 16, 4);
    size_t g = 0;
    // Each step reads 6 bytes past its 20, so keep two groups in hand for the plain loop.
    for (; g + 6 <= groups; g += 4) {
        const uint8_t* p = in + 5 * g;
        const __m256i w = _mm256_shuffle_epi8(
            _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p + 10), reinterpret_cast<const __m128i*>(p)), gather);
        const __m256i v = _mm256_srli_epi16(_mm256_mullo_epi16(w, scale), 8);
        const __m128i bytes = _mm256_castsi256_si128(_mm256_permute4x64_epi64(_mm256_packus_epi16(v, v), 0x08));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * g), bytes);
    }
    lsbPacked8(in + 5 * g, out + 4 * g, groups - g, b, msbAlign);
}

// ---- YUV 4:2:2 ----

// table[c] == sign(c - 128) * ((|c - 128| * k) >> 15), exact for the sets whose multipliers were verified at load.
static inline __m256i chromaTerm(__m256i centred, __m256i absDoubled, uint16_t k)
{
    const __m256i mag = _mm256_mulhi_epu16(absDoubled, _mm256_set1_epi16(static_cast<short>(k)));
    return _mm256_sign_epi16(mag, centred);
}

// 16 pixels (32 source bytes) a step. LumaFirst: Y0 U Y1 V; otherwise U Y0 V Y1.
template <bool LumaFirst, bool Bgr>
static size_t yuv422Vector(const YuvCoefficientSet& t, const uint8_t* in, uint8_t* out, size_t groups)
{
    const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
    const __m256i bias = _mm256_set1_epi16(128);
    // Within each pair of pixels, U is word 0 and V word 1 of the chroma vector.
    const __m256i dupU = _mm256_setr_epi8(0, 1, 0, 1, 4, 5, 4, 5, 8, 9, 8, 9, 12, 13, 12, 13, 0, 1, 0, 1, 4, 5, 4, 5, 8,
                                          9, 8, 9, 12, 13, 12, 13);
    const __m256i dupV = _mm256_setr_epi8(2, 3, 2, 3, 6, 7, 6, 7, 10, 11, 10, 11, 14, 15, 14, 15, 2, 3, 2, 3, 6, 7, 6,
                                          7, 10, 11, 10, 11, 14, 15, 14, 15);
    size_t g = 0;
    for (; g + 8 <= groups; g += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 4 * g));
        const __m256i y = LumaFirst ? _mm256_and_si256(v, lowBytes) : _mm256_srli_epi16(v, 8);
        const __m256i uv = LumaFirst ? _mm256_srli_epi16(v, 8) : _mm256_and_si256(v, lowBytes);
        const __m256i u = _mm256_sub_epi16(_mm256_shuffle_epi8(uv, dupU), bias);
        const __m256i w = _mm256_sub_epi16(_mm256_shuffle_epi8(uv, dupV), bias);
        const __m256i au = _mm256_slli_epi16(_mm256_abs_epi16(u), 1);
        const __m256i aw = _mm256_slli_epi16(_mm256_abs_epi16(w), 1);
        const __m256i r = _mm256_add_epi16(y, chromaTerm(w, aw, t.kR));
        const __m256i gr = _mm256_sub_epi16(_mm256_sub_epi16(y, chromaTerm(u, au, t.kGu)), chromaTerm(w, aw, t.kGv));
        const __m256i b = _mm256_add_epi16(y, chromaTerm(u, au, t.kB));
        if (Bgr)
            NarrowLanes::store(out + 6 * g, b, gr, r);
        else
            NarrowLanes::store(out + 6 * g, r, gr, b);
    }
    return g;
}

static void yuvAvx2(YuvLayout layout, const YuvCoefficientSet& t, bool bgr, const uint8_t* in, uint8_t* out,
                    size_t groups)
{
    size_t done = 0;
    if (t.exact && layout == YuvLayout::Yuyv422)
        done = bgr ? yuv422Vector<true, true>(t, in, out, groups) : yuv422Vector<true, false>(t, in, out, groups);
    else if (t.exact && layout == YuvLayout::Uyvy422)
        done = bgr ? yuv422Vector<false, true>(t, in, out, groups) : yuv422Vector<false, false>(t, in, out, groups);
    yuv(layout, t, bgr, in + 4 * done, out + 6 * done, groups - done);
}

} // namespace
} // namespace avx2

const KernelSet* avx2Kernels()
{
    static const KernelSet set = [] {
        KernelSet k = avx2::makePortableSet("avx2");
        k.swapRB8 = avx2::swapRB8Avx2;
        k.swapRB16 = avx2::swapRB16Avx2;
        k.yuv = avx2::yuvAvx2;
        k.gevPacked16 = avx2::gevPacked16Avx2;
        k.lsbPacked8 = avx2::lsbPacked8Avx2;
        return k;
    }();
    return &set;
}

} // namespace qel::imgconv
