// The data stream's buffers and queues outside acquisition: opening, announcing, revoking, queuing, the five
// flush operations and handing out what a flush delivered.

#include "DeviceFixture.h"

#include <cstring>

using namespace GenTL;
using namespace gentltest;

using StreamBuffersTest = StreamFixture;

// The body opens nothing itself. The fixture has the stream open before the test starts, so the
// checks read what that open left in the engine's call log.
TEST_F(StreamBuffersTest, OpeningPreparesTheChannel)
{
    EXPECT_TRUE(engine.streamOpen);
    ASSERT_EQ(engine.CountCalls("GEVOpenStreamChannel"), 1u);
    EXPECT_EQ(engine.Calls("GEVOpenStreamChannel")[0].address, NetAddress("192.168.1.10"));
    ASSERT_EQ(engine.CountCalls("GEVSetPacketResend"), 1u);
    // The log keeps the resend setting in its general length field: 0 here, and 1 after register
    // 0x010 is written with 1 in the register tests.
    EXPECT_EQ(engine.Calls("GEVSetPacketResend")[0].length, 0u);
    // The order of the two calls matters: 30000 comes first and 3000 last, so the lower value is
    // the one in force once the open is done.
    const auto heartbeats = engine.Calls("GEVSetHeartbeatRate");
    ASSERT_EQ(heartbeats.size(), 2u);
    EXPECT_EQ(heartbeats[0].length, 30000u);
    EXPECT_EQ(heartbeats[1].length, 3000u);
    EXPECT_EQ(stream->GetID(), "DS0");
    EXPECT_EQ(stream->GetDisplayName(), "Stream DS0");
    EXPECT_EQ(stream->GetParent(), static_cast<ICommonBase*>(device.get()));
    // With nothing announced, the payload size is the built-in starting value. Announced buffer
    // sizes replace it, as the next test shows.
    EXPECT_EQ(StreamInfo<size_t>(STREAM_INFO_PAYLOAD_SIZE), CDataStream::kInitialPayloadSize);
}

// Builds on the device fixture instead of the stream fixture, so that the test makes the open
// itself and can catch its error. The refusal is set in the constructor and is thus in place
// before the test body runs.
class StreamOpenRefused : public DeviceFixture {
protected:
    StreamOpenRefused() { engine.openStreamStatus = GEV_STATUS_SOCKET_CREATE_ERROR; }
};

TEST_F(StreamOpenRefused, FailsTheOpen)
{
    EXPECT_EQ(ErrorText([&] { device->OpenDataStream("DS0"); }), "Unable to open stream channel. Error C003");
    // A refused open must not leave a stream behind that the device still counts as open.
    EXPECT_EQ(device->GetNumOpenDataStreams(), 0u);
}

TEST_F(StreamBuffersTest, AnnouncedBuffersAreCountedAndIndexed)
{
    // Sizes 1000, 2000, 3000.
    std::vector<BUFFER_HANDLE> buffers;
    for (size_t size : {1000, 2000, 3000}) {
        // The block goes into the fixture's list because the stream keeps the caller's pointer (a
        // revoke hands the same address back), so the bytes must outlast this pass of the loop.
        memory.emplace_back(size);
        BUFFER_HANDLE handle = nullptr;
        stream->AnnounceBuffer(memory.back().data(), size, nullptr, &handle);
        buffers.push_back(handle);
    }
    // The map values at 0x04 and 0x38 must agree with the two info commands that follow: the
    // announced count and the payload size, here 3000 for the largest of the three buffers.
    EXPECT_EQ(stream->GetRegisterMap().GetValue(0x04), 3u);
    EXPECT_EQ(stream->GetRegisterMap().GetValue(0x38), 3000u);
    EXPECT_EQ(StreamInfo<size_t>(STREAM_INFO_NUM_ANNOUNCED), 3u);
    EXPECT_EQ(StreamInfo<size_t>(STREAM_INFO_PAYLOAD_SIZE), 3000u);
    for (uint32_t i = 0; i < 3; ++i) {
        BUFFER_HANDLE handle = nullptr;
        // Indices follow the order of announcement and start at 0.
        stream->GetBufferID(i, &handle);
        EXPECT_EQ(handle, buffers[i]);
    }
    BUFFER_HANDLE handle = nullptr;
    // Index 3 is the first one past the end, as three buffers take 0 to 2. The text and the
    // exception type are checked by separate calls.
    EXPECT_EQ(ErrorText([&] { stream->GetBufferID(3, &handle); }), "Invalid Buffer Index 3");
    EXPECT_THROW(stream->GetBufferID(3, &handle), invalid_index_exception);
}

