// Streams of the virtual reader received by both backends of the stream side, inside the test runner's private
// network namespace: the engine's own socket, and the filter-driver path served by the packet ring driver. Every
// frame arrives complete, in block order and with the bytes the reader sent, with and without loss, with 16-bit
// ids across their wrap (also from a camera that does not say its block id form) and with 64-bit ids, as plain images
// and with result chunks, taken by slot or by copy.
// Beside them, what only the ring does: its refusals, its setting, its own address check, and a stop or close that
// comes while a pull waits.
#include "../ReaderSupport.h"

#include "gev/filter_driver.h"
#include "gev/filter_func.h"
#include "gev/general_func.h"
#include "gev/gev_settings.h"
#include "gev/gvcp_packet.h"
#include "gev/gvsp_packet.h"
#include "gev/image_ring.h"
#include "gev/packet_ring_driver.h"
#include "gev/video_func.h"

#include "qeltest/ChildProcess.h"
#include "vykreadersim/GevProtocol.h"
#include "vykreadersim/VirtualReader.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using namespace enginetest;

namespace {

constexpr uint8_t kCamera = 4;
constexpr const char* kReaderIp = "127.0.0.4";
constexpr uint32_t W = 320;
constexpr uint32_t H = 240;
constexpr int kScenes = 4; // the reader's images repeat after this many frames
// Slots enough for the test to fall a third of a second behind the reader's 100 frames a second (a loaded machine)
// before the ring runs dry: a block without a slot is lost, which is not what these tests look at.
constexpr uint16_t kSlots = 32;

enum class Backend { Socket, Ring };

const char* nameOf(Backend b)
{
    return b == Backend::Socket ? "Socket" : "Ring";
}

uint32_t be32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}

class BackendFixture {
protected:
    void openReader(Backend backend, vykreadersim::ReaderConfig config = {})
    {
        config.width = W;
        config.height = H;
        config.frameRate = 100;
        m_reader = startReader(kReaderIp, config);
        ASSERT_TRUE(m_reader->running());
        const GEVConnectParam c = loopbackConnect(kReaderIp);
        ASSERT_EQ(GEVInit(kCamera, &c, nullptr, 0, GEV_OPEN_EXCLUSIVE), GEV_STATUS_SUCCESS);
        if (backend == Backend::Ring) {
            ASSERT_EQ(GEVInitFilterDriver(kCamera), GEV_STATUS_SUCCESS);
            ASSERT_TRUE(GEVFilterPathActive(cancam_table[kCamera - 1]));
        }
    }
    void closeCamera()
    {
        GEVAcquisitionStop(kCamera);
        GEVCloseStreamChannel(kCamera);
        GEVClose(kCamera);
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
    void announce(uint16_t count)
    {
        m_buffers.assign(count, std::vector<uint8_t>(payloadSize()));
        for (uint16_t i = 0; i < count; ++i)
            ASSERT_EQ(GEVSetRingBuffer(kCamera, i, reinterpret_cast<uintptr_t>(m_buffers[i].data())),
                      GEV_STATUS_SUCCESS);
    }
    void start()
    {
        ASSERT_EQ(AcquisitionStart(kCamera, 0, static_cast<int32_t>(payloadSize()), 0, 0, 0), GEV_STATUS_SUCCESS);
        command("AcquisitionStart");
    }

    struct Taken {
        GEV_STATUS status = GEV_STATUS_TIMEOUT;
        image_info info{};
        uint16_t slot = 0;
        std::vector<uint8_t> copy; // the frame's bytes when taken by copy
    };
    // The next frame, by slot (queued again by the caller) or by copy; waits up to `timeout` for one.
    Taken next(bool byCopy, std::chrono::milliseconds timeout = 10s)
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        Taken t;
        if (byCopy)
            t.copy.resize(payloadSize());
        while (t.status == GEV_STATUS_TIMEOUT && std::chrono::steady_clock::now() < deadline)
            t.status = byCopy ? GEVGetImageBuffer(kCamera, &t.info, t.copy.data())
                              : GEVGetImageRingBuffer(kCamera, &t.info, &t.slot);
        return t;
    }

