// The stream side against an independent GigE Vision camera: aravis's fake camera on 127.0.0.1, inside the test
// runner's private network namespace, set up through its own GenICam description; received through the engine's
// own socket and through the filter-driver path served by the packet ring driver.
#include "../EngineTestSupport.h"
#include "EngineFeatures.h"

#include "gev/device_func.h"
#include "gev/filter_func.h"
#include "gev/general_func.h"
#include "gev/gvcp_packet.h"
#include "gev/image_ring.h"
#include "gev/packet_resend.h"
#include "gev/video_func.h"

#include "qeltest/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace std::chrono_literals;
using namespace enginetest;

namespace {

// Runs one acquisition from discovery to channel close, once per receive path, and passes only if
// 20 consecutive frames arrive whole. The fake camera runs as a child process; the engine
// discovers it, opens it as camera 1 and, for the ring variant, starts the filter driver path
// before the stream channel is opened. EngineFeatures then sets the image format over that same
// open camera, so it must be created after GEVInit and be gone before GEVClose.
class FakeCameraStream : public ::testing::TestWithParam<bool> {};

TEST_P(FakeCameraStream, FramesStreamAndComplete)
{
    const bool ring = GetParam();
    if (!qeltest::inPrivateNetns())
        GTEST_SKIP() << "needs the namespace runner";
    WorkDir dir;
    qeltest::ChildProcess camera({"arv-fake-gv-camera-0.8", "-i", "127.0.0.1"});
    auto list = std::make_unique<GEVDiscoveryList>();
    ASSERT_TRUE(qeltest::waitUntil(
        [&] { return GEVDiscovery(list.get(), 0, 0, 0, 0) == GEV_STATUS_SUCCESS && list->count == 1; }, 20s, 10ms))
        << camera.output();
    const GEVConnectParam connect = connectTo(list->records[0]);
    ASSERT_EQ(GEVInit(1, &connect, nullptr, 0, GEV_OPEN_EXCLUSIVE), GEV_STATUS_SUCCESS);
    // Closes the camera on every way out, including an early return from a failed ASSERT. Being
    // declared after the child process, it is destroyed first, so the camera is still running when
    // GEVClose is called.
    struct Closer {
        ~Closer() { GEVClose(1); }
    } closer;
    if (ring) {
        ASSERT_EQ(GEVInitFilterDriver(1), GEV_STATUS_SUCCESS);
    }
    {
        EngineFeatures features(1);
        features.setInt("Width", 640);
        features.setInt("Height", 480);
        features.setEnum("PixelFormat", "Mono8");
        if (features.has("AcquisitionFrameRate"))
            features.setFloat("AcquisitionFrameRate", 50.0);
        const uint32_t packetSize = 1400;
        ASSERT_EQ(GEVWriteRegister(1, GEV_REG_SCPS0, 1, &packetSize), GEV_STATUS_SUCCESS);
        ASSERT_EQ(GEVOpenStreamChannel(1, 0, 0, 0), GEV_STATUS_SUCCESS);
        const int64_t payload = features.getInt("PayloadSize");
        // Mono8 takes one byte per pixel, so 640 * 480 = 307200 bytes; the same number sizes the
        // receive buffer below.
        ASSERT_EQ(payload, 640 * 480);
        ASSERT_EQ(AcquisitionStart(1, 0, static_cast<int32_t>(payload), 0, 0, 0), GEV_STATUS_SUCCESS);
        // This camera offers no PACKETRESEND: the switch is refused, and the stream keeps what the start set.
        EXPECT_EQ(GEVSetPacketResend(1, 0), GEV_STATUS_NOT_SUPPORTED);
        EXPECT_EQ(grab_table[0].ResendEnabled, 1);
        // The engine's receiving side is started first and the camera second, so that the first
        // frame finds a listener.
        features.execute("AcquisitionStart");

        std::vector<uint8_t> image(payload);
        uint64_t lastBlock = 0;
        int complete = 0;
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (complete < 20 && std::chrono::steady_clock::now() < deadline) {
            image_info info{};
            const GEV_STATUS status = GEVGetImageBuffer(1, &info, image.data());
            // A time-out only means that no frame is ready yet; the 30 s deadline bounds the
            // retries.
            if (status == GEV_STATUS_TIMEOUT)
                continue;
            ASSERT_EQ(status, GEV_STATUS_SUCCESS) << "block " << info.BlockId << " missing " << info.MissingPackets;
            EXPECT_EQ(info.SizeX, 640u);
            EXPECT_EQ(info.SizeY, 480u);
            EXPECT_EQ(info.PixelFormat, 0x01080001u);
            // The first block id is taken as it comes; from then on each must be exactly one
            // higher, so a skipped frame fails here.
            if (lastBlock != 0) {
                EXPECT_EQ(info.BlockId, lastBlock + 1);
            }
            lastBlock = info.BlockId;
            ++complete;
        }
        EXPECT_EQ(complete, 20);
        features.execute("AcquisitionStop");
        EXPECT_EQ(GEVAcquisitionStop(1), GEV_STATUS_SUCCESS);
        // Starts at 1 so that the zero expected below proves the call wrote it.
        uint32_t lostFrames = 1;
        ASSERT_EQ(GEVGetStreamStatistics(1, nullptr, &lostFrames, nullptr), GEV_STATUS_SUCCESS);
        EXPECT_EQ(lostFrames, 0u);
        EXPECT_EQ(GEVCloseStreamChannel(1), GEV_STATUS_SUCCESS);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, FakeCameraStream, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Ring" : "Socket"; });

} // namespace
