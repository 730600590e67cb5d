// What a consumer learns of a filled buffer through the producer file, in both buffer modes, from aravis's fake
// camera and the virtual reader: BUFFER_INFO_SIZE_FILLED counts the frame's own bytes (image, or image and
// chunks with their trailers), not the buffer; and a frame larger than its buffer arrives flagged incomplete
// with the bytes that fitted, never as a good frame.
#include "ConsumerAcquisition.h"

#include <arpa/inet.h>

#include <cstring>
#include <tuple>

namespace consumertest {
namespace {

enum class Peer { FakeCamera, Reader };
enum class Mode { UserBuffers, KernelBuffers };
using FillParam = std::tuple<Peer, Mode>;

std::string FillName(const ::testing::TestParamInfo<FillParam>& info)
{
    return std::string(std::get<0>(info.param) == Peer::FakeCamera ? "FakeCamera" : "Reader") +
           (std::get<1>(info.param) == Mode::UserBuffers ? "UserBuffers" : "KernelBuffers");
}

constexpr size_t kLargeBuffer = 16u << 20;
constexpr int kFrames = 5;

class BufferFillTest : public PeerConsumerTest, public ::testing::WithParamInterface<FillParam> {
protected:
    bool FromReader() const { return std::get<0>(GetParam()) == Peer::Reader; }

    void StartPeer() override
    {
        if (!FromReader()) {
            m_camera = std::make_unique<qeltest::ChildProcess>(
                std::vector<std::string>{"arv-fake-gv-camera-0.8", "-i", "127.0.0.1"});
            return;
        }
        vykreadersim::ReaderConfig config;
        config.ip = "127.0.0.2";
        config.identity.serial = "VYKFILL1";
        config.width = readerWidth;
        config.height = readerHeight;
        config.frameRate = 50;
        // Records of sent frames reach back further than a loaded consumer lags.
        config.historyFrames = 64;
        reader = std::make_unique<vykreadersim::VirtualReader>(config);
        std::string error;
        ASSERT_TRUE(reader->start(&error)) << error;
    }
    std::string PeerOutput() override { return m_camera ? m_camera->output() : std::string(); }

    // Opens the device and its stream in the mode of the test; the fake camera sends as fast as it can.
    void Open(Acquisition& run)
    {
        ASSERT_NO_FATAL_FAILURE(run.OpenDevice());
        ASSERT_NO_FATAL_FAILURE(run.LoadDescription());
        GenApi::CFloatPtr rate = run.nodes._GetNode("AcquisitionFrameRate");
        if (!FromReader() && rate.IsValid() && GenApi::IsWritable(rate))
            rate->SetValue(rate->GetMax());
        ASSERT_NO_FATAL_FAILURE(run.OpenStream());
        if (std::get<1>(GetParam()) == Mode::KernelBuffers) {
            ASSERT_NO_FATAL_FAILURE(run.UseKernelBuffers());
        }
    }

    // The bytes the peer sent for one frame: the reader tells it for each block; the fake camera sends images of
    // its payload size.
    uint64_t SentBytes(Acquisition& run, uint64_t frameId)
    {
        if (!FromReader()) {
            GenApi::CIntegerPtr payload = run.nodes._GetNode("PayloadSize");
            return payload.IsValid() ? static_cast<uint64_t>(payload->GetValue()) : 0;
        }
        for (const vykreadersim::SentFrame& sent : reader->recentFrames())
            if (sent.blockId == frameId)
                return sent.payloadBytes;
        ADD_FAILURE() << "the reader has no record of block " << frameId;
        return 0;
    }

