// Acquisition through the whole module tree over the real engine, inside the test runner's network namespace,
// the way a GenTL consumer does it: the camera's node map over the remote port, buffers announced and queued on
// the data stream, frames taken through the new-buffer event, in both buffer modes, and with user buffers through
// the packet filter driver (the packet ring driver of this platform). The cameras are a virtual reader (frames with
// result chunks) and aravis's fake camera.

#include "CameraFixture.h"
#include "DataStream.h"
#include "DevicePort.h"
#include "AsyncWait.h"
#include "EventWait.h"
#include "GenApiPort.h"
#include "qeltest/FrameIdOrder.h"

#include <cstring>
#include <deque>
#include <functional>
#include <future>

using namespace GenTL;
using namespace gentltest;
using namespace std::chrono_literals;

namespace {

enum class Mode { UserBuffers, KernelBuffers, FilterDriver };

std::string ModeName(const ::testing::TestParamInfo<Mode>& info)
{
    return info.param == Mode::UserBuffers     ? "UserBuffers"
           : info.param == Mode::KernelBuffers ? "KernelBuffers"
                                               : "FilterDriver";
}

// A device with its data stream and the camera's node map, as a consumer opens them.
class CameraAcquisition : public CameraFixture, public ::testing::WithParamInterface<Mode> {
protected:
    // Opens the device, its node map over the remote port, and its stream in the mode of the test.
    void OpenStream(const std::string& text)
    {
        OpenDevice(text);
        if (HasFatalFailure())
            return;
        remotePort = std::make_unique<ModuleGenApiPort>(*device->GetPort());
        LoadNodeMap(remote, *device->GetPort(), *remotePort, "Device");
        stream = device->OpenDataStream("DS0");
        if (GetParam() == Mode::KernelBuffers) {
            uint32_t any = 1;
            size_t size = 4;
            stream->WritePort(0x224, &any, &size);
        }
        if (GetParam() == Mode::FilterDriver) {
            uint32_t on = 1;
            size_t size = 4;
            stream->WritePort(0x02C, &on, &size);
            ASSERT_EQ(stream->GetRegisterMap().GetValue(0x02C), 1u) << "the driver did not open";
        }
        EVENT_HANDLE event = nullptr;
        stream->RegisterEvent(EVENT_NEW_BUFFER, &event);
        stream->RegisterEvent(EVENT_ERROR, &event);
    }
    void TearDown() override
    {
        if (stream) {
            stream->DSStopAcquisition(ACQ_STOP_FLAGS_DEFAULT);
            stream->Close();
        }
        stream.reset();
        CameraFixture::TearDown();
    }

    int64_t Integer(const char* name)
    {
        auto* node = dynamic_cast<GenApi::IInteger*>(remote._GetNode(name));
        EXPECT_NE(node, nullptr) << name;
        return node ? node->GetValue() : 0;
    }
    void Execute(const char* name)
    {
        auto* node = dynamic_cast<GenApi::ICommand*>(remote._GetNode(name));
        ASSERT_NE(node, nullptr) << name;
        node->Execute();
    }
    // Announces and queues `count` buffers of the camera's payload size.
    void AnnounceBuffers(size_t count)
    {
        const auto payload = static_cast<size_t>(Integer("PayloadSize"));
        ASSERT_GT(payload, 0u);
        for (size_t i = 0; i < count; ++i) {
            memory.emplace_back(payload);
            BUFFER_HANDLE handle = nullptr;
            stream->AnnounceBuffer(memory.back().data(), payload, reinterpret_cast<void*>(i + 1), &handle);
            stream->DSQueueBuffer(handle);
        }
    }
    // A run of `frames` frames into `buffers` buffers: each buffer handed out is checked, with frame IDs that
    // grow, and queued again.
    void AcquireFrames(int frames, size_t buffers, const std::function<void(BUFFER_HANDLE, uint64_t)>& check)
    {
        AnnounceBuffers(buffers);
        stream->DSStartAcquisition(ACQ_START_FLAGS_DEFAULT, frames);
        Execute("AcquisitionStart");
        uint64_t lastFrame = 0;
        for (int i = 0; i < frames; ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            const BUFFER_HANDLE buffer = NextBuffer();
            ASSERT_NE(buffer, nullptr) << Errors() << (fakeCamera ? fakeCamera->output() : std::string());
            const uint64_t frame = Info<uint64_t>(buffer, BUFFER_INFO_FRAMEID);
            EXPECT_TRUE(qeltest::FrameIdFollows(frame, lastFrame)) << "id " << frame << " after " << lastFrame;
            lastFrame = frame;
            check(buffer, frame);
            stream->DSQueueBuffer(buffer);
        }
    }
    // The next buffer the new-buffer event hands out; null after `timeout`.
    BUFFER_HANDLE NextBuffer(uint64_t timeout = 10000)
    {
        EVENT_NEW_BUFFER_DATA data{};
        size_t size = sizeof data;
        const WaitOutcome outcome = WaitEvent(stream->GetNewBufferEvent(), &data, &size, timeout);
        return outcome.result == GC_ERR_SUCCESS ? data.BufferHandle : nullptr;
    }
    template <class T> T Info(BUFFER_HANDLE buffer, BUFFER_INFO_CMD cmd)
    {
        T value{};
        size_t size = sizeof value;
        INFO_DATATYPE type = 0;
        stream->GetBufferInfo(buffer, cmd, &type, &value, &size);
        return value;
    }
    std::string Errors()
    {
        std::string all;
        char data[512];
        size_t size = sizeof data;
        while (stream->GetErrorEvent().GetData(data, &size, 0)) {
            all += std::string(data + 4) + "\n";
            size = sizeof data;
        }
        return all;
    }

