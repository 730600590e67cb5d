// Bayer demosaicing: every phase, storage and sample width against a literal per-pixel model, on both kernel
// sets; the border and size rules; the gradient modes; and the interior against OpenCV's bilinear demosaic.
#include "BayerReference.h"
#include "ImgConvTestSupport.h"

#include "imgconvert/PfncFormats.h"
#include "imgconvert/QelCamImgConvert.h"
#include "internal/Kernels.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <random>
#include <vector>

namespace pfnc = qel::pfnc;

namespace {

// How samples lie in memory. Words are two bytes, low byte first. GevPacked puts two samples in
// three bytes: the outer bytes hold the high eight bits of each, the middle one the low bits of
// both. LsbPacked is a continuous bit stream, lowest bit first.
enum class Storage { Bytes, Words, GevPacked, LsbPacked };

// One source format as the model needs it: bits counts the significant bits of a sample, whatever
// space its storage takes.
struct BayerFormat {
    uint32_t code;
    std::string phase; // row by row
    Storage storage;
    unsigned bits;
};

std::vector<BayerFormat> allBayerFormats()
{
    using namespace pfnc;
    struct Phase {
        std::string name;
        // The p fields are the LSB-packed codes and the Packed fields the GigE Vision ones. The
        // table below is filled by position, so its order must follow this one.
        uint32_t c8, c10, c12, c14, c16, c10p, c12p, c14p, c10Packed, c12Packed;
    };
    const Phase phases[] = {
        {"GRBG", BayerGR8, BayerGR10, BayerGR12, BayerGR14, BayerGR16, BayerGR10p, BayerGR12p, BayerGR14p,
         BayerGR10Packed, BayerGR12Packed},
        {"RGGB", BayerRG8, BayerRG10, BayerRG12, BayerRG14, BayerRG16, BayerRG10p, BayerRG12p, BayerRG14p,
         BayerRG10Packed, BayerRG12Packed},
        {"GBRG", BayerGB8, BayerGB10, BayerGB12, BayerGB14, BayerGB16, BayerGB10p, BayerGB12p, BayerGB14p,
         BayerGB10Packed, BayerGB12Packed},
        {"BGGR", BayerBG8, BayerBG10, BayerBG12, BayerBG14, BayerBG16, BayerBG10p, BayerBG12p, BayerBG14p,
         BayerBG10Packed, BayerBG12Packed},
    };
    // Four phases with ten layouts each give 40 formats.
    std::vector<BayerFormat> all;
    for (const Phase& p : phases) {
        all.push_back({p.c8, p.name, Storage::Bytes, 8});
        all.push_back({p.c10, p.name, Storage::Words, 10});
        all.push_back({p.c12, p.name, Storage::Words, 12});
        all.push_back({p.c14, p.name, Storage::Words, 14});
        all.push_back({p.c16, p.name, Storage::Words, 16});
        all.push_back({p.c10p, p.name, Storage::LsbPacked, 10});
        all.push_back({p.c12p, p.name, Storage::LsbPacked, 12});
        all.push_back({p.c14p, p.name, Storage::LsbPacked, 14});
        all.push_back({p.c10Packed, p.name, Storage::GevPacked, 10});
        all.push_back({p.c12Packed, p.name, Storage::GevPacked, 12});
    }
    return all;
}

// The samples the demosaic works on, from the stored bytes, as the layouts define them.
std::vector<uint32_t> referenceSamples(const BayerFormat& f, const std::vector<uint8_t>& raw, size_t n, unsigned depth,
                                       bool msb)
{
    std::vector<uint32_t> s(n);
    const unsigned b = f.bits;
    for (size_t i = 0; i < n; ++i) {
        uint32_t v = 0;
        switch (f.storage) {
        case Storage::Bytes:
            v = raw[i];
            // An 8-bit sample going to 16 bits moves to the high byte with msb, 0xAB to 0xAB00,
            // and otherwise keeps its value. The continue skips the common scaling below.
            s[i] = depth == 8 ? v : (msb ? v << 8 : v);
            continue;
        case Storage::Words:
            v = raw[2 * i] | (raw[2 * i + 1] << 8);
            break;
        case Storage::GevPacked: {
            const uint8_t* p = &raw[3 * (i / 2)];
            const unsigned sh = b - 8, mask = (1u << sh) - 1;
            // Bytes 12 34 56 hold two 12-bit samples: the even one is 0x124, the odd one 0x563.
            // With 10 bits, sh is 2 and the odd sample's low bits are still taken from bit 4 of
            // the middle byte.
            v = (i % 2 == 0) ? (p[0] << sh) | (p[1] & mask) : (p[2] << sh) | ((p[1] >> 4) & mask);
            // The outer byte already is the sample's top eight bits: 0x12 for 0x124, the same as
            // shifting it right by 4.
            if (depth == 8 && msb) {
                s[i] = i % 2 == 0 ? p[0] : p[2];
                continue;
            }
            break;
        }
        case Storage::LsbPacked:
            // Sample 1 of a 10-bit stream starts at bit 10, which is bit 2 of byte 1. It takes six
            // bits there and four from byte 2.
            for (unsigned k = 0; k < b; ++k) {
                const size_t bit = i * b + k;
                v |= ((raw[bit / 8] >> (bit % 8)) & 1u) << k;
            }
            break;
        }
        // A 12-bit 0x124 becomes 0x12 with msb and 0x24 without at depth 8, and 0x1240 or 0x124 at
        // depth 16. Random words may carry bits above the sample's width: the masks drop them,
        // except at depth 16 without msb, where the word passes unchanged.
        if (depth == 8)
            s[i] = msb ? (v >> (b - 8)) & 0xFF : v & 0xFF;
        else
            s[i] = msb ? (v << (16 - b)) & 0xFFFF : v;
    }
    return s;
}

// Turns the target bytes into one value per channel, joining 16-bit channels low byte first, so
// they compare directly with the model's output.
std::vector<uint32_t> readOutput(const std::vector<uint8_t>& dst, unsigned depth)
{
    std::vector<uint32_t> v(dst.size() / (depth / 8));
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = depth == 8 ? dst[i] : dst[2 * i] | (dst[2 * i + 1] << 8);
    return v;
}

// The parameter true selects the portable kernels. The choice outlives a test, so TearDown sets it
// back for the tests that follow.
class KernelSets : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { qel::imgconv::usePortableKernels(GetParam()); }
    void TearDown() override { qel::imgconv::usePortableKernels(false); }
};

