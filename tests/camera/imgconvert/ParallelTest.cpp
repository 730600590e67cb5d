// Results never depend on the kernel set or on how many threads share the work, and overlapping calls from
// several threads each get their own correct result.
#include "ImgConvTestSupport.h"

#include "imgconvert/PfncFormats.h"
#include "imgconvert/QelCamImgConvert.h"
#include "internal/Kernels.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <vector>

namespace pfnc = qel::pfnc;

namespace {

// Large enough to be split into bands; not a multiple of any vector width.
constexpr uint64_t W = 1022, H = 386;

// The standard fixes the sequence of mt19937 for a given seed, so the same format and seed give
// the same bytes on every run and platform, and a failing pair can be reproduced. Each 32-bit draw
// is cut to its low 8 bits.
std::vector<uint8_t> randomSource(uint32_t format, uint32_t seed)
{
    std::vector<uint8_t> src(imgconv_test::sourceBytes(format, W, H));
    std::mt19937 rng(seed);
    for (auto& b : src)
        b = static_cast<uint8_t>(rng());
    return src;
}

class ThreadsAndKernels : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Both settings outlive a test, so they are put back here, which also runs when an ASSERT
        // leaves the body early.
        qel::imgconv::usePortableKernels(false);
        QelCam_Img_SetMaxThreads(0);
    }
};

TEST_F(ThreadsAndKernels, EveryPairGivesTheSameBytesOnePortableThreadOrAllBestThreads)
{
    for (uint32_t format : imgconv_test::acceptedSources()) {
        const auto src = randomSource(format, format);
        for (uint32_t target : imgconv_test::targets()) {
            const size_t bytes = imgconv_test::targetBytes(target, W, H);
            // msbAlign set with every mode, clear with the plain one: each selects different kernel arithmetic.
            for (auto [msb, mode] : {std::pair<uint8_t, int>{1, 0}, {1, 2}, {0, 0}}) {
                // One pixel tells the targets apart: BGR8 takes 3 bytes and is tried with mode 2,
                // Mono8 takes 1 and is skipped.
                if (mode == 2 && imgconv_test::targetBytes(target, 1, 1) < 3)
                    continue; // only colour targets demosaic
                // Both buffers start with the same filler, so bytes that neither call writes
                // compare equal.
                std::vector<uint8_t> single(bytes, 0xEE), parallel(bytes, 0xEE);
                qel::imgconv::usePortableKernels(true);
                QelCam_Img_SetMaxThreads(1);
                const uint8_t a = QelCam_Img_ConvertEx(format, src.data(), W, H, target, single.data(), msb, mode);
                qel::imgconv::usePortableKernels(false);
                QelCam_Img_SetMaxThreads(0);
                const uint8_t b = QelCam_Img_ConvertEx(format, src.data(), W, H, target, parallel.data(), msb, mode);
                // The two codes are compared with each other, not with 1, so a pair that both runs
                // refuse also passes if the buffers match.
                ASSERT_EQ(a, b) << std::hex << format << " -> " << target;
                ASSERT_TRUE(single == parallel)
                    << std::hex << format << " -> " << target << std::dec << " msb " << int(msb) << " mode " << mode;
            }
        }
    }
}

TEST_F(ThreadsAndKernels, OverlappingCallsEachGetTheirOwnResult)
{
    const uint32_t formats[] = {pfnc::BayerRG8, pfnc::YUV422_8, pfnc::BayerGB12, pfnc::RGB8};
    std::vector<std::vector<uint8_t>> sources, expected;
    // The reference results come from one thread, before any calls overlap.
    QelCam_Img_SetMaxThreads(1);
    for (uint32_t f : formats) {
        sources.push_back(randomSource(f, f + 1));
        expected.emplace_back(W * H * 3);
        ASSERT_EQ(1, QelCam_Img_ConvertEx(f, sources.back().data(), W, H, pfnc::BGR8, expected.back().data(), 0, 0));
    }
    QelCam_Img_SetMaxThreads(0);
    std::vector<std::thread> callers;
    // Each caller counts in its own slot, so no lock is needed; the slots are read after the
    // joins.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        // The loop variable t changes while the threads run, so it is copied; the rest is shared
        // by reference and outlives the joins.
        callers.emplace_back([&, t] {
            std::vector<uint8_t> dst(W * H * 3);
            for (int i = 0; i < 8; ++i) {
                // Callers start on different formats and step through them: caller 3 in round 2
                // takes index 5 % 4 = 1, YUV422_8.
                const uint32_t f = formats[(t + i) % 4];
                if (QelCam_Img_ConvertEx(f, sources[(t + i) % 4].data(), W, H, pfnc::BGR8, dst.data(), 0, 0) != 1 ||
                    dst != expected[(t + i) % 4])
                    ++failures[t];
            }
        });
    }
    for (auto& c : callers)
        c.join();
    EXPECT_EQ(std::vector<int>(4, 0), failures);
}

} // namespace