    WorkDir m_dir;
    std::unique_ptr<vykreadersim::VirtualReader> m_reader;
    std::vector<std::vector<uint8_t>> m_buffers;
};

struct StreamCase {
    const char* name;
    uint16_t gevMajor;
    bool extendedIds;
    bool chunks;
    uint32_t lossPerMille;
    uint64_t firstBlock; // 0: the reader's own start
    uint32_t packetSize; // SCPS0; 0: the reader's default
    bool byCopy;
    int frames;
    bool saysIdForm = true; // the GVSP capability has the 16-bit id bit; else it reads 0 and the first packet decides
};

const StreamCase kStreams[] = {
    {"PlainImages", 2, true, false, 0, 0, 0, false, 30},
    {"ResultChunks", 2, true, true, 0, 0, 0, false, 30},
    {"OnePercentLoss", 2, true, true, 10, 0, 0, false, 100},
    {"FivePercentLoss", 2, true, false, 50, 0, 0, false, 60},
    {"StandardIdsAcrossTheirWrap", 1, false, true, 10, 0xFFF0, 0, false, 40},
    {"ExtendedIdsBeyond32Bits", 2, true, false, 10, 0xFFFFFFF0ull, 0, false, 40},
    {"JumboPackets", 2, true, true, 10, 0, 8000, false, 40},
    {"TakenByCopy", 2, true, true, 10, 0, 0, true, 40},
    {"UnsaidFormStandardIdsAcrossTheirWrap", 2, false, true, 10, 0xFFF0, 0, false, 40, false},
};

class BackendStream : public BackendFixture, public ::testing::TestWithParam<std::tuple<Backend, StreamCase>> {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the namespace runner";
    }
    void TearDown() override { closeCamera(); }
};

