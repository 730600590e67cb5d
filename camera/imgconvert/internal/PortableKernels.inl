// Plain loops the compiler vectorises on its own. The including file defines bayerVector() (and SampleXf) first. Included inside a namespace by each instruction-set build
// (KernelsPortable.cpp, KernelsAvx2.cpp), so every function here must stay internal to that namespace: no
// templates or inline functions from outside are instantiated with this code's target flags.

static void narrowWords(const uint16_t* in, uint8_t* out, size_t n, unsigned rshift)
{
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint8_t>(in[i] >> rshift);
}

static void shiftWords(const uint16_t* in, uint16_t* out, size_t n, unsigned lshift)
{
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint16_t>(in[i] << lshift);
}

static void widenBytes(const uint8_t* in, uint16_t* out, size_t n, unsigned lshift)
{
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<uint16_t>(in[i] << lshift);
}

// The first byte of a pair holds the upper 8 bits of the first sample, the third byte those of the second; the
// middle byte carries the low bits of the first sample from bit 0 and those of the second from bit 4.
static void gevPacked8(const uint8_t* in, uint8_t* out, size_t pairs, unsigned b, bool msbAlign)
{
    const unsigned s = b - 8;
    const unsigned mask = (1u << s) - 1;
    if (msbAlign) {
        for (size_t i = 0; i < pairs; ++i) {
            out[2 * i] = in[3 * i];
            out[2 * i + 1] = in[3 * i + 2];
        }
        return;
    }
    for (size_t i = 0; i < pairs; ++i) {
        const unsigned b0 = in[3 * i], b1 = in[3 * i + 1], b2 = in[3 * i + 2];
        out[2 * i] = static_cast<uint8_t>((b0 << s) | (b1 & mask));
        out[2 * i + 1] = static_cast<uint8_t>((b2 << s) | ((b1 >> 4) & mask));
    }
}

static void gevPacked16(const uint8_t* in, uint16_t* out, size_t pairs, unsigned b, bool msbAlign)
{
    const unsigned s = b - 8;
    const unsigned mask = (1u << s) - 1;
    const unsigned up = msbAlign ? 16 - b : 0;
    for (size_t i = 0; i < pairs; ++i) {
        const unsigned b0 = in[3 * i], b1 = in[3 * i + 1], b2 = in[3 * i + 2];
        out[2 * i] = static_cast<uint16_t>(((b0 << s) | (b1 & mask)) << up);
        out[2 * i + 1] = static_cast<uint16_t>(((b2 << s) | ((b1 >> 4) & mask)) << up);
    }
}

// Each group is read as one little-endian integer and its samples are peeled off the low end.
template <unsigned B, unsigned Bytes, unsigned Samples, class Out>
static void lsbPackedGroups(const uint8_t* in, Out* out, size_t groups, unsigned lshift, unsigned rshift)
{
    constexpr uint64_t mask = (uint64_t(1) << B) - 1;
    for (size_t g = 0; g < groups; ++g) {
        const uint8_t* p = in + g * Bytes;
        uint64_t v = 0;
        for (unsigned k = 0; k < Bytes; ++k)
            v |= uint64_t(p[k]) << (8 * k);
        for (unsigned k = 0; k < Samples; ++k)
            out[g * Samples + k] = static_cast<Out>((((v >> (k * B)) & mask) << lshift) >> rshift);
    }
}

template <class Out>
static void lsbPacked(const uint8_t* in, Out* out, size_t groups, unsigned b, unsigned lshift, unsigned rshift)
{
    switch (b) {
    case 10:
        lsbPackedGroups<10, 5, 4>(in, out, groups, lshift, rshift);
        break;
    case 12:
        lsbPackedGroups<12, 3, 2>(in, out, groups, lshift, rshift);
        break;
    default:
        lsbPackedGroups<14, 7, 4>(in, out, groups, lshift, rshift);
        break;
    }
}

