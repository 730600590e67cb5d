// The engine against an independent GigE Vision camera: aravis's fake camera on 127.0.0.1, inside the private
// network namespace of the test runner.
#include "EngineTestSupport.h"

#include "gev/device_func.h"
#include "gev/general_func.h"
#include "gev/gvcp_packet.h"
#include "gev/heartbeat_func.h"

#include "qeltest/ChildProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using namespace enginetest;

namespace {

std::atomic<int> g_online{0};
std::atomic<int> g_offline{0};

void statusCallback(uint32_t, int online)
{
    (online ? g_online : g_offline)++;
}

class FakeCameraTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!qeltest::inPrivateNetns())
            return;
        s_dir = std::make_unique<WorkDir>();
        s_camera = std::make_unique<qeltest::ChildProcess>(
            std::vector<std::string>{"arv-fake-gv-camera-0.8", "-i", "127.0.0.1"});
        // The camera is ready once it answers a discovery.
        s_found = qeltest::waitUntil(
            [] {
                s_list = std::make_unique<GEVDiscoveryList>();
                return GEVDiscovery(s_list.get(), 0, 0, 0, 0) == GEV_STATUS_SUCCESS && s_list->count == 1;
            },
            20s, 10ms);
    }
    static void TearDownTestSuite()
    {
        s_camera.reset();
        s_dir.reset();
    }
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the namespace runner";
        ASSERT_TRUE(s_found) << s_camera->output();
        m_connect = connectTo(s_list->records[0]);
    }
    void TearDown() override
    {
        GEVClose(1);
        GEVClose(2);
        SetCameraStatusCallback(nullptr);
    }

    static inline std::unique_ptr<WorkDir> s_dir;
    static inline std::unique_ptr<qeltest::ChildProcess> s_camera;
    static inline std::unique_ptr<GEVDiscoveryList> s_list;
    static inline bool s_found = false;
    GEVConnectParam m_connect{};
};

TEST_F(FakeCameraTest, DiscoveryListsTheCameraWithItsIdentityAndAdapter)
{
    const GEVDiscoveryParam& r = s_list->records[0];
    EXPECT_EQ(r.IP, ip("127.0.0.1"));
    EXPECT_EQ(r.AdapterIP, ip("127.0.0.1"));
    EXPECT_EQ(r.AdapterMask, ip("255.0.0.0"));
    EXPECT_EQ(text(r.AdapterName, sizeof r.AdapterName), "lo");
    EXPECT_EQ(text(r.Manufacturer, sizeof r.Manufacturer), "Aravis");
    EXPECT_FALSE(text(r.SN, sizeof r.SN).empty());
    EXPECT_EQ(r.status, 0) << "nobody holds the camera";
}

