// The stream side against the virtual reader, inside the test runner's private network namespace: frames that
// arrive complete through packet resend, header sizes of GigE Vision 1 and 2 devices, the packet-size test, the
// ring's checks, and start and stop.
#include "../ReaderSupport.h"

#include "gev/general_func.h"
#include "gev/gvcp_packet.h"
#include "gev/gvsp_packet.h"
#include "gev/image_ring.h"
#include "gev/packet_resend.h"
#include "gev/packet_size_func.h"
#include "gev/video_func.h"

#include "qeltest/ChildProcess.h"
#include "vykreadersim/GevProtocol.h"
#include "vykreadersim/VirtualReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using namespace enginetest;

namespace {

constexpr uint8_t kCamera = 1;
constexpr const char* kReaderIp = "127.0.0.2";
// Slots enough for the test to fall a third of a second behind the reader's 100 frames a second (a loaded machine)
// before the ring runs dry: a block without a slot is lost, which is not what the streaming tests look at.
constexpr uint16_t kSlots = 32;

uint32_t be32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}

class ReaderStream : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the namespace runner";
    }
    void TearDown() override
    {
        GEVAcquisitionStop(kCamera);
        GEVCloseStreamChannel(kCamera);
        GEVClose(kCamera);
    }

    void openReader(vykreadersim::ReaderConfig config = {})
    {
        config.width = 320;
        config.height = 240;
        config.frameRate = 100;
        m_reader = enginetest::startReader(kReaderIp, config);
        ASSERT_TRUE(m_reader->running());
        const GEVConnectParam c = loopbackConnect(kReaderIp);
        ASSERT_EQ(GEVInit(kCamera, &c, nullptr, 0, GEV_OPEN_EXCLUSIVE), GEV_STATUS_SUCCESS);
        ASSERT_EQ(GEVOpenStreamChannel(kCamera, 0, 0, 0), GEV_STATUS_SUCCESS);
    }

    uint32_t payloadSize() const
    {
        int64_t payload = 0;
        EXPECT_TRUE(m_reader->featureInt("PayloadSize", payload));
        return static_cast<uint32_t>(payload);
    }

    void command(const char* feature)
    {
        const uint32_t one = 1;
        ASSERT_EQ(GEVWriteRegister(kCamera, m_reader->featureAddress(feature), 1, &one), GEV_STATUS_SUCCESS);
    }

    // Buffers announced to the engine, one per slot.
    void announce(uint16_t count)
    {
        m_buffers.assign(count, std::vector<uint8_t>(payloadSize()));
        for (uint16_t i = 0; i < count; ++i)
            ASSERT_EQ(GEVSetRingBuffer(kCamera, i, reinterpret_cast<uintptr_t>(m_buffers[i].data())),
                      GEV_STATUS_SUCCESS);
    }

    void start(uint32_t framesToAcquire = 0)
    {
        ASSERT_EQ(AcquisitionStart(kCamera, framesToAcquire, static_cast<int32_t>(payloadSize()), 0, 0, 0),
                  GEV_STATUS_SUCCESS);
        command("AcquisitionStart");
    }

    struct Taken {
        GEV_STATUS status;
        image_info info;
        uint16_t slot;
    };
    // The next frame by slot, queued again at once; waits up to `timeout` for one.
    Taken next(std::chrono::milliseconds timeout = 10s)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        Taken t{GEV_STATUS_TIMEOUT, {}, 0};
        while (std::chrono::steady_clock::now() < deadline) {
            t.status = GEVGetImageRingBuffer(kCamera, &t.info, &t.slot);
            if (t.status != GEV_STATUS_TIMEOUT)
                break;
        }
        return t;
    }

    WorkDir m_dir;
    std::unique_ptr<vykreadersim::VirtualReader> m_reader;
    std::vector<std::vector<uint8_t>> m_buffers;
};

