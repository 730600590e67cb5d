// Colour targets from RGB/BGR, 5-6-5 and YUV/YCbCr sources: channel order, narrowing, packed colour, the YUV
// tables' byte examples and partial groups.
#include "ByteExample.h"
#include "ImgConvTestSupport.h"

#include "imgconvert/PfncFormats.h"
#include "imgconvert/QelCamImgConvert.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pfnc = qel::pfnc;
using imgconv_test::ByteExample;
using imgconv_test::words;

namespace {

using Rgb = std::array<uint8_t, 3>;

// Converts a 1 x 1 image and returns its three bytes in memory order, so with a BGR8 target the
// first element is blue although the type is called Rgb. EXPECT_EQ is used because the fatal
// ASSERT macros need a function returning void; if the call is refused with nothing written, the
// caller compares against zeros.
Rgb yuvPixel(uint32_t format, uint8_t u, uint8_t y, uint8_t v, uint32_t target = pfnc::RGB8)
{
    // The 4:4:4 layouts store the chroma bytes on either side of luma, and the parameters follow
    // that byte order, so luma is the second argument.
    const uint8_t src[3] = {u, y, v};
    uint8_t dst[3] = {0, 0, 0};
    EXPECT_EQ(1, QelCam_Img_ConvertEx(format, src, 1, 1, target, dst, 0, 0));
    return {dst[0], dst[1], dst[2]};
}

// Moving one chroma value by 50 from its neutral 128 isolates its coefficients. For YUV8_UYV with
// u = 178, blue gains trunc(1.732446 * 50) = 86 and green loses trunc(0.337633 * 50) = 16, which
// gives 100, 84, 186. Red does not depend on u and stays at the luma value.
TEST(Yuv, TableExamples)
{
    EXPECT_EQ((Rgb{100, 84, 186}), yuvPixel(pfnc::YUV8_UYV, 178, 100, 128));
    EXPECT_EQ((Rgb{168, 66, 100}), yuvPixel(pfnc::YUV8_UYV, 128, 100, 178));
    EXPECT_EQ((Rgb{100, 83, 188}), yuvPixel(pfnc::YCbCr601_8_CbYCr, 178, 100, 128));
    EXPECT_EQ((Rgb{170, 65, 100}), yuvPixel(pfnc::YCbCr601_8_CbYCr, 128, 100, 178));
    // Chroma below 128 pins rounding towards zero: 0.344136 * -100 = -34.4 becomes -34, so green
    // is 134, where rounding down would give 135. Blue would be 100 - 177 and is clamped to 0.
    EXPECT_EQ((Rgb{100, 134, 0}), yuvPixel(pfnc::YCbCr601_8_CbYCr, 28, 100, 128));
    // The upper clamp: red would be 200 + trunc(1.402 * 127) = 378 and is held at 255.
    EXPECT_EQ((Rgb{255, 110, 200}), yuvPixel(pfnc::YCbCr601_8_CbYCr, 128, 200, 255));
    EXPECT_EQ((Rgb{100, 91, 190}), yuvPixel(pfnc::YCbCr8_CbYCr, 178, 100, 128));
    // Blue-first targets get the same pixel reversed.
    EXPECT_EQ((Rgb{186, 84, 100}), yuvPixel(pfnc::YUV8_UYV, 178, 100, 128, pfnc::BGR8));
    EXPECT_EQ((Rgb{0, 134, 100}), yuvPixel(pfnc::YCbCr601_8_CbYCr, 28, 100, 128, pfnc::BGR8));
}

// Every layout and colour space against the tables' definition, on all chroma values, with long rows so that
// vectorised code and its tails are both exercised.
TEST(Yuv, AllLayoutsMatchTheTableDefinition)
{
    // One colour space: the factors for v in red, u in green, v in green and u in blue, applied to
    // chroma minus 128. The position of a code in formats is the layout index used below, so
    // reordering the array would decode the source with the wrong byte order.
    struct Space {
        double kR, kGu, kGv, kB;
        std::array<uint32_t, 4> formats; // 4:4:4, 4:2:2 chroma first, 4:2:2 luma first, 4:1:1
    };
    const Space spaces[] = {
        {1.370705,
         0.337633,
         0.698001,
         1.732446,
         {pfnc::YUV8_UYV, pfnc::YUV422_8_UYVY, pfnc::YUV422_8, pfnc::YUV411_8_UYYVYY}},
        {1.53965,
         0.18314,
         0.45768,
         1.81418,
         {pfnc::YCbCr8_CbYCr, pfnc::YCbCr422_8_CbYCrY, pfnc::YCbCr422_8, pfnc::YCbCr411_8_CbYYCrYY}},
        {1.402,
         0.344136,
         0.714136,
         1.772,
         {pfnc::YCbCr601_8_CbYCr, pfnc::YCbCr601_422_8_CbYCrY, pfnc::YCbCr601_422_8, pfnc::YCbCr601_411_8_CbYYCrYY}},
        {1.5748,
         0.187324,
         0.468124,
         1.8556,
         {pfnc::YCbCr709_8_CbYCr, pfnc::YCbCr709_422_8_CbYCrY, pfnc::YCbCr709_422_8, pfnc::YCbCr709_411_8_CbYYCrYY}},
        {1.4746,
         0.164553,
         0.571353,
         1.8814,
         {pfnc::YCbCr2020_8_CbYCr, pfnc::YCbCr2020_422_8_CbYCrY, pfnc::YCbCr2020_422_8,
          pfnc::YCbCr2020_411_8_CbYYCrYY}},
    };
    // The product is cut towards zero before it meets luma, and the two green terms are cut
    // separately. With the first space and u = v = 178, green loses 16 + 34 = 50; cutting the sum
    // 51.78 once would take away 51 and fail the exact comparison.
    const auto t = [](double k, int c) { return static_cast<int>(std::trunc(k * (c - 128))); };
    const auto clamp = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    // 1000 is a multiple of 4, so no group of 1, 2 or 4 pixels straddles a row or stays
    // incomplete, and the reference loop can walk the image as one run of 3000 pixels.
    const uint64_t width = 1000, height = 3;
    const size_t n = width * height;
    uint32_t seed = 7;
    // A fixed seed makes a failure repeatable. The byte comes from bits 16 to 23 because the low
    // bits of such a generator repeat after short periods; the unsigned arithmetic wraps by
    // definition.
    const auto rnd = [&] { return static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16); };