TEST_F(FakeCameraTest, OpenReadsAndWritesRegistersAndMemoryThenCloses)
{
    ASSERT_EQ(GEVInit(1, &m_connect, nullptr, 0, GEV_OPEN_CONTROL), GEV_STATUS_SUCCESS);
    uint8_t connectStatus = 9;
    uint8_t streamState = 9;
    ASSERT_EQ(GEVGetConnectStatus(1, &connectStatus, &streamState), GEV_STATUS_SUCCESS);
    EXPECT_EQ(connectStatus, CONNECTION_STATUS_OK);
    EXPECT_EQ(streamState, 0);

    uint32_t ccp = 0;
    ASSERT_EQ(GEVReadRegister(1, GEV_REG_CCP, 1, &ccp), GEV_STATUS_SUCCESS);
    EXPECT_EQ(ccp & 3, GEV_OPEN_CONTROL);

    // A plain read-write bootstrap register.
    uint32_t timeout = 0;
    ASSERT_EQ(GEVSetHeartbeatRate(1, 5000), GEV_STATUS_SUCCESS);
    ASSERT_EQ(GEVGetHeartbeatRate(1, &timeout), GEV_STATUS_SUCCESS);
    EXPECT_EQ(timeout, 5000u);

    // The first URL register: text in device memory, read in one 512-byte piece.
    char url[512] = {};
    ASSERT_EQ(GEVReadMemory(1, 0x0200, sizeof url, url), GEV_STATUS_SUCCESS);
    EXPECT_EQ(std::string(url, 6), "Local:");

    // 1000 bytes go out in two pieces and read back the same.
    std::vector<uint8_t> pattern(1000);
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = static_cast<uint8_t>(i * 7 + 3);
    // The fake camera handles WRITEMEM but does not announce it: refused until its capability register says so
    // (the fake camera keeps whatever is written there).
    uint32_t capability = 0;
    ASSERT_EQ(GEVReadRegister(1, GEV_REG_GVCP_SUPPORTED_COMMANDS, 1, &capability), GEV_STATUS_SUCCESS);
    capability &= ~GVCP_CAP_WRITEMEM;
    ASSERT_EQ(GEVWriteRegister(1, GEV_REG_GVCP_SUPPORTED_COMMANDS, 1, &capability), GEV_STATUS_SUCCESS);
    EXPECT_EQ(GEVWriteMemory(1, 0x9000, static_cast<uint32_t>(pattern.size()), pattern.data()),
              GEV_STATUS_NOT_SUPPORTED);
    capability |= GVCP_CAP_WRITEMEM;
    ASSERT_EQ(GEVWriteRegister(1, GEV_REG_GVCP_SUPPORTED_COMMANDS, 1, &capability), GEV_STATUS_SUCCESS);
    ASSERT_EQ(GEVWriteMemory(1, 0x9000, static_cast<uint32_t>(pattern.size()), pattern.data()), GEV_STATUS_SUCCESS);
    std::vector<uint8_t> back(pattern.size());
    ASSERT_EQ(GEVReadMemory(1, 0x9000, static_cast<uint32_t>(back.size()), back.data()), GEV_STATUS_SUCCESS);
    EXPECT_EQ(back, pattern);

    ASSERT_EQ(GEVClose(1), GEV_STATUS_SUCCESS);
    EXPECT_EQ(GEVReadRegister(1, GEV_REG_CCP, 1, &ccp), GEV_STATUS_CAMERA_NOT_INIT);
    // The privilege went back: a new open gets it at once.
    ASSERT_EQ(GEVInit(1, &m_connect, nullptr, 0, GEV_OPEN_CONTROL), GEV_STATUS_SUCCESS);
}

TEST_F(FakeCameraTest, HeartbeatKeepsControlAndASecondOpenerIsRefused)
{
    g_online = 0;
    g_offline = 0;
    SetCameraStatusCallback(statusCallback);
    ASSERT_EQ(GEVInit(1, &m_connect, nullptr, 0, GEV_OPEN_CONTROL), GEV_STATUS_SUCCESS);
    // A short heartbeat timeout: without the heartbeat the camera would free the privilege within 600 ms.
    ASSERT_EQ(GEVSetHeartbeatRate(1, 600), GEV_STATUS_SUCCESS);
    ASSERT_TRUE(qeltest::waitUntil([] { return g_online >= 8; }, 10s)) << g_online;
    EXPECT_EQ(g_offline, 0);

    uint8_t status = 9;
    GEVCheckDeviceStatus(m_connect.AdapterIP, m_connect.AdapterMask, m_connect.IP_CANCam, &status, 200, 0);
    EXPECT_EQ(status, 3) << "another application holds control";

    const GEV_STATUS second = GEVInit(2, &m_connect, nullptr, 0, GEV_OPEN_CONTROL);
    EXPECT_NE(second, GEV_STATUS_SUCCESS) << "the camera does not answer a CCP write of another application";
    EXPECT_FALSE(GEVIsOpen(2));

    uint8_t connectStatus = 9;
    ASSERT_EQ(GEVGetConnectStatus(1, &connectStatus, nullptr), GEV_STATUS_SUCCESS);
    EXPECT_EQ(connectStatus, CONNECTION_STATUS_OK);
    uint32_t ccp = 0;
    ASSERT_EQ(GEVReadRegister(1, GEV_REG_CCP, 1, &ccp), GEV_STATUS_SUCCESS);
    EXPECT_EQ(ccp & 3, GEV_OPEN_CONTROL);
    EXPECT_EQ(g_offline, 0);
}