TEST_P(BackendStream, EveryFrameArrivesWholeAndInOrder)
{
    const Backend backend = std::get<0>(GetParam());
    const StreamCase& c = std::get<1>(GetParam());
    vykreadersim::ReaderConfig config;
    config.gevVersionMajor = c.gevMajor;
    config.extendedIds = c.extendedIds;
    openReader(backend, config);
    if (!c.saysIdForm)
        m_reader->writeRegister(GEV_REG_GVSP_CAPABILITY, 0);
    m_reader->setChunkMode(c.chunks);
    m_reader->setStreamFaults({c.lossPerMille, 0, 0});
    if (c.firstBlock)
        m_reader->setNextBlockId(c.firstBlock);
    if (c.packetSize) {
        ASSERT_EQ(GEVWriteRegister(kCamera, GEV_REG_SCPS0, 1, &c.packetSize), GEV_STATUS_SUCCESS);
    }
    ASSERT_EQ(GEVOpenStreamChannel(kCamera, 0, 0, 0), GEV_STATUS_SUCCESS);
    if (c.byCopy) {
        // Copies come from the engine's own slots: as many as the announced case has, for the same slack.
        ASSERT_EQ(GEVSetBufferCount(kCamera, kSlots), GEV_STATUS_SUCCESS);
    } else {
        announce(kSlots);
    }
    start();

    std::vector<std::vector<uint8_t>> firstImages;
    uint64_t lastBlock = 0;
    bool wrapped = false;
    for (int i = 0; i < c.frames; ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        Taken t = next(c.byCopy);
        ASSERT_EQ(t.status, GEV_STATUS_SUCCESS) << "block " << t.info.BlockId << " missing " << t.info.MissingPackets
                                                << " resend requests " << t.info.ResendRequested;
        const std::vector<uint8_t>& data = c.byCopy ? t.copy : m_buffers.at(t.slot);
        if (lastBlock != 0) {
            // Block order; 16-bit ids skip 0 when they wrap.
            uint64_t expected = lastBlock + 1;
            if (!c.extendedIds && expected > 0xFFFF) {
                expected = 1;
                wrapped = true;
            }
            ASSERT_EQ(t.info.BlockId, expected);
        }
        lastBlock = t.info.BlockId;
        EXPECT_EQ(t.info.PayloadType, c.chunks ? GVSP_PAYLOAD_IMAGE_CHUNK : GVSP_PAYLOAD_IMAGE);
        EXPECT_EQ(t.info.SizeX, W);
        EXPECT_EQ(t.info.SizeY, H);
        EXPECT_EQ(t.info.MissingPackets, 0u);
        if (c.chunks) {
            // The chunk trailers sit where the layout puts them: the image chunk's behind the image, the decode
            // chunk's at the end of the chunk payload.
            const uint32_t used = t.info.ChunkDataPayloadLength;
            ASSERT_LE(used, payloadSize());
            ASSERT_GT(used, W * H + 8);
            EXPECT_EQ(be32(data.data() + W * H), vykreadersim::gev::kChunkImage);
            EXPECT_EQ(be32(data.data() + W * H + 4), W * H);
            EXPECT_EQ(be32(data.data() + used - 8), vykreadersim::gev::kChunkDecodeInfo);
        }
        // The reader shows its scenes in turn: every image equals the one shown a round earlier, byte for byte,
        // however its packets came.
        const std::vector<uint8_t> image(data.begin(), data.begin() + W * H);
        if (i < kScenes)
            firstImages.push_back(image);
        else
            EXPECT_TRUE(image == firstImages[i % kScenes]) << "image bytes differ from the same scene's";
        if (!c.byCopy) {
            ASSERT_EQ(GEVQueueRingBuffer(kCamera, t.slot), GEV_STATUS_SUCCESS);
        }
    }
    if (!c.extendedIds && c.firstBlock) {
        EXPECT_TRUE(wrapped);
    }
    if (c.lossPerMille) {
        EXPECT_GT(m_reader->stats().packetsResent, 0u);
    }
    uint32_t lostFrames = 1;
    ASSERT_EQ(GEVGetStreamStatistics(kCamera, nullptr, &lostFrames, nullptr), GEV_STATUS_SUCCESS);
    EXPECT_EQ(lostFrames, 0u);
    EXPECT_EQ(GEVAcquisitionStop(kCamera), GEV_STATUS_SUCCESS);
}

INSTANTIATE_TEST_SUITE_P(Streams, BackendStream,
                         ::testing::Combine(::testing::Values(Backend::Socket, Backend::Ring),
                                            ::testing::ValuesIn(kStreams)),
                         [](const ::testing::TestParamInfo<std::tuple<Backend, StreamCase>>& info) {
                             return std::string(nameOf(std::get<0>(info.param))) + std::get<1>(info.param).name;
                         });

class RingDriver : public BackendFixture, public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the namespace runner";
    }
    void TearDown() override
    {
        closeCamera();
        GEVSetFilterDriverBackend(nullptr);
    }
};

