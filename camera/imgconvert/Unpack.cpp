/*
 * Unpacks 10-, 12- and 14-bit packed samples into bytes or words, working in whole groups of
 * samples. Each public method passes the kernel of its output width to a template, which checks
 * the bit width and sample count and then splits the groups into bands. A refusal comes before any
 * write, and forBands returns only when all bands are done.
 */
#include "internal/ImageUtil.h"
#include "internal/Kernels.h"
#include "internal/RowPool.h"

namespace qel::imgconv {

namespace {

struct LsbGroup {
    unsigned samples;
    unsigned bytes;
};

// Gives the smallest run of samples that ends on a byte boundary: 4 x 10 bits fill 5 bytes, 2 x 12
// fill 3, 4 x 14 fill 7.
bool lsbGroup(unsigned b, LsbGroup& g)
{
    switch (b) {
    case 10:
        g = {4, 5};
        return true;
    case 12:
        g = {2, 3};
        return true;
    case 14:
        g = {4, 7};
        return true;
    default:
        return false;
    }
}

} // namespace

template <class Out>
bool CImageUtil::UnpackGev(unsigned b, void (*kernel)(const uint8_t*, Out*, size_t, unsigned, bool))
{
    if ((b != 10 && b != 12) || m_count % 2 != 0)
        return false;
    const auto* in = static_cast<const uint8_t*>(m_src);
    auto* out = static_cast<Out*>(m_dst);
    const bool msb = m_msbAlign != 0;
    // Both offsets count from the group index, so bands never overlap: group 2 reads from byte 6
    // and writes from sample 4.
    forBands(m_count / 2, 3 + 2 * sizeof(Out),
             [&](size_t s, size_t e) { kernel(in + 3 * s, out + 2 * s, e - s, b, msb); });
    return true;
}

template <class Out>
bool CImageUtil::UnpackLsb(unsigned b, void (*kernel)(const uint8_t*, Out*, size_t, unsigned, bool))
{
    LsbGroup g;
    if (!lsbGroup(b, g) || m_count % g.samples != 0)
        return false;
    const auto* in = static_cast<const uint8_t*>(m_src);
    auto* out = static_cast<Out*>(m_dst);
    const bool msb = m_msbAlign != 0;
    forBands(m_count / g.samples, g.bytes + g.samples * sizeof(Out),
             [&](size_t s, size_t e) { kernel(in + g.bytes * s, out + g.samples * s, e - s, b, msb); });
    return true;
}

bool CImageUtil::UnpackGevPacked8(unsigned b)
{
    return UnpackGev(b, kernels().gevPacked8);
}

bool CImageUtil::UnpackGevPacked16(unsigned b)
{
    return UnpackGev(b, kernels().gevPacked16);
}

bool CImageUtil::UnpackLsbPacked8(unsigned b)
{
    return UnpackLsb(b, kernels().lsbPacked8);
}

bool CImageUtil::UnpackLsbPacked16(unsigned b)
{
    return UnpackLsb(b, kernels().lsbPacked16);
}

} // namespace qel::imgconv
