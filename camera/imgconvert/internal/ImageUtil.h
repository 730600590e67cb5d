#pragma once
// The conversion object of one call: built on the caller's stack, zeroed, filled by the dispatch and gone when
// the call returns. Each path checks everything it needs before it writes to the destination, so a refused
// conversion leaves the caller's memory untouched.

#include <cstddef>
#include <cstdint>

namespace qel::imgconv {

class CImageUtil {
public:
    CImageUtil() = default;
    virtual ~CImageUtil() = default;
    CImageUtil(const CImageUtil&) = delete;
    CImageUtil& operator=(const CImageUtil&) = delete;

    // Fills the members; false for null buffers, an empty image or one too large to address.
    bool Setup(uint64_t srcFormat, const void* src, uint64_t width, uint64_t height, void* dst, uint8_t msbAlign,
               uint32_t demosaicMode, uint16_t dstDepth, uint8_t bgrOrder);

    bool ConvertToMono8();
    bool ConvertToMono16();
    bool ConvertToColor();

    bool ConvertBayer();
    bool ConvertColorToRgb();
    bool ConvertColorToBgr();
    bool ConvertYuv();

    bool UnpackGevPacked8(unsigned b);
    bool UnpackGevPacked16(unsigned b);
    bool UnpackLsbPacked8(unsigned b);
    bool UnpackLsbPacked16(unsigned b);
    bool UnpackRgb565();

private:
    // Mono targets; m_dstDepth tells Mono8 (and Mono8s) from Mono16.
    bool ConvertMono();
    bool ConvertColor(bool bgrTarget);
    // The unpacker of m_dstDepth's width.
    bool UnpackGevPacked(unsigned b) { return m_dstDepth == 8 ? UnpackGevPacked8(b) : UnpackGevPacked16(b); }
    bool UnpackLsbPacked(unsigned b) { return m_dstDepth == 8 ? UnpackLsbPacked8(b) : UnpackLsbPacked16(b); }
    template <class Out> bool UnpackGev(unsigned b, void (*kernel)(const uint8_t*, Out*, size_t, unsigned, bool));
    template <class Out> bool UnpackLsb(unsigned b, void (*kernel)(const uint8_t*, Out*, size_t, unsigned, bool));
    // Words of b significant bits to the target depth, m_count samples.
    void ConvertWords(unsigned b);
    // Bytes to the target depth, m_count samples.
    void ConvertBytes();

    uint8_t m_bgrOrder = 0;
    uint32_t m_demosaicMode = 0;
    const void* m_src = nullptr;
    uint64_t m_srcFormat = 0;
    uint64_t m_width = 0;
    uint64_t m_height = 0;
    uint64_t m_count = 0;
    void* m_dst = nullptr;
    uint16_t m_dstDepth = 0;
    uint8_t m_msbAlign = 0;
};

} // namespace qel::imgconv