    for (const Space& sp : spaces) {
        // Both tables are indexed by layout and must agree with the switch below. For 4:1:1, 3000
        // pixels make 750 groups of 6 bytes, a source of 4500 bytes.
        const size_t pixelsPerGroup[4] = {1, 2, 2, 4};
        const size_t bytesPerGroup[4] = {3, 4, 4, 6};
        for (int layout = 0; layout < 4; ++layout) {
            const size_t groups = n / pixelsPerGroup[layout];
            std::vector<uint8_t> src(groups * bytesPerGroup[layout]);
            for (auto& b : src)
                b = rnd();
            for (uint32_t target : {pfnc::RGB8, pfnc::BGR8}) {
                std::vector<uint8_t> dst(3 * n, 0xEE);
                ASSERT_EQ(
                    1, QelCam_Img_ConvertEx(sp.formats[layout], src.data(), width, height, target, dst.data(), 1, 0));
                for (size_t g = 0; g < groups; ++g) {
                    const uint8_t* p = &src[g * bytesPerGroup[layout]];
                    // The switch fills only as many ys entries as the group has pixels, and the
                    // loop after it reads no further than that.
                    int u, v, ys[4];
                    switch (layout) {
                    case 0:
                        u = p[0], ys[0] = p[1], v = p[2];
                        break;
                    case 1:
                        u = p[0], ys[0] = p[1], v = p[2], ys[1] = p[3];
                        break;
                    case 2:
                        ys[0] = p[0], u = p[1], ys[1] = p[2], v = p[3];
                        break;
                    default:
                        u = p[0], ys[0] = p[1], ys[1] = p[2], v = p[3], ys[2] = p[4], ys[3] = p[5];
                        break;
                    }
                    // The pixels of a group differ in luma alone; they share its u and v without
                    // interpolation between neighbouring groups.
                    for (size_t k = 0; k < pixelsPerGroup[layout]; ++k) {
                        const int y = ys[k];
                        const uint8_t r = clamp(y + t(sp.kR, v));
                        const uint8_t gr = clamp(y - t(sp.kGu, u) - t(sp.kGv, v));
                        const uint8_t b = clamp(y + t(sp.kB, u));
                        const uint8_t* o = &dst[3 * (g * pixelsPerGroup[layout] + k)];
                        // Both targets are checked against the same computed pixel, so a swapped
                        // red and blue cannot pass as a coefficient error would.
                        const Rgb want = target == pfnc::RGB8 ? Rgb{r, gr, b} : Rgb{b, gr, r};
                        ASSERT_EQ(want, (Rgb{o[0], o[1], o[2]}))
                            << "format " << std::hex << sp.formats[layout] << std::dec << " pixel "
                            << g * pixelsPerGroup[layout] + k;
                    }
                }
            }
        }
    }
}

