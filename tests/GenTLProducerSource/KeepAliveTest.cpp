// The small datagrams that keep a host firewall open towards the camera: "dmmy" to its message channel source
// port, sent by the open and by the message thread, and 78 56 34 12 to its stream channel source port, sent by
// the heartbeat.
#include "EngineTestSupport.h"
#include "ScriptedCamera.h"

#include "gev/general_func.h"
#include "gev/gev_socket.h"
#include "gev/gvcp_packet.h"
#include "gev/heartbeat_func.h"

#include "qelplatform/SocketUtil.h"
#include "qeltest/ChildProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace enginetest;

namespace {

// A port on the camera's address that records what arrives.
class SourcePort {
public:
    SourcePort() : m_fd(GEVOpenSocket(ip("127.0.0.1"), 0, 0, 0, 0)) {}
    ~SourcePort() { GEVCloseSocket(m_fd); }
    uint16_t port() const { return GEVSocketPort(m_fd); }
    // The next datagram within the timeout, or an empty one.
    Bytes next(int timeoutMs)
    {
        if (qelplatform::waitReadable(m_fd, timeoutMs) <= 0)
            return {};
        uint8_t buffer[64];
        uint32_t from = 0;
        uint16_t fromPort = 0;
        const long n = GEVRecvFrom(m_fd, buffer, sizeof buffer, from, fromPort);
        return n > 0 ? Bytes(buffer, buffer + n) : Bytes{};
    }

private:
    int m_fd;
};

class KeepAliveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the namespace runner";
        m_camera = std::make_unique<ScriptedCamera>();
    }
    void TearDown() override { GEVClose(1); }

    WorkDir m_dir;
    std::unique_ptr<ScriptedCamera> m_camera;
};

TEST_F(KeepAliveTest, TheMessageSourcePortGetsDmmyAtOpenAndFromTheMessageThread)
{
    SourcePort source;
    m_camera->setReg(GEV_REG_NUMBER_OF_MESSAGE_CHANNELS, 1);
    m_camera->setReg(GEV_REG_GVCP_SUPPORTED_COMMANDS, GVCP_CAP_WRITEMEM | GVCP_CAP_EVENT | GVCP_CAP_EVENTDATA);
    m_camera->setReg(GEV_REG_MESSAGE_CHANNEL_CAPABILITY, GEV_MCC_MCSP_SUPPORTED);
    m_camera->setReg(GEV_REG_MCSP, source.port());
    const GEVConnectParam c = connectTo(ip("127.0.0.1"), ip("127.0.0.1"), ip("255.0.0.0"));
    ASSERT_EQ(GEVInit(1, &c, nullptr, 0, GEV_OPEN_CONTROL), GEV_STATUS_SUCCESS);
    EXPECT_EQ(cancam_table[0].MessageSourcePort.load(), source.port());
    EXPECT_NE(m_camera->reg(GEV_REG_MCP), 0u);
    EXPECT_EQ(source.next(3000), (Bytes{'d', 'm', 'm', 'y'})) << "sent by the open";
    EXPECT_EQ(source.next(3000), (Bytes{'d', 'm', 'm', 'y'})) << "sent by the message thread's first round";
    EXPECT_TRUE(source.next(300).empty()) << "the next one is due after 30 s";

    ASSERT_EQ(GEVClose(1), GEV_STATUS_SUCCESS);
    EXPECT_EQ(m_camera->reg(GEV_REG_MCP), 0u) << "the close shuts the camera's message channel";
    EXPECT_EQ(m_camera->reg(GEV_REG_CCP), 0u);
}

TEST_F(KeepAliveTest, TheHeartbeatKeepsTheStreamSourcePortOpen)
{
    SourcePort source;
    const GEVConnectParam c = connectTo(ip("127.0.0.1"), ip("127.0.0.1"), ip("255.0.0.0"));
    ASSERT_EQ(GEVInit(1, &c, nullptr, 0, GEV_OPEN_CONTROL), GEV_STATUS_SUCCESS);
    cancam_param& cam = cancam_table[0];
    {
        // What opening the stream channel leaves behind: a stream socket and the camera's source port.
        std::lock_guard<std::mutex> lock(cam.StreamSocketLock);
        cam.StreamSocket = GEVOpenSocket(ip("127.0.0.1"), 0, 0, 0, 0);
    }
    cam.DeviceStreamSourcePort = source.port();
    GEVWakeHeartbeat(cam);
    EXPECT_EQ(source.next(3000), (Bytes{0x78, 0x56, 0x34, 0x12}));
    GEVWakeHeartbeat(cam);
    EXPECT_TRUE(source.next(300).empty()) << "once per 30 s";
}

} // namespace
