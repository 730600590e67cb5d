#pragma once
// Byte examples: one row of pixels in, the exact bytes out.

#include "imgconvert/QelCamImgConvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace imgconv_test {

// One row of pixels in, the exact bytes out (16-bit targets as little-endian words).
struct ByteExample {
    const char* name;
    uint32_t src;
    std::vector<uint8_t> in;
    uint64_t width;
    uint32_t dst;
    uint8_t msbAlign;
    std::vector<uint8_t> out;
};

// The conversion succeeds, gives exactly the bytes, and touches nothing beyond the image.
inline ::testing::AssertionResult convertsTo(const ByteExample& c)
{
    std::vector<uint8_t> dst(c.out.size() + 4, 0xEE);
    if (QelCam_Img_ConvertEx(c.src, c.in.data(), c.width, 1, c.dst, dst.data(), c.msbAlign, 0) != 1)
        return ::testing::AssertionFailure() << "refused";
    if (!std::equal(c.out.begin(), c.out.end(), dst.begin()))
        return ::testing::AssertionFailure() << "wrong bytes";
    if (std::vector<uint8_t>(4, 0xEE) != std::vector<uint8_t>(dst.end() - 4, dst.end()))
        return ::testing::AssertionFailure() << "wrote past the image";
    return ::testing::AssertionSuccess();
}

} // namespace imgconv_test
