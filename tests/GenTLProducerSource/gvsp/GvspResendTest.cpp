// Packet resend without sockets: the request command, which packets are asked for and when, on a clock the test
// drives.
#include "GvspTestSupport.h"

#include "../EngineTestSupport.h"

#include "gev/gev_logger.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <numeric>
#include <thread>

using namespace gvsptest;

namespace {

constexpr uint32_t kPacket = 1000;
constexpr uint32_t N = 8;
constexpr uint32_t kPayload = N * kPacket; // a 100 x 80 Mono8 image

Packet L(const GvspBuilder& b, uint64_t block)
{
    return b.leader(block, GVSP_PAYLOAD_IMAGE, 100, 80);
}
Packet D(const GvspBuilder& b, uint64_t block, uint32_t id)
{
    return b.data(block, id, kPayload);
}

size_t countOf(const RecordingSink& sink, const RecordedRequest& r)
{
    return static_cast<size_t>(std::count(sink.requests.begin(), sink.requests.end(), r));
}

struct CommandCase {
    bool extended;
    uint64_t block;
    std::vector<uint8_t> bytes;
};

TEST(PacketResendCommand, StandardAndExtendedLayouts)
{
    const CommandCase cases[] = {
        {false, 0x12345, {0x42, 0x00, 0x00, 0x40, 0x00, 0x0C, 0x00, 0x07, 0x00, 0x00,
                          0x23, 0x45, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x09}},
        {true, 0x0102030405060708ull, {0x42, 0x10, 0x00, 0x40, 0x00, 0x14, 0x00, 0x07, 0x00, 0x00,
                                       0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x09,
                                       0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}},
    };
    for (const CommandCase& c : cases) {
        uint8_t out[64] = {};
        const size_t n = BuildPacketResendCmd(out, sizeof out, 7, c.block, 3, 9, c.extended);
        EXPECT_EQ(std::vector<uint8_t>(out, out + n), c.bytes) << (c.extended ? "extended" : "standard");
        EXPECT_EQ(BuildPacketResendCmd(out, c.bytes.size() - 1, 7, c.block, 3, 9, c.extended), 0u);
    }
}

TEST(PacketResendCommand, RequestIdsSkipZeroWhenTheyWrap)
{
    uint16_t counter = 0;
    EXPECT_EQ(NextResendRequestId(counter), 1);
    counter = 65534;
    EXPECT_EQ(NextResendRequestId(counter), 65535);
    EXPECT_EQ(NextResendRequestId(counter), 1);
    EXPECT_EQ(NextResendRequestId(counter), 2);
}

class PeriodicResend : public ::testing::Test {
protected:
    PeriodicResend() : h(kPayload, kPacket) { h.grab.ResendInterval = 20; }
    // Runs the periodic check every millisecond over [from, to) and returns the times a request was made.
    std::vector<int64_t> checkEachMs(int64_t from, int64_t to)
    {
        std::vector<int64_t> times;
        for (int64_t t = from; t < to; ++t) {
            const size_t before = h.sink.requests.size();
            GEVCheckResendAll(h.grab, true, t);
            if (h.sink.requests.size() != before)
                times.push_back(t);
        }
        return times;
    }
    AssemblyHarness h;
    GvspBuilder b{false, kPacket};
};

// A gap closed by later packets is asked for again once per interval while it stays open, and not after 5 s.
TEST_F(PeriodicResend, GapIsAskedForOncePerIntervalAndGivenUpAfterFiveSeconds)
{
    h.feed({L(b, 1), D(b, 1, 1), D(b, 1, 3), D(b, 1, 4)}, 1000);
    ASSERT_EQ(countOf(h.sink, {1, 2, 2, false}), 1u); // at once, while the data arrive
    const std::vector<int64_t> times = checkEachMs(1001, 8000);
    ASSERT_FALSE(times.empty());
    EXPECT_EQ(times.front(), 1020);
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_GE(times[i] - times[i - 1], 20);
    EXPECT_LT(times.back(), 6000);
    EXPECT_GE(times.back(), 5980);
    EXPECT_EQ(countOf(h.sink, {1, 2, 2, false}), times.size() + 1);
}

// The tail of a frame is asked for after 20 ms without arrivals, then again every 20 ms.
TEST_F(PeriodicResend, TailIsAskedForAfterTwentyMillisecondsOfSilence)
{
    h.feed({L(b, 1), D(b, 1, 1), D(b, 1, 2)}, 1000);
    EXPECT_TRUE(h.sink.requests.empty());
    const std::vector<int64_t> times = checkEachMs(1001, 1061);
    EXPECT_EQ(times, (std::vector<int64_t>{1020, 1040, 1060}));
    EXPECT_EQ(h.sink.requests.front(), (RecordedRequest{1, 3, N, false}));
}

// Data of a block whose leader was lost: the leader and the first packets are asked for at once, and again.
TEST_F(PeriodicResend, LostLeaderIsAskedForAgain)
{
    h.feed(D(b, 1, 3), 1000);
    EXPECT_EQ(countOf(h.sink, {1, 0, 0, false}), 1u);
    EXPECT_EQ(countOf(h.sink, {1, 1, 2, false}), 1u);
    checkEachMs(1001, 1041);
    EXPECT_EQ(countOf(h.sink, {1, 0, 0, false}), 3u);
}

// The gap rules that run while data and trailer arrive ask for at most N + 2 packets of a frame.
TEST_F(PeriodicResend, BudgetLimitsRequestsWhileDataArrive)
{
    h.feed({L(b, 1), D(b, 1, N), b.trailer(1, N + 1, GVSP_PAYLOAD_IMAGE, 80)}, 1000);
    const uint32_t asked =
        std::accumulate(h.sink.requests.begin(), h.sink.requests.end(), 0u,
                        [](uint32_t sum, const RecordedRequest& r) { return sum + (r.last - r.first + 1); });
    EXPECT_GT(asked, 0u);
    EXPECT_LE(asked, N + 2);
}

// A request that could not be sent marks nothing: the packets stay "missing" and count as not asked for.
TEST_F(PeriodicResend, FailedRequestLeavesTheFrameUnmarked)
{
    h.sink.failing = true;
    h.feed({L(b, 1), D(b, 1, 1), D(b, 1, 4)}, 1000);
    ASSERT_FALSE(h.sink.requests.empty());
    image_buffer* frame = h.grab.CurrentFrame;
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->ResendRequested, 0u);
    EXPECT_EQ(frame->BudgetUsed, 0u);
    EXPECT_EQ(frame->PacketStates[2], PACKET_MISSING);
    EXPECT_EQ(frame->NextExpected, 5u);
}

