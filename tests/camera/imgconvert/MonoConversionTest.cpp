// Mono targets: the entry points' dispatch, narrowing and widening under msbAlign, the packed layouts' byte
// examples, and refusals that must leave the destination untouched.
#include "ByteExample.h"
#include "ImgConvTestSupport.h"

#include "imgconvert/PfncFormats.h"
#include "imgconvert/QelCamImgConvert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace pfnc = qel::pfnc;
using imgconv_test::ByteExample;
using imgconv_test::words;

namespace {

// Stateless fixture; its separate name keeps the mono examples apart from the colour suite, which
// runs through the same helper.
class MonoExamples : public ::testing::TestWithParam<imgconv_test::ByteExample> {};

TEST_P(MonoExamples, GivesTheBytes)
{
    // convertsTo returns an AssertionResult, so a failure also prints whether the call was
    // refused, gave wrong bytes or wrote too far.
    EXPECT_TRUE(imgconv_test::convertsTo(GetParam()));
}

// Packed and p layouts place the bits differently. Mono12Packed AB 5C 12 keeps the high 8 bits in
// the outer bytes and the low nibbles in the middle one, giving 0xABC and 0x125; Mono12p stores
// the same values as BC 5A 12. For 16-bit output msbAlign shifts left by the unused bits, so
// 10-bit 0x02AD becomes 0xAB40. Mono8s is not sign-extended: 0x80 widens to 0x0080. Stray bits of
// a Mono12 word fall out when narrowing 0xFABC to 0xAB, but Mono14 copied low-aligned keeps them.
INSTANTIATE_TEST_SUITE_P(
    Layouts, MonoExamples,
    ::testing::Values(
        ByteExample{"Mono12Packed8Msb", pfnc::Mono12Packed, {0xAB, 0x5C, 0x12}, 2, pfnc::Mono8, 1, {0xAB, 0x12}},
        ByteExample{"Mono12Packed8Lsb", pfnc::Mono12Packed, {0xAB, 0x5C, 0x12}, 2, pfnc::Mono8, 0, {0xBC, 0x25}},
        ByteExample{
            "Mono12Packed16Msb", pfnc::Mono12Packed, {0xAB, 0x5C, 0x12}, 2, pfnc::Mono16, 1, words({0xABC0, 0x1250})},
        ByteExample{
            "Mono12Packed16Lsb", pfnc::Mono12Packed, {0xAB, 0x5C, 0x12}, 2, pfnc::Mono16, 0, words({0x0ABC, 0x0125})},
        ByteExample{
            "Mono10Packed16Msb", pfnc::Mono10Packed, {0xAB, 0x31, 0x12}, 2, pfnc::Mono16, 1, words({0xAB40, 0x12C0})},
        ByteExample{
            "Mono10Packed16Lsb", pfnc::Mono10Packed, {0xAB, 0x31, 0x12}, 2, pfnc::Mono16, 0, words({0x02AD, 0x004B})},
        ByteExample{
            "Mono10p8Lsb", pfnc::Mono10p, {0x01, 0x08, 0x30, 0xC0, 0xFF}, 4, pfnc::Mono8, 0, {0x01, 0x02, 0x03, 0xFF}},
        ByteExample{
            "Mono10p8Msb", pfnc::Mono10p, {0x01, 0x08, 0x30, 0xC0, 0xFF}, 4, pfnc::Mono8, 1, {0x00, 0x00, 0x00, 0xFF}},
        ByteExample{"Mono10p16Msb",
                    pfnc::Mono10p,
                    {0x01, 0x08, 0x30, 0xC0, 0xFF},
                    4,
                    pfnc::Mono16,
                    1,
                    words({0x0040, 0x0080, 0x00C0, 0xFFC0})},
        ByteExample{"Mono14p16Msb",
                    pfnc::Mono14p,
                    {0x34, 0x12, 0xAF, 0x1E, 0x00, 0xFC, 0xFF},
                    4,
                    pfnc::Mono16,
                    1,
                    words({0x48D0, 0xEAF0, 0x0004, 0xFFFC})},
        ByteExample{"Mono14p16Lsb",
                    pfnc::Mono14p,
                    {0x34, 0x12, 0xAF, 0x1E, 0x00, 0xFC, 0xFF},
                    4,
                    pfnc::Mono16,
                    0,
                    words({0x1234, 0x3ABC, 0x0001, 0x3FFF})},
        ByteExample{"Mono12p16Lsb", pfnc::Mono12p, {0xBC, 0x5A, 0x12}, 2, pfnc::Mono16, 0, words({0x0ABC, 0x0125})},
        ByteExample{"Mono8sTo16Lsb", pfnc::Mono8s, {0x80}, 1, pfnc::Mono16, 0, words({0x0080})},
        ByteExample{"Mono8sTo16Msb", pfnc::Mono8s, {0x80}, 1, pfnc::Mono16, 1, words({0x8000})},
        ByteExample{"Mono8Copy", pfnc::Mono8, {0x00, 0x7F, 0xFF}, 3, pfnc::Mono8s, 1, {0x00, 0x7F, 0xFF}},
        ByteExample{"Mono10To8Msb", pfnc::Mono10, words({0x03FF, 0x0200}), 2, pfnc::Mono8, 1, {0xFF, 0x80}},
        ByteExample{"Mono10To8Lsb", pfnc::Mono10, words({0x03FF, 0x0200}), 2, pfnc::Mono8, 0, {0xFF, 0x00}},
        // Bits above the format's width are not masked on input.
        ByteExample{"Mono12To8MsbHighBits", pfnc::Mono12, words({0xFABC}), 1, pfnc::Mono8, 1, {0xAB}},
        ByteExample{"Mono12To16Msb", pfnc::Mono12, words({0xFABC}), 1, pfnc::Mono16, 1, words({0xABC0})},
        ByteExample{"Mono14To16Lsb", pfnc::Mono14, words({0xFABC}), 1, pfnc::Mono16, 0, words({0xFABC})},
        ByteExample{"Mono16To8Msb", pfnc::Mono16, words({0x1234}), 1, pfnc::Mono8, 1, {0x12}},
        ByteExample{"Mono16To8Lsb", pfnc::Mono16, words({0x1234}), 1, pfnc::Mono8, 0, {0x34}},
        ByteExample{"Mono16To16Msb", pfnc::Mono16, words({0x1234}), 1, pfnc::Mono16, 1, words({0x1234})}),
    [](const auto& info) { return std::string(info.param.name); });

// The signed target code changes nothing in the output: samples are neither offset nor saturated
// differently.
TEST(MonoTargets, Mono8sGivesTheSameBytesAsMono8)
{
    // 64 pixels in 16-bit words. The pattern also sets bits above the 12 significant ones, so both
    // targets have to treat those alike.
    std::vector<uint8_t> src(64 * 2);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<uint8_t>(i * 37 + 11);
    for (uint8_t msb : {0, 1}) {
        // The buffers start with different contents, 0 and 1, so a pixel left unwritten in both
        // would show up as a difference.
        std::vector<uint8_t> a(64), b(64, 1);
        ASSERT_EQ(1, QelCam_Img_ConvertEx(pfnc::Mono12, src.data(), 8, 8, pfnc::Mono8, a.data(), msb, 0));
        ASSERT_EQ(1, QelCam_Img_ConvertEx(pfnc::Mono12, src.data(), 8, 8, pfnc::Mono8s, b.data(), msb, 0));
        EXPECT_EQ(a, b);
    }
}

// One call that must be refused. Format codes are held in 64 bits, wider than the 32-bit codes
// themselves, so that a case can carry bits above the valid range to the entry points.
struct Refusal {
    // Becomes the suffix of the test name, so it must be unique in the suite and use only
    // characters that GoogleTest accepts there.
    const char* name;
    uint64_t src;
    uint64_t width, height;
    uint64_t dst;
    // The defaults let most cases leave these out and pass real buffers.
    bool nullSrc = false, nullDst = false;
};

class Refusals : public ::testing::TestWithParam<Refusal> {};

// Runs the same arguments through both entry points, since each of them has to refuse by itself.
TEST_P(Refusals, ReturnZeroAndWriteNothing)
{
    const Refusal& r = GetParam();
    // Both buffers are far larger than a 4 x 4 image needs, so a conversion wrongly carried out
    // shows up as changed bytes instead of a crash. The cases with huge dimensions exceed them by
    // far and rely on the refusal coming before any pixel is touched.
    std::vector<uint8_t> src(4096, 0x5A);
    std::vector<uint8_t> dst(8192, 0xEE);
    const void* s = r.nullSrc ? nullptr : src.data();
    void* d = r.nullDst ? nullptr : dst.data();
    EXPECT_EQ(0, QelCam_Img_ConvertEx(r.src, s, r.width, r.height, r.dst, d, 1, 0));
    EXPECT_EQ(0, QelCam_Img_Convert(r.src, s, r.width, r.height, r.dst, d, 0));
    // Checked once after both calls, over the whole buffer, so a partial write by either one is
    // caught.
    EXPECT_EQ(std::vector<uint8_t>(8192, 0xEE), dst);
}

// TargetAbove32Bits has the Mono8 code in its low 32 bits, so cutting the target to 32 bits would
// wrongly accept it. The group cases use one row that ends inside a group: 3 pixels of Mono10p are
// 30 bits, and 2 of Mono14p are 28. The width 0x80000000 is one more than a signed 32-bit integer
// can hold. In SizeOverflow each side fits such an integer, but the product is close to 2^62.
INSTANTIATE_TEST_SUITE_P(Cases, Refusals,
                         ::testing::Values(Refusal{"TargetMono10", pfnc::Mono8, 4, 4, pfnc::Mono10},
                                           Refusal{"TargetRGBa8", pfnc::RGB8, 4, 4, pfnc::RGBa8},
                                           Refusal{"TargetZero", pfnc::Mono8, 4, 4, 0},
                                           Refusal{"TargetAbove32Bits", pfnc::Mono8, 4, 4,
                                                   0x100000000ull | pfnc::Mono8},
                                           Refusal{"Mono8ToRGB8", pfnc::Mono8, 4, 4, pfnc::RGB8},
                                           Refusal{"RGB8ToMono8", pfnc::RGB8, 4, 4, pfnc::Mono8},
                                           Refusal{"BayerToMono8", pfnc::BayerRG8, 4, 4, pfnc::Mono8},
                                           Refusal{"YuvToMono16", pfnc::YUV422_8, 4, 4, pfnc::Mono16},
                                           Refusal{"YuvToBGR16", pfnc::YUV422_8, 4, 4, pfnc::BGR16},
                                           Refusal{"UnknownSource", 0x01080099, 4, 4, pfnc::Mono8},
                                           Refusal{"WidthZero", pfnc::Mono8, 0, 4, pfnc::Mono8},
                                           Refusal{"HeightZero", pfnc::Mono8, 4, 0, pfnc::Mono8},
                                           Refusal{"NullSource", pfnc::Mono8, 4, 4, pfnc::Mono8, true, false},
                                           Refusal{"NullTarget", pfnc::Mono8, 4, 4, pfnc::BGR8, false, true},
                                           Refusal{"Mono10pOddGroup", pfnc::Mono10p, 3, 1, pfnc::Mono8},
                                           Refusal{"Mono12pOddGroup", pfnc::Mono12p, 3, 1, pfnc::Mono16},
                                           Refusal{"Mono12PackedOdd", pfnc::Mono12Packed, 3, 1, pfnc::Mono8},
                                           Refusal{"Mono14pOddGroup", pfnc::Mono14p, 2, 1, pfnc::Mono16},
                                           Refusal{"WidthBeyond32Bits", pfnc::Mono8, 0x80000000ull, 1, pfnc::Mono8},
                                           Refusal{"SizeOverflow", pfnc::Mono8, 0x7FFFFFFF, 0x7FFFFFFF, pfnc::Mono8}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