// A hundred frames with one packet in a hundred lost on the way: every one arrives complete, through resend.
TEST_F(ReaderStream, HundredFramesAtOnePercentLossAllComplete)
{
    openReader();
    m_reader->setChunkMode(true);
    m_reader->setStreamFaults({10, 0, 0});
    announce(kSlots);
    start();
    uint64_t lastBlock = 0;
    for (int i = 0; i < 100; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const Taken t = next();
        ASSERT_EQ(t.status, GEV_STATUS_SUCCESS)
            << "block " << t.info.BlockId << " missing " << t.info.MissingPackets << " size " << t.info.SizeX << "x"
            << t.info.SizeY << " resend requests " << t.info.ResendRequested;
        ASSERT_LT(t.slot, kSlots);
        if (lastBlock != 0) {
            EXPECT_EQ(t.info.BlockId, lastBlock + 1);
        }
        lastBlock = t.info.BlockId;
        EXPECT_EQ(t.info.PayloadType, GVSP_PAYLOAD_IMAGE_CHUNK);
        EXPECT_EQ(t.info.SizeX, 320u);
        EXPECT_EQ(t.info.SizeY, 240u);
        // The frame carries as many decode records as the scene has codes: its chunk payload is at most the
        // payload size, and the chunk trailers sit where the layout puts them (the image chunk's behind the image,
        // the decode chunk's at the end of the chunk payload).
        const uint32_t used = t.info.ChunkDataPayloadLength;
        ASSERT_LE(used, payloadSize());
        ASSERT_GT(used, 320u * 240u + 8);
        const std::vector<uint8_t>& data = m_buffers[t.slot];
        EXPECT_EQ(be32(data.data() + 320 * 240), vykreadersim::gev::kChunkImage);
        EXPECT_EQ(be32(data.data() + 320 * 240 + 4), 320u * 240u);
        EXPECT_EQ(be32(data.data() + used - 8), vykreadersim::gev::kChunkDecodeInfo);
        ASSERT_EQ(GEVQueueRingBuffer(kCamera, t.slot), GEV_STATUS_SUCCESS);
    }
    const vykreadersim::ReaderStats stats = m_reader->stats();
    EXPECT_GT(stats.packetsDropped, 0u);
    EXPECT_GT(stats.packetsResent, 0u);
    EXPECT_FALSE(m_reader->resendRequests().empty());
    EXPECT_EQ(GEVAcquisitionStop(kCamera), GEV_STATUS_SUCCESS);
}

struct VersionCase {
    const char* name;
    uint16_t major;
    bool extendedIds;
    uint32_t header;        // IP + UDP + GVSP header bytes in front of each packet's payload
    bool saysIdForm = true; // the GVSP capability has the 16-bit id bit; else it reads 0
};

class ReaderStreamVersion : public ReaderStream, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(ReaderStreamVersion, PacketPayloadFollowsTheHeaderSizeAndFramesComplete)
{
    const VersionCase& c = GetParam();
    vykreadersim::ReaderConfig config;
    config.gevVersionMajor = c.major;
    config.extendedIds = c.extendedIds;
    config.historyFrames = 256; // its records of the frames reach back further than a loaded host lags
    openReader(config);
    if (!c.saysIdForm)
        m_reader->writeRegister(GEV_REG_GVSP_CAPABILITY, 0);
    m_reader->setChunkMode(false);
    const uint32_t scps = 1400;
    ASSERT_EQ(GEVWriteRegister(kCamera, GEV_REG_SCPS0, 1, &scps), GEV_STATUS_SUCCESS);
    announce(4);
    start();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const Taken t = next();
        ASSERT_EQ(t.status, GEV_STATUS_SUCCESS);
        EXPECT_EQ(t.info.PayloadType, GVSP_PAYLOAD_IMAGE);
        // The image is the one the reader sent for the block.
        bool found = false;
        for (const vykreadersim::SentFrame& sent : m_reader->recentFrames()) {
            if (sent.blockId != t.info.BlockId || !sent.image)
                continue;
            found = true;
            ASSERT_LE(sent.image->size(), m_buffers[t.slot].size());
            EXPECT_TRUE(std::equal(sent.image->begin(), sent.image->end(), m_buffers[t.slot].begin()))
                << "block " << t.info.BlockId;
        }
        EXPECT_TRUE(found) << "the reader has no record of block " << t.info.BlockId;
        ASSERT_EQ(GEVQueueRingBuffer(kCamera, t.slot), GEV_STATUS_SUCCESS);
    }
    // Read after frames came: a stream that takes its form from the first packet sets both then.
    EXPECT_EQ(grab_table[kCamera - 1].PacketPayload, scps - c.header);
    EXPECT_EQ(grab_table[kCamera - 1].IdMode, c.header == 48 ? GVSP_ID_EXTENDED : GVSP_ID_STANDARD);
}

