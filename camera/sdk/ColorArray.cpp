/*
 * Keeps pixels in one packed byte vector, row after row, whose length is width times height times
 * channels. CreateColorArray, SetSize, Append and Clear change dimensions and buffer together, and
 * the pixel methods rely on that agreement: they test a position against width times height, then
 * multiply it by the channels for the byte offset. Refused arguments leave the array as it was.
 * Nothing here locks, so threads sharing an array must serialise their calls.
 */
#include "ColorArray.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qelsdk {

namespace {

bool ValidChannels(int channels)
{
    return channels == 1 || channels == 3 || channels == 4;
}

uint8_t Clamp(int value)
{
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

} // namespace

void FillPattern(uint8_t* bytes, size_t size)
{
    static const uint8_t pattern[4] = {0x0D, 0xF0, 0xAD, 0xBA};
    uint32_t word;
    std::memcpy(&word, pattern, 4);
    size_t i = 0;
    for (; i + 4 <= size; i += 4)
        std::memcpy(bytes + i, &word, 4);
    // Here i is a multiple of 4, so i & 3 restarts at the first pattern byte: 6 bytes become 0D F0
    // AD BA 0D F0.
    for (; i < size; ++i)
        bytes[i] = pattern[i & 3];
}

ColorArray::ColorArray()
{
    std::puts("ColorArray()");
}

ColorArray::ColorArray(const void* data, int size, int channels)
{
    std::puts("ColorArray(void* data, int size, int channel)");
    // The result is dropped: refused arguments leave the member defaults, an empty 0 by 0 array
    // with 1 channel.
    CreateColorArray(data, size, 1, channels);
}

ColorArray::ColorArray(const void* data, int width, int height, int channels)
{
    std::puts("ColorArray(void* data, int width, int height, int channel)");
    CreateColorArray(data, width, height, channels);
}

ColorArray::~ColorArray()
{
    std::puts("~ColorArray()");
}

bool ColorArray::CreateColorArray(const void* data, int width, int height, int channels)
{
    if (!data || width <= 0 || height <= 0 || !ValidChannels(channels))
        return false;
    // Widening before multiplying avoids int overflow; data must supply all these bytes, 24 for 4
    // by 2 pixels of 3 channels.
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels);
    m_buffer.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    m_width = width;
    m_height = height;
    m_channels = channels;
    return true;
}

void ColorArray::Create(int size, int channels)
{
    if (size < 0 || !ValidChannels(channels))
        return;
    // A size of 0 still sets height 1, so a later Append extends this row and needs equal
    // channels.
    SetSize(size, 1, channels);
}

void ColorArray::SetSize(int width, int height, int channels)
{
    if (width < 0 || height < 0 || !ValidChannels(channels))
        return;
    m_width = width;
    m_height = height;
    m_channels = channels;
    m_buffer.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(channels));
    // The pattern covers the kept bytes too, so no earlier pixel survives a resize.
    FillPattern(m_buffer.data(), m_buffer.size());
}

bool ColorArray::SetValue(const void* data, int channels, int firstRow, int lastRow)
{
    if (!data || firstRow < 0 || firstRow > lastRow || lastRow >= m_height || channels != m_channels)
        return false;
    const size_t row = static_cast<size_t>(m_width) * static_cast<size_t>(m_channels);
    // Both bounds are inclusive: with width 10 and 3 channels, rows 2 to 4 copy 90 bytes from the
    // start of data to offset 60.
    const size_t rows = static_cast<size_t>(lastRow - firstRow) + 1;
    std::memcpy(m_buffer.data() + row * static_cast<size_t>(firstRow), data, row * rows);
    return true;
}

void ColorArray::SetColor(int value)
{
    // Alpha bytes take the value too; 300 is stored as 255.
    std::fill(m_buffer.begin(), m_buffer.end(), Clamp(value));
}

QELSDK::QelColor ColorArray::At(int position) const
{
    QELSDK::QelColor color;
    if (!InRange(position))
        return color;
    const uint8_t* pixel = m_buffer.data() + static_cast<size_t>(position) * static_cast<size_t>(m_channels);
    if (m_channels == 1) {
        color.red = pixel[0];
        return color;
    }
    color.blue = pixel[0];
    color.green = pixel[1];
    color.red = pixel[2];
    if (m_channels == 4)
        color.alpha = pixel[3];
    return color;
}

void ColorArray::Select(int position, QELSDK::QelColor* color) const
{
    if (!color || !InRange(position))
        return;
    const uint8_t* pixel = m_buffer.data() + static_cast<size_t>(position) * static_cast<size_t>(m_channels);
    if (m_channels == 1) {
        color->red = color->green = color->blue = pixel[0];
        return;
    }
    color->blue = pixel[0];
    color->green = pixel[1];
    color->red = pixel[2];
    if (m_channels == 4)
        color->alpha = pixel[3];
}

void ColorArray::Replace(int position, const QELSDK::QelColor& color)
{
    if (!InRange(position))
        return;
    uint8_t* pixel = m_buffer.data() + static_cast<size_t>(position) * static_cast<size_t>(m_channels);
    if (m_channels == 1) {
        pixel[0] = Clamp(color.red);
        return;
    }
    pixel[0] = Clamp(color.blue);
    pixel[1] = Clamp(color.green);
    pixel[2] = Clamp(color.red);
    if (m_channels == 4)
        pixel[3] = Clamp(color.alpha);
}

void ColorArray::Append(const ColorArray& other)
{
    if (m_height == 0) {
        const std::vector<uint8_t> bytes = other.m_buffer; // the other may be this very array
        m_width = other.m_width;
        m_height = other.m_height;
        m_channels = other.m_channels;
        m_buffer = bytes;
    } else if (m_height == 1 && other.m_height == 1 && m_channels == other.m_channels) {
        // Inserting a vector's own range into itself is not allowed, hence the copy; a row of 5
        // pixels appended to itself becomes 10 wide.
        const std::vector<uint8_t> bytes = other.m_buffer;
        m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
        m_width += other.m_width;
    }
}

void ColorArray::Clear()
{
    m_width = 0;
    m_height = 0;
    m_channels = 1;
    m_buffer.clear();
    // clear() alone keeps the capacity; this asks for the memory back.
    m_buffer.shrink_to_fit();
}

} // namespace qelsdk
