/*
 * Keeps a grid of range values as packed raw bytes with a code for their element type, together
 * with their minimum and maximum, a resolution and offset per axis, and a colour grid.
 * CreateRangeImage and SetSize give the value grid its shape through Reshape; SetValue then
 * replaces blocks of rows, and GetValue turns one element into a double. The colour grid has a
 * size of its own, so its bounds are checked apart from those of the values.
 */
#include "RangeImage.h"

#include "ColorArray.h"
#include "Img.h"

#include <cstring>

namespace qelsdk {

int32_t RangeElementSize(int32_t dataType)
{
    static const int32_t sizes[7] = {1, 1, 2, 2, 4, 4, 8};
    // The unsigned cast turns a negative code into a large one, so a single comparison refuses
    // both ends. Callers take 0 to mean an unsupported type.
    return static_cast<uint32_t>(dataType) <= 6 ? sizes[dataType] : 0;
}

// The base starts afresh through CRef() and takes nothing from the other object. Members are
// listed by hand, so a new one must be added here or copies will lack it.
RangeImage::RangeImage(const RangeImage& other)
    : CRef(), m_values(other.m_values), m_colors(other.m_colors.DeepCopy()), m_dataType(other.m_dataType),
      m_width(other.m_width), m_height(other.m_height), m_min(other.m_min), m_max(other.m_max),
      m_resolutionX(other.m_resolutionX), m_resolutionY(other.m_resolutionY), m_resolutionZ(other.m_resolutionZ),
      m_offsetX(other.m_offsetX), m_offsetY(other.m_offsetY), m_offsetZ(other.m_offsetZ),
      m_elementSize(other.m_elementSize)
{
}

RangeImage::RangeImage(const void* data, int width, int height, int step, int dataType, double min, double max,
                       double resolutionZ, double offsetZ, double resolutionX, double offsetX, double resolutionY,
                       double offsetY)
{
    CreateRangeImage(data, width, height, step, dataType, min, max, resolutionZ, offsetZ, resolutionX, offsetX,
                     resolutionY, offsetY);
}

void RangeImage::Reshape(int width, int height, uint32_t dataType)
{
    // Callers have already checked that both sizes are positive and the type is supported. Type
    // and element size change together with the buffer, since row offsets rest on all of them: 640
    // x 480 of type 2 takes 614400 bytes.
    m_width = width;
    m_height = height;
    m_dataType = dataType;
    m_elementSize = RangeElementSize(static_cast<int32_t>(dataType));
    m_values.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(m_elementSize));
    FillPattern(m_values.data(), m_values.size());
}

bool RangeImage::CreateRangeImage(const void* data, int width, int height, int step, int dataType, double min,
                                  double max, double resolutionZ, double offsetZ, double resolutionX, double offsetX,
                                  double resolutionY, double offsetY)
{
    const int32_t elementSize = RangeElementSize(dataType);
    // The negated comparisons also refuse NaN limits. step is the length of a source row in bytes
    // and may exceed the packed row; the product is formed in 64 bits so that a large width cannot
    // overflow it.
    if (!data || (width < 1 && height < 1) || elementSize == 0 || !(min <= max) || !(min >= 0.0) ||
        static_cast<int64_t>(step) < static_cast<int64_t>(width) * elementSize)
        return false;
    m_min = min;
    m_max = max;
    // With just one positive dimension the call still succeeds: it updates the limits, resolutions
    // and offsets and leaves the stored grid as it is.
    const bool shaped = width > 0 && height > 0;
    if (shaped)
        Reshape(width, height, static_cast<uint32_t>(dataType));
    SetInfo(resolutionZ, offsetZ, resolutionX, offsetX, resolutionY, offsetY);
    if (shaped) {
        const size_t row = static_cast<size_t>(width) * static_cast<size_t>(elementSize);
        // Copying row by row drops the source's padding. With width 5, type 2 and step 12, a row
        // has 10 bytes, and row 2 goes from source byte 24 to stored byte 20.
        for (int r = 0; r < height; ++r)
            std::memcpy(m_values.data() + row * static_cast<size_t>(r),
                        static_cast<const uint8_t*>(data) + static_cast<size_t>(step) * static_cast<size_t>(r), row);
    }
    return true;
}