    std::shared_ptr<CDataStream> stream;
    std::unique_ptr<ModuleGenApiPort> remotePort;
    GenApi::CNodeMapRef remote;
    std::deque<std::vector<uint8_t>> memory;
};

class ReaderAcquisition : public CameraAcquisition {
protected:
    void SetUp() override
    {
        GENTL_NEEDS_NAMESPACE();
        vykreadersim::ReaderConfig config;
        config.width = 320;
        config.height = 240;
        config.frameRate = 100;
        OpenStream(StartReader(config, "VYKACQ001"));
    }
};

} // namespace

TEST_P(ReaderAcquisition, FramesCarryTheReadersResultChunks)
{
    constexpr int kFrames = 10;
    AcquireFrames(kFrames, 4, [&](BUFFER_HANDLE buffer, uint64_t frame) {
        EXPECT_EQ(Info<bool8_t>(buffer, BUFFER_INFO_IS_INCOMPLETE), 0);
        EXPECT_EQ(Info<size_t>(buffer, BUFFER_INFO_PAYLOADTYPE), static_cast<size_t>(PAYLOAD_TYPE_CHUNK_DATA));
        EXPECT_EQ(Info<bool8_t>(buffer, BUFFER_INFO_CONTAINS_CHUNKDATA), 1);
        EXPECT_EQ(Info<size_t>(buffer, BUFFER_INFO_WIDTH), 320u);
        EXPECT_EQ(Info<size_t>(buffer, BUFFER_INFO_HEIGHT), 240u);

        // The result chunks: the image, the general display record, the decode records.
        size_t count = 0;
        ASSERT_EQ(stream->ParseChunkData(buffer, &count), GC_ERR_SUCCESS);
        ASSERT_EQ(count, 3u);
        SINGLE_CHUNK_DATA chunks[3];
        stream->GetChunkData(chunks, 3);
        EXPECT_EQ(chunks[0].ChunkID, 0x0A000002u);
        EXPECT_EQ(chunks[1].ChunkID, 0x0A000001u);
        EXPECT_EQ(chunks[1].ChunkLength, 256u);
        EXPECT_EQ(chunks[2].ChunkID, 1u);
        EXPECT_EQ(chunks[2].ChunkOffset, 0);
        EXPECT_EQ(chunks[2].ChunkLength, 320u * 240u);
        const auto* base = static_cast<const uint8_t*>(Info<void*>(buffer, BUFFER_INFO_BASE));
        uint32_t records = 0;
        std::memcpy(&records, base + chunks[0].ChunkOffset, 4);
        EXPECT_EQ(chunks[0].ChunkLength, 4 + records * 560u);
        for (const vykreadersim::SentFrame& sent : reader->recentFrames()) {
            if (sent.blockId == frame) {
                EXPECT_EQ(records, sent.results.size());
            }
        }
    });
    // The run ends by itself after its frames; the camera keeps sending until it is told to stop.
    EXPECT_TRUE(qeltest::waitUntil([&] { return stream->GetRegisterMap().GetValue(0x50) == 0; }, 10s));
    EXPECT_EQ(stream->GetNumDelivered(), static_cast<uint64_t>(kFrames));
    Execute("AcquisitionStop");
    stream->DSStopAcquisition(ACQ_STOP_FLAGS_DEFAULT);
}