// The camera frees the privilege when no command came within its heartbeat timeout and answers the next CCP read
// with 0. A timeout written as a plain register (as a GenICam node map writes it) takes the heartbeat along.
TEST_F(FakeCameraTest, AHeartbeatTimeoutWrittenAsARegisterIsKept)
{
    g_online = 0;
    g_offline = 0;
    SetCameraStatusCallback(statusCallback);
    ASSERT_EQ(GEVInit(1, &m_connect, nullptr, 0, GEV_OPEN_CONTROL), GEV_STATUS_SUCCESS);
    // From a period of a second (the camera keeps what an earlier test wrote) ...
    ASSERT_EQ(GEVSetHeartbeatRate(1, 3000), GEV_STATUS_SUCCESS);
    ASSERT_EQ(cancam_table[0].HeartbeatPeriod.load(), 1000u);
    // ... to a timeout of half a second.
    const uint32_t timeout = 500;
    ASSERT_EQ(GEVWriteRegister(1, GEV_REG_HEARTBEAT_TIMEOUT, 1, &timeout), GEV_STATUS_SUCCESS);
    // Thirty answered reads at a third of 500 ms span ten timeouts, unless the camera is lost first.
    const int online = g_online;
    ASSERT_TRUE(qeltest::waitUntil([&] { return g_offline > 0 || g_online >= online + 30; }, 60s));
    EXPECT_EQ(g_offline, 0);
    uint8_t connectStatus = 9;
    ASSERT_EQ(GEVGetConnectStatus(1, &connectStatus, nullptr), GEV_STATUS_SUCCESS);
    EXPECT_EQ(connectStatus, CONNECTION_STATUS_OK);
    uint32_t ccp = 0;
    ASSERT_EQ(GEVReadRegister(1, GEV_REG_CCP, 1, &ccp), GEV_STATUS_SUCCESS);
    EXPECT_EQ(ccp & 3, GEV_OPEN_CONTROL);
}

// The fake camera keeps whatever timeout is written, 0xFFFFFFFF among them: the heartbeat's period stays a third
// of the timeout taken no longer than 600000 ms. (Timeouts too short are the virtual reader's tests: this camera
// frees the privilege of a host silent for longer, and so loses the host before it can be asked again.)
TEST_F(FakeCameraTest, AHeartbeatTimeoutTheCameraHoldsOutOfRangeGivesASanePeriod)
{
    ASSERT_EQ(GEVInit(1, &m_connect, nullptr, 0, GEV_OPEN_CONTROL), GEV_STATUS_SUCCESS);
    const struct {
        uint32_t written;
        uint32_t period;
    } cases[] = {{0xFFFFFFFF, 200000}, {600001, 200000}, {3000, 1000}};
    for (const auto& c : cases) {
        uint32_t value = c.written;
        ASSERT_EQ(GEVWriteRegister(1, GEV_REG_HEARTBEAT_TIMEOUT, 1, &value), GEV_STATUS_SUCCESS) << c.written;
        uint32_t held = 1;
        ASSERT_EQ(GEVReadRegister(1, GEV_REG_HEARTBEAT_TIMEOUT, 1, &held), GEV_STATUS_SUCCESS);
        EXPECT_EQ(held, c.written);
        EXPECT_EQ(cancam_table[0].HeartbeatPeriod.load(), c.period) << c.written;
    }
}

} // namespace