// The ring guards the announced buffers it writes into and the slots it hands out; the stream socket only keeps
// the port while the ring receives.
TEST_F(RingDriver, RefusesWhatWouldCorruptItsSlots)
{
    openReader(Backend::Ring);
    m_reader->setChunkMode(false);
    ASSERT_EQ(GEVOpenStreamChannel(kCamera, 0, 0, 0), GEV_STATUS_SUCCESS);
    announce(3);
    EXPECT_EQ(GEVQueueRingBuffer(kCamera, 0), GEV_STATUS_DRIVER_READ_ERROR); // nothing runs yet
    start();
    const Taken t = next(false);
    ASSERT_EQ(t.status, GEV_STATUS_SUCCESS);
    EXPECT_EQ(GEVQueueRingBuffer(kCamera, 3), GEV_STATUS_DRIVER_READ_ERROR); // beyond the ring
    EXPECT_EQ(GEVQueueRingBuffer(kCamera, t.slot), GEV_STATUS_SUCCESS);
    EXPECT_EQ(GEVQueueRingBuffer(kCamera, t.slot), GEV_STATUS_DRIVER_READ_ERROR); // queued twice
    EXPECT_EQ(GEVReleaseRingBuffer(kCamera), GEV_STATUS_DRIVER_READ_ERROR);       // the ring writes into them
    EXPECT_EQ(GEVSetRingBuffer(kCamera, 3, reinterpret_cast<uintptr_t>(m_buffers[0].data())),
              GEV_STATUS_DRIVER_READ_ERROR);
    int granted = 0;
    socklen_t length = sizeof granted;
    ASSERT_EQ(::getsockopt(cancam_table[kCamera - 1].StreamSocket, SOL_SOCKET, SO_RCVBUF, &granted, &length), 0);
    EXPECT_LT(granted, 64 << 10);
    // The ring keeps working: every slot comes round again.
    for (int i = 0; i < 6; ++i) {
        const Taken again = next(false);
        ASSERT_EQ(again.status, GEV_STATUS_SUCCESS);
        ASSERT_EQ(GEVQueueRingBuffer(kCamera, again.slot), GEV_STATUS_SUCCESS);
    }
    ASSERT_EQ(GEVAcquisitionStop(kCamera), GEV_STATUS_SUCCESS);
    EXPECT_EQ(GEVReleaseRingBuffer(kCamera), GEV_STATUS_SUCCESS);

    // Back on the engine's socket, the stream socket gets its large buffer again.
    command("AcquisitionStop");
    ASSERT_EQ(GEVCloseFilterDriver(kCamera), GEV_STATUS_SUCCESS);
    announce(3);
    start();
    ASSERT_EQ(next(false).status, GEV_STATUS_SUCCESS);
    ASSERT_EQ(::getsockopt(cancam_table[kCamera - 1].StreamSocket, SOL_SOCKET, SO_RCVBUF, &granted, &length), 0);
    EXPECT_GE(granted, 1 << 20);
}

// The setting turns the ring off: the driver is missing, and the stream stays on the engine's socket.
TEST_F(RingDriver, SettingOffLeavesTheStreamOnTheSocket)
{
    GEVWriteDriverSetting(PACKET_RING_SETTING, 0);
    openReader(Backend::Socket);
    EXPECT_EQ(GEVInitFilterDriver(kCamera), GEV_STATUS_DRIVER_OPEN_ERROR);
    EXPECT_FALSE(GEVFilterPathActive(cancam_table[kCamera - 1]));
    ASSERT_EQ(GEVOpenStreamChannel(kCamera, 0, 0, 0), GEV_STATUS_SUCCESS);
    announce(4);
    start();
    EXPECT_EQ(next(false).status, GEV_STATUS_SUCCESS);
    GEVWriteDriverSetting(PACKET_RING_SETTING, 1);
}

