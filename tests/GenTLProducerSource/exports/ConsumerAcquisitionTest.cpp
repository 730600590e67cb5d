// A consumer's whole road through the producer file against aravis's fake camera and the virtual reader: open the
// device, read the camera's description through the remote port and drive the camera with it, announce and
// queue buffers, start, take a hundred frames through EventGetData, stop, revoke, close. The reader's frames
// carry result chunks, listed through DSGetBufferChunkData.
#include "ConsumerAcquisition.h"

#include <arpa/inet.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <future>
#include <vector>

namespace consumertest {
namespace {

std::atomic<int> g_online{0};
std::atomic<uint32_t> g_onlineIp{0};

void CameraStatus(uint32_t cameraIp, int online)
{
    if (online) {
        g_onlineIp = cameraIp;
        ++g_online;
    }
}

TEST_F(FakeCameraConsumerTest, GrabsAHundredFrames)
{
    Acquisition run(*lib, iface, deviceID);
    ASSERT_NO_FATAL_FAILURE(run.OpenDevice());
    ASSERT_NO_FATAL_FAILURE(run.LoadDescription());
    // Frames as fast as the camera gives them.
    GenApi::CFloatPtr rate = run.nodes._GetNode("AcquisitionFrameRate");
    if (rate.IsValid() && GenApi::IsWritable(rate))
        rate->SetValue(rate->GetMax());
    ASSERT_NO_FATAL_FAILURE(run.OpenStream());
    ASSERT_NO_FATAL_FAILURE(run.AnnounceAndQueue(8));
    ASSERT_NO_FATAL_FAILURE(run.Start());
    GenApi::CIntegerPtr width = run.nodes._GetNode("Width");
    const size_t expectedWidth = static_cast<size_t>(width->GetValue());
    ASSERT_NO_FATAL_FAILURE(run.Receive(
        100, [&](BUFFER_HANDLE buffer) { EXPECT_EQ(run.Info<size_t>(buffer, BUFFER_INFO_WIDTH), expectedWidth); }));
    EXPECT_EQ(run.incomplete, 0);
    ASSERT_NO_FATAL_FAILURE(run.Stop());
    ASSERT_NO_FATAL_FAILURE(run.RevokeAndClose());
}

TEST_F(ReaderConsumerTest, GrabsAHundredFramesWithTheirResultChunks)
{
    g_online = 0;
    ASSERT_EQ(lib->SetGigECameraStatusCallback(nullptr), GC_ERR_NOT_IMPLEMENTED);
    ASSERT_EQ(lib->SetGigECameraStatusCallback(&CameraStatus), GC_ERR_SUCCESS);

    Acquisition run(*lib, iface, deviceID);
    ASSERT_NO_FATAL_FAILURE(run.OpenDevice());
    ASSERT_NO_FATAL_FAILURE(run.LoadDescription());
    GenApi::CStringPtr serial = run.nodes._GetNode("DeviceSerialNumber");
    ASSERT_TRUE(serial.IsValid());
    EXPECT_EQ(std::string(serial->GetValue().c_str()), "VYKCONSUMER1");
    ASSERT_NO_FATAL_FAILURE(run.OpenStream());
    ASSERT_NO_FATAL_FAILURE(run.AnnounceAndQueue(8));
    ASSERT_NO_FATAL_FAILURE(run.Start());

    ASSERT_NO_FATAL_FAILURE(run.Receive(100, [&](BUFFER_HANDLE buffer) {
        EXPECT_EQ(run.Info<size_t>(buffer, BUFFER_INFO_WIDTH), 320u);
        EXPECT_EQ(run.Info<size_t>(buffer, BUFFER_INFO_HEIGHT), 240u);
        ASSERT_EQ(run.Info<bool8_t>(buffer, BUFFER_INFO_CONTAINS_CHUNKDATA), 1);
        size_t count = 0;
        ASSERT_EQ(lib->DSGetBufferChunkData(run.stream, buffer, nullptr, &count), GC_ERR_SUCCESS);
        ASSERT_EQ(count, 3u);
        SINGLE_CHUNK_DATA chunks[3] = {};
        ASSERT_EQ(lib->DSGetBufferChunkData(run.stream, buffer, chunks, &count), GC_ERR_SUCCESS);
        // Walked from the end: the decode records, the general record, the image.
        EXPECT_EQ(chunks[0].ChunkID, 0x0A000002u);
        EXPECT_EQ(chunks[1].ChunkID, 0x0A000001u);
        EXPECT_EQ(chunks[1].ChunkLength, 256u);
        EXPECT_EQ(chunks[2].ChunkID, 0x00000001u);
        EXPECT_EQ(chunks[2].ChunkOffset, 0);
        EXPECT_EQ(chunks[2].ChunkLength, 320u * 240u);
    }));
    EXPECT_EQ(run.incomplete, 0);

    // The camera's heartbeat reports it online, by its address in network byte order.
    EXPECT_TRUE(qeltest::waitUntil([] { return g_online.load() > 0; }, 10s));
    EXPECT_EQ(g_onlineIp.load(), inet_addr("127.0.0.2"));

    // A close of the stream while another thread waits for a buffer ends that wait.
    auto waiter = std::async(std::launch::async, [&] {
        EVENT_NEW_BUFFER_DATA data{};
        size_t size = sizeof data;
        GC_ERROR result;
        // Frames still arriving are taken until the close ends the wait.
        while ((result = lib->EventGetData(run.newBuffer, &data, &size, GENTL_INFINITE)) == GC_ERR_SUCCESS)
            size = sizeof data;
        return result;
    });
    EXPECT_EQ(waiter.wait_for(100ms), std::future_status::timeout);
    ASSERT_EQ(lib->DSClose(run.stream), GC_ERR_SUCCESS);
    ASSERT_EQ(waiter.wait_for(10s), std::future_status::ready);
    const GC_ERROR ended = waiter.get();
    EXPECT_TRUE(ended == GC_ERR_ABORT || ended == GC_ERR_INVALID_HANDLE) << ended;
    size_t count = 0;
    EXPECT_EQ(lib->DSGetBufferChunkData(run.stream, run.buffers[0], nullptr, &count), GC_ERR_INVALID_HANDLE);
    run.nodes._Destroy();
    EXPECT_EQ(lib->DevClose(run.device), GC_ERR_SUCCESS);
}

} // namespace
} // namespace consumertest
