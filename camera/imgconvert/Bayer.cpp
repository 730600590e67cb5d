/*
 * Interpolates a Bayer mosaic into three-channel pixels of 8 or 16 bits. ConvertBayer describes
 * how the source samples are read: bytes and words go in straight from the source, packed data
 * through a scratch buffer first. DemosaicBayer turns phase and channel order into one row
 * description for even rows and one for odd rows, picks the kernel for the sample and target
 * widths, and splits the rows into bands. Within a band the kernel handles each row and edgePixel
 * then writes its first and last column.
 */
#include "internal/Bayer.h"

#include "imgconvert/PfncFormats.h"
#include "internal/Formats.h"
#include "internal/ImageUtil.h"
#include "internal/RowPool.h"

#include <memory>
#include <new>

namespace qel::imgconv {

namespace {

// Bilinear, with mirrored neighbours, at the first or last column of a row.
template <class S, class D>
void edgePixel(const S* n, const S* c, const S* s, D* o, int x, int width, const BayerRow& row)
{
    // Aligns a raw sample before it enters an average, so the sums work on target-scale values. A
    // 12-bit 4095 with rshift 4 becomes 255; with lshift 4 it becomes 65520.
    const auto xf = [&](uint32_t v) { return ((v << row.lshift) >> row.rshift) & row.mask; };
    // The missing neighbour is replaced by the one on the other side, which has the same column
    // parity and so the same filter colour. With width 8, column 0 reads column 1 twice and column
    // 7 reads column 6 twice.
    const int xl = x == 0 ? 1 : x - 1;
    const int xr = x == width - 1 ? width - 2 : x + 1;
    const uint32_t C = xf(c[x]), W = xf(c[xl]), E = xf(c[xr]), N = xf(n[x]), So = xf(s[x]);
    uint32_t X, G, Y;
    // On a green site the row's own colour lies left and right and the other colour above and
    // below. On a coloured site green comes from the four direct neighbours and the other colour
    // from the four diagonals.
    if (((x & 1) == 0) == row.greenFirst) {
        G = C;
        X = (W + E) >> 1;
        Y = (N + So) >> 1;
    } else {
        X = C;
        G = (W + E + N + So) >> 2;
        Y = (xf(n[xl]) + xf(n[xr]) + xf(s[xl]) + xf(s[xr])) >> 2;
    }
    D* p = o + 3 * x;
    p[row.xChan] = static_cast<D>(X);
    p[1] = static_cast<D>(G);
    p[2 - row.xChan] = static_cast<D>(Y);
}

// Handles rows begin to end - 1 of the whole image. Neighbour rows may lie outside the band, which
// is fine because they are only read; each band writes just its own output rows.
template <class S, class D>
void demosaicRows(const BayerSamples& samples, int width, int height, D* dst, BayerRow even, BayerRow odd, int mode,
                  BayerRowFn interior, size_t begin, size_t end)
{
    const S* src = static_cast<const S*>(samples.data);
    const size_t w = static_cast<size_t>(width);
    for (size_t y = begin; y < end; ++y) {
        // Mirrors vertically as edgePixel does sideways: row 0 uses row 1 twice, the last row uses
        // the one before it twice. Row parity, and with it the filter colour, is preserved.
        const size_t yn = y == 0 ? 1 : y - 1;
        const size_t ys = y + 1 == static_cast<size_t>(height) ? y - 1 : y + 1;
        const S* n = src + yn * w;
        const S* c = src + y * w;
        const S* s = src + ys * w;
        D* o = dst + 3 * y * w;
        BayerRow row = (y & 1) ? odd : even;
        // The first and last rows interpolate bilinearly in every mode.
        row.mode = (y == 0 || ys < y) ? 0 : mode;
        // The edge pixels come after the kernel, so their values stand whatever it left in those
        // two columns.
        interior(n, c, s, o, width, row);
        edgePixel(n, c, s, o, 0, width, row);
        edgePixel(n, c, s, o, width - 1, width, row);
    }
}

} // namespace

bool DemosaicBayer(uint64_t phase, const BayerSamples& samples, int32_t width, int32_t height, void* dst,
                   uint16_t depth, uint8_t bgrOrder, uint32_t mode)
{
    if (!samples.data || !dst || width <= 3 || height <= 3)
        return false;
    if (width % 2 != 0 || height % 2 != 0)
        return false;
    if (depth != 8 && depth != 16)
        return false;
    if (phase != pfnc::BayerGR8 && phase != pfnc::BayerRG8 && phase != pfnc::BayerGB8 && phase != pfnc::BayerBG8)
        return false;
    // The interpolation writes blue first; for a red-first target the phase's red and blue trade places.
    if (bgrOrder == 0) {
        // Exchanging red and blue turns the tile G R / B G into G B / R G, which is the GB phase;
        // RG and BG pair up the same way.
        switch (phase) {
        case pfnc::BayerGR8:
            phase = pfnc::BayerGB8;
            break;
        case pfnc::BayerRG8:
            phase = pfnc::BayerBG8;
            break;
        case pfnc::BayerGB8:
            phase = pfnc::BayerGR8;
            break;
        default:
            phase = pfnc::BayerRG8;
            break;
        }
    }
    // Modes other than 1 and 2 fall back to 0, the bilinear one.
    const int m = (mode == 1 || mode == 2) ? static_cast<int>(mode) : 0;
    BayerRow even;
    even.greenFirst = phase == pfnc::BayerGR8 || phase == pfnc::BayerGB8;
    even.xChan = (phase == pfnc::BayerGR8 || phase == pfnc::BayerRG8) ? ChanRed : ChanBlue;
    even.lshift = samples.lshift;
    even.rshift = samples.rshift;
    even.mask = depth == 8 ? 0xFFu : 0xFFFFu;
    // Rows alternate: the odd row starts with green exactly when the even row does not, and its
    // colour is the other one. The 2 - xChan step needs red and blue to be channels 2 and 0.
    BayerRow odd = even;
    odd.greenFirst = !even.greenFirst;
    odd.xChan = 2 - even.xChan;

    const KernelSet& k = kernels();
    // Bytes written plus bytes read per row, the work measure given to forBands: 640 pixels from 8
    // to 8 bits give 1920 + 640 = 2560.
    const size_t rowBytes =
        static_cast<size_t>(width) * (depth / 8) * 3 + static_cast<size_t>(width) * samples.sampleBits / 8;
    const size_t rows = static_cast<size_t>(height);
    if (samples.sampleBits == 8 && depth == 8) {
        forBands(rows, rowBytes, [&](size_t b, size_t e) {
            demosaicRows<uint8_t>(samples, width, height, static_cast<uint8_t*>(dst), even, odd, m, k.bayer8to8, b, e);
        });
    } else if (samples.sampleBits == 8) {
        forBands(rows, rowBytes, [&](size_t b, size_t e) {
            demosaicRows<uint8_t>(samples, width, height, static_cast<uint16_t*>(dst), even, odd, m, k.bayer8to16, b,
                                  e);
        });
    } else if (depth == 8) {
        forBands(rows, rowBytes, [&](size_t b, size_t e) {
            demosaicRows<uint16_t>(samples, width, height, static_cast<uint8_t*>(dst), even, odd, m, k.bayer16to8, b,
                                   e);
        });
    } else {
        forBands(rows, rowBytes, [&](size_t b, size_t e) {
            demosaicRows<uint16_t>(samples, width, height, static_cast<uint16_t*>(dst), even, odd, m, k.bayer16to16, b,
                                   e);
        });
    }
    return true;
}

bool CImageUtil::ConvertBayer()
{
    const FormatInfo info = describeFormat(m_srcFormat);
    if (!info.bayer)
        return false;
    // Refuse what the demosaic would refuse before any scratch is unpacked.
    if (m_width < 4 || m_height < 4 || m_width % 2 != 0 || m_height % 2 != 0)
        return false;
    const auto width = static_cast<int32_t>(m_width);
    const auto height = static_cast<int32_t>(m_height);
    const uint64_t phase = BayerPhaseCode(m_srcFormat);
    const bool msb = m_msbAlign != 0;

    BayerSamples samples;
    samples.data = m_src;
    switch (info.family) {
    case Family::Mono8:
        // Bytes feed the demosaic directly, widened on the fly for a 16-bit target.
        samples.sampleBits = 8;
        // Without msbAlign a byte keeps its value in the 16-bit target; with it, 255 becomes
        // 65280.
        samples.lshift = (m_dstDepth == 16 && msb) ? 8 : 0;
        return DemosaicBayer(phase, samples, width, height, m_dst, m_dstDepth, m_bgrOrder, m_demosaicMode);
    case Family::MonoWords:
        // Words are narrowed or shifted on the fly while they are read.
        samples.sampleBits = 16;
        if (m_dstDepth == 8)
            samples.rshift = msb ? info.bits - 8 : 0;
        else
            samples.lshift = msb ? 16 - info.bits : 0;
        return DemosaicBayer(phase, samples, width, height, m_dst, m_dstDepth, m_bgrOrder, m_demosaicMode);
    default:
        break;
    }

    // Packed mosaics are unpacked to the target's sample width first, into scratch owned by this call.
    const size_t bytes = static_cast<size_t>(m_count) * (m_dstDepth / 8);
    std::unique_ptr<uint8_t[]> scratch(new (std::nothrow) uint8_t[bytes]);
    if (!scratch)
        return false;
    // The unpackers write to m_dst, so it points at the scratch while they run. It is put back
    // before the result is tested, so a failed unpack also leaves the real target in place.
    void* const target = m_dst;
    m_dst = scratch.get();
    const bool unpacked = info.family == Family::GevPacked ? UnpackGevPacked(info.bits) : UnpackLsbPacked(info.bits);
    m_dst = target;
    if (!unpacked)
        return false;
    samples.data = scratch.get();
    samples.sampleBits = m_dstDepth;
    return DemosaicBayer(phase, samples, width, height, m_dst, m_dstDepth, m_bgrOrder, m_demosaicMode);
}

} // namespace qel::imgconv