const VersionCase kVersions[] = {
    {"GigEVision1", 1, false, 36},
    {"GigEVision2ExtendedIds", 2, true, 48},
    {"GigEVision2ExtendedIdsOff", 2, false, 36},
    // A version 2 camera whose GVSP capability reads 0 does not say its block id form: its first packet does.
    {"GigEVision2UnsaidFormSixteenBitIds", 2, false, 36, false},
    {"GigEVision2UnsaidFormSixtyFourBitIds", 2, true, 48, false},
};
INSTANTIATE_TEST_SUITE_P(Versions, ReaderStreamVersion, ::testing::ValuesIn(kVersions),
                         [](const ::testing::TestParamInfo<VersionCase>& info) { return info.param.name; });

// On loopback the largest size the reader accepts passes; it stays programmed with do-not-fragment.
TEST_F(ReaderStream, PacketSizeTestSettlesOnTheLargestSizeThatPasses)
{
    openReader();
    uint16_t size = 0;
    ASSERT_EQ(GEVTestFindMaxPacketSize(kCamera, &size, 576, 0, 4), GEV_STATUS_SUCCESS);
    EXPECT_EQ(size, 9000);
    uint32_t scps = 0;
    ASSERT_EQ(GEVReadRegister(kCamera, GEV_REG_SCPS0, 1, &scps), GEV_STATUS_SUCCESS);
    EXPECT_EQ(scps, 9000u | 0x40000000u);
}

// Without an open stream channel the test packet comes to a socket opened for it, and SCP0 is left as it was.
TEST_F(ReaderStream, PacketSizeTestWithoutAStreamChannel)
{
    m_reader = enginetest::startReader(kReaderIp);
    ASSERT_TRUE(m_reader->running());
    const GEVConnectParam c = loopbackConnect(kReaderIp);
    ASSERT_EQ(GEVInit(kCamera, &c, nullptr, 0, GEV_OPEN_EXCLUSIVE), GEV_STATUS_SUCCESS);
    uint16_t size = 0;
    ASSERT_EQ(GEVTestFindMaxPacketSize(kCamera, &size, 576, 1500, 4), GEV_STATUS_SUCCESS);
    EXPECT_EQ(size, 1500);
    uint32_t scp = 1;
    ASSERT_EQ(GEVReadRegister(kCamera, GEV_REG_SCP0, 1, &scp), GEV_STATUS_SUCCESS);
    EXPECT_EQ(scp, 0u);
}

// A path that carries packets of 1000 bytes at most (the route back to the host): the search narrows down to
// the largest size on its grid that passes.
TEST_F(ReaderStream, PacketSizeTestFindsTheLimitOfANarrowPath)
{
    openReader();
    ASSERT_EQ(std::system("ip route replace local 127.0.0.1 dev lo table local proto kernel scope host "
                          "src 127.0.0.1 mtu lock 1000"),
              0);
    uint16_t size = 0;
    const GEV_STATUS status = GEVTestFindMaxPacketSize(kCamera, &size, 576, 0, 4);
    std::system("ip route replace local 127.0.0.1 dev lo table local proto kernel scope host src 127.0.0.1");
    ASSERT_EQ(status, GEV_STATUS_SUCCESS);
    EXPECT_EQ(size, 1000);
    uint32_t received = 0;
    ASSERT_EQ(GEVTestPacket(kCamera, &received, size), GEV_STATUS_SUCCESS);
}

