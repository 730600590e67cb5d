// The image ring without a camera: how a delivered frame is copied out, and how the ring is built.
#include "GvspTestSupport.h"

#include "../EngineTestSupport.h"

#include "gev/gev_logger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <numeric>
#include <sstream>
#include <string>

using namespace gvsptest;

namespace {

struct CopyCase {
    const char* name;
    uint32_t sizeX;
    uint32_t sizeY;
    uint32_t trailerSizeY;
    uint16_t paddingX;
    uint32_t pixelFormat;
    uint32_t expectedSizeY;
    // The expected output, built from the source bytes 0, 1, 2, ... of the payload.
    std::vector<uint8_t> (*expected)(uint32_t payload);
};

constexpr uint32_t kPayload = 64;

std::vector<uint8_t> sequence(uint32_t n)
{
    std::vector<uint8_t> v(n);
    std::iota(v.begin(), v.end(), uint8_t{0});
    return v;
}

const CopyCase kCopyCases[] = {
    {"WholePayloadWhenTheTrailerAgrees", 8, 8, 8, 0, kMono8, 8, [](uint32_t n) { return sequence(n); }},
    {"TrailerHeightCutsAndZeroFills", 8, 8, 3, 0, kMono8, 3,
     [](uint32_t n) {
         std::vector<uint8_t> v = sequence(n);
         std::fill(v.begin() + 24, v.end(), 0);
         return v;
     }},
    {"PaddingIsRemoved", 6, 8, 8, 2, kMono8, 8,
     [](uint32_t n) {
         // Lines of 6 pixels in a stride of 8: 8 lines fit exactly.
         std::vector<uint8_t> v(n, 0xAB);
         for (uint32_t row = 0; row < 8; ++row)
             for (uint32_t x = 0; x < 6; ++x)
                 v[row * 6 + x] = static_cast<uint8_t>(row * 8 + x);
         return v;
     }},
    {"PaddingClaimingMoreLinesThanThePayloadHoldsStopsAtItsEnd", 6, 100, 100, 10, kMono8, 100,
     [](uint32_t n) {
         // Stride 16: four whole lines lie inside the 64-byte payload, the fifth would read beyond it.
         std::vector<uint8_t> v(n, 0xAB);
         for (uint32_t row = 0; row < 4; ++row)
             for (uint32_t x = 0; x < 6; ++x)
                 v[row * 6 + x] = static_cast<uint8_t>(row * 16 + x);
         return v;
     }},
    {"NonImageCopiesItsDataSizeOnly", 0xFFFFFFFFu, 10, 10, 0, 0, 10,
     [](uint32_t n) {
         std::vector<uint8_t> v(n, 0xAB);
         for (uint32_t i = 0; i < 10; ++i)
             v[i] = static_cast<uint8_t>(i);
         return v;
     }},
    {"NonImageDataSizeBeyondThePayloadIsCapped", 0xFFFFFFFFu, 100000, 100000, 0, 0, 100000,
     [](uint32_t n) { return sequence(n); }},
    {"HugeGeometryNeverWritesBeyondThePayload", 0x10000, 0x10000, 2, 0, 0x02100000 /* 16 bit */, 2,
     [](uint32_t n) { return sequence(n); }},
};

// What the getter's log says of each copy, with bit 0x01 of the camera's debug mask set (the others: nothing).
const std::map<std::string, std::vector<std::string>> kCopyLines = {
    {"WholePayloadWhenTheTrailerAgrees", {"get_image->Copied: 64 bytes, no adjustment needed"}},
    {"TrailerHeightCutsAndZeroFills",
     {"get_image->header/trailer (3) size mismatch. Adjusted size to 24",
      "get_image->Copied: 24 bytes, now image header"}},
    {"PaddingClaimingMoreLinesThanThePayloadHoldsStopsAtItsEnd", {"get_image->Wrong value of Padding X: 10"}},
    {"HugeGeometryNeverWritesBeyondThePayload",
     {"get_image->header/trailer (2) size mismatch. Adjusted size to 262144",
      "get_image->planned size was beyond buffer size 64", "get_image->Copied: 64 bytes, now image header"}},
};

class FrameCopy : public ::testing::TestWithParam<CopyCase> {};

TEST_P(FrameCopy, CopiesWhatTheFrameHoldsAndStaysInsideThePayload)
{
    const CopyCase& c = GetParam();
    std::vector<uint8_t> source = sequence(kPayload);
    image_buffer e;
    e.data = source.data();
    e.info.SizeX = c.sizeX;
    e.info.SizeY = c.sizeY;
    e.info.PaddingX = c.paddingX;
    e.info.PixelFormat = c.pixelFormat;
    e.TrailerSizeY = c.trailerSizeY;
    // The output buffer is larger than the payload so that a write beyond it would show.
    std::vector<uint8_t> out(kPayload + 16, 0xAB);
    enginetest::WorkDir dir;
    LoggerWrapper* log = CreateAsyncLogger(c.name, "logs", 1 << 20, 2, 0, 8192, 1, true, false, "");
    ASSERT_NE(log, nullptr);
    SetLoggerLevel(log, GEV_LOG_TRACE);
    SetLoggerFlushLevel(log, GEV_LOG_TRACE);
    EXPECT_EQ(GvspCopyFrame(e, kPayload, out.data(), 0x01, log), kPayload);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + kPayload), c.expected(kPayload));
    EXPECT_EQ(std::vector<uint8_t>(out.begin() + kPayload, out.end()), std::vector<uint8_t>(16, 0xAB));
    EXPECT_EQ(e.info.SizeY, c.expectedSizeY);
    // The log's lines, each behind its time, thread and level.
    std::vector<std::string> said;
    std::istringstream lines(qeltest::readFile(std::filesystem::path("logs") / (std::string(c.name) + ".log")));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find("get_image->");
        if (at != std::string::npos)
            said.push_back(line.substr(at));
    }
    const auto expected = kCopyLines.find(c.name);
    EXPECT_EQ(said, expected == kCopyLines.end() ? std::vector<std::string>{} : expected->second);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameCopy, ::testing::ValuesIn(kCopyCases),
                         [](const ::testing::TestParamInfo<CopyCase>& info) { return info.param.name; });

TEST(ImageRingBuild, AnnouncedBuffersLimitTheRing)
{
    grab_parameter grab;
    GvspInitStreamRecord(grab, 4000, 1000, 0, 0, 0, false, false);
    std::vector<std::vector<uint8_t>> buffers(3, std::vector<uint8_t>(4000));
    for (auto& b : buffers)
        grab.AnnouncedBuffers.push_back(reinterpret_cast<uintptr_t>(b.data()));
    grab.RingSlotCount = 4; // more slots than buffers: slot 3 would write to nowhere
    EXPECT_FALSE(InitImageBuffer(grab));
    EXPECT_EQ(grab.RingReady, 0);

    grab.RingSlotCount = 3;
    ASSERT_TRUE(InitImageBuffer(grab));
    EXPECT_EQ(ImageListCount(grab.FreeList), 3u);
    for (uint16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(grab.Slots[i].data, buffers[i].data());
        EXPECT_EQ(grab.Slots[i].SlotIndex, i);
    }
    FreeImageBuffer(grab);

    grab.RingSlotCount = 0;
    EXPECT_FALSE(InitImageBuffer(grab));
}

} // namespace