// Well-formed stream packets from anyone but the camera never reach the assembly, whether or not the kernel's
// filter lets them by.
TEST_F(RingDriver, StreamPacketsFromOtherSendersAreDropped)
{
    openReader(Backend::Ring);
    ASSERT_EQ(GEVOpenStreamChannel(kCamera, 0, 0, 0), GEV_STATUS_SUCCESS);
    announce(4);
    start();
    command("AcquisitionStop");
    Taken t;
    while ((t = next(false, 500ms)).status != GEV_STATUS_TIMEOUT) {
        if (t.status == GEV_STATUS_SUCCESS || t.status == GEV_STATUS_IMAGE_INCOMPLETE) {
            ASSERT_EQ(GEVQueueRingBuffer(kCamera, t.slot), GEV_STATUS_SUCCESS);
        }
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
    for (uint8_t format : {GVSP_FORMAT_LEADER, GVSP_FORMAT_PAYLOAD, GVSP_FORMAT_TRAILER}) {
        std::vector<uint8_t> p(20 + 36, 0);
        p[4] = static_cast<uint8_t>(0x80 | format);
        p[15] = 0x77;
        p[19] = format == GVSP_FORMAT_LEADER ? 0 : format == GVSP_FORMAT_PAYLOAD ? 1 : 2;
        if (format != GVSP_FORMAT_PAYLOAD)
            p[23] = 1;
        ::sendto(fd, p.data(), p.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    ::close(fd);
    EXPECT_EQ(next(false, 1500ms).status, GEV_STATUS_TIMEOUT);
}

// The packet ring driver, telling when a pull has begun to wait.
class PullWatch : public FilterDriverBackend {
public:
    bool Open(intptr_t& handle, uint32_t& error) override { return m_ring->Open(handle, error); }
    void Close(intptr_t handle) override { m_ring->Close(handle); }
    bool Control(intptr_t handle, uint32_t code, const void* in, uint32_t inLength, void* out, uint32_t outLength,
                 uint32_t& returned, uint32_t& error) override
    {
        return m_ring->Control(handle, code, in, inLength, out, outLength, returned, error);
    }
    bool Read(intptr_t handle, void* buffer, uint32_t length, uint32_t& returned, uint32_t& error) override
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            ++m_pulls;
        }
        m_changed.notify_all();
        return m_ring->Read(handle, buffer, length, returned, error);
    }
    bool FileVersion(uint16_t& a, uint16_t& b, uint16_t& c, uint16_t& d) override
    {
        return m_ring->FileVersion(a, b, c, d);
    }
    void waitForPull()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait(lock, [&] { return m_pulls > 0; });
        m_pulls = 0;
    }

private:
    std::shared_ptr<FilterDriverBackend> m_ring = GEVMakePacketRingDriver();
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_pulls = 0;
};

struct Ending {
    const char* name;
    void (*end)();
};

// A pull waits in the driver for a frame that never comes; the acquisition stops, the driver closes, or the
// camera closes: the pull returns with no frame, and nothing it touched has gone under it.
TEST_F(RingDriver, EndingWhileAPullWaits)
{
    const Ending endings[] = {
        {"stop", [] { GEVAcquisitionStop(kCamera); }},
        {"driver close", [] { GEVCloseFilterDriver(kCamera); }},
        {"camera close", [] { GEVClose(kCamera); }},
    };
    auto watch = std::make_shared<PullWatch>();
    GEVSetFilterDriverBackend(watch);
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.name);
        openReader(Backend::Ring);
        ASSERT_EQ(GEVOpenStreamChannel(kCamera, 0, 0, 0), GEV_STATUS_SUCCESS);
        announce(2);
        // The reader is not asked to stream, and the pull would wait far longer than the test may run: only the
        // ending can end it.
        cancam_table[kCamera - 1].ImageTimeout = 3600 * 1000;
        ASSERT_EQ(AcquisitionStart(kCamera, 0, static_cast<int32_t>(payloadSize()), 0, 0, 0), GEV_STATUS_SUCCESS);
        auto pull = std::async(std::launch::async, [&] {
            image_info info{};
            uint16_t slot = 0;
            return GEVGetImageRingBuffer(kCamera, &info, &slot);
        });
        watch->waitForPull();
        e.end();
        // No frame: the wait ended (or, when the ending came just before the pull reached the driver, the driver
        // refused a pull of a stream that no longer runs).
        const GEV_STATUS status = pull.get();
        EXPECT_TRUE(status == GEV_STATUS_TIMEOUT || status == GEV_STATUS_DRIVER_READ_ERROR) << std::hex << status;
        closeCamera();
        m_reader.reset();
    }
}

} // namespace