TEST_P(ReaderAcquisition, KillAndStopWakeAWaitingReader)
{
    AnnounceBuffers(2);
    stream->DSStartAcquisition(ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE);
    // The camera sends nothing: the waits end only by kill and stop.
    CEventObj& event = stream->GetNewBufferEvent();
    auto killed = WaitInBackground(event, GENTL_INFINITE);
    ASSERT_EQ(killed.wait_for(50ms), std::future_status::timeout);
    event.Kill();
    event.SetKilled();
    ASSERT_EQ(killed.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(killed.get(), GC_ERR_ABORT);

    auto stopped = WaitInBackground(event, GENTL_INFINITE);
    ASSERT_EQ(stopped.wait_for(50ms), std::future_status::timeout);
    stream->DSStopAcquisition(ACQ_STOP_FLAGS_KILL);
    ASSERT_EQ(stopped.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(stopped.get(), GC_ERR_TIMEOUT);
}

// Independent of the buffer mode: run in one.
using ReaderPacketSize = ReaderAcquisition;

TEST_P(ReaderPacketSize, FindMaxPacketSizeThroughTheStreamsNodeMap)
{
    ModuleGenApiPort port(*stream);
    GenApi::CNodeMapRef map;
    LoadNodeMap(map, *stream, port, "StreamPort");
    dynamic_cast<GenApi::ICommand*>(map._GetNode("FindMaxPacketSize"))->Execute();
    auto* packetSize = dynamic_cast<GenApi::IInteger*>(map._GetNode("PacketSize"));
    ASSERT_NE(packetSize, nullptr);
    EXPECT_EQ(packetSize->GetValue(), 9000 - 36) << Errors();
    EXPECT_EQ(reader->readRegister(0x0D04) & 0xFFFF, 9000u);
    EXPECT_EQ(reader->readRegister(0x0938), 3000u) << "the heartbeat timeout is restored";

    // Frames still arrive with the new packet size.
    AcquireFrames(
        2, 2, [&](BUFFER_HANDLE buffer, uint64_t) { EXPECT_EQ(Info<bool8_t>(buffer, BUFFER_INFO_IS_INCOMPLETE), 0); });
    Execute("AcquisitionStop");
}

INSTANTIATE_TEST_SUITE_P(BothModes, ReaderAcquisition, ::testing::Values(Mode::UserBuffers, Mode::KernelBuffers),
                         ModeName);
INSTANTIATE_TEST_SUITE_P(Driver, ReaderAcquisition, ::testing::Values(Mode::FilterDriver), ModeName);
INSTANTIATE_TEST_SUITE_P(UserBuffers, ReaderPacketSize, ::testing::Values(Mode::UserBuffers), ModeName);

namespace {

class FakeCameraAcquisition : public CameraAcquisition {
protected:
    void SetUp() override
    {
        GENTL_NEEDS_NAMESPACE();
        OpenStream(StartFakeCamera());
    }
};

} // namespace

TEST_P(FakeCameraAcquisition, FramesOfAnIndependentCamera)
{
    const int64_t width = Integer("Width");
    const int64_t height = Integer("Height");
    constexpr int kFrames = 5;
    AcquireFrames(kFrames, 3, [&](BUFFER_HANDLE buffer, uint64_t) {
        EXPECT_EQ(Info<size_t>(buffer, BUFFER_INFO_PAYLOADTYPE), static_cast<size_t>(PAYLOAD_TYPE_IMAGE));
        EXPECT_EQ(Info<size_t>(buffer, BUFFER_INFO_WIDTH), static_cast<size_t>(width));
        EXPECT_EQ(Info<size_t>(buffer, BUFFER_INFO_HEIGHT), static_cast<size_t>(height));
        EXPECT_EQ(Info<bool8_t>(buffer, BUFFER_INFO_CONTAINS_CHUNKDATA), 0);
        size_t chunks = 0;
        EXPECT_EQ(stream->ParseChunkData(buffer, &chunks), GC_ERR_SUCCESS);
        EXPECT_EQ(chunks, 0u);
    });
    Execute("AcquisitionStop");
    stream->DSStopAcquisition(ACQ_STOP_FLAGS_DEFAULT);
    EXPECT_EQ(stream->GetNumDelivered(), static_cast<uint64_t>(kFrames));
}

INSTANTIATE_TEST_SUITE_P(BothModes, FakeCameraAcquisition, ::testing::Values(Mode::UserBuffers, Mode::KernelBuffers),
                         ModeName);
INSTANTIATE_TEST_SUITE_P(Driver, FakeCameraAcquisition, ::testing::Values(Mode::FilterDriver), ModeName);
