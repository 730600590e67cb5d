// Camera open and close against the virtual reader: the refusals, what a read-only open leaves out, the values
// an open leaves behind, and the settings it writes back.
#include "ReaderSupport.h"

#include "gev/general_func.h"
#include "gev/gev_logger.h"
#include "gev/gev_settings.h"
#include "gev/gev_trace.h"
#include "gev/gvcp_packet.h"

#include "qelplatform/PrivateProfile.h"
#include "qeltest/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>

using namespace std::chrono_literals;
using namespace enginetest;

namespace {

// The fixture starts no reader: each test starts its own, as some need another configuration or a
// settings file in place before the open. All of them use camera number 1.
class OpenCloseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the namespace runner";
    }
    // Runs also after a refused open or a test that has closed the camera itself, so the status is
    // ignored.
    void TearDown() override { GEVClose(1); }
    // Hands back the status instead of asserting it, so the same helper serves the refusals and
    // the successful opens.
    GEV_STATUS open(const char* address, uint8_t mode = GEV_OPEN_CONTROL)
    {
        const GEVConnectParam c = loopbackConnect(address);
        return GEVInit(1, &c, nullptr, 0, mode);
    }
    bool wroteTo(vykreadersim::VirtualReader& reader, uint32_t address)
    {
        for (const auto& w : reader.writes()) {
            if (w.address == address)
                return true;
        }
        return false;
    }

    WorkDir m_dir;
};

TEST_F(OpenCloseTest, TheFirstOpenWritesTheCameraSettingsWithTheirDefaults)
{
    auto reader = startReader("127.0.0.2");
    ASSERT_EQ(open("127.0.0.2"), GEV_STATUS_SUCCESS);
    const std::map<std::string, int> expected{
        {"DriverShowLogLevel", 0},    {"DriverRevSPData", 0}, {"CorvidShowLogLevel", 0},   {"TriggerCMD", 268439592},
        {"DriverResendInterval", 20}, {"RegRetryCount", 3},   {"DriverImageTimeout", 1000}};
    // The fallback "missing" tells a key that was not written from one written with another value.
    for (const auto& [key, value] : expected)
        EXPECT_EQ(qelplatform::GetPrivateProfileString("Set", key.c_str(), "missing", GEV_DRIVER_SET_INI),
                  std::to_string(value))
            << key;

    // Setting the channel parameters clamps the image timeout to 100 ms, in the file too.
    GEVChannelParameter params{};
    // Read before anything is set, so these are the values the open left behind. The heartbeat
    // period is a third of the reader's 3000 ms timeout.
    ASSERT_EQ(GEVGetChannelParameter(1, &params), GEV_STATUS_SUCCESS);
    EXPECT_EQ(params.ImageTimeout, 1000u);
    EXPECT_EQ(params.AckTimeout, 200u);
    EXPECT_EQ(params.RegRetryCount, 3u);
    EXPECT_EQ(params.ReceivePollInterval, 200u);
    EXPECT_EQ(params.PacketResendCountMax, 255u);
    EXPECT_EQ(params.HeartbeatPeriod, 1000u);
    // The parameters go back unchanged, so the drop from 1000 to 100 comes from the set call
    // alone. The open itself accepts 1000.
    ASSERT_EQ(GEVSetChannelParameter(1, &params), GEV_STATUS_SUCCESS);
    ASSERT_EQ(GEVGetChannelParameter(1, &params), GEV_STATUS_SUCCESS);
    EXPECT_EQ(params.ImageTimeout, 100u);
    EXPECT_EQ(GEVReadDriverSetting("DriverImageTimeout", 0, false), 100);
}