// Scan type 1 with exposure and packet delay above the interval: the resend-check thread ends at once. Either
// way its start says in the camera's log what it works with.
TEST(ResendCheckThread, EndsAtOnceWhenTheFrameTakesLongerThanTheInterval)
{
    enginetest::WorkDir dir;
    cancam_param& cam = cancam_table[GEV_MAX_CAMERAS - 1];
    cam.CameraNumber = GEV_MAX_CAMERAS;
    cam.ScanType = 1;
    cam.ExposureTime = 30000;
    cam.SCPD = 10000;
    cam.KillGrab = 0;
    LoggerWrapper* log = CreateAsyncLogger("resendcheck", "logs", 1 << 20, 2, 0, 8192, 1, true, false, "");
    ASSERT_NE(log, nullptr);
    SetLoggerLevel(log, GEV_LOG_TRACE);
    SetLoggerFlushLevel(log, GEV_LOG_TRACE);
    cam.Logger = log;
    auto done = std::async(std::launch::async, [&] { CheckDataThreadApp(&cam); });
    const bool ended = done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    cam.KillGrab = 1;
    {
        grab_parameter& grab = grab_table[GEV_MAX_CAMERAS - 1];
        std::lock_guard<std::mutex> lock(grab.StopLock);
    }
    grab_table[GEV_MAX_CAMERAS - 1].StopWake.notify_all();
    done.wait();
    cam.Logger = nullptr;
    EXPECT_TRUE(ended);
    cam.ScanType = 0;
    const std::string said = qeltest::readFile("logs/resendcheck.log");
    EXPECT_NE(said.find("CheckDataThreadApp->CheckDataThreadApp->Appver cam_nr :  50, AppverResendInterval :  0 "
                        "FrameTransTime :  40000 ScanType :  1"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("CheckDataThreadApp->Appver cam_nr:50, AppverResendInterval:0, stop reresend and return"),
              std::string::npos)
        << said;
}

} // namespace
