#pragma once

// ColorArray: the body of QelColorArray, a run or grid of 1-, 3- or 4-channel 8-bit colours (the colour plane of
// 3D data). A pixel of three channels stores blue, green, red; of four also alpha.

#include "CRef.h"

#include <QelSDK.h>

#include <cstdint>
#include <vector>

namespace qelsdk {

// Writes the bytes 0D F0 AD BA over the whole buffer, a last incomplete group keeping its leading bytes.
void FillPattern(uint8_t* bytes, size_t size);

class ColorArray : public CRef {
public:
    // Each constructor and the destructor write their signature line to standard output.
    ColorArray();
    ColorArray(const void* data, int size, int channels);
    ColorArray(const void* data, int width, int height, int channels);
    ~ColorArray() override;

    bool CreateColorArray(const void* data, int width, int height, int channels);
    void Create(int size, int channels);
    void SetSize(int width, int height, int channels);
    bool SetValue(const void* data, int channels, int firstRow, int lastRow);
    void SetColor(int value);
    QELSDK::QelColor At(int position) const;
    void Select(int position, QELSDK::QelColor* color) const;
    void Replace(int position, const QELSDK::QelColor& color);
    void Append(const ColorArray& other);
    void Clear();

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Channel() const { return m_channels; }
    int Length() const { return m_width * m_height; }
    // Null when the buffer is empty; valid until the next change of size.
    uint8_t* Data() { return m_buffer.empty() ? nullptr : m_buffer.data(); }
    const uint8_t* Data() const { return m_buffer.empty() ? nullptr : m_buffer.data(); }

private:
    bool InRange(int position) const { return position >= 0 && position < Length(); }

    std::vector<uint8_t> m_buffer;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_channels = 1;
};

} // namespace qelsdk