TEST_F(OpenCloseTest, ValuesOtherThanTheDefaultAreNotWrittenBack)
{
    auto reader = startReader("127.0.0.2");
    // Has to exist before the open, which reads it. The key is in lower case on purpose: the 5
    // must still reach RegRetryCount, so key names match whatever their case.
    qeltest::writeFile(GEV_DRIVER_SET_INI, "[Set]\nregretrycount=5\nTriggerCMD=abc\n");
    ASSERT_EQ(open("127.0.0.2"), GEV_STATUS_SUCCESS);
    EXPECT_EQ(cancam_table[0].RegRetryCount.load(), 5);
    EXPECT_EQ(cancam_table[0].TriggerCMD, 0u) << "a value that is not a number reads as 0";
    const std::string file = qeltest::readFile(GEV_DRIVER_SET_INI);
    // Both lines must stand as they were written, the key's case and the unusable value included.
    // Only a key that was absent, such as DriverResendInterval, is added with its default.
    EXPECT_NE(file.find("regretrycount=5"), std::string::npos) << file;
    EXPECT_NE(file.find("TriggerCMD=abc"), std::string::npos) << file;
    EXPECT_NE(file.find("DriverResendInterval=20"), std::string::npos) << file;
}

TEST_F(OpenCloseTest, RefusalsLeaveTheNumberAsItWas)
{
    auto reader = startReader("127.0.0.2");
    // Outside the adapter's subnet.
    GEVConnectParam other = connectTo(ip("127.0.1.2"), ip("127.0.0.1"), ip("255.255.255.0"));
    EXPECT_EQ(GEVInit(1, &other, nullptr, 0, GEV_OPEN_CONTROL), GEV_STATUS_SUBNET_MISMATCH);
    EXPECT_FALSE(GEVIsOpen(1));

    // Already open: refused, and the open camera keeps working.
    ASSERT_EQ(open("127.0.0.2"), GEV_STATUS_SUCCESS);
    EXPECT_EQ(open("127.0.0.2"), GEV_STATUS_CAMERA_ALREADY_INIT);
    uint32_t ccp = 0;
    // Reads through the first open's connection: had the refused second open disturbed it, the
    // read would fail or the privilege would be gone.
    EXPECT_EQ(GEVReadRegister(1, GEV_REG_CCP, 1, &ccp), GEV_STATUS_SUCCESS);
    EXPECT_EQ(ccp, GEV_OPEN_CONTROL);
    // Without this close the next open would be refused as already initialised and would not get
    // as far as the other application's hold.
    ASSERT_EQ(GEVClose(1), GEV_STATUS_SUCCESS);

    // Held exclusively by another application: its CCP read is refused.
    reader->takeControl(1);
    EXPECT_EQ(open("127.0.0.2"), GEV_STATUS_ALREADY_OPEN);
    EXPECT_FALSE(GEVIsOpen(1));
    // A refused open must leave nothing behind: no heartbeat thread and no control socket, with -1
    // standing for none.
    EXPECT_FALSE(cancam_table[0].ThreadHeartbeat.joinable());
    EXPECT_EQ(cancam_table[0].ControlSocket, -1);
}

TEST_F(OpenCloseTest, AReadOnlyOpenTakesNoPrivilegeAndStartsNoHeartbeat)
{
    auto reader = startReader("127.0.0.2");
    ASSERT_EQ(open("127.0.0.2", GEV_OPEN_READONLY), GEV_STATUS_SUCCESS);
    EXPECT_FALSE(cancam_table[0].ThreadHeartbeat.joinable());
    EXPECT_EQ(reader->ccp(), 0u);
    // Registers can still be read without the privilege.
    uint32_t version = 0;
    EXPECT_EQ(GEVReadRegister(1, GEV_REG_VERSION, 1, &version), GEV_STATUS_SUCCESS);
    ASSERT_EQ(GEVClose(1), GEV_STATUS_SUCCESS);
    // Checked after the close, so it covers the open, the read and the close: none of them may
    // write to the camera.
    EXPECT_TRUE(reader->writes().empty());
}