TEST_F(ReaderStream, RingRefusesSlotsItDidNotHandOut)
{
    openReader();
    announce(3);
    uint16_t count = 0;
    ASSERT_EQ(GEVGetBufferCount(kCamera, &count), GEV_STATUS_SUCCESS);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(GEVQueueRingBuffer(kCamera, 0), GEV_STATUS_RING_NOT_READY);
    start();
    const Taken t = next();
    ASSERT_EQ(t.status, GEV_STATUS_SUCCESS);
    EXPECT_EQ(GEVQueueRingBuffer(kCamera, 3), GEV_STATUS_INVALID_PARAMETER); // beyond the ring
    EXPECT_EQ(GEVQueueRingBuffer(kCamera, t.slot), GEV_STATUS_SUCCESS);
    EXPECT_EQ(GEVQueueRingBuffer(kCamera, t.slot), GEV_STATUS_INVALID_PARAMETER); // queued twice
    EXPECT_EQ(GEVReleaseRingBuffer(kCamera), GEV_STATUS_BUSY);                    // the running ring writes into them
    // The ring keeps working: every slot comes round again.
    for (int i = 0; i < 6; ++i) {
        const Taken again = next();
        ASSERT_EQ(again.status, GEV_STATUS_SUCCESS);
        ASSERT_EQ(GEVQueueRingBuffer(kCamera, again.slot), GEV_STATUS_SUCCESS);
    }
    ASSERT_EQ(GEVAcquisitionStop(kCamera), GEV_STATUS_SUCCESS);
    EXPECT_EQ(GEVReleaseRingBuffer(kCamera), GEV_STATUS_SUCCESS);
}

// Buffer count 0 before the buffers are announced: an incomplete frame goes back to the ring as it is handed out,
// and the queueing of its slot that the consumer still sends is taken without effect.
TEST_F(ReaderStream, BufferCountZeroReturnsIncompleteFramesAtOnce)
{
    openReader();
    m_reader->setChunkMode(false);
    m_reader->setStreamFaults({200, 0, 0});
    ASSERT_EQ(GEVSetBufferCount(kCamera, 0), GEV_STATUS_SUCCESS);
    announce(4);
    start();
    ASSERT_EQ(GEVSetPacketResend(kCamera, 0), GEV_STATUS_SUCCESS); // nothing comes back: frames stay incomplete
    Taken t{};
    for (int i = 0; i < 50; ++i) {
        t = next();
        if (t.status == GEV_STATUS_IMAGE_INCOMPLETE)
            break;
        ASSERT_EQ(t.status, GEV_STATUS_SUCCESS);
        ASSERT_EQ(GEVQueueRingBuffer(kCamera, t.slot), GEV_STATUS_SUCCESS);
    }
    ASSERT_EQ(t.status, GEV_STATUS_IMAGE_INCOMPLETE);
    EXPECT_GT(t.info.MissingPackets, 0u);
    EXPECT_NE(grab_table[kCamera - 1].Slots[t.slot].Where.load(), SLOT_HANDED_OUT); // already back in the ring
    EXPECT_EQ(GEVQueueRingBuffer(kCamera, t.slot), GEV_STATUS_SUCCESS);
    EXPECT_EQ(GEVQueueRingBuffer(kCamera, t.slot), GEV_STATUS_INVALID_PARAMETER);
}