TEST_P(KernelSets, EveryFormatModeAndTargetMatchesTheModel)
{
    // Widths and heights are even and at least 4, the smallest the converter takes. 38, 70 and 132
    // are not multiples of 8, so a kernel working in such blocks has a remainder to finish.
    const std::pair<int, int> sizes[] = {{4, 4}, {6, 4}, {4, 6}, {8, 8}, {38, 6}, {70, 4}, {132, 8}};
    // The fixed seed gives the same source bytes on each run and for both kernel sets.
    std::mt19937 rng(42);
    for (const BayerFormat& f : allBayerFormats()) {
        for (auto [w, h] : sizes) {
            std::vector<uint8_t> raw(imgconv_test::sourceBytes(f.code, w, h));
            for (auto& b : raw)
                b = static_cast<uint8_t>(rng());
            for (unsigned depth : {8u, 16u}) {
                for (bool msb : {false, true}) {
                    // The samples depend on depth and msb but not on mode or channel order, so
                    // they are computed once for the six conversions below.
                    const auto samples = referenceSamples(f, raw, static_cast<size_t>(w) * h, depth, msb);
                    for (int mode : {0, 1, 2}) {
                        for (bool bgr : {false, true}) {
                            const auto want = bayer_ref::demosaic(samples, w, h, f.phase, mode, bgr);
                            const uint32_t target =
                                depth == 8 ? (bgr ? pfnc::BGR8 : pfnc::RGB8) : (bgr ? pfnc::BGR16 : pfnc::RGB16);
                            std::vector<uint8_t> dst(static_cast<size_t>(w) * h * 3 * depth / 8);
                            // ASSERT ends the test at the first mismatch; the loops make 40 x 7 x
                            // 24 = 6720 conversions per kernel set, too many to report one by one.
                            ASSERT_EQ(1, QelCam_Img_ConvertEx(f.code, raw.data(), w, h, target, dst.data(), msb, mode));
                            ASSERT_EQ(want, readOutput(dst, depth))
                                << "format " << std::hex << f.code << std::dec << " " << w << "x" << h << " depth "
                                << depth << " msb " << msb << " mode " << mode << " bgr " << bgr;
                        }
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bayer, KernelSets, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Portable" : "Best"; });

TEST(Bayer, RefusedSizesWriteNothing)
{
    std::vector<uint8_t> src(256, 0x33);
    // Each pair breaks a size rule: a side below 4, an odd side, or both. 5 x 4 is large enough
    // but odd, 2 x 4 even but too narrow.
    const std::pair<uint64_t, uint64_t> sizes[] = {{2, 4}, {4, 2}, {5, 4}, {4, 5}, {3, 4}, {4, 3}, {1, 1}};
    for (uint32_t format : {pfnc::BayerRG8, pfnc::BayerGB12, pfnc::BayerBG12p, pfnc::BayerGR10Packed}) {
        for (auto [w, h] : sizes) {
            for (uint32_t target : {pfnc::RGB8, pfnc::BGR16}) {
                std::vector<uint8_t> dst(512, 0xEE);
                EXPECT_EQ(0, QelCam_Img_ConvertEx(format, src.data(), w, h, target, dst.data(), 1, 0))
                    << std::hex << format << std::dec << " " << w << "x" << h;
                // The whole buffer is compared, and it is larger than any of these images would
                // need: 4 x 5 in BGR16 takes 120 bytes.
                EXPECT_EQ(std::vector<uint8_t>(512, 0xEE), dst);
            }
        }
    }
}

// The average of equal samples is that sample, (4 x 77) >> 2 = 77, so a value from outside the
// image or a wrong weight would show in any mode, at the borders too.
TEST(Bayer, UniformImageStaysUniform)
{
    const std::vector<uint8_t> src(16 * 8, 77);
    for (uint32_t format : {pfnc::BayerGR8, pfnc::BayerRG8, pfnc::BayerGB8, pfnc::BayerBG8}) {
        for (int mode : {0, 1, 2}) {
            std::vector<uint8_t> dst(16 * 8 * 3);
            ASSERT_EQ(1, QelCam_Img_ConvertEx(format, src.data(), 16, 8, pfnc::BGR8, dst.data(), 0, mode));
            EXPECT_EQ(std::vector<uint8_t>(dst.size(), 77), dst);
        }
    }
}

TEST(Bayer, MirroredCornersOfBayerGR8)
{
    const int w = 6, h = 4;
    std::vector<uint8_t> src(w * h);
    // Neighbouring samples differ, so a wrong neighbour changes the result. The last one, 23 x 11
    // + 3 = 256, wraps to 0 but is not used by the checks below.
    for (int i = 0; i < w * h; ++i)
        src[i] = static_cast<uint8_t>(i * 11 + 3);
    const auto P = [&](int x, int y) { return src[y * w + x]; };
    std::vector<uint8_t> dst(w * h * 3);
    ASSERT_EQ(1, QelCam_Img_ConvertEx(pfnc::BayerGR8, src.data(), w, h, pfnc::RGB8, dst.data(), 0, 0));
    // Top-left is green: red and blue are single samples, mirrored twice.
    EXPECT_EQ(P(1, 0), dst[0]);
    EXPECT_EQ(P(0, 0), dst[1]);
    EXPECT_EQ(P(0, 1), dst[2]);
    // Top-right is red.
    const uint8_t* tr = &dst[(w - 1) * 3];
    EXPECT_EQ(P(w - 1, 0), tr[0]);
    // The model's four-sample average counts both neighbours twice: (47 + 47 + 124 + 124) >> 2 =
    // 85, the same as (47 + 124) >> 1.
    EXPECT_EQ((P(w - 2, 0) + P(w - 1, 1)) >> 1, tr[1]);
    // The four diagonals all mirror to this one sample.
    EXPECT_EQ(P(w - 2, 1), tr[2]);
}

TEST(Bayer, RgbIsBgrWithRedAndBlueExchanged)
{
    std::mt19937 rng(3);
    for (uint32_t format : {pfnc::BayerGR8, pfnc::BayerRG12, pfnc::BayerGB10p, pfnc::BayerBG16}) {
        std::vector<uint8_t> src(imgconv_test::sourceBytes(format, 20, 10));
        for (auto& b : src)
            b = static_cast<uint8_t>(rng());
        for (int mode : {0, 1, 2}) {
            std::vector<uint8_t> rgb(20 * 10 * 3), bgr(20 * 10 * 3);
            ASSERT_EQ(1, QelCam_Img_ConvertEx(format, src.data(), 20, 10, pfnc::RGB8, rgb.data(), 1, mode));
            ASSERT_EQ(1, QelCam_Img_ConvertEx(format, src.data(), 20, 10, pfnc::BGR8, bgr.data(), 1, mode));
            // Exchanging the first and third byte of each pixel turns the BGR result into RGB
            // order in place; green stays where it is.
            for (size_t i = 0; i < rgb.size(); i += 3)
                std::swap(bgr[i], bgr[i + 2]);
            EXPECT_EQ(rgb, bgr);
        }
    }
}

TEST(Bayer, UnknownModesInterpolateBilinearly)
{
    std::mt19937 rng(5);
    std::vector<uint8_t> src(24 * 12);
    for (auto& b : src)
        b = static_cast<uint8_t>(rng());
    std::vector<uint8_t> base(src.size() * 3), other(src.size() * 3), viaConvert(src.size() * 3);
    ASSERT_EQ(1, QelCam_Img_ConvertEx(pfnc::BayerRG8, src.data(), 24, 12, pfnc::BGR8, base.data(), 0, 0));
    // Values above the known modes and below zero must both fall back to mode 0.
    for (int mode : {3, -1, 1000}) {
        ASSERT_EQ(1, QelCam_Img_ConvertEx(pfnc::BayerRG8, src.data(), 24, 12, pfnc::BGR8, other.data(), 0, mode));
        EXPECT_EQ(base, other) << mode;
    }
    // The plain entry asks for RGB8 and gets what BGR8 with mode 0 gives.
    ASSERT_EQ(1, QelCam_Img_Convert(pfnc::BayerRG8, src.data(), 24, 12, pfnc::RGB8, viaConvert.data(), 0));
    EXPECT_EQ(base, viaConvert);
}

TEST(Bayer, GradientGreenTieTakesTheVerticalPair)
{
    // BayerRG8: (2, 2) is red and interior in a 6 x 6 image.
    std::vector<uint8_t> src(36, 0);
    const auto at = [&](int x, int y) -> uint8_t& { return src[y * 6 + x]; };
    at(1, 2) = 10; // W
    at(3, 2) = 30; // E
    at(2, 1) = 0;  // N
    at(2, 3) = 20; // S
    std::vector<uint8_t> dst(36 * 3);
    // Both differences are 20, and a tie goes to the vertical pair: (0 + 20) >> 1 = 10. The
    // horizontal pair would give 20 and the plain average of four 15.
    ASSERT_EQ(1, QelCam_Img_ConvertEx(pfnc::BayerRG8, src.data(), 6, 6, pfnc::RGB8, dst.data(), 0, 1));
    EXPECT_EQ(10, dst[(2 * 6 + 2) * 3 + 1]);
    // Now the horizontal difference is 19 against 20, so that pair wins: (10 + 29) >> 1 = 19.
    at(3, 2) = 29;
    ASSERT_EQ(1, QelCam_Img_ConvertEx(pfnc::BayerRG8, src.data(), 6, 6, pfnc::RGB8, dst.data(), 0, 1));
    EXPECT_EQ(19, dst[(2 * 6 + 2) * 3 + 1]);
}

// OpenCV names a pattern by the second row's second and third pixels, so its names are offset from the
// formats' names. Its bilinear averages round where ours truncate: interior pixels agree within 1.
TEST(Bayer, InteriorAgreesWithOpenCvBilinear)
{
    struct Pair {
        uint32_t format8, format16;
        int code;
    };
    const Pair pairs[] = {{pfnc::BayerRG8, pfnc::BayerRG16, cv::COLOR_BayerBG2BGR},
                          {pfnc::BayerBG8, pfnc::BayerBG16, cv::COLOR_BayerRG2BGR},
                          {pfnc::BayerGR8, pfnc::BayerGR16, cv::COLOR_BayerGB2BGR},
                          {pfnc::BayerGB8, pfnc::BayerGB16, cv::COLOR_BayerGR2BGR}};
    const int w = 96, h = 64;
    cv::Mat img8(h, w, CV_8UC1), img16(h, w, CV_16UC1);
    cv::randu(img8, 0, 256);
    // The upper bound of randu is exclusive, so 65536 covers the full 16-bit range.
    cv::randu(img16, 0, 65536);
    for (const Pair& p : pairs) {
        cv::Mat ref8, ref16;
        cv::cvtColor(img8, ref8, p.code);
        cv::cvtColor(img16, ref16, p.code);
        // The converter takes no row stride, so its images must lie without gaps between rows, as
        // a newly allocated cv::Mat does.
        cv::Mat ours8(h, w, CV_8UC3), ours16(h, w, CV_16UC3);
        ASSERT_EQ(1, QelCam_Img_ConvertEx(p.format8, img8.data, w, h, pfnc::BGR8, ours8.data, 0, 0));
        ASSERT_EQ(1, QelCam_Img_ConvertEx(p.format16, img16.data, w, h, pfnc::BGR16, ours16.data, 0, 0));
        // Leaves out the one-pixel ring where our result depends on mirrored neighbours.
        const cv::Rect interior(1, 1, w - 2, h - 2);
        cv::Mat diff8, diff16;
        cv::absdiff(ours8(interior), ref8(interior), diff8);
        cv::absdiff(ours16(interior), ref16(interior), diff16);
        double max8 = 0, max16 = 0;
        // minMaxLoc gives an overall maximum for a single channel, so the three channels are first
        // laid out as one.
        cv::minMaxLoc(diff8.reshape(1), nullptr, &max8);
        cv::minMaxLoc(diff16.reshape(1), nullptr, &max16);
        // For samples 3 and 4, truncating gives 3 and rounding gives 4: a difference of 1 is
        // expected, a larger one means a wrong neighbour or pattern.
        EXPECT_LE(max8, 1.0) << std::hex << p.format8;
        EXPECT_LE(max16, 1.0) << std::hex << p.format16;
    }
}

} // namespace