TEST_F(StreamBuffersTest, RevokeHandsBackWhatWasAnnounced)
{
    const auto buffers = Announce(3, 1000);
    void* memoryOut = nullptr;
    void* privateOut = nullptr;
    stream->RevokeBuffer(buffers[1], &memoryOut, &privateOut);
    EXPECT_EQ(memoryOut, memory[1].data());
    // Announce numbers the user pointers from 1, so the second buffer carries 2.
    EXPECT_EQ(privateOut, reinterpret_cast<void*>(2));
    EXPECT_EQ(stream->GetRegisterMap().GetValue(0x04), 2u);
    EXPECT_EQ(engine.CountCalls("GEVReleaseRingBuffer"), 0u) << "others stay announced";
    // The handle stopped being valid with the revoke above, so a second revoke is refused. Null
    // out pointers are not the cause: the revokes below pass them too and succeed.
    EXPECT_EQ(ErrorText([&] { stream->RevokeBuffer(buffers[1], nullptr, nullptr); }), "Invalid Buffer Handle");
    EXPECT_THROW(stream->RevokeBuffer(nullptr, nullptr, nullptr), invalid_handle_exception);
    stream->RevokeBuffer(buffers[0], nullptr, nullptr);
    stream->RevokeBuffer(buffers[2], nullptr, nullptr);
    EXPECT_EQ(engine.CountCalls("GEVReleaseRingBuffer"), 1u) << "the last revoke releases the ring";

    // A buffer of the producer's own memory: its address comes with the announcement, not with the revoke.
    void* allocated = nullptr;
    BUFFER_HANDLE handle = nullptr;
    stream->AllocAndAnnounceBuffer(&allocated, 512, reinterpret_cast<void*>(7), &handle);
    ASSERT_NE(allocated, nullptr);
    EXPECT_EQ(Info<void*>(handle, BUFFER_INFO_BASE), allocated);
    // A marker value. If it is still there after the revoke, the call left the output alone for
    // memory the stream allocated itself, while the user pointer is still handed back.
    memoryOut = reinterpret_cast<void*>(0x1234);
    stream->RevokeBuffer(handle, &memoryOut, &privateOut);
    EXPECT_EQ(memoryOut, reinterpret_cast<void*>(0x1234));
    EXPECT_EQ(privateOut, reinterpret_cast<void*>(7));

    EXPECT_THROW(stream->AnnounceBuffer(nullptr, 16, nullptr, &handle), invalid_parameter_exception);
}

TEST_F(StreamBuffersTest, QueuingTwiceQueuesOnce)
{
    const auto buffers = Announce(2, 1000);
    stream->DSQueueBuffer(buffers[0]);
    stream->DSQueueBuffer(buffers[0]);
    EXPECT_TRUE(Flag(buffers[0], BUFFER_INFO_IS_QUEUED));
    EXPECT_FALSE(Flag(buffers[1], BUFFER_INFO_IS_QUEUED));
    EXPECT_EQ(StreamInfo<size_t>(STREAM_INFO_NUM_QUEUED), 1u);
    // Moving the input queue over makes a hidden second entry visible: one buffer awaiting
    // delivery shows that the repeated call added nothing.
    stream->DSFlushQueue(ACQ_QUEUE_INPUT_TO_OUTPUT);
    EXPECT_EQ(StreamInfo<size_t>(STREAM_INFO_NUM_AWAIT_DELIVERY), 1u);
    // Handles of no buffer of this stream are refused without being looked into.
    int notABuffer = 0;
    EXPECT_THROW(stream->DSQueueBuffer(&notABuffer), invalid_handle_exception);
    EXPECT_THROW(stream->DSQueueBuffer(nullptr), invalid_handle_exception);
}

namespace {

// One row of the table below: the flush to run and the state expected after it. Rows are filled by
// position, so moving a field shifts the values in them. The two counts must equal the number of
// true entries in the matching arrays, for example 1 and 2 for {false, false, true} and {true,
// true, false}.
struct FlushCase {
    const char* name;
    ACQ_QUEUE_TYPE operation;
    size_t queued;
    size_t awaiting;
    // Per buffer A, B (delivered by a flush before) and C (queued): queued and awaiting delivery after.
    bool queuedAfter[3];
    bool awaitingAfter[3];
};

class StreamFlush : public StreamFixture, public ::testing::WithParamInterface<FlushCase> {};

} // namespace

