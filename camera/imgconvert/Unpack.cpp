#include "internal/ImageUtil.h"
#include "internal/Kernels.h"
#include "internal/RowPool.h"

namespace qel::imgconv {

namespace {

struct LsbGroup {
    unsigned samples;
    unsigned bytes;
};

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

bool CImageUtil::UnpackGevPacked8(unsigned b)
{
    if ((b != 10 && b != 12) || m_count % 2 != 0)
        return false;
    const auto* in = static_cast<const uint8_t*>(m_src);
    auto* out = static_cast<uint8_t*>(m_dst);
    const bool msb = m_msbAlign != 0;
    const KernelSet& k = kernels();
    forBands(m_count / 2, 5, [&](size_t s, size_t e) { k.gevPacked8(in + 3 * s, out + 2 * s, e - s, b, msb); });
    return true;
}

bool CImageUtil::UnpackGevPacked16(unsigned b)
{
    if ((b != 10 && b != 12) || m_count % 2 != 0)
        return false;
    const auto* in = static_cast<const uint8_t*>(m_src);
    auto* out = static_cast<uint16_t*>(m_dst);
    const bool msb = m_msbAlign != 0;
    const KernelSet& k = kernels();
    forBands(m_count / 2, 7, [&](size_t s, size_t e) { k.gevPacked16(in + 3 * s, out + 2 * s, e - s, b, msb); });
    return true;
}

bool CImageUtil::UnpackLsbPacked8(unsigned b)
{
    LsbGroup g;
    if (!lsbGroup(b, g) || m_count % g.samples != 0)
        return false;
    const auto* in = static_cast<const uint8_t*>(m_src);
    auto* out = static_cast<uint8_t*>(m_dst);
    const bool msb = m_msbAlign != 0;
    const KernelSet& k = kernels();
    forBands(m_count / g.samples, g.bytes + g.samples,
             [&](size_t s, size_t e) { k.lsbPacked8(in + g.bytes * s, out + g.samples * s, e - s, b, msb); });
    return true;
}

bool CImageUtil::UnpackLsbPacked16(unsigned b)
{
    LsbGroup g;
    if (!lsbGroup(b, g) || m_count % g.samples != 0)
        return false;
    const auto* in = static_cast<const uint8_t*>(m_src);
    auto* out = static_cast<uint16_t*>(m_dst);
    const bool msb = m_msbAlign != 0;
    const KernelSet& k = kernels();
    forBands(m_count / g.samples, g.bytes + 2 * g.samples,
             [&](size_t s, size_t e) { k.lsbPacked16(in + g.bytes * s, out + g.samples * s, e - s, b, msb); });
    return true;
}

} // namespace qel::imgconv
