// The data-stream functions over the producer's own stream module: buffers, acquisition, chunk data, segments,
// stale and foreign handles, and closes while a thread waits for a buffer.
#include "StreamExportsFixture.h"

#include <chrono>
#include <functional>
#include <future>

using namespace std::chrono_literals;

namespace exportstest {
namespace {

class StreamExportsTest : public StreamExportsFixture {};

// Covers the life of an announced buffer from caller memory and from producer memory: argument
// checks, listing by index, and what a revocation hands back. The error code depends on the
// function as much as on the handle, so the expected codes below differ for what looks like the
// same mistake.
TEST_F(StreamExportsTest, AnnouncementsAreCheckedAndRecorded)
{
    std::vector<uint8_t> block(256);
    BUFFER_HANDLE handle = nullptr;
    EXPECT_EQ(DSAnnounceBuffer(stream, block.data(), 0, nullptr, nullptr), GC_ERR_INVALID_PARAMETER);
    // Repeats the zero size with a valid handle pointer, so here the size alone earns the refusal.
    EXPECT_EQ(DSAnnounceBuffer(stream, block.data(), 0, nullptr, &handle), GC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(DSAnnounceBuffer(nullptr, block.data(), 256, nullptr, &handle), GC_ERR_INVALID_HANDLE);
    ASSERT_EQ(DSAnnounceBuffer(stream, block.data(), 256, nullptr, &handle), GC_ERR_SUCCESS);
    const BUFFER_HANDLE first = handle;
    // The variable still holds the first handle, and that is what gets the call refused. Once it
    // is reset to null, the same block with the same size is accepted again and gets a handle of
    // its own, so one piece of memory may be announced twice.
    EXPECT_EQ(DSAnnounceBuffer(stream, block.data(), 256, nullptr, &handle), GC_ERR_RESOURCE_IN_USE);
    handle = nullptr;
    EXPECT_EQ(DSAnnounceBuffer(stream, block.data(), 256, nullptr, &handle), GC_ERR_SUCCESS);
    EXPECT_NE(handle, first);

    int user = 0;
    BUFFER_HANDLE owned = nullptr;
    // The address of user serves as the private pointer here, which the revocation below must
    // return.
    ASSERT_EQ(DSAllocAndAnnounceBuffer(stream, 128, &user, &owned), GC_ERR_SUCCESS);
    BUFFER_HANDLE listed = nullptr;
    EXPECT_EQ(DSGetBufferID(stream, 0, &listed), GC_ERR_SUCCESS);
    EXPECT_EQ(listed, first);
    // Three buffers are announced at this point, two over block and one owned by the producer, so
    // the indices run from 0 to 2 and 3 is the first one out of range.
    EXPECT_EQ(DSGetBufferID(stream, 3, &listed), GC_ERR_INVALID_INDEX);

    // Starts from a non-null value so that the check can tell an untouched variable from one that
    // was set to null.
    void* base = &user;
    void* priv = nullptr;
    EXPECT_EQ(DSRevokeBuffer(stream, owned, &base, &priv), GC_ERR_SUCCESS);
    EXPECT_EQ(base, &user) << "the memory of a producer buffer is not handed back";
    EXPECT_EQ(priv, &user);
    // Once revoked, the handle is treated like a pointer that never was a buffer: revoking answers
    // an invalid parameter, while queueing answers an invalid handle. A null handle is an invalid
    // handle for the revocation too.
    EXPECT_EQ(DSRevokeBuffer(stream, owned, nullptr, nullptr), GC_ERR_INVALID_PARAMETER);
    int foreign = 0;
    EXPECT_EQ(DSRevokeBuffer(stream, &foreign, nullptr, nullptr), GC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(DSRevokeBuffer(stream, nullptr, nullptr, nullptr), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(DSQueueBuffer(stream, owned), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(DSQueueBuffer(stream, &foreign), GC_ERR_INVALID_HANDLE);
    // For memory announced by the caller the base pointer does come back, so that the caller can
    // release it.
    base = nullptr;
    EXPECT_EQ(DSRevokeBuffer(stream, first, &base, nullptr), GC_ERR_SUCCESS);
    EXPECT_EQ(base, block.data());
}

// Uses segments of 16, 32 and 64 bytes, so that a size reported for the wrong index cannot match
// by chance.
TEST_F(StreamExportsTest, CompositeBuffersHaveTheirSegmentsAndNoFlowsWithoutGenDC)
{
    std::vector<uint8_t> a(16), b(32), c(64);
    void* segments[3] = {a.data(), b.data(), c.data()};
    size_t sizes[3] = {a.size(), b.size(), c.size()};
    BUFFER_HANDLE buffer = nullptr;
    ASSERT_EQ(DSAnnounceCompositeBuffer(stream, 3, segments, sizes, nullptr, &buffer), GC_ERR_SUCCESS);
    uint32_t count = 0;
    EXPECT_EQ(DSGetNumBufferSegments(stream, buffer, &count), GC_ERR_SUCCESS);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(DSGetNumBufferSegments(stream, nullptr, &count), GC_ERR_INVALID_HANDLE);
    for (uint32_t i = 0; i < 3; ++i) {
        size_t size = 0;
        size_t length = sizeof size;
        INFO_DATATYPE type = 0;
        EXPECT_EQ(DSGetBufferSegmentInfo(stream, buffer, i, SEGMENT_INFO_SIZE, &type, &size, &length), GC_ERR_SUCCESS);
        EXPECT_EQ(size, sizes[i]);
    }
    void* base0 = nullptr;
    void* base2 = nullptr;
    size_t length = sizeof(void*);
    INFO_DATATYPE type = 0;
    EXPECT_EQ(DSGetBufferSegmentInfo(stream, buffer, 0, SEGMENT_INFO_BASE, &type, &base0, &length), GC_ERR_SUCCESS);
    EXPECT_EQ(DSGetBufferSegmentInfo(stream, buffer, 2, SEGMENT_INFO_BASE, &type, &base2, &length), GC_ERR_SUCCESS);
    // Pins that segments 0 and 2 answer the same address although they were announced with
    // separate vectors; which address it is stays unchecked.
    EXPECT_EQ(base0, base2);
    size_t filled = 0;
    length = sizeof filled;
    // No frame has been received into the buffer, so there is no filled size to report; the
    // announced sizes above need no frame.
    EXPECT_EQ(DSGetBufferSegmentInfo(stream, buffer, 0, SEGMENT_INFO_SIZE_FILLED, &type, &filled, &length),
              GC_ERR_NOT_AVAILABLE);
    // Valid segment indices are 0 to 2; the count itself is the first index refused.
    EXPECT_EQ(DSGetBufferSegmentInfo(stream, buffer, 3, SEGMENT_INFO_SIZE, &type, &filled, &length),
              GC_ERR_INVALID_INDEX);

    uint32_t flows = 0;
    EXPECT_EQ(DSGetNumFlows(stream, &flows), GC_ERR_NO_DATA);
    EXPECT_EQ(DSGetFlowInfo(stream, 0, FLOW_INFO_SIZE, &type, nullptr, &length), GC_ERR_INVALID_PARAMETER);
}

// Runs a whole acquisition in the order a client uses: announce and queue, register the event,
// start, fetch and requeue, stop, flush, revoke, close. Wrong calls are mixed in at the points
// where their state check matters, and the steps after them show that they did not disturb the
// acquisition.
TEST_F(StreamExportsTest, AcquisitionDeliversFramesThroughTheNewBufferEvent)
{
    const auto buffers = AnnounceAndQueue(4, 256);
    const EVENT_HANDLE event = NewBufferEvent();
    // Both bad starts must leave the stream idle, otherwise the valid start after them would be
    // refused as already running.
    EXPECT_EQ(DSStartAcquisition(stream, 1, GENTL_INFINITE), GC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(DSStartAcquisition(stream, ACQ_START_FLAGS_DEFAULT, 0), GC_ERR_INVALID_PARAMETER);
    ASSERT_EQ(DSStartAcquisition(stream, ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE), GC_ERR_SUCCESS);
    EXPECT_EQ(DSStartAcquisition(stream, ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE), GC_ERR_RESOURCE_IN_USE);
    // A missing handle pointer is reported as a parameter error even while acquiring. With a valid
    // one, the running acquisition makes the allocation below busy.
    EXPECT_EQ(DSAnnounceBuffer(stream, memory.front().data(), 16, nullptr, nullptr), GC_ERR_INVALID_PARAMETER);
    BUFFER_HANDLE late = nullptr;
    EXPECT_EQ(DSAllocAndAnnounceBuffer(stream, 16, nullptr, &late), GC_ERR_BUSY);

    // Ten frames go through four buffers, so the loop depends on requeueing: without it, the fifth
    // frame would find no queued buffer.
    for (uint64_t id = 1; id <= 10; ++id) {
        // The frame's fill byte equals its ID, so the data check below shows that the buffer holds
        // this frame and not the leftovers of an earlier one. The 200 bytes fit the 256 announced.
        engine.PushFrame(MakeFrame(id, 200, static_cast<uint8_t>(id)));
        const BUFFER_HANDLE buffer = NextBuffer(event);
        ASSERT_NE(buffer, nullptr) << id;
        EXPECT_EQ(BufferInfo<uint64_t>(buffer, BUFFER_INFO_FRAMEID), id);
        const uint8_t* data = static_cast<const uint8_t*>(BufferInfo<void*>(buffer, BUFFER_INFO_BASE));
        EXPECT_EQ(data[0], static_cast<uint8_t>(id));
        ASSERT_EQ(DSQueueBuffer(stream, buffer), GC_ERR_SUCCESS);
    }
    uint64_t delivered = 0;
    size_t size = sizeof delivered;
    INFO_DATATYPE type = 0;
    EXPECT_EQ(DSGetInfo(stream, STREAM_INFO_NUM_DELIVERED, &type, &delivered, &size), GC_ERR_SUCCESS);
    // Counts frames and not buffers: 10, although four buffers were in use.
    EXPECT_EQ(delivered, 10u);

    // A refused stop flag is followed by two valid stops that both succeed, so stopping a stopped
    // stream is no error.
    EXPECT_EQ(DSStopAcquisition(stream, 2), GC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(DSStopAcquisition(stream, ACQ_STOP_FLAGS_DEFAULT), GC_ERR_SUCCESS);
    EXPECT_EQ(DSStopAcquisition(stream, ACQ_STOP_FLAGS_DEFAULT), GC_ERR_SUCCESS);
    // Values just outside the queue operations are answered with an invalid handle and not with an
    // invalid parameter.
    for (ACQ_QUEUE_TYPE operation : {-1, 5})
        EXPECT_EQ(DSFlushQueue(stream, operation), GC_ERR_INVALID_HANDLE) << operation;
    // Takes the requeued buffers out of the queues before the revocations, since GenTL lets a
    // buffer be revoked only when it is in no queue.
    EXPECT_EQ(DSFlushQueue(stream, ACQ_QUEUE_ALL_DISCARD), GC_ERR_SUCCESS);
    for (BUFFER_HANDLE buffer : buffers)
        EXPECT_EQ(DSRevokeBuffer(stream, buffer, nullptr, nullptr), GC_ERR_SUCCESS);
    EXPECT_EQ(DSStartAcquisition(stream, ACQ_START_FLAGS_DEFAULT, 1), GC_ERR_INVALID_HANDLE)
        << "no buffer announced anywhere";

    // Closing the stream also ends the event registered on it: with a timeout of 0 the fetch
    // reports an invalid handle, not a timeout. The device stays open, so the same stream ID can
    // be opened again.
    ASSERT_EQ(DSClose(stream), GC_ERR_SUCCESS);
    EXPECT_EQ(DSClose(stream), GC_ERR_INVALID_HANDLE);
    EVENT_NEW_BUFFER_DATA data{};
    size = sizeof data;
    EXPECT_EQ(EventGetData(event, &data, &size, 0), GC_ERR_INVALID_HANDLE);
    DS_HANDLE reopened = nullptr;
    EXPECT_EQ(DevOpenDataStream(device, "DS0", &reopened), GC_ERR_SUCCESS);
}

// Chunk payload: each chunk's data followed by its big-endian trailer (ID, length).
std::vector<uint8_t> Chunks(const std::vector<std::pair<uint32_t, uint32_t>>& chunks)
{
    // For {{1, 8}, {7, 16}} the result is 8 data bytes, the words 1 and 8, 16 data bytes, then the
    // words 7 and 16: 8 + 8 + 16 + 8 = 40 bytes.
    std::vector<uint8_t> bytes;
    for (const auto& [id, length] : chunks) {
        bytes.insert(bytes.end(), length, 0xAB);
        for (uint32_t word : {id, length})
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.push_back(static_cast<uint8_t>(word >> shift));
    }
    return bytes;
}

// Sends four frames through two buffers: without chunks, with two chunks, with one chunk into the
// reused first buffer, and with a damaged trailer. The test holds on to one buffer while
// requeueing the other, so it knows which buffer the next frame lands in.
TEST_F(StreamExportsTest, ChunkDataOfAFilledBuffer)
{
    const auto buffers = AnnounceAndQueue(2, 256);
    const EVENT_HANDLE event = NewBufferEvent();
    ASSERT_EQ(DSStartAcquisition(stream, ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE), GC_ERR_SUCCESS);

    gentltest::FakeFrame plain = MakeFrame(1, 64);
    engine.PushFrame(plain);
    const BUFFER_HANDLE withoutChunks = NextBuffer(event);
    ASSERT_NE(withoutChunks, nullptr);
    // Starts at 5 so that the check sees the count being set to 0 although the call fails. The
    // lack of chunk data is reported before the combination of null array and non-zero count,
    // which is an error for a chunked buffer further down.
    size_t count = 5;
    EXPECT_EQ(DSGetBufferChunkData(stream, withoutChunks, nullptr, &count), GC_ERR_NO_DATA);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(ReadLastError().text, "GC_ERR_NO_DATA");

    gentltest::FakeFrame chunked = MakeFrame(2, 0);
    chunked.payload = Chunks({{1, 8}, {7, 16}});
    chunked.info.PayloadType = 0x4001;
    // The chunk length covers data and trailers together, 40 bytes here.
    chunked.info.ChunkDataPayloadLength = static_cast<uint32_t>(chunked.payload.size());
    engine.PushFrame(chunked);
    const BUFFER_HANDLE buffer = NextBuffer(event);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(BufferInfo<bool8_t>(buffer, BUFFER_INFO_CONTAINS_CHUNKDATA), 1);

    // A null array with a count of 0 asks for the number of chunks; the fetch after it passes that
    // number as the array's capacity.
    count = 0;
    ASSERT_EQ(DSGetBufferChunkData(stream, buffer, nullptr, &count), GC_ERR_SUCCESS);
    ASSERT_EQ(count, 2u);
    SINGLE_CHUNK_DATA entries[2] = {};
    ASSERT_EQ(DSGetBufferChunkData(stream, buffer, entries, &count), GC_ERR_SUCCESS);
    // The list starts with the last chunk, because the trailers stand behind their data and the
    // payload can only be walked from its end. Chunk 7 begins at offset 16, after the 8 data bytes
    // and the 8-byte trailer of chunk 1.
    EXPECT_EQ(entries[0].ChunkID, 7u);
    EXPECT_EQ(entries[0].ChunkOffset, 16);
    EXPECT_EQ(entries[0].ChunkLength, 16u);
    EXPECT_EQ(entries[1].ChunkID, 1u);
    EXPECT_EQ(entries[1].ChunkOffset, 0);
    EXPECT_EQ(entries[1].ChunkLength, 8u);

    // An array larger than the list: the count says how many entries are chunks.
    SINGLE_CHUNK_DATA larger[5] = {};
    count = 5;
    ASSERT_EQ(DSGetBufferChunkData(stream, buffer, larger, &count), GC_ERR_SUCCESS);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(larger[1].ChunkID, 1u);

    // Room for one entry when there are two is too small. A count of 0 with an array, and a null
    // array with a count of 2, are parsing errors instead, so the size query needs both null and
    // 0.
    count = 1;
    EXPECT_EQ(DSGetBufferChunkData(stream, buffer, entries, &count), GC_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(ReadLastError().text, "GetBufferChunkData: the buffer is not sufficient for the complete chunk data.");
    count = 0;
    EXPECT_EQ(DSGetBufferChunkData(stream, buffer, entries, &count), GC_ERR_PARSING_CHUNK_DATA);
    count = 2;
    EXPECT_EQ(DSGetBufferChunkData(stream, buffer, nullptr, &count), GC_ERR_PARSING_CHUNK_DATA);
    EXPECT_EQ(DSGetBufferChunkData(stream, buffer, nullptr, nullptr), GC_ERR_INVALID_PARAMETER);
    int foreign = 0;
    EXPECT_EQ(DSGetBufferChunkData(stream, &foreign, entries, &count), GC_ERR_INVALID_HANDLE);

    // A fetch answers for the buffer it names, not for the buffer walked last.
    EXPECT_EQ(DSQueueBuffer(stream, withoutChunks), GC_ERR_SUCCESS);
    gentltest::FakeFrame other = MakeFrame(3, 0);
    other.payload = Chunks({{9, 4}});
    other.info.PayloadType = 0x4001;
    other.info.ChunkDataPayloadLength = static_cast<uint32_t>(other.payload.size());
    engine.PushFrame(other);
    const BUFFER_HANDLE third = NextBuffer(event);
    // The other buffer is still held by the test, so the requeued one is the only place this frame
    // can go.
    ASSERT_EQ(third, withoutChunks);
    count = 2;
    ASSERT_EQ(DSGetBufferChunkData(stream, third, entries, &count), GC_ERR_SUCCESS);
    EXPECT_EQ(entries[0].ChunkID, 9u);
    EXPECT_EQ(entries[0].ChunkLength, 4u);

    // A trailer that claims more data than there is before it.
    EXPECT_EQ(DSQueueBuffer(stream, buffer), GC_ERR_SUCCESS);
    gentltest::FakeFrame broken = MakeFrame(4, 0);
    broken.payload = Chunks({{5, 8}});
    // Changes the low byte of the trailer's length from 8 to 0x40, so it claims 64 bytes while
    // only 8 precede it.
    broken.payload[broken.payload.size() - 1] = 0x40;
    broken.info.PayloadType = 0x4001;
    broken.info.ChunkDataPayloadLength = static_cast<uint32_t>(broken.payload.size());
    engine.PushFrame(broken);
    ASSERT_EQ(NextBuffer(event), buffer);
    // The damage is already reported by the query for the number of chunks, before an array is
    // involved.
    count = 0;
    EXPECT_EQ(DSGetBufferChunkData(stream, buffer, nullptr, &count), GC_ERR_PARSING_CHUNK_DATA);
    EXPECT_EQ(DSStopAcquisition(stream, ACQ_STOP_FLAGS_DEFAULT), GC_ERR_SUCCESS);
    (void)buffers;
}

// Tries a pointer the producer never handed out first, then handles that were valid until their
// device closed. Closing the device must invalidate everything below it: its remote port, the
// stream and the announced buffer.
TEST_F(StreamExportsTest, StaleAndForeignHandlesAreRefused)
{
    const auto buffers = Announce(1, 64);
    int foreign = 0;
    uint32_t count = 0;
    INFO_DATATYPE type = 0;
    size_t size = 8;
    uint64_t value = 0;
    EXPECT_EQ(DSGetInfo(&foreign, STREAM_INFO_ID, &type, &value, &size), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(DSQueueBuffer(&foreign, buffers[0]), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(DSGetNumFlows(&foreign, &count), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(DevGetInfo(&foreign, DEVICE_INFO_ID, &type, &value, &size), GC_ERR_INVALID_HANDLE);
    // The missing result pointer is reported before the foreign device handle; with a result
    // pointer, the handle is what gets refused.
    EXPECT_EQ(DevOpenDataStream(&foreign, "DS0", nullptr), GC_ERR_INVALID_PARAMETER);
    DS_HANDLE opened = nullptr;
    EXPECT_EQ(DevOpenDataStream(&foreign, "DS0", &opened), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(DevOpenDataStream(device, "", &opened), GC_ERR_INVALID_PARAMETER);
    // The fixture already holds DS0 open, so a known ID answers in use while the unknown DS1
    // answers an invalid ID.
    EXPECT_EQ(DevOpenDataStream(device, "DS0", &opened), GC_ERR_RESOURCE_IN_USE);
    EXPECT_EQ(DevOpenDataStream(device, "DS1", &opened), GC_ERR_INVALID_ID);

    PORT_HANDLE remote = nullptr;
    // Fetched before the close, since a closed device no longer gives out its port and the read
    // below needs a stale one.
    ASSERT_EQ(DevGetPort(device, &remote), GC_ERR_SUCCESS);
    ASSERT_EQ(DevClose(device), GC_ERR_SUCCESS);
    EXPECT_EQ(DevGetInfo(device, DEVICE_INFO_ID, &type, &value, &size), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(DevGetDataStreamID(device, 0, nullptr, &size), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(DevGetPort(device, &remote), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(GCReadPort(remote, 0, &value, &size), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(DSGetInfo(stream, STREAM_INFO_ID, &type, &value, &size), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(DSGetBufferInfo(stream, buffers[0], BUFFER_INFO_SIZE, &type, &value, &size), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(GCGetPortInfo(buffers[0], PORT_INFO_MODULE, &type, &value, &size), GC_ERR_INVALID_HANDLE);
}

TEST_F(StreamExportsTest, WritesToTheRemotePortOfAReadOnlyDeviceAreRefused)
{
    // The fixture opened the device with control access, so it has to be closed before it can be
    // opened again read-only.
    ASSERT_EQ(DevClose(device), GC_ERR_SUCCESS);
    ASSERT_EQ(IFOpenDevice(iface, deviceID.c_str(), DEVICE_ACCESS_READONLY, &device), GC_ERR_SUCCESS);
    PORT_HANDLE remote = nullptr;
    ASSERT_EQ(DevGetPort(device, &remote), GC_ERR_SUCCESS);
    uint32_t value = 0;
    PORT_REGISTER_STACK_ENTRY entry{0x0A00, &value, 4};
    size_t count = 1;
    EXPECT_EQ(GCWritePortStacked(remote, &entry, &count), GC_ERR_ACCESS_DENIED);
    // The count is still 1 after the refused write, unlike in the read below, where it drops to
    // the entries that succeeded.
    EXPECT_EQ(count, 1u);
    // Reads go on; a register the camera does not have is its status, mapped.
    PORT_REGISTER_STACK_ENTRY reads[2] = {{0x0000, &value, 4}, {0x0A00, &value, 4}};
    // The first entry succeeds and the second fails, so the count comes back as 1, which is also
    // the index of the failing entry.
    count = 2;
    EXPECT_EQ(GCReadPortStacked(remote, reads, &count), GC_ERR_INVALID_ADDRESS);
    EXPECT_EQ(count, 1u);
    // Both entries share this variable; it still holds the first register's bytes, 00 02 00 00 in
    // memory, so the failing read did not overwrite them.
    EXPECT_EQ(__builtin_bswap32(value), 0x00020000u) << "registers come big-endian";
}

// Every close of the stream's module tree ends a wait in EventGetData on another thread, and the waiter never
// uses the stream after it is gone.
TEST_F(StreamExportsTest, ClosesWhileAnotherThreadWaitsForABuffer)
{
    // Goes from the stream outwards to the library. The lambdas capture the fixture and not the
    // handles, so they read the handles that the latest SetUp stored.
    const struct {
        const char* what;
        std::function<GC_ERROR()> close;
    } cases[] = {
        {"DSClose", [this] { return DSClose(stream); }}, {"DevClose", [this] { return DevClose(device); }},
        {"IFClose", [this] { return IFClose(iface); }},  {"TLClose", [this] { return TLClose(system); }},
        {"GCCloseLib", [] { return GCCloseLib(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AnnounceAndQueue(2, 256);
        const EVENT_HANDLE event = NewBufferEvent();
        ASSERT_EQ(DSStartAcquisition(stream, ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE), GC_ERR_SUCCESS);
        // The async policy forces a real thread; a deferred task would not run until get(). No
        // frame is pushed, so only the close can end the infinite wait.
        auto waiter = std::async(std::launch::async, [event] {
            EVENT_NEW_BUFFER_DATA data{};
            size_t size = sizeof data;
            return EventGetData(event, &data, &size, GENTL_INFINITE);
        });
        EXPECT_EQ(waiter.wait_for(50ms), std::future_status::timeout);
        EXPECT_EQ(c.close(), GC_ERR_SUCCESS);
        // Has to be fatal: calling get() on a waiter that is still stuck would hang the test.
        ASSERT_EQ(waiter.wait_for(10s), std::future_status::ready);
        const GC_ERROR result = waiter.get();
        // The 50 ms show that the thread has not returned, not that it has entered the wait. A
        // waiter caught waiting is aborted, while one that arrives after the close may find the
        // handle already invalid.
        EXPECT_TRUE(result == GC_ERR_ABORT || result == GC_ERR_INVALID_HANDLE) << result;
        // No case calls DSStopAcquisition, so the close itself must have stopped the engine.
        EXPECT_FALSE(engine.acquiring);

        // Starts over for the next case with a fresh library. The handles are cleared in between
        // because the open functions refuse a variable that still holds a handle.
        TearDown();
        system = iface = device = stream = nullptr;
        SetUp();
    }
}

} // namespace
} // namespace exportstest