// A trailing group that is not complete is skipped, yet the call still returns 1. The packed RGB
// formats behave differently: they return 0, as RefuseIncompleteGroupsWithoutWriting shows.
TEST(Yuv, PartialGroupsStayUnwritten)
{
    std::vector<uint8_t> src(64, 0x80);
    for (uint32_t format : {pfnc::YUV422_8, pfnc::YUV422_8_UYVY, pfnc::YUV411_8_UYYVYY}) {
        std::vector<uint8_t> dst(27, 0xEE);
        // Groups run on across row ends. The 9 pixels hold four 4:2:2 groups or two 4:1:1 groups,
        // in both cases 8 pixels or 24 bytes, and only the ninth pixel keeps 0xEE. Working row by
        // row would leave gaps inside the image. Source bytes of 0x80 mean neutral chroma, so the
        // written pixels are plain 0x80 grey.
        ASSERT_EQ(1, QelCam_Img_ConvertEx(format, src.data(), 3, 3, pfnc::RGB8, dst.data(), 0, 0));
        EXPECT_EQ(std::vector<uint8_t>(24, 0x80), std::vector<uint8_t>(dst.begin(), dst.begin() + 24));
        EXPECT_EQ(std::vector<uint8_t>(3, 0xEE), std::vector<uint8_t>(dst.begin() + 24, dst.end()));
    }
    // A single pixel is less than one 4:2:2 group, so success here comes with no output at all.
    for (uint32_t format : {pfnc::YUV422_8, pfnc::YCbCr709_422_8_CbYCrY}) {
        std::vector<uint8_t> dst(3, 0xEE);
        EXPECT_EQ(1, QelCam_Img_ConvertEx(format, src.data(), 1, 1, pfnc::BGR8, dst.data(), 0, 0));
        EXPECT_EQ(std::vector<uint8_t>(3, 0xEE), dst);
    }
}

// A fixture of its own lets this file attach its examples to a separate suite name; it holds no
// state.
class ColourExamples : public ::testing::TestWithParam<imgconv_test::ByteExample> {};

TEST_P(ColourExamples, GivesTheBytes)
{
    EXPECT_TRUE(imgconv_test::convertsTo(GetParam()));
}

// With msbAlign set, samples keep their top bits: 0x0ABC of 12 bits becomes 0xAB, and 0x03FF of 10
// bits becomes 0xFFC0. Without it the value stays low-aligned, so 0x0ABC gives 0xBC. The 5-6-5
// fields are not stretched to 8 bits: 0xF81F gives 31, 0, 31, with the first-named colour in the
// lowest bits. In BGR12p the bytes BC 5A 12 hold 0xABC and then 0x125, low bits first.
INSTANTIATE_TEST_SUITE_P(
    Sources, ColourExamples,
    ::testing::Values(
        ByteExample{"RGB8Copy", pfnc::RGB8, {1, 2, 3, 4, 5, 6}, 2, pfnc::RGB8, 0, {1, 2, 3, 4, 5, 6}},
        ByteExample{"RGB8Swap", pfnc::RGB8, {1, 2, 3, 4, 5, 6}, 2, pfnc::BGR8, 0, {3, 2, 1, 6, 5, 4}},
        ByteExample{"BGR8ToRGB8", pfnc::BGR8, {1, 2, 3}, 1, pfnc::RGB8, 0, {3, 2, 1}},
        ByteExample{
            "BGR12ToRGB8Msb", pfnc::BGR12, words({0x0ABC, 0x0123, 0x0FFF}), 1, pfnc::RGB8, 1, {0xFF, 0x12, 0xAB}},
        ByteExample{
            "RGB12ToRGB8Lsb", pfnc::RGB12, words({0x0ABC, 0x0123, 0x0FFF}), 1, pfnc::RGB8, 0, {0xBC, 0x23, 0xFF}},
        ByteExample{"RGB10ToBGR16Msb", pfnc::RGB10, words({0x03FF, 0x0001, 0x0200}), 1, pfnc::BGR16, 1,
                    words({0x8000, 0x0040, 0xFFC0})},
        ByteExample{"RGB14ToRGB16Lsb", pfnc::RGB14, words({0x3FFF, 0x0001, 0x1234}), 1, pfnc::RGB16, 0,
                    words({0x3FFF, 0x0001, 0x1234})},
        ByteExample{"RGB16ToBGR16Msb", pfnc::RGB16, words({0x1234, 0x5678, 0x9ABC}), 1, pfnc::BGR16, 1,
                    words({0x9ABC, 0x5678, 0x1234})},
        ByteExample{"RGB16ToBGR16Lsb", pfnc::RGB16, words({0x1234, 0x5678, 0x9ABC}), 1, pfnc::BGR16, 0,
                    words({0x9ABC, 0x5678, 0x1234})},
        ByteExample{
            "BGR16ToRGB8Msb", pfnc::BGR16, words({0x1234, 0x5678, 0x9ABC}), 1, pfnc::RGB8, 1, {0x9A, 0x56, 0x12}},
        ByteExample{"RGB8ToRGB16Msb", pfnc::RGB8, {1, 2, 3}, 1, pfnc::RGB16, 1, words({0x0100, 0x0200, 0x0300})},
        ByteExample{"RGB8ToBGR16Lsb", pfnc::RGB8, {1, 2, 3}, 1, pfnc::BGR16, 0, words({3, 2, 1})},
        ByteExample{"RGB565Clear", pfnc::RGB565p, words({0xF81F}), 1, pfnc::RGB8, 0, {31, 0, 31}},
        ByteExample{
            "RGB565Fields", pfnc::RGB565p, words({0x07E0 | 0x0003 | (0x05 << 11)}), 1, pfnc::BGR8, 0, {5, 63, 3}},
        ByteExample{"BGR565ToRGB16Msb", pfnc::BGR565p, words({0xFFFF}), 1, pfnc::RGB16, 1,
                    words({0xF800, 0xFC00, 0xF800})},
        // RGB10p: 12 samples 1..12 of 10 bits in three 5-byte groups.
        ByteExample{"RGB10pTo16",
                    pfnc::RGB10p,
                    {0x01, 0x08, 0x30, 0x00, 0x01, 0x05, 0x18, 0x70, 0x00, 0x02, 0x09, 0x28, 0xB0, 0x00, 0x03},
                    4,
                    pfnc::RGB16,
                    0,
                    words({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})},
        ByteExample{"BGR12pToRGB8Msb",
                    pfnc::BGR12p,
                    {0xBC, 0x5A, 0x12, 0xFF, 0x0F, 0x00, 0x00, 0xF0, 0xFF},
                    2,
                    pfnc::RGB8,
                    1,
                    {0xFF, 0x12, 0xAB, 0xFF, 0x00, 0x00}}),
    [](const auto& info) { return std::string(info.param.name); });

