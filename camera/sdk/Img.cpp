/*
 * Copies pixel data and its geometry into a buffer the image body owns. Both constructors check
 * their input first and reach Copy only when it holds; otherwise the body stays empty, with no
 * buffer and zero sizes.
 */
#include "Img.h"

#include <cstring>
#include <limits>

namespace qelsdk {

Img::Img(const uint8_t* data, int step, int height, int width, int channels, int bitDepth)
{
    // The cast covers both ends of the range: -1 becomes a huge unsigned number and fails the test
    // against 6.
    if (data && step > 0 && height > 0 && width > 0 && channels > 0 && static_cast<unsigned>(bitDepth) <= 6)
        Copy(data, step, height, width, channels, bitDepth);
}

Img::Img(VYKGENICAM::IImage& image)
{
    try {
        if (!image.IsComplete())
            return;
        const void* display = image.GetDisplayData();
        if (!display)
            return;
        // Sizes arrive as 64-bit values and are checked before the casts to int, which could
        // otherwise cut them to a wrong size.
        constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
        const uint64_t height = image.GetHeight(), width = image.GetWidth();
        const uint64_t channels = image.GetDisplayChannels(), step = image.GetDisplayLineSize();
        if (height == 0 || width == 0 || channels == 0 || step == 0 || height > kMax || width > kMax ||
            channels > kMax || step > kMax)
            return;
        Copy(static_cast<const uint8_t*>(display), static_cast<int>(step), static_cast<int>(height),
             static_cast<int>(width), static_cast<int>(channels), 0);
    } catch (...) {
        // The consumer reports failures by results, not exceptions; whatever it throws leaves the image empty.
    }
}

void Img::Copy(const uint8_t* data, int step, int height, int width, int channels, int bitDepth)
{
    // Widened before multiplying, as step times height can exceed an int.
    const size_t size = static_cast<size_t>(step) * static_cast<size_t>(height);
    m_buffer.reset(new uint8_t[size]);
    std::memcpy(m_buffer.get(), data, size);
    m_step = step;
    m_height = height;
    m_width = width;
    m_channels = channels;
    m_bitDepth = bitDepth;
}

Img* Img::DeepCopy() const
{
    if (Empty())
        return new Img();
    return new Img(m_buffer.get(), m_step, m_height, m_width, m_channels, m_bitDepth);
}

} // namespace qelsdk