TEST_P(StreamFlush, Operations)
{
    const FlushCase& c = GetParam();
    const auto buffers = Announce(3, 1000);
    // Two buffers are queued and flushed before the third is queued, so A and B wait in the output
    // queue while C sits in the input queue. Each operation then has something to act on in both.
    // The asserts end the test if this start is wrong, because the later counts would mean
    // nothing.
    stream->DSQueueBuffer(buffers[0]);
    stream->DSQueueBuffer(buffers[1]);
    stream->DSFlushQueue(ACQ_QUEUE_INPUT_TO_OUTPUT);
    stream->DSQueueBuffer(buffers[2]);
    ASSERT_EQ(StreamInfo<size_t>(STREAM_INFO_NUM_AWAIT_DELIVERY), 2u);
    ASSERT_EQ(StreamInfo<size_t>(STREAM_INFO_NUM_QUEUED), 1u);

    stream->DSFlushQueue(c.operation);
    EXPECT_EQ(StreamInfo<size_t>(STREAM_INFO_NUM_QUEUED), c.queued);
    EXPECT_EQ(StreamInfo<size_t>(STREAM_INFO_NUM_AWAIT_DELIVERY), c.awaiting);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Flag(buffers[i], BUFFER_INFO_IS_QUEUED), c.queuedAfter[i]) << i;
        // Waiting in the output queue does not set the flag. It turns true when the reader takes
        // the buffer, which the loop below checks.
        EXPECT_FALSE(Flag(buffers[i], BUFFER_INFO_NEW_DATA)) << i;
    }
    // What waits in the output queue is exactly what a reader gets, in order.
    size_t handedOut = 0;
    for (int i = 0; i < 3; ++i) {
        if (!c.awaitingAfter[i])
            continue;
        // Each call takes one buffer off the output queue, so walking A, B, C also checks the
        // order of delivery.
        EXPECT_EQ(WaitBuffer(0), buffers[i]);
        EXPECT_TRUE(Flag(buffers[i], BUFFER_INFO_NEW_DATA));
        ++handedOut;
    }
    EXPECT_EQ(handedOut, c.awaiting);
    // One further read must come back empty. It catches a buffer that was left in the queue
    // although the row does not expect it.
    EXPECT_EQ(WaitBuffer(0), nullptr);
    EXPECT_EQ(engine.CountCalls("GEVQueueRingBuffer"), 0u) << "outside acquisition nothing goes to the ring";
}

// From this start OutputDiscard and AllToInput end alike: A and B go back to the input queue
// beside C, giving 3 queued and 0 awaiting. The row names become part of the test names, so they
// must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, StreamFlush,
    ::testing::Values(
        FlushCase{"InputToOutput", ACQ_QUEUE_INPUT_TO_OUTPUT, 0, 3, {false, false, false}, {true, true, true}},
        FlushCase{"OutputDiscard", ACQ_QUEUE_OUTPUT_DISCARD, 3, 0, {true, true, true}, {false, false, false}},
        FlushCase{"AllToInput", ACQ_QUEUE_ALL_TO_INPUT, 3, 0, {true, true, true}, {false, false, false}},
        FlushCase{"UnqueuedToInputLeavesTheOutputQueue",
                  ACQ_QUEUE_UNQUEUED_TO_INPUT,
                  1,
                  2,
                  {false, false, true},
                  {true, true, false}},
        FlushCase{"AllDiscard", ACQ_QUEUE_ALL_DISCARD, 0, 0, {false, false, false}, {false, false, false}}),
    [](const ::testing::TestParamInfo<FlushCase>& info) { return info.param.name; });

TEST_F(StreamBuffersTest, RevokeTakesTheBufferOutOfEveryQueue)
{
    const auto buffers = Announce(3, 1000);
    for (BUFFER_HANDLE buffer : buffers)
        stream->DSQueueBuffer(buffer);
    stream->DSFlushQueue(ACQ_QUEUE_INPUT_TO_OUTPUT);
    // This buffer is revoked while it waits in the output queue, which drops from 3 to 2.
    stream->RevokeBuffer(buffers[0], nullptr, nullptr);
    EXPECT_EQ(StreamInfo<size_t>(STREAM_INFO_NUM_AWAIT_DELIVERY), 2u);
    // Sends the two remaining buffers back to the input queue, so that the next revoke hits a
    // queued buffer and leaves 1 of 2.
    stream->DSFlushQueue(ACQ_QUEUE_OUTPUT_DISCARD);
    stream->RevokeBuffer(buffers[1], nullptr, nullptr);
    EXPECT_EQ(StreamInfo<size_t>(STREAM_INFO_NUM_QUEUED), 1u);
    stream->DSFlushQueue(ACQ_QUEUE_INPUT_TO_OUTPUT);
    EXPECT_EQ(WaitBuffer(0), buffers[2]);
    EXPECT_EQ(WaitBuffer(0), nullptr);
}

