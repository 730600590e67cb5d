#pragma once

// Img: the body of QELSDK::QelImage, a copied image buffer with its geometry.

#include "CRef.h"

#include <genicam/CameraInterfaces.h>

#include <cstdint>
#include <memory>

namespace qelsdk {

class Img : public CRef {
public:
    Img() = default;
    // A copy of step x height bytes; empty unless data is given, the sizes are positive and the bit depth is 0..6.
    Img(const uint8_t* data, int step, int height, int width, int channels, int bitDepth);
    // The display data of a complete grabbed image (bit depth 0). An image without display data (incomplete, a
    // format without a display form, a layout that does not fit the bytes received) gives an empty Img.
    explicit Img(VYKGENICAM::IImage& image);

    // A new body with a copy of this one's bytes; empty for an empty image. The caller holds its one reference.
    Img* DeepCopy() const;

    bool Empty() const { return !m_buffer; }
    int Step() const { return m_step; }
    int Height() const { return m_height; }
    int Width() const { return m_width; }
    int Channels() const { return m_channels; }
    int BitDepth() const { return m_bitDepth; }
    uint8_t* ImageData() const { return m_buffer.get(); }
    bool SaveImage(const char*, int) const { return false; }
    bool SaveImage(const wchar_t*, int) const { return false; }

private:
    void Copy(const uint8_t* data, int step, int height, int width, int channels, int bitDepth);

    std::unique_ptr<uint8_t[]> m_buffer;
    int32_t m_step = 0;
    int32_t m_height = 0;
    int32_t m_width = 0;
    int32_t m_channels = 0;
    int32_t m_bitDepth = 0;
};

} // namespace qelsdk