TEST_F(OpenCloseTest, ThePayloadPerStreamPacketFollowsTheGigEVisionVersion)
{
    for (uint16_t major : {1, 2}) {
        vykreadersim::ReaderConfig config;
        // The two rounds are versions 1.2 and 2.0, and only the second uses extended ids.
        config.gevVersionMajor = major;
        config.gevVersionMinor = major == 1 ? 2 : 0;
        config.extendedIds = major >= 2;
        // The reader lives for one round, so the address is free again for the next one.
        auto reader = startReader("127.0.0.2", config);
        ASSERT_EQ(open("127.0.0.2"), GEV_STATUS_SUCCESS);
        EXPECT_EQ(cancam_table[0].GevVersionMajor, major);
        // The packet size of 1500 includes the headers: 20 bytes of IP, 8 of UDP and 8 of the
        // stream protocol leave 1464. With extended ids the stream header takes 20 bytes, which
        // leaves 1452.
        EXPECT_EQ(grab_table[0].PacketPayload, major == 1 ? 1464 : 1452) << "SCPS0 1500";
        // Needed inside the loop, as the second round opens the same number and would be refused
        // while it is still open.
        ASSERT_EQ(GEVClose(1), GEV_STATUS_SUCCESS);
    }
}

TEST_F(OpenCloseTest, TheLibraryLogGivesEachCameraAProducerLog)
{
    auto reader = startReader("127.0.0.2");
    // The log setting belongs to the library, not to one camera, so it is on only around the open.
    // The camera must keep the logger it was given after the setting is off again.
    GEVSetLibraryLog(10, true);
    ASSERT_EQ(open("127.0.0.2"), GEV_STATUS_SUCCESS);
    GEVSetLibraryLog(0, false);
    ASSERT_NE(cancam_table[0].Logger.load(), nullptr);
    // The name carries the camera's address with its dots turned into underscores.
    EXPECT_STREQ(cancam_table[0].LoggerName, "Corvid_127_0_0_2_log");
    const std::filesystem::path log = "SystemLog/DrvLog/CorvidLib/Corvid_127_0_0_2_log/Corvid_127_0_0_2_log.log";
    // Polled rather than read once, so a line that reaches the file after the open has returned is
    // still found.
    EXPECT_TRUE(qeltest::waitUntil(
        [&] { return qeltest::readFile(log).find("GEVInit->Enter End return status:0x0") != std::string::npos; }, 5s))
        << qeltest::readFile(log);
    // The camera log's keys were written back with their defaults.
    EXPECT_EQ(GEVReadDriverSetting("thread_pool_queue_size", 0, false), 8192);
    EXPECT_EQ(GEVReadDriverSetting("LogFileMaxCounts", 0, false), 20);
}

// The refusal of a camera outside the adapter's subnet names both addresses and the mask in the camera's log, in
// hexadecimal of their bytes as they are held (127.0.0.1 is 100007f).
TEST_F(OpenCloseTest, TheSubnetMismatchIsLoggedWithTheAddresses)
{
    auto reader = startReader("127.0.0.2");
    GEVConnectParam other = connectTo(ip("127.0.1.2"), ip("127.0.0.1"), ip("255.255.255.0"));
    GEVSetLibraryLog(10, true);
    EXPECT_EQ(GEVInit(1, &other, nullptr, 0, GEV_OPEN_CONTROL), GEV_STATUS_SUBNET_MISMATCH);
    GEVSetLibraryLog(0, false);
    // Named after the refused camera's address: the log must exist although the open fails.
    const std::filesystem::path log = "SystemLog/DrvLog/CorvidLib/Corvid_127_0_1_2_log/Corvid_127_0_1_2_log.log";
    EXPECT_TRUE(qeltest::waitUntil(
        [&] {
            return qeltest::readFile(log).find("subnet mismatch : pc = 100007f, camera = 201007f, mask = ffffff") !=
                   std::string::npos;
        },
        5s))
        << qeltest::readFile(log);
}

} // namespace