TEST_F(StreamBuffersTest, TheReaderGetsHandleAndUserPointer)
{
    const auto buffers = Announce(1, 1000);
    stream->DSQueueBuffer(buffers[0]);
    stream->DSFlushQueue(ACQ_QUEUE_INPUT_TO_OUTPUT);
    // The array is 8 bytes longer than the 16 bytes delivered and is filled with a marker, so byte
    // 16 shows whether the call writes past its record.
    uint8_t data[24];
    std::memset(data, 0xEE, sizeof data);
    size_t size = 0;
    EXPECT_FALSE(stream->GetFilledBuffer(nullptr, &size, 0)) << "a size query takes nothing";
    EXPECT_EQ(size, 16u);
    size = 8;
    EXPECT_THROW(stream->GetFilledBuffer(data, &size, 0), buffer_too_small_exception);
    // The size goes in as capacity, 24, and comes out as bytes written, 16. The refused call
    // before did not use up the buffer, which is still delivered here.
    size = sizeof data;
    ASSERT_TRUE(stream->GetFilledBuffer(data, &size, 0));
    EXPECT_EQ(size, 16u);
    EVENT_NEW_BUFFER_DATA event;
    // Copied, not cast, because a byte array need not be aligned for the structure.
    std::memcpy(&event, data, sizeof event);
    EXPECT_EQ(event.BufferHandle, buffers[0]);
    EXPECT_EQ(event.pUserPointer, reinterpret_cast<void*>(1));
    EXPECT_EQ(data[16], 0xEE);
}

TEST_F(StreamBuffersTest, CompositeBuffersCopyOutToTheirSegments)
{
    std::vector<uint8_t> first(100, 0), second(28, 0);
    void* segments[] = {first.data(), second.data()};
    size_t sizes[] = {100, 28};
    BUFFER_HANDLE handle = nullptr;
    std::shared_ptr<CBufferInfo> buffer = stream->AnnounceCompositeBuffer(2, segments, sizes, nullptr, &handle);
    EXPECT_EQ(Info<size_t>(handle, BUFFER_INFO_SIZE), 128u);
    EXPECT_TRUE(Flag(handle, BUFFER_INFO_IS_COMPOSITE));
    // Fills the joined block of 100 + 28 = 128 bytes. The segments start as zeros, so 0x42 in the
    // last byte of each shows that the copy reached both ends by the time the reader had the
    // handle.
    std::memset(buffer->GetDataPtr(), 0x42, 128);
    stream->DSQueueBuffer(handle);
    stream->DSFlushQueue(ACQ_QUEUE_INPUT_TO_OUTPUT);
    EXPECT_EQ(WaitBuffer(0), handle);
    EXPECT_EQ(first[99], 0x42);
    EXPECT_EQ(second[27], 0x42);
    EXPECT_THROW(stream->AnnounceCompositeBuffer(2, nullptr, sizes, nullptr, &handle), invalid_parameter_exception);

    size_t segmentSize = 0;
    size_t size = sizeof segmentSize;
    INFO_DATATYPE type = 0;
    stream->GetBufferSegmentInfo(handle, 1, SEGMENT_INFO_SIZE, &type, &segmentSize, &size);
    EXPECT_EQ(segmentSize, 28u);
    // Two segments take the indices 0 and 1, so 2 is the first one refused.
    EXPECT_THROW(stream->GetBufferSegmentInfo(handle, 2, SEGMENT_INFO_SIZE, &type, &segmentSize, &size),
                 invalid_index_exception);
}

TEST_F(StreamBuffersTest, CloseRevokesEverythingAndClosesTheChannel)
{
    const auto buffers = Announce(2, 1000);
    stream->DSQueueBuffer(buffers[0]);
    // A weak pointer watches the buffer without owning it. A shared pointer held here would keep
    // the object alive, and the expiry check after the close would fail.
    std::weak_ptr<CBufferInfo> buffer = stream->FindBuffer(buffers[0]);
    stream->Close();
    EXPECT_FALSE(engine.streamOpen);
    EXPECT_TRUE(buffer.expired());
    EXPECT_EQ(device->GetNumOpenDataStreams(), 0u);
    // The stream object outlives its close but takes no more buffers. The memory passed is still
    // valid, so the refusal comes from the closed stream.
    EXPECT_THROW(stream->AnnounceBuffer(memory[0].data(), 10, nullptr, nullptr), invalid_handle_exception);
}