// A controlling application streams to a multicast group; a second one, opened read-only, adopts the channel's port
// and group, joins the group at its start and receives the same frames.
TEST_F(ReaderStream, ReadOnlyOpenReceivesTheMulticastStream)
{
    ASSERT_EQ(std::system("ip route replace 224.0.0.0/4 dev lo"), 0);
    m_reader = enginetest::startReader(kReaderIp);
    ASSERT_TRUE(m_reader->running());
    m_reader->setChunkMode(false);
    const GEVConnectParam c = loopbackConnect(kReaderIp);
    ASSERT_EQ(GEVInit(kCamera, &c, nullptr, 0, GEV_OPEN_CONTROL), GEV_STATUS_SUCCESS);
    const uint32_t group = 0xEF010203; // 239.1.2.3
    ASSERT_EQ(GEVOpenStreamChannel(kCamera, 0, 0, group), GEV_STATUS_SUCCESS);
    constexpr uint8_t kWatcher = 2;
    ASSERT_EQ(GEVInit(kWatcher, &c, nullptr, 0, GEV_OPEN_READONLY), GEV_STATUS_SUCCESS);
    ASSERT_EQ(GEVOpenStreamChannel(kWatcher, 0, 0, 0), GEV_STATUS_SUCCESS);
    EXPECT_EQ(cancam_table[kWatcher - 1].StreamPort, cancam_table[kCamera - 1].StreamPort);
    EXPECT_EQ(grab_table[kWatcher - 1].MulticastGroup, group);

    const int32_t payload = static_cast<int32_t>(payloadSize());
    ASSERT_EQ(AcquisitionStart(kWatcher, 0, payload, 0, 0, 0), GEV_STATUS_SUCCESS);
    start();
    std::vector<uint8_t> image(static_cast<size_t>(payload));
    for (uint8_t camera : {kCamera, kWatcher}) {
        image_info info{};
        GEV_STATUS status = GEV_STATUS_TIMEOUT;
        for (int i = 0; i < 50 && status == GEV_STATUS_TIMEOUT; ++i)
            status = GEVGetImageBuffer(camera, &info, image.data());
        EXPECT_EQ(status, GEV_STATUS_SUCCESS) << "camera number " << int(camera);
    }
    EXPECT_EQ(GEVAcquisitionStop(kWatcher), GEV_STATUS_SUCCESS);
    EXPECT_LT(cancam_table[kWatcher - 1].StreamSocket, 0); // the read-only socket goes with the stop
    GEVClose(kWatcher);
}

// Frames copied into the engine's own buffer after a start with a larger payload than the first.
TEST_F(ReaderStream, CopyBufferGrowsWithThePayload)
{
    openReader();
    m_reader->setChunkMode(false);
    start();
    image_info info{};
    GEV_STATUS status = GEV_STATUS_TIMEOUT;
    for (int i = 0; i < 50 && status == GEV_STATUS_TIMEOUT; ++i)
        status = GEVGetImageBuffer(kCamera, &info, nullptr);
    ASSERT_EQ(status, GEV_STATUS_SUCCESS);
    EXPECT_EQ(info.SizeX, 320u);
    ASSERT_EQ(GEVAcquisitionStop(kCamera), GEV_STATUS_SUCCESS);
    command("AcquisitionStop");

    m_reader->setImageSize(640, 480);
    start();
    status = GEV_STATUS_TIMEOUT;
    for (int i = 0; i < 50 && (status == GEV_STATUS_TIMEOUT || info.SizeX != 640); ++i)
        status = GEVGetImageBuffer(kCamera, &info, nullptr);
    ASSERT_EQ(status, GEV_STATUS_SUCCESS);
    EXPECT_EQ(info.SizeX, 640u);
    EXPECT_EQ(info.SizeY, 480u);
    EXPECT_GE(grab_table[kCamera - 1].InternalImage.size(), 640u * 480u);
}

TEST_F(ReaderStream, ReceptionEndsByItselfAfterTheFramesToAcquire)
{
    openReader();
    start(5);
    ASSERT_TRUE(qeltest::waitUntil([] { return cancam_table[kCamera - 1].KillGrab != 0; }, 20s, 5ms));
    uint32_t counted = 0;
    ASSERT_EQ(GEVGetStreamStatistics(kCamera, &counted, nullptr, nullptr), GEV_STATUS_SUCCESS);
    EXPECT_EQ(counted, 5u);
    int delivered = 0;
    while (next(300ms).status == GEV_STATUS_SUCCESS)
        ++delivered;
    EXPECT_EQ(delivered, 5);
}