    uint32_t readerWidth = 320;
    uint32_t readerHeight = 240;
    std::unique_ptr<vykreadersim::VirtualReader> reader;

private:
    std::unique_ptr<qeltest::ChildProcess> m_camera;
};

TEST_P(BufferFillTest, SizeFilledCountsTheFrameNotTheBuffer)
{
    Acquisition run(*lib, iface, deviceID);
    ASSERT_NO_FATAL_FAILURE(Open(run));
    // Buffers far larger than any frame, as a consumer sizes them when the stream does not define the payload.
    ASSERT_NO_FATAL_FAILURE(run.AnnounceAndQueue(4, kLargeBuffer));
    ASSERT_NO_FATAL_FAILURE(run.Start());
    ASSERT_NO_FATAL_FAILURE(run.Receive(kFrames, [&](BUFFER_HANDLE buffer) {
        const auto filled = run.Info<size_t>(buffer, BUFFER_INFO_SIZE_FILLED);
        const auto frameId = run.Info<uint64_t>(buffer, BUFFER_INFO_FRAMEID);
        EXPECT_EQ(run.Info<size_t>(buffer, BUFFER_INFO_SIZE), kLargeBuffer);
        EXPECT_EQ(filled, SentBytes(run, frameId)) << "frame " << frameId;
        if (!FromReader())
            return;
        // A chunk frame fills exactly its chunk payload, so the last trailer ends at SIZE_FILLED.
        EXPECT_EQ(filled, run.Info<size_t>(buffer, BUFFER_INFO_DELIVERED_CHUNKPAYLOADSIZE));
        const auto* base = run.Info<const uint8_t*>(buffer, BUFFER_INFO_BASE);
        ASSERT_NE(base, nullptr);
        uint32_t lastId = 0;
        std::memcpy(&lastId, base + filled - 8, 4);
        EXPECT_EQ(ntohl(lastId), 0x0A000002u) << "the decode records' trailer ends the data";
    }));
    EXPECT_EQ(run.incomplete, 0);
    ASSERT_NO_FATAL_FAILURE(run.Stop());
    ASSERT_NO_FATAL_FAILURE(run.RevokeAndClose());
}

TEST_P(BufferFillTest, AFrameLargerThanItsBufferArrivesIncomplete)
{
    readerWidth = 1280;
    readerHeight = 1024;
    Acquisition run(*lib, iface, deviceID);
    ASSERT_NO_FATAL_FAILURE(Open(run));
    // Buffers of the size the stream names before the camera's payload size is known: smaller than every frame.
    size_t streamPayload = 0;
    size_t size = sizeof streamPayload;
    INFO_DATATYPE type = 0;
    ASSERT_EQ(lib->DSGetInfo(run.stream, STREAM_INFO_PAYLOAD_SIZE, &type, &streamPayload, &size), GC_ERR_SUCCESS);
    GenApi::CIntegerPtr cameraPayload = run.nodes._GetNode("PayloadSize");
    ASSERT_TRUE(cameraPayload.IsValid());
    ASSERT_GT(static_cast<size_t>(cameraPayload->GetValue()), streamPayload) << "needs frames larger than that";
    ASSERT_NO_FATAL_FAILURE(run.AnnounceAndQueue(4, streamPayload));
    ASSERT_NO_FATAL_FAILURE(run.Start());
    ASSERT_NO_FATAL_FAILURE(run.Receive(kFrames, [&](BUFFER_HANDLE buffer) {
        const auto frameId = run.Info<uint64_t>(buffer, BUFFER_INFO_FRAMEID);
        EXPECT_EQ(run.Info<bool8_t>(buffer, BUFFER_INFO_IS_INCOMPLETE), 1) << "frame " << frameId;
        EXPECT_EQ(run.Info<size_t>(buffer, BUFFER_INFO_SIZE_FILLED), streamPayload) << "frame " << frameId;
        // The chunk trailers were cut off with the end of the frame: no chunk list is made up from the image.
        size_t chunks = 0;
        if (FromReader()) {
            EXPECT_EQ(lib->DSGetBufferChunkData(run.stream, buffer, nullptr, &chunks), GC_ERR_PARSING_CHUNK_DATA);
        }
    }));
    EXPECT_EQ(run.incomplete, kFrames);
    ASSERT_NO_FATAL_FAILURE(run.Stop());
    ASSERT_NO_FATAL_FAILURE(run.RevokeAndClose());
}

INSTANTIATE_TEST_SUITE_P(BothPeersBothModes, BufferFillTest,
                         ::testing::Combine(::testing::Values(Peer::FakeCamera, Peer::Reader),
                                            ::testing::Values(Mode::UserBuffers, Mode::KernelBuffers)),
                         FillName);

} // namespace
} // namespace consumertest