static void lsbPacked8(const uint8_t* in, uint8_t* out, size_t groups, unsigned b, bool msbAlign)
{
    lsbPacked(in, out, groups, b, 0, msbAlign ? b - 8 : 0);
}

static void lsbPacked16(const uint8_t* in, uint16_t* out, size_t groups, unsigned b, bool msbAlign)
{
    lsbPacked(in, out, groups, b, msbAlign ? 16 - b : 0, 0);
}

template <class T>
static void swapRB(const T* in, T* out, size_t pixels)
{
    for (size_t i = 0; i < pixels; ++i) {
        const T a = in[3 * i], g = in[3 * i + 1], c = in[3 * i + 2];
        out[3 * i] = c;
        out[3 * i + 1] = g;
        out[3 * i + 2] = a;
    }
}

static void swapRB8(const uint8_t* in, uint8_t* out, size_t pixels)
{
    swapRB(in, out, pixels);
}

static void swapRB16(const uint16_t* in, uint16_t* out, size_t pixels)
{
    swapRB(in, out, pixels);
}

// ---- Bayer interior ----

static inline uint32_t absDiff(uint32_t a, uint32_t b)
{
    return a > b ? a - b : b - a;
}

// One output pixel at column x of an interior column range; Green tells whether the pixel's own sample is green.
template <bool Green, int XChan, int Mode, class S, class D>
static inline void bayerPixel(const S* n, const S* c, const S* s, D* o, int x, SampleXf xf)
{
    const uint32_t C = xf(c[x]), W = xf(c[x - 1]), E = xf(c[x + 1]), N = xf(n[x]), So = xf(s[x]);
    uint32_t X, G, Y;
    if (Green) {
        G = C;
        X = (W + E) >> 1;
        Y = (N + So) >> 1;
    } else {
        X = C;
        if (Mode >= 1)
            G = absDiff(W, E) < absDiff(N, So) ? (W + E) >> 1 : (N + So) >> 1;
        else
            G = (W + E + N + So) >> 2;
        const uint32_t NW = xf(n[x - 1]), NE = xf(n[x + 1]), SW = xf(s[x - 1]), SE = xf(s[x + 1]);
        if (Mode == 2)
            Y = absDiff(NW, SE) < absDiff(NE, SW) ? (NW + SE) >> 1 : (NE + SW) >> 1;
        else
            Y = (NW + NE + SW + SE) >> 2;
    }
    D* p = o + 3 * x;
    p[XChan] = static_cast<D>(X);
    p[1] = static_cast<D>(G);
    p[2 - XChan] = static_cast<D>(Y);
}

// Columns 1 .. width-2 in pairs: an odd column, then an even one.
template <bool GreenFirst, int XChan, int Mode, class S, class D>
static void bayerInterior(const S* n, const S* c, const S* s, D* o, int width, SampleXf xf)
{
    // A vectorised build handles a leading run of columns itself and says where the pairs go on.
    for (int x = bayerVector<GreenFirst, XChan, Mode>(n, c, s, o, width, xf); x < width - 1; x += 2) {
        bayerPixel<!GreenFirst, XChan, Mode>(n, c, s, o, x, xf);
        bayerPixel<GreenFirst, XChan, Mode>(n, c, s, o, x + 1, xf);
    }
}

template <class S, class D, int Mode>
static void bayerRowMode(const S* n, const S* c, const S* s, D* o, int width, const BayerRow& row)
{
    const SampleXf xf{row.lshift, row.rshift, row.mask};
    if (row.greenFirst) {
        if (row.xChan == ChanRed)
            bayerInterior<true, ChanRed, Mode>(n, c, s, o, width, xf);
        else
            bayerInterior<true, ChanBlue, Mode>(n, c, s, o, width, xf);
    } else {
        if (row.xChan == ChanRed)
            bayerInterior<false, ChanRed, Mode>(n, c, s, o, width, xf);
        else
            bayerInterior<false, ChanBlue, Mode>(n, c, s, o, width, xf);
    }
}

