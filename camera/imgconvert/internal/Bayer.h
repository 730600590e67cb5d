#pragma once
// Demosaicing of one Bayer image into three samples per pixel.

#include "internal/Kernels.h"

#include <cstdint>

namespace qel::imgconv {

// How the mosaic's samples are stored and brought to the output's sample width: each raw sample v is used as
// ((v << lshift) >> rshift) & mask.
struct BayerSamples {
    const void* data = nullptr;
    unsigned sampleBits = 8; // 8 (bytes) or 16 (little-endian words)
    unsigned lshift = 0;
    unsigned rshift = 0;
};

// False, with nothing written, unless samples and dst are set, width and height are even and above 3, depth is
// 8 or 16 and phase is one of the four 8-bit Bayer codes. bgrOrder 0 writes red first.
bool DemosaicBayer(uint64_t phase, const BayerSamples& samples, int32_t width, int32_t height, void* dst,
                   uint16_t depth, uint8_t bgrOrder, uint32_t mode);

} // namespace qel::imgconv
