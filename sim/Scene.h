#pragma once

#include "vykreadersim/VirtualReader.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vykreadersim {

// One picture the reader's sensor "sees": a Mono8 image with real codes at known places, and what reading them
// yields (texts and true corners).
struct Scene {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels; // width x height, row by row
    std::vector<DecodeResult> results;
};

// The scenes a reader cycles through for a given image size. Variant 3 holds no code (a "no read" cycle).
constexpr int kSceneVariants = 4;
std::shared_ptr<const Scene> makeScene(uint32_t width, uint32_t height, int variant);

} // namespace vykreadersim
