#pragma once
// What the library needs to know about a source format: its family, bit width and, for colour formats, the
// order of its channels. One switch, run once per call.

#include "internal/Kernels.h"

#include <cstdint>

namespace qel::imgconv {

enum class Family {
    Unknown,
    Mono8,        // one byte per sample
    MonoWords,    // one little-endian word per sample, `bits` significant
    GevPacked,    // GigE Vision Packed, 3 bytes per 2 samples
    LsbPacked,    // PFNC lsb-first "p" packing
    Rgb8,         // three bytes per pixel
    RgbWords,     // three words per pixel
    RgbLsbPacked, // three lsb-first packed samples per pixel
    Rgb565,       // one 5-6-5 word per pixel
    Yuv,
};

// Storage of Bayer samples; the family tells how they are stored.
struct FormatInfo {
    Family family = Family::Unknown;
    unsigned bits = 0;
    bool bayer = false;
    uint32_t bayerPhase = 0; // BayerGR8, BayerRG8, BayerGB8 or BayerBG8 for the 40 Bayer codes
    bool bgr = false;        // colour sources: stored blue first
    YuvLayout yuvLayout = YuvLayout::Uyv444;
    int yuvSet = 0; // index into yuvCoefficientSets()
};

FormatInfo describeFormat(uint64_t format);

// Maps each of the 40 Bayer formats to the 8-bit code of its phase, anything else to 0.
uint64_t BayerPhaseCode(uint64_t format);

constexpr int YuvSetCount = 5;
// YUV, YCbCr, YCbCr601, YCbCr709, YCbCr2020; built when the library loads.
const YuvCoefficientSet* yuvCoefficientSets();

} // namespace qel::imgconv
