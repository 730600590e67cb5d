#pragma once

// RangeImage: the body of QelRangeImage, a height map of one of seven element types with its value range, the
// scale and offset of each axis and an optional colour plane.

#include "CRef.h"

#include <QelSDK.h>

#include <cstdint>
#include <vector>

namespace qelsdk {

class Img;

// Bytes per value of a data type 0..6; 0 for any other code.
int32_t RangeElementSize(int32_t dataType);

class RangeImage : public CRef {
public:
    RangeImage() = default;
    // Values, scales and range of the other; the colour plane becomes a copy of its own.
    RangeImage(const RangeImage& other);
    RangeImage(const void* data, int width, int height, int step, int dataType, double min, double max,
               double resolutionZ, double offsetZ, double resolutionX, double offsetX, double resolutionY,
               double offsetY);

    bool CreateRangeImage(const void* data, int width, int height, int step, int dataType, double min, double max,
                          double resolutionZ, double offsetZ, double resolutionX, double offsetX, double resolutionY,
                          double offsetY);
    void SetSize(int width, int height, int dataType);
    bool SetValue(const void* data, int dataType, double min, double max, int firstRow, int lastRow);
    // Note the order: Z first.
    void SetInfo(double resolutionZ, double offsetZ, double resolutionX, double offsetX, double resolutionY,
                 double offsetY);
    void SetColorSize(int width, int height, int channels);
    bool SetColorValue(const void* data, int ignored, int channels, int firstRow, int lastRow);
    double GetValue(int row, int column) const;
    QELSDK::QelColor GetColor(int row, int column) const;
    // A new image of the values (1 channel, bit depth = data type); the caller holds its one reference.
    Img* DeepCopyValues() const;
    QELSDK::QelColorArray DeepCopyColors() const;
    void Clear();

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    uint32_t DataType() const { return m_dataType; }
    double MinValue() const { return m_min; }
    double MaxValue() const { return m_max; }
    double ResolutionX() const { return m_resolutionX; }
    double ResolutionY() const { return m_resolutionY; }
    double ResolutionZ() const { return m_resolutionZ; }
    double OffsetX() const { return m_offsetX; }
    double OffsetY() const { return m_offsetY; }
    double OffsetZ() const { return m_offsetZ; }
    uint8_t* Data() { return m_values.empty() ? nullptr : m_values.data(); }
    const uint8_t* Data() const { return m_values.empty() ? nullptr : m_values.data(); }
    unsigned char* ColorData() const { return m_colors.Data(); }
    bool IsValidColor() const { return ColorData() != nullptr; }
    bool Save(const char*, int) const { return false; }
    bool Save(const wchar_t*, int) const { return false; }

private:
    void Reshape(int width, int height, uint32_t dataType);

    std::vector<uint8_t> m_values;
    QELSDK::QelColorArray m_colors;
    uint32_t m_dataType = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    double m_min = 0.0;
    double m_max = 0.0;
    double m_resolutionX = 1.0, m_resolutionY = 1.0, m_resolutionZ = 1.0;
    double m_offsetX = 0.0, m_offsetY = 0.0, m_offsetZ = 0.0;
    int32_t m_elementSize = 1;
};

} // namespace qelsdk
