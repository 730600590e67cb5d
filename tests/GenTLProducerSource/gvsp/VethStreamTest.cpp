// A stream over a real link: the virtual reader program runs in a network namespace of its own behind one end of
// a veth pair, the engine receives on the other end, through its own socket or through the packet ring driver
// bound to that adapter. The link's MTU differs from loopback's, and packets are lost on the way: by a queueing
// discipline (netem) where the kernel offers one, else by the reader itself.
#include "../EngineTestSupport.h"

#include "gev/filter_func.h"
#include "gev/general_func.h"
#include "gev/gvcp_packet.h"
#include "gev/image_ring.h"
#include "gev/video_func.h"

#include "qeltest/ChildProcess.h"
#include "vykreadersim/VirtualReader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using namespace enginetest;

namespace {

constexpr uint8_t kCamera = 5;
constexpr const char* kPeer = "gvspcam";
constexpr const char* kReaderIp = "10.77.1.1";
constexpr const char* kHostIp = "10.77.1.2";

bool run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

struct VethCase {
    const char* name;
    bool ring;
    uint32_t mtu;
    uint32_t packetSize; // SCPS0, with do-not-fragment
    bool netemLoss;
};

const VethCase kCases[] = {
    {"SocketStandardMtu", false, 1500, 1500, false}, {"RingStandardMtu", true, 1500, 1500, false},
    {"SocketJumboMtu", false, 9000, 8000, false},    {"RingJumboMtu", true, 9000, 8000, false},
    {"SocketLossyLink", false, 4000, 4000, true},    {"RingLossyLink", true, 4000, 4000, true},
};

class VethStream : public ::testing::TestWithParam<VethCase> {
protected:
    static void SetUpTestSuite()
    {
        if (!qeltest::inPrivateNetns())
            return;
        // The reader's end of the pair goes into the peer namespace (it loses its address on the way).
        s_ready = run(std::string("ip netns add ") + kPeer) && run(std::string("ip link set qveth1a netns ") + kPeer) &&
                  run(std::string("ip -n ") + kPeer + " link set lo up") &&
                  run(std::string("ip -n ") + kPeer + " addr add " + kReaderIp + "/24 dev qveth1a") &&
                  run(std::string("ip -n ") + kPeer + " link set qveth1a up") && qeltest::waitForLinkUp("qveth1b");
    }

    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the namespace runner";
        ASSERT_TRUE(s_ready) << "could not set up the peer namespace";
        const VethCase& c = GetParam();
        ASSERT_TRUE(run("ip -n " + std::string(kPeer) + " link set qveth1a mtu " + std::to_string(c.mtu)));
        ASSERT_TRUE(run("ip link set qveth1b mtu " + std::to_string(c.mtu)));
        std::vector<std::string> reader = {"ip",
                                           "netns",
                                           "exec",
                                           kPeer,
                                           qeltest::binPath("vykreadersim"),
                                           "--interface",
                                           kReaderIp,
                                           "--netmask",
                                           "255.255.255.0",
                                           "--width",
                                           "640",
                                           "--height",
                                           "480",
                                           "--fps",
                                           "50",
                                           "--no-chunks",
                                           "--no-reader-discovery"};
        // Without netem in the kernel, the reader loses the packets itself (first transmissions only).
        if (c.netemLoss && !run("tc -n " + std::string(kPeer) + " qdisc replace dev qveth1a root netem loss 1%")) {
            RecordProperty("loss", "the reader's own (no netem)");
            reader.insert(reader.end(), {"--loss", "10"});
        }
        m_reader = std::make_unique<qeltest::ChildProcess>(reader);
        ASSERT_TRUE(m_reader->waitForOutput("ready", 20s)) << m_reader->output();
    }

    void TearDown() override
    {
        GEVAcquisitionStop(kCamera);
        GEVCloseStreamChannel(kCamera);
        GEVClose(kCamera);
        m_reader.reset();
        run("tc -n " + std::string(kPeer) + " qdisc del dev qveth1a root");
    }

    static bool s_ready;
    WorkDir m_dir;
    std::unique_ptr<qeltest::ChildProcess> m_reader;
    // The ring's buffers outlive the test body: the receive thread writes into them until TearDown stops it.
    std::vector<std::vector<uint8_t>> m_buffers;
};

bool VethStream::s_ready = false;

TEST_P(VethStream, FramesArriveWholeAcrossTheLink)
{
    const VethCase& c = GetParam();
    const GEVConnectParam connect = connectTo(ip(kReaderIp), ip(kHostIp), ip("255.255.255.0"), "qveth1b");
    ASSERT_EQ(GEVInit(kCamera, &connect, nullptr, 0, GEV_OPEN_EXCLUSIVE), GEV_STATUS_SUCCESS);
    if (c.ring) {
        ASSERT_EQ(GEVInitFilterDriver(kCamera), GEV_STATUS_SUCCESS);
    }
    const uint32_t scps = c.packetSize | 0x40000000u; // do not fragment
    ASSERT_EQ(GEVWriteRegister(kCamera, GEV_REG_SCPS0, 1, &scps), GEV_STATUS_SUCCESS);
    ASSERT_EQ(GEVOpenStreamChannel(kCamera, 0, 0, 0), GEV_STATUS_SUCCESS);
    const uint32_t payload = 640 * 480; // plain Mono8 images
    // Slots enough for a consumer that a loaded machine holds back (the engine rightly loses blocks without one).
    m_buffers.assign(32, std::vector<uint8_t>(payload));
    for (uint16_t i = 0; i < m_buffers.size(); ++i)
        ASSERT_EQ(GEVSetRingBuffer(kCamera, i, reinterpret_cast<uintptr_t>(m_buffers[i].data())), GEV_STATUS_SUCCESS);
    ASSERT_EQ(AcquisitionStart(kCamera, 0, static_cast<int32_t>(payload), 0, 0, 0), GEV_STATUS_SUCCESS);
    EXPECT_EQ(grab_table[kCamera - 1].PacketPayload, c.packetSize - 48);

    // Every virtual reader keeps its features at the same addresses.
    const uint32_t address = vykreadersim::VirtualReader().featureAddress("AcquisitionStart");
    ASSERT_NE(address, 0u);
    const uint32_t one = 1;
    ASSERT_EQ(GEVWriteRegister(kCamera, address, 1, &one), GEV_STATUS_SUCCESS);

    uint64_t lastBlock = 0;
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        image_info info{};
        uint16_t slot = 0;
        GEV_STATUS status = GEV_STATUS_TIMEOUT;
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (status == GEV_STATUS_TIMEOUT && std::chrono::steady_clock::now() < deadline)
            status = GEVGetImageRingBuffer(kCamera, &info, &slot);
        ASSERT_EQ(status, GEV_STATUS_SUCCESS) << "block " << info.BlockId << " missing " << info.MissingPackets;
        EXPECT_EQ(info.SizeX, 640u);
        EXPECT_EQ(info.SizeY, 480u);
        if (lastBlock != 0) {
            EXPECT_EQ(info.BlockId, lastBlock + 1);
        }
        lastBlock = info.BlockId;
        ASSERT_EQ(GEVQueueRingBuffer(kCamera, slot), GEV_STATUS_SUCCESS);
    }
}

INSTANTIATE_TEST_SUITE_P(Links, VethStream, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<VethCase>& info) { return info.param.name; });

} // namespace