template <class S, class D>
static void bayerRowT(const void* n, const void* c, const void* s, void* out, int width, const BayerRow& row)
{
    const S* pn = static_cast<const S*>(n);
    const S* pc = static_cast<const S*>(c);
    const S* ps = static_cast<const S*>(s);
    D* po = static_cast<D*>(out);
    switch (row.mode) {
    case 1:
        bayerRowMode<S, D, 1>(pn, pc, ps, po, width, row);
        break;
    case 2:
        bayerRowMode<S, D, 2>(pn, pc, ps, po, width, row);
        break;
    default:
        bayerRowMode<S, D, 0>(pn, pc, ps, po, width, row);
        break;
    }
}

// ---- YUV ----

static inline uint8_t clampByte(int v)
{
    return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

static inline void yuvPixel(const YuvCoefficientSet& t, bool bgr, int y, int u, int v, uint8_t* o)
{
    const uint8_t r = clampByte(y + t.tr[v]);
    const uint8_t g = clampByte(y - t.tgu[u] - t.tgv[v]);
    const uint8_t b = clampByte(y + t.tb[u]);
    o[0] = bgr ? b : r;
    o[1] = g;
    o[2] = bgr ? r : b;
}

static void yuv(YuvLayout layout, const YuvCoefficientSet& t, bool bgr, const uint8_t* in, uint8_t* out,
                size_t groups)
{
    switch (layout) {
    case YuvLayout::Uyv444:
        for (size_t g = 0; g < groups; ++g)
            yuvPixel(t, bgr, in[3 * g + 1], in[3 * g], in[3 * g + 2], out + 3 * g);
        break;
    case YuvLayout::Uyvy422:
        for (size_t g = 0; g < groups; ++g) {
            const uint8_t* p = in + 4 * g;
            yuvPixel(t, bgr, p[1], p[0], p[2], out + 6 * g);
            yuvPixel(t, bgr, p[3], p[0], p[2], out + 6 * g + 3);
        }
        break;
    case YuvLayout::Yuyv422:
        for (size_t g = 0; g < groups; ++g) {
            const uint8_t* p = in + 4 * g;
            yuvPixel(t, bgr, p[0], p[1], p[3], out + 6 * g);
            yuvPixel(t, bgr, p[2], p[1], p[3], out + 6 * g + 3);
        }
        break;
    case YuvLayout::Uyyvyy411:
        for (size_t g = 0; g < groups; ++g) {
            const uint8_t* p = in + 6 * g;
            uint8_t* o = out + 12 * g;
            yuvPixel(t, bgr, p[1], p[0], p[3], o);
            yuvPixel(t, bgr, p[2], p[0], p[3], o + 3);
            yuvPixel(t, bgr, p[4], p[0], p[3], o + 6);
            yuvPixel(t, bgr, p[5], p[0], p[3], o + 9);
        }
        break;
    }
}

static KernelSet makePortableSet(const char* name)
{
    KernelSet k{};
    k.name = name;
    k.narrowWords = narrowWords;
    k.shiftWords = shiftWords;
    k.widenBytes = widenBytes;
    k.gevPacked8 = gevPacked8;
    k.gevPacked16 = gevPacked16;
    k.lsbPacked8 = lsbPacked8;
    k.lsbPacked16 = lsbPacked16;
    k.swapRB8 = swapRB8;
    k.swapRB16 = swapRB16;
    k.bayer8to8 = bayerRowT<uint8_t, uint8_t>;
    k.bayer8to16 = bayerRowT<uint8_t, uint16_t>;
    k.bayer16to8 = bayerRowT<uint16_t, uint8_t>;
    k.bayer16to16 = bayerRowT<uint16_t, uint16_t>;
    k.yuv = yuv;
    return k;
}