void RangeImage::SetSize(int width, int height, int dataType)
{
    if (width > 0 && height > 0 && RangeElementSize(dataType) != 0)
        Reshape(width, height, static_cast<uint32_t>(dataType));
}

bool RangeImage::SetValue(const void* data, int dataType, double min, double max, int firstRow, int lastRow)
{
    if (!data || static_cast<uint32_t>(dataType) != m_dataType || firstRow < 0 || firstRow > lastRow ||
        lastRow >= m_height)
        return false;
    // The limits only ever widen here, and a negative argument leaves its limit alone.
    if (min >= 0.0 && min < m_min)
        m_min = min;
    if (max >= 0.0 && max > m_max)
        m_max = max;
    const size_t row = static_cast<size_t>(m_width) * static_cast<size_t>(m_elementSize);
    // data begins with firstRow, not with the top of the image, and its rows are packed. lastRow
    // is included: rows 2 to 4 at 1280 bytes a row write 3840 bytes from offset 2560.
    std::memcpy(m_values.data() + row * static_cast<size_t>(firstRow), data,
                row * (static_cast<size_t>(lastRow - firstRow) + 1));
    return true;
}

void RangeImage::SetInfo(double resolutionZ, double offsetZ, double resolutionX, double offsetX, double resolutionY,
                         double offsetY)
{
    m_resolutionZ = resolutionZ;
    m_offsetZ = offsetZ;
    m_resolutionX = resolutionX;
    m_offsetX = offsetX;
    m_resolutionY = resolutionY;
    m_offsetY = offsetY;
}

void RangeImage::SetColorSize(int width, int height, int channels)
{
    m_colors.SetSize(width, height, channels);
}

bool RangeImage::SetColorValue(const void* data, int, int channels, int firstRow, int lastRow)
{
    return m_colors.SetValue(const_cast<void*>(data), channels, firstRow, lastRow);
}

// Returns the stored number without applying resolution or offset. A position outside the grid
// gives 0.0, which cannot be told from a stored zero.
double RangeImage::GetValue(int row, int column) const
{
    if (row < 0 || row >= m_height || column < 0 || column >= m_width)
        return 0.0;
    const uint8_t* at =
        m_values.data() + (static_cast<size_t>(row) * static_cast<size_t>(m_width) + static_cast<size_t>(column)) *
                              static_cast<size_t>(m_elementSize);
    // The argument serves only to choose the type. memcpy reads the bytes without an aliased
    // pointer into the byte buffer.
    auto read = [at](auto value) {
        std::memcpy(&value, at, sizeof value);
        return static_cast<double>(value);
    };
    switch (m_dataType) {
    case 0:
        return read(uint8_t{});
    case 1:
        return read(int8_t{});
    case 2:
        return read(uint16_t{});
    case 3:
        return read(int16_t{});
    case 4:
        return read(int32_t{});
    case 5:
        return read(float{});
    case 6:
        return read(double{});
    default:
        return 0.0;
    }
}

QELSDK::QelColor RangeImage::GetColor(int row, int column) const
{
    if (row < 0 || column < 0 || row >= m_colors.Height() || column >= m_colors.Width())
        return QELSDK::QelColor();
    return m_colors[column + row * m_colors.Width()];
}

Img* RangeImage::DeepCopyValues() const
{
    if (m_values.empty())
        return new Img();
    return new Img(m_values.data(), m_width * m_elementSize, m_height, m_width, 1, static_cast<int>(m_dataType));
}

QELSDK::QelColorArray RangeImage::DeepCopyColors() const
{
    return m_colors.DeepCopy();
}

void RangeImage::Clear()
{
    m_values.clear();
    // clear() alone keeps the capacity; this asks for the memory to be given back.
    m_values.shrink_to_fit();
    m_colors.Clear();
    m_dataType = 0;
    m_width = 0;
    m_height = 0;
    m_min = 0.0;
    m_max = 0.0;
    m_resolutionX = m_resolutionY = m_resolutionZ = 1.0;
    m_offsetX = m_offsetY = m_offsetZ = 0.0;
    // One byte is the element size of type 0 set above, so the two stay consistent.
    m_elementSize = 1;
}

} // namespace qelsdk