// Stop ends the receive thread at once, without waiting for the receive poll interval.
TEST_F(ReaderStream, StopAndStartAgainQuickly)
{
    openReader();
    GEVChannelParameter params{};
    ASSERT_EQ(GEVGetChannelParameter(kCamera, &params), GEV_STATUS_SUCCESS);
    params.ReceivePollInterval = 5000;
    ASSERT_EQ(GEVSetChannelParameter(kCamera, &params), GEV_STATUS_SUCCESS);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        start();
        // The reader streams on while the host is stopped: a start joins its stream in the middle of a frame, and
        // that frame comes incomplete. A whole one follows.
        Taken t = next();
        for (int i = 0; i < 10 && t.status == GEV_STATUS_IMAGE_INCOMPLETE; ++i) {
            ASSERT_EQ(GEVQueueRingBuffer(kCamera, t.slot), GEV_STATUS_SUCCESS);
            t = next();
        }
        ASSERT_EQ(t.status, GEV_STATUS_SUCCESS);
        const auto begin = std::chrono::steady_clock::now();
        ASSERT_EQ(GEVAcquisitionStop(kCamera), GEV_STATUS_SUCCESS);
        EXPECT_LT(std::chrono::steady_clock::now() - begin, 2s);
        EXPECT_EQ(GEVGetImageRingBuffer(kCamera, nullptr, nullptr), GEV_STATUS_RING_NOT_READY);
    }
}

// The stream socket is not replaced or closed under a running receive thread.
TEST_F(ReaderStream, StreamChannelWhileAcquiring)
{
    openReader();
    start();
    ASSERT_EQ(next().status, GEV_STATUS_SUCCESS);
    EXPECT_EQ(GEVOpenStreamChannel(kCamera, 0, 0, 0), GEV_STATUS_BUSY);
    EXPECT_EQ(GEVCloseStreamChannel(kCamera), GEV_STATUS_SUCCESS); // ends the acquisition first
    EXPECT_EQ(GEVGetImageRingBuffer(kCamera, nullptr, nullptr), GEV_STATUS_RING_NOT_READY);
    EXPECT_LT(cancam_table[kCamera - 1].StreamSocket, 0);
}

// Datagrams from anyone but the camera do not reach the assembly, however well they are formed.
TEST_F(ReaderStream, StreamPacketsFromOtherSendersAreDropped)
{
    openReader();
    start();
    command("AcquisitionStop");
    while (next(500ms).status != GEV_STATUS_TIMEOUT) {
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = ip("127.0.0.9");
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = ip("127.0.0.1");
    to.sin_port = htons(cancam_table[kCamera - 1].StreamPort);
    // A whole one-packet block with extended ids: leader, data, trailer.
    std::vector<std::vector<uint8_t>> packets;
    for (uint8_t format : {GVSP_FORMAT_LEADER, GVSP_FORMAT_PAYLOAD, GVSP_FORMAT_TRAILER}) {
        std::vector<uint8_t> p(20 + 36, 0);
        p[4] = static_cast<uint8_t>(0x80 | format);
        p[15] = 0x77;
        p[19] = format == GVSP_FORMAT_LEADER ? 0 : format == GVSP_FORMAT_PAYLOAD ? 1 : 2;
        if (format != GVSP_FORMAT_PAYLOAD)
            p[23] = 1;
        packets.push_back(p);
    }
    for (const auto& p : packets)
        ::sendto(fd, p.data(), p.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    ::close(fd);
    EXPECT_EQ(next(1500ms).status, GEV_STATUS_TIMEOUT);
}

TEST(ReaderStreamClosed, StopOfACameraThatIsNotOpen)
{
    EXPECT_EQ(GEVAcquisitionStop(7), GEV_STATUS_CAMERA_NOT_INIT);
    EXPECT_EQ(AcquisitionStart(7, 0, 1000, 0, 0, 0), GEV_STATUS_CAMERA_NOT_INIT);
    EXPECT_EQ(GEVQueueRingBuffer(7, 0), GEV_STATUS_CAMERA_NOT_INIT);
}

} // namespace