// Two RGB10p pixels are 6 samples, not a multiple of the 4 that fill 5 bytes; one or three 12-bit
// pixels are an odd number of samples, while 2 fill 3 bytes.
TEST(ColourPaths, RefuseIncompleteGroupsWithoutWriting)
{
    std::vector<uint8_t> src(64, 0x11);
    for (auto [format, width] :
         {std::pair<uint32_t, uint64_t>{pfnc::RGB10p, 2}, {pfnc::RGB10p, 1}, {pfnc::BGR12p, 1}, {pfnc::RGB12p, 3}}) {
        // One buffer serves both calls, so the final comparison covers the 8-bit and the 16-bit
        // target.
        std::vector<uint8_t> dst(64, 0xEE);
        EXPECT_EQ(0, QelCam_Img_ConvertEx(format, src.data(), width, 1, pfnc::RGB8, dst.data(), 0, 0));
        EXPECT_EQ(0, QelCam_Img_ConvertEx(format, src.data(), width, 1, pfnc::BGR16, dst.data(), 0, 0));
        EXPECT_EQ(std::vector<uint8_t>(64, 0xEE), dst);
    }
    // The counterpart: 4 pixels are 12 samples, three whole groups, and are accepted.
    std::vector<uint8_t> dst(64, 0xEE);
    EXPECT_EQ(1, QelCam_Img_ConvertEx(pfnc::RGB10p, src.data(), 4, 1, pfnc::RGB8, dst.data(), 0, 0));
}

// QelCam_Img_Convert asked for RGB8 must give the bytes that QelCam_Img_ConvertEx gives for BGR8,
// so callers switching between the two entry points have to change the target code as well.
TEST(ColourPaths, ConvertEntryDeliversBlueFirst)
{
    const uint8_t src[6] = {1, 2, 3, 4, 5, 6};
    uint8_t a[6] = {}, b[6] = {};
    ASSERT_EQ(1, QelCam_Img_Convert(pfnc::RGB8, src, 2, 1, pfnc::RGB8, a, 0));
    ASSERT_EQ(1, QelCam_Img_ConvertEx(pfnc::RGB8, src, 2, 1, pfnc::BGR8, b, 0, 0));
    EXPECT_EQ(0, std::memcmp(a, b, 6));
    EXPECT_EQ(3, a[0]);
    uint8_t w[12] = {};
    const uint8_t src16[12] = {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0};
    ASSERT_EQ(1, QelCam_Img_Convert(pfnc::RGB16, src16, 2, 1, pfnc::RGB16, w, 0));
    // Bytes 0 and 4 are the low bytes of the first and third 16-bit samples: blue 3 leads and red
    // 1 comes last.
    EXPECT_EQ(3, w[0]);
    EXPECT_EQ(1, w[4]);
}

} // namespace
