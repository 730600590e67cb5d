// What a grabbed image covers of its buffer, by format, size and row padding, and the conversions that read no
// further than the bytes a frame brought.
#include "imgconvert/PfncFormats.h"
#include "imgconvert/QelCamImgConvert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace pfnc = qel::pfnc;

namespace {

TEST(SourceExtent, BytesFromTheFirstPixelByFormatSizeAndPadding)
{
    const struct {
        const char* what;
        uint64_t format, width, height, paddingX, extent;
    } cases[] = {
        {"Mono8", pfnc::Mono8, 16, 8, 0, 128},
        {"Mono16", pfnc::Mono16, 16, 8, 0, 256},
        {"RGB8", pfnc::RGB8, 16, 8, 0, 384},
        {"Mono12Packed, to the last whole byte", pfnc::Mono12Packed, 3, 1, 0, 5},
        {"padded rows: the last row has no padding after it", pfnc::Mono8, 15, 8, 1, 127},
        {"padded packed rows", pfnc::Mono12Packed, 3, 2, 2, 12},
        {"a leader's 65535 x 65535", pfnc::Mono8, 65535, 65535, 0, 65535ull * 65535},
        {"no pixels", pfnc::Mono8, 0, 8, 0, 0},
        {"a code without a pixel size", 0x01000001, 16, 8, 0, 0},
        {"beyond 64 bits", pfnc::RGB8, 1ull << 40, 1ull << 40, 0, 0},
        {"padding beyond 64 bits", pfnc::Mono8, 1, 3, ~0ull, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QelCam_Img_ImageExtent(c.format, c.width, c.height, c.paddingX), c.extent) << c.what;
}

TEST(SourceExtent, BoundedConversionsReadNoFurtherThanTheBytesThere)
{
    // One byte short of a 16 x 8 Mono8 image, in a buffer that ends there: a conversion that read the whole image
    // would read past it (the address sanitizer sees that).
    const std::vector<uint8_t> source(16 * 8 - 1, 0x33);
    std::vector<uint8_t> target(16 * 8 * 3, 0xEE);
    EXPECT_EQ(QelCam_Img_ConvertWithin(pfnc::Mono8, source.data(), source.size(), 16, 8, pfnc::Mono8, target.data(), 0),
              0);
    EXPECT_EQ(QelCam_Img_ConvertExWithin(pfnc::Mono8, source.data(), source.size(), 16, 8, pfnc::RGB8, target.data(),
                                         0, 0),
              0);
    EXPECT_EQ(target, std::vector<uint8_t>(16 * 8 * 3, 0xEE)) << "a refused conversion writes nothing";
    EXPECT_EQ(QelCam_Img_ConvertWithin(pfnc::Mono8, source.data(), ~0ull, 65535, 65535, pfnc::Mono8, nullptr, 0), 0)
        << "no target";
    // Exactly the image: converted as without a bound.
    const std::vector<uint8_t> whole(16 * 8, 0x44);
    ASSERT_EQ(QelCam_Img_ConvertWithin(pfnc::Mono8, whole.data(), whole.size(), 16, 8, pfnc::Mono8, target.data(), 0),
              1);
    EXPECT_EQ(std::vector<uint8_t>(target.begin(), target.begin() + 16 * 8), whole);
    const std::vector<uint8_t> rgb(16 * 8 * 3, 0x45);
    ASSERT_EQ(QelCam_Img_ConvertExWithin(pfnc::RGB8, rgb.data(), rgb.size(), 16, 8, pfnc::BGR8, target.data(), 0, 0),
              1);
    EXPECT_EQ(target, rgb);
    // A source format without a pixel size cannot be bounded, and is refused.
    EXPECT_EQ(QelCam_Img_ConvertWithin(0x01000001, whole.data(), whole.size(), 16, 8, pfnc::Mono8, target.data(), 0),
              0);
}

} // namespace
