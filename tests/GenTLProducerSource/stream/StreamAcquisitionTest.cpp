// Acquisition and delivery over the fake engine, in both buffer modes: frames into buffers with their
// information, finite and endless runs, readers ended by time-out, kill and stop, what the engine's statuses
// lead to, buffers of different sizes, and the rules of the engine's ring.

#include "AsyncWait.h"
#include "DeviceFixture.h"

#include "EventNewBuffer.h"
#include "ProducerDebug.h"

#include <qelplatform/DebugOutput.h>
#include <qeltest/ChildProcess.h>

#include <future>
#include <set>

using namespace GenTL;
using namespace gentltest;
using namespace std::chrono_literals;

namespace {

// The tests play both ends of a stream: they announce and queue buffers as a consumer would, push
// frames into the fake engine as a camera would, and compare what comes out with what went in. A
// delivered buffer belongs to the test until it is queued again, so loops that need more frames
// than buffers requeue each one. The parameterized tests run once for each mode, while the aliases
// further down hold behaviour that only one mode shows. The engine counts breaches of its ring
// rules in protocolViolations, which the parameterized fixture checks after every test. Blocking
// waits run in a second thread and are first seen to block before something ends them.
enum class Mode { UserBuffers, KernelBuffers };

class StreamAcquisitionTest : public StreamFixture, public ::testing::WithParamInterface<Mode> {
protected:
    void SetUp() override
    {
        StreamFixture::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // code below could use a stream that was never opened.
        if (HasFatalFailure())
            return;
        if (GetParam() == Mode::KernelBuffers) {
            // The write to 0x224 itself selects kernel buffers, whatever the value:
            // KernelBufferTest writes 0 for the same effect.
            uint32_t any = 1;
            size_t size = 4;
            stream->WritePort(0x224, &any, &size);
        }
    }
    // The stream is stopped first so that the breaches counted include those of the stop itself.
    // Stopping a stream that is already stopped is no error, so tests may stop it themselves. The
    // pointer is null when SetUp failed.
    void TearDown() override
    {
        if (stream)
            stream->DSStopAcquisition(ACQ_STOP_FLAGS_DEFAULT);
        EXPECT_EQ(engine.protocolViolations, 0) << "the stream broke a rule of the engine's ring";
        StreamFixture::TearDown();
    }
    // Buffers are queued in the order they were announced. Calling this before the start matters
    // for user buffers, because the engine's ring is built from what is queued at that moment.
    std::vector<BUFFER_HANDLE> AnnounceAndQueue(size_t count, size_t size)
    {
        std::vector<BUFFER_HANDLE> buffers = Announce(count, size);
        for (BUFFER_HANDLE buffer : buffers)
            stream->DSQueueBuffer(buffer);
        return buffers;
    }
    bool User() const { return GetParam() == Mode::UserBuffers; }
    // Finds the test's own block behind a handle by comparing the base address the stream reports,
    // so that the content can be checked without trusting the order of delivery. The failure path
    // still has to return a reference, hence the first block.
    std::vector<uint8_t>& MemoryOf(BUFFER_HANDLE buffer)
    {
        const void* base = Info<void*>(buffer, BUFFER_INFO_BASE);
        for (auto& block : memory) {
            if (block.data() == base)
                return block;
        }
        ADD_FAILURE() << "no memory of the test";
        return memory.front();
    }
    // Takes one pending error without waiting; an empty string means there is none. The text
    // starts after four leading bytes of the event data. The error event has to be registered
    // before the failure is provoked.
    std::string NextError()
    {
        char data[512] = {};
        size_t size = sizeof data;
        if (!stream->GetErrorEvent().GetData(data, &size, 0))
            return "";
        return data + 4;
    }
};

// The result becomes the end of the test's name, where googletest accepts only letters, digits and
// underscores.
std::string ModeName(const ::testing::TestParamInfo<Mode>& info)
{
    return info.param == Mode::UserBuffers ? "UserBuffers" : "KernelBuffers";
}

} // namespace

TEST_P(StreamAcquisitionTest, FiniteRunDeliversEachFrameOnce)
{
    // Three buffers for five frames: the run can only finish if buffers queued again during the
    // run are filled a second time.
    const auto buffers = AnnounceAndQueue(3, 256);
    stream->DSStartAcquisition(ACQ_START_FLAGS_DEFAULT, 5);
    EXPECT_EQ(engine.startedFrames, 5u);
    EXPECT_EQ(engine.startedPayloadSize, 256);
    if (User()) {
        // In user mode the engine is given each queued buffer by a call of its own.
        EXPECT_EQ(engine.CountCalls("GEVSetRingBuffer"), 3u);
    }
    for (uint64_t id = 1; id <= 5; ++id) {
        engine.PushFrame(MakeFrame(id, 200, static_cast<uint8_t>(id)));
        const BUFFER_HANDLE buffer = WaitBuffer(5000);
        ASSERT_NE(buffer, nullptr) << id;
        EXPECT_EQ(Info<uint64_t>(buffer, BUFFER_INFO_FRAMEID), id);
        EXPECT_EQ(Info<uint64_t>(buffer, BUFFER_INFO_TIMESTAMP), 1000 * id);
        EXPECT_EQ(Info<size_t>(buffer, BUFFER_INFO_WIDTH), 200u);
        EXPECT_EQ(Info<size_t>(buffer, BUFFER_INFO_HEIGHT), 1u);
        EXPECT_EQ(Info<size_t>(buffer, BUFFER_INFO_DELIVERED_IMAGEHEIGHT), 1u);
        EXPECT_EQ(Info<uint64_t>(buffer, BUFFER_INFO_PIXELFORMAT), 0x01080001u);
        EXPECT_TRUE(Flag(buffer, BUFFER_INFO_NEW_DATA));
        EXPECT_TRUE(Flag(buffer, BUFFER_INFO_IMAGEPRESENT));
        EXPECT_FALSE(Flag(buffer, BUFFER_INFO_IS_QUEUED));
        EXPECT_FALSE(Flag(buffer, BUFFER_INFO_IS_INCOMPLETE));
        EXPECT_EQ(MemoryOf(buffer)[0], static_cast<uint8_t>(id));
        // Payload bytes count up from the seed given to MakeFrame, so byte 199 of frame 5 is 5 +
        // 199 = 204. Checking the first and last byte shows that all 200 arrived, in the right
        // buffer.
        EXPECT_EQ(MemoryOf(buffer)[199], static_cast<uint8_t>(id + 199));
        stream->DSQueueBuffer(buffer);
    }
    EXPECT_EQ(StreamInfo<uint64_t>(STREAM_INFO_NUM_DELIVERED), 5u);
    // The run ends in the background some time after the last frame was handed out, so the
    // register is polled rather than read once.
    EXPECT_TRUE(qeltest::waitUntil([&] { return stream->GetRegisterMap().GetValue(0x50) == 0; }, 5000ms));
    EXPECT_EQ(StreamInfo<bool8_t>(STREAM_INFO_IS_GRABBING), 0);
    EXPECT_TRUE(stream->IsAcquiring()) << "ended by itself, not stopped";
    // A finite run that has delivered everything still counts as acquiring until it is stopped, so
    // a new start is refused before the stop and accepted after it.
    EXPECT_THROW(stream->DSStartAcquisition(ACQ_START_FLAGS_DEFAULT, 1), resource_in_use_exception);
    stream->DSStopAcquisition(ACQ_STOP_FLAGS_DEFAULT);
    stream->DSStartAcquisition(ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE);
    EXPECT_EQ(engine.startedFrames, 0xFFFFFFFFu);
}

TEST_P(StreamAcquisitionTest, CountsOf32BitsAndMoreRunWithoutLimit)
{
    AnnounceAndQueue(1, 64);
    // 0x100000000 is the first count that no longer fits 32 bits and would be cut to 0. It has to
    // reach the engine as 0xFFFFFFFF, the same value an endless run uses.
    stream->DSStartAcquisition(ACQ_START_FLAGS_DEFAULT, 0x100000000ULL);
    EXPECT_EQ(engine.startedFrames, 0xFFFFFFFFu);
    for (uint64_t id = 1; id <= 3; ++id) {
        engine.PushFrame(MakeFrame(id, 64));
        const BUFFER_HANDLE buffer = WaitBuffer(5000);
        ASSERT_NE(buffer, nullptr);
        stream->DSQueueBuffer(buffer);
    }
    // Register 0x50 is still 1 after three frames, so the count was not taken for a small one.
    EXPECT_EQ(stream->GetRegisterMap().GetValue(0x50), 1u);
}

TEST_P(StreamAcquisitionTest, ReadersEndByTimeoutKillAndStop)
{
    AnnounceAndQueue(2, 64);
    stream->DSStartAcquisition(ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitBuffer(100), nullptr);
    // The lower bound catches a wait that returns early with nothing, which the null result alone
    // would not show.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);

    // A kill ends exactly one wait, with nothing handed out.
    auto killed = std::async(std::launch::async, [&] {
        bool wasKilled = false;
        WaitBuffer(GENTL_INFINITE, &wasKilled);
        return wasKilled;
    });
    // Still running after 30 ms means the wait is blocking. Should the thread be slow to get
    // there, the kill below is kept for the next wait, so the test holds either way.
    ASSERT_EQ(killed.wait_for(30ms), std::future_status::timeout);
    stream->Kill();
    ASSERT_EQ(killed.wait_for(10s), std::future_status::ready);
    EXPECT_TRUE(killed.get());
    EXPECT_EQ(WaitBuffer(50), nullptr) << "the kill is consumed";
    stream->Kill();
    bool wasKilled = false;
    WaitBuffer(5000, &wasKilled);
    EXPECT_TRUE(wasKilled) << "a kill without a waiter ends the next wait";

    // A stop ends every wait that finds no buffer, and later ones at once until the next start.
    auto stopped = std::async(std::launch::async, [&] { return WaitBuffer(GENTL_INFINITE); });
    ASSERT_EQ(stopped.wait_for(30ms), std::future_status::timeout);
    stream->DSStopAcquisition(ACQ_STOP_FLAGS_KILL);
    ASSERT_EQ(stopped.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(stopped.get(), nullptr);
    const auto again = std::chrono::steady_clock::now();
    // An endless wait would hang here if the stop had ended only the waits present at that time;
    // the limit of one second tells an immediate return from a delayed one.
    EXPECT_EQ(WaitBuffer(GENTL_INFINITE), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - again, 1s);
    stream->DSStopAcquisition(ACQ_STOP_FLAGS_DEFAULT); // already stopped: no error
}

TEST_P(StreamAcquisitionTest, IncompleteFramesAreDeliveredAndOtherFailuresAreErrors)
{
    EVENT_HANDLE event = nullptr;
    // Registered before the start so that errors of the very first frame are kept for NextError.
    stream->RegisterEvent(EVENT_ERROR, &event);
    AnnounceAndQueue(2, 128);
    stream->DSStartAcquisition(ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE);

    FakeFrame incomplete = MakeFrame(1, 128);
    incomplete.status = GEV_STATUS_IMAGE_INCOMPLETE;
    incomplete.info.MissingPackets = 3;
    incomplete.info.ResendRequested = 5;
    incomplete.info.ResentReceived = 2;
    engine.PushFrame(incomplete);
    BUFFER_HANDLE buffer = WaitBuffer(5000);
    ASSERT_NE(buffer, nullptr);
    EXPECT_TRUE(Flag(buffer, BUFFER_INFO_IS_INCOMPLETE));
    // The custom values follow the order missing packets, resends requested, resends received. The
    // three inputs differ, so a mix-up between them would show.
    EXPECT_EQ(Info<uint64_t>(buffer, BUFFER_INFO_CUSTOM_ID + 1), 3u);
    EXPECT_EQ(Info<uint64_t>(buffer, BUFFER_INFO_CUSTOM_ID + 2), 5u);
    EXPECT_EQ(Info<uint64_t>(buffer, BUFFER_INFO_CUSTOM_ID + 3), 2u);
    // An incomplete frame is both delivered and reported: the buffer carries the flag and the
    // error event gets the status as well.
    EXPECT_EQ(NextError(), "Error GEVGetImageBuffer.; Error Code: 0xc010");
    stream->DSQueueBuffer(buffer);

    // A failed request hands out nothing, however often it fails; the error is reported once.
    FakeFrame broken = MakeFrame(2, 128);
    broken.status = GEV_STATUS_DRIVER_READ_ERROR;
    engine.PushFrame(broken);
    engine.PushFrame(broken);
    // The good frame behind the two broken ones ends the wait. Receiving number 3 shows that
    // neither failure used up a delivery.
    engine.PushFrame(MakeFrame(3, 128));
    buffer = WaitBuffer(5000);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(Info<uint64_t>(buffer, BUFFER_INFO_FRAMEID), 3u);
    EXPECT_FALSE(Flag(buffer, BUFFER_INFO_IS_INCOMPLETE));
    EXPECT_EQ(NextError(), "Error GEVGetImageBuffer.; Error Code: 0xc011");
    // Two equal failures gave one message, so the queue is empty after the first read.
    EXPECT_EQ(NextError(), "");
    // Frames 1 and 3 count as delivered, the incomplete one included; the failed requests do not.
    EXPECT_EQ(StreamInfo<uint64_t>(STREAM_INFO_NUM_DELIVERED), 2u);
}

TEST_P(StreamAcquisitionTest, ChunkFramesCarryTheirChunkData)
{
    AnnounceAndQueue(1, 64);
    stream->DSStartAcquisition(ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE);
    FakeFrame chunked = MakeFrame(1, 24);
    chunked.info.PayloadType = 0x4001;
    chunked.info.ChunkDataPayloadLength = 24;
    chunked.info.ChunkLayoutId = 9;
    std::fill(chunked.payload.begin(), chunked.payload.end(), 0);
    // A chunk is described by the 8 bytes behind its data, highest byte first: ID 1, then length
    // 16. In a payload of 24 bytes the data therefore starts at 24 - 8 - 16 = 0.
    const uint8_t trailer[8] = {0, 0, 0, 1, 0, 0, 0, 16};
    std::copy(trailer, trailer + 8, chunked.payload.begin() + 16);
    engine.PushFrame(chunked);
    BUFFER_HANDLE buffer = WaitBuffer(5000);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(Info<size_t>(buffer, BUFFER_INFO_PAYLOADTYPE), static_cast<size_t>(PAYLOAD_TYPE_CHUNK_DATA));
    EXPECT_TRUE(Flag(buffer, BUFFER_INFO_CONTAINS_CHUNKDATA));
    EXPECT_EQ(Info<size_t>(buffer, BUFFER_INFO_DELIVERED_CHUNKPAYLOADSIZE), 24u);
    EXPECT_EQ(Info<uint64_t>(buffer, BUFFER_INFO_CHUNKLAYOUTID), 9u);
    size_t count = 0;
    ASSERT_EQ(stream->ParseChunkData(buffer, &count), GC_ERR_SUCCESS);
    ASSERT_EQ(count, 1u);
    SINGLE_CHUNK_DATA chunk{};
    stream->GetChunkData(&chunk, 1);
    EXPECT_EQ(chunk.ChunkID, 1u);
    EXPECT_EQ(chunk.ChunkOffset, 0);
    EXPECT_EQ(chunk.ChunkLength, 16u);
    stream->DSQueueBuffer(buffer);

    // With a single buffer this frame lands where the chunk frame was, so the chunk information of
    // the earlier delivery must be gone.
    engine.PushFrame(MakeFrame(2, 64));
    buffer = WaitBuffer(5000);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(Info<size_t>(buffer, BUFFER_INFO_PAYLOADTYPE), static_cast<size_t>(PAYLOAD_TYPE_IMAGE));
    EXPECT_FALSE(Flag(buffer, BUFFER_INFO_CONTAINS_CHUNKDATA));
    // A plain image is no error for the parser; it succeeds and finds no chunks.
    EXPECT_EQ(stream->ParseChunkData(buffer, &count), GC_ERR_SUCCESS);
    EXPECT_EQ(stream->GetNumChunks(), 0u);

    // A chunk payload the camera claims beyond the buffer is refused by the walk.
    stream->DSQueueBuffer(buffer);
    FakeFrame lying = MakeFrame(3, 64);
    lying.info.PayloadType = 0x4001;
    lying.info.ChunkDataPayloadLength = 4096;
    engine.PushFrame(lying);
    buffer = WaitBuffer(5000);
    ASSERT_NE(buffer, nullptr);
    // The marker 77 shows that a refused walk leaves the caller's count untouched.
    count = 77;
    EXPECT_EQ(stream->ParseChunkData(buffer, &count), GC_ERR_PARSING_CHUNK_DATA);
    EXPECT_EQ(count, 77u);
}

// The walk writes its debugger lines turn by turn, the chunk nearest the end first, and the turn that meets a fault
// begins as the others; with the debugger channel off it writes none.
TEST_P(StreamAcquisitionTest, TheChunkWalkWritesTheLinesOfEachTurn)
{
    AnnounceAndQueue(1, 64);
    stream->DSStartAcquisition(ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE);
    // One payload with the length the camera claims for it and the exact debugger text the walk
    // must produce.
    struct Case {
        uint32_t payload;
        std::vector<uint8_t> bytes;
        const char* lines;
    };
    // The walk goes backwards. From 28 the last 8 bytes give ID 0xB and length 4, so the offset is
    // 28 - 8 - 4 = 16, printed in hexadecimal as 10 but in decimal as the remaining size. From 16
    // it reaches 16 - 8 - 8 = 0 and ends. In the second case 5 bytes cannot hold an 8-byte header,
    // so the first turn stops at the fault.
    const Case cases[] = {
        // An 8-byte chunk (ID 0xA) at 0, a 4-byte one (ID 0xB) at 16.
        {28,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0A, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0x0B, 0, 0, 0, 4},
         "GEVCti->cti:parseChunkdata lRemainingDataSize:28 sizeof(ChunkHeader):8\n"
         "GEVCti->parseChunkdata lRemainingDataSize:28 loop begin\n"
         "GEVCti->ParseChunkData ChunkID: 0000000B\n"
         "GEVCti->ParseChunkData ChunkLength: 4\n"
         "GEVCti->ParseChunkData ChunkOffset: 10\n"
         "GEVCti->parseChunkdata lRemainingDataSize(ChunkOffset):16 loop END\n"
         "GEVCti->parseChunkdata lRemainingDataSize:16 loop begin\n"
         "GEVCti->ParseChunkData ChunkID: 0000000A\n"
         "GEVCti->ParseChunkData ChunkLength: 8\n"
         "GEVCti->ParseChunkData ChunkOffset: 0\n"
         "GEVCti->parseChunkdata lRemainingDataSize(ChunkOffset):0 loop END\n"},
        {5,
         {0, 0, 0, 0, 0},
         "GEVCti->cti:parseChunkdata lRemainingDataSize:5 sizeof(ChunkHeader):8\n"
         "GEVCti->parseChunkdata lRemainingDataSize:5 loop begin\n"
         "GEVCti->parseChunkdata GetBufferChunkData 2: invalid chunk data layout discovered (Remaining data < chunk "
         "header)\n"},
    };
    uint64_t block = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        FakeFrame chunked = MakeFrame(block++, c.payload);
        chunked.info.PayloadType = 0x4001;
        chunked.info.ChunkDataPayloadLength = c.payload;
        chunked.payload = c.bytes;
        engine.PushFrame(chunked);
        BUFFER_HANDLE buffer = WaitBuffer(5000);
        ASSERT_NE(buffer, nullptr);
        // The same buffer is parsed twice: level 1 must give the lines and level 0 none, although
        // debug output is enabled both times. The level found before is restored after each pass.
        for (int level : {1, 0}) {
            const int before = GetCtiShowLogLevel();
            SetCtiShowLogLevel(level);
            qelplatform::setDebugOutputEnabled(true);
            ::testing::internal::CaptureStderr();
            size_t count = 0;
            stream->ParseChunkData(buffer, &count);
            // The capture is read before the output is switched off and the level restored, so it
            // spans only the parse call.
            const std::string lines = ::testing::internal::GetCapturedStderr();
            qelplatform::setDebugOutputEnabled(false);
            SetCtiShowLogLevel(before);
            EXPECT_EQ(lines, level ? c.lines : "") << "CtiShowLogLevel " << level;
        }
        stream->DSQueueBuffer(buffer);
    }
}

TEST_P(StreamAcquisitionTest, BuffersLargerThanThePayloadAreHandedOut)
{
    // Buffers of different sizes: the engine is started with the smallest, so it writes beyond none of them,
    // and the larger ones are delivered like the others.
    memory.emplace_back(1000, 0xEE);
    memory.emplace_back(3000, 0xEE);
    BUFFER_HANDLE small = nullptr, large = nullptr;
    stream->AnnounceBuffer(memory[0].data(), 1000, nullptr, &small);
    stream->AnnounceBuffer(memory[1].data(), 3000, nullptr, &large);
    stream->DSQueueBuffer(small);
    stream->DSQueueBuffer(large);
    stream->DSStartAcquisition(ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE);
    EXPECT_EQ(engine.startedPayloadSize, 1000);
    EXPECT_EQ(StreamInfo<size_t>(STREAM_INFO_PAYLOAD_SIZE), 3000u) << "the size of the last announced buffer";
    std::set<BUFFER_HANDLE> seen;
    for (uint64_t id = 1; id <= 4; ++id) {
        // 2500 bytes would fit the larger buffer but not the smaller one. As the run was started
        // with 1000, every delivery is cut to 1000, whichever buffer it lands in.
        engine.PushFrame(MakeFrame(id, 2500));
        const BUFFER_HANDLE buffer = WaitBuffer(5000);
        ASSERT_NE(buffer, nullptr);
        seen.insert(buffer);
        EXPECT_EQ(Info<size_t>(buffer, BUFFER_INFO_SIZE_FILLED), 1000u);
        stream->DSQueueBuffer(buffer);
    }
    // Four frames with each buffer queued again must have used both, so the larger one is not left
    // out.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_LE(engine.maxBytesWritten, 1000u);
    // Index 1000 is the first byte behind the payload in the larger buffer and must keep its
    // filler.
    EXPECT_EQ(memory[1][1000], 0xEE) << "nothing written past the payload size";
}

// Two stops of a running acquisition released together, every other round beside a start: each call returns, the
// run ends, and the stream starts and delivers again.
TEST_P(StreamAcquisitionTest, StopsAndAStartFromSeveralThreadsAtOnceAllReturn)
{
    AnnounceAndQueue(2, 64);
    // Many rounds give the threads a chance to meet in different orders; even rounds have only the
    // two stops, odd ones add the start.
    for (uint64_t round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        stream->DSStartAcquisition(ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE);
        // One delivery per round proves that the run is really under way before the stops are
        // released, and that the previous round left the stream usable.
        engine.PushFrame(MakeFrame(round + 1, 64));
        const BUFFER_HANDLE buffer = WaitBuffer(5000);
        ASSERT_NE(buffer, nullptr);
        stream->DSQueueBuffer(buffer);

        std::promise<void> start;
        // All threads wait on this gate, so they enter the stream as close together as possible.
        // Each lambda captures its own copy of the shared future, since one copy must not be
        // shared between threads without a lock.
        std::shared_future<void> go = start.get_future().share();
        std::vector<std::future<void>> calls;
        for (int i = 0; i < 2; ++i)
            calls.push_back(std::async(std::launch::async, [&, go] {
                go.wait();
                stream->DSStopAcquisition(ACQ_STOP_FLAGS_DEFAULT);
            }));
        if (round % 2 == 1)
            calls.push_back(std::async(std::launch::async, [&, go] {
                go.wait();
                // The outcome depends on the order: a start ahead of the stops meets a running
                // acquisition and is refused, while one that comes later succeeds. Any other
                // exception is a failure and surfaces through get.
                try {
                    stream->DSStartAcquisition(ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE);
                } catch (const resource_in_use_exception&) {
                    // came before the stops
                }
            }));
        start.set_value();
        for (auto& call : calls) {
            // The time limit turns a deadlock into a failed assertion naming the round.
            ASSERT_EQ(call.wait_for(30s), std::future_status::ready) << "a call has not returned";
            EXPECT_NO_THROW(call.get());
        }
        // A start that came last leaves the stream acquiring.
        stream->DSStopAcquisition(ACQ_STOP_FLAGS_DEFAULT);
        EXPECT_FALSE(stream->IsAcquiring());
        EXPECT_EQ(stream->GetRegisterMap().GetValue(0x50), 0u);
    }
    stream->DSStartAcquisition(ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE);
    engine.PushFrame(MakeFrame(100, 64));
    EXPECT_NE(WaitBuffer(5000), nullptr);
}

// The suite runs every TEST_P above once per mode, with ModeName supplying the ending of each
// test's name.
INSTANTIATE_TEST_SUITE_P(BothModes, StreamAcquisitionTest, ::testing::Values(Mode::UserBuffers, Mode::KernelBuffers),
                         ModeName);

// ---- behaviour of one mode ------------------------------------------------------------------------------------------

using UserBufferTest = StreamFixture;

TEST_F(UserBufferTest, TheRingHoldsTheBuffersQueuedAtTheStart)
{
    const auto buffers = Announce(3, 64);
    stream->DSQueueBuffer(buffers[0]);
    // The middle buffer is announced but left out, which separates being announced from being
    // queued.
    stream->DSQueueBuffer(buffers[2]);
    stream->DSStartAcquisition(ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE);
    // The ring must hold the addresses of the queued buffers only, in the order they were queued.
    EXPECT_EQ(engine.ringAddresses, (std::vector<uint64_t>{reinterpret_cast<uint64_t>(memory[0].data()),
                                                           reinterpret_cast<uint64_t>(memory[2].data())}));
    for (uint64_t id = 1; id <= 4; ++id) {
        // The seed 1 makes the first byte of any filled buffer nonzero, so the 0 found later in
        // the middle block proves that it was not touched.
        engine.PushFrame(MakeFrame(id, 64, 1));
        const BUFFER_HANDLE buffer = WaitBuffer(5000);
        ASSERT_NE(buffer, nullptr);
        EXPECT_NE(buffer, buffers[1]) << "a buffer the consumer did not queue is never filled";
        stream->DSQueueBuffer(buffer);
    }
    EXPECT_EQ(memory[1][0], 0);
    // Buffers queued before the start reach the engine through the ring, so only the four queued
    // during the run are counted here.
    EXPECT_EQ(engine.CountCalls("GEVQueueRingBuffer"), 4u);
    stream->DSStopAcquisition(ACQ_STOP_FLAGS_DEFAULT);
    EXPECT_TRUE(engine.ringAddresses.empty()) << "the engine keeps no address after the stop";
    // What the engine still held is queued all the same.
    EXPECT_EQ(StreamInfo<size_t>(STREAM_INFO_NUM_QUEUED), 2u);
    EXPECT_EQ(engine.protocolViolations, 0);
}

TEST_F(UserBufferTest, DiscardedBuffersAreHeldUntilQueuedAgain)
{
    const auto buffers = Announce(2, 64);
    for (BUFFER_HANDLE buffer : buffers)
        stream->DSQueueBuffer(buffer);
    stream->DSStartAcquisition(ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE);
    engine.PushFrame(MakeFrame(1, 64));
    // Waits until the frame lies in the output queue without taking it; otherwise the flush could
    // come too early and find nothing to discard.
    ASSERT_TRUE(qeltest::waitUntil([&] { return StreamInfo<size_t>(STREAM_INFO_NUM_AWAIT_DELIVERY) == 1; }, 5000ms));
    // Output discard gives the slot back to the engine at once.
    stream->DSFlushQueue(ACQ_QUEUE_OUTPUT_DISCARD);
    EXPECT_EQ(engine.CountCalls("GEVQueueRingBuffer"), 1u);
    // The discarded buffer counts as queued again without any call by the consumer, so both are
    // back.
    EXPECT_EQ(StreamInfo<size_t>(STREAM_INFO_NUM_QUEUED), 2u);

    // After an all-discard the engine may still fill those buffers; they are not handed out, and their slots
    // wait until the consumer queues them again.
    stream->DSFlushQueue(ACQ_QUEUE_ALL_DISCARD);
    engine.PushFrame(MakeFrame(2, 64));
    // The engine must have handed over frame 2 before the wait below; only then does an empty
    // result mean that the frame was withheld and not merely late.
    ASSERT_TRUE(engine.WaitFramesTaken(5000ms));
    EXPECT_EQ(WaitBuffer(100), nullptr);
    // Moving everything to the input returns the held slots to the engine. Frame 2 stays lost, so
    // the next delivery is number 3.
    stream->DSFlushQueue(ACQ_QUEUE_ALL_TO_INPUT);
    engine.PushFrame(MakeFrame(3, 64));
    const BUFFER_HANDLE buffer = WaitBuffer(5000);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(Info<uint64_t>(buffer, BUFFER_INFO_FRAMEID), 3u);
    stream->DSStopAcquisition(ACQ_STOP_FLAGS_DEFAULT);
    EXPECT_EQ(engine.protocolViolations, 0);
}

TEST_F(UserBufferTest, ASlotOfNoBufferGoesBackToTheEngine)
{
    // The engine adds one slot to the ring that belongs to no announced buffer. Frame 1 falls into
    // it and frame 2 into the consumer's buffer.
    engine.extraSlots = 1;
    const auto buffers = Announce(1, 64);
    stream->DSQueueBuffer(buffers[0]);
    stream->DSStartAcquisition(ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE);
    engine.PushFrame(MakeFrame(1, 64));
    engine.PushFrame(MakeFrame(2, 64));
    const BUFFER_HANDLE buffer = WaitBuffer(5000);
    ASSERT_EQ(buffer, buffers[0]);
    EXPECT_EQ(Info<uint64_t>(buffer, BUFFER_INFO_FRAMEID), 2u);
    const auto queued = engine.Calls("GEVQueueRingBuffer");
    // The consumer queues nothing during the run, so the single call is the stream returning the
    // foreign slot on its own. Without that the engine would lose the slot.
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].address, 1u) << "the engine's own slot";
    stream->DSStopAcquisition(ACQ_STOP_FLAGS_DEFAULT);
    EXPECT_EQ(engine.protocolViolations, 0);
}

TEST_F(UserBufferTest, AStartWithNothingQueuedCopiesIntoBuffersQueuedLater)
{
    const auto buffers = Announce(1, 64);
    stream->DSStartAcquisition(ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE);
    // With nothing queued there is no ring of user memory, so the engine has no address to write
    // to and the data must be copied into the buffer queued afterwards.
    EXPECT_TRUE(engine.ringAddresses.empty());
    stream->DSQueueBuffer(buffers[0]);
    engine.PushFrame(MakeFrame(1, 64, 9));
    const BUFFER_HANDLE buffer = WaitBuffer(5000);
    ASSERT_EQ(buffer, buffers[0]);
    EXPECT_EQ(memory[0][0], 9);
    stream->DSStopAcquisition(ACQ_STOP_FLAGS_DEFAULT);
}

TEST_F(UserBufferTest, AnnounceAndRevokeWaitForTheStop)
{
    const auto buffers = Announce(1, 64);
    stream->DSQueueBuffer(buffers[0]);
    stream->DSStartAcquisition(ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE);
    memory.emplace_back(64);
    BUFFER_HANDLE handle = nullptr;
    EXPECT_EQ(ErrorText([&] { stream->AnnounceBuffer(memory.back().data(), 64, nullptr, &handle); }),
              "The acquisition process is running now.");
    void* allocated = nullptr;
    // Both ways of announcing are refused during a run, each with its own text, so the two strings
    // must not be merged.
    EXPECT_EQ(ErrorText([&] { stream->AllocAndAnnounceBuffer(&allocated, 64, nullptr, &handle); }),
              "Acquisition already started.");
    EXPECT_THROW(stream->RevokeBuffer(buffers[0], nullptr, nullptr), busy_exception);
    // Neither refused call may leave a half-announced buffer behind, and the refused revoke may
    // not remove one.
    EXPECT_EQ(StreamInfo<size_t>(STREAM_INFO_NUM_ANNOUNCED), 1u);
    stream->DSStopAcquisition(ACQ_STOP_FLAGS_DEFAULT);
    // The same revoke that was busy during the run succeeds once the stream has stopped.
    stream->RevokeBuffer(buffers[0], nullptr, nullptr);
}

TEST_F(UserBufferTest, ARefusedRingFailsTheStartAndLeavesNothingBehind)
{
    engine.setRingStatus = GEV_STATUS_CANNOT_ALLOC_MEMORY;
    const auto buffers = Announce(2, 64);
    for (BUFFER_HANDLE buffer : buffers)
        stream->DSQueueBuffer(buffer);
    EXPECT_EQ(ErrorText([&] { stream->DSStartAcquisition(ACQ_START_FLAGS_DEFAULT, 1); }),
              "Can't announce buffer in GEVSetRingBuffer function.");
    EXPECT_FALSE(stream->IsAcquiring());
    // The failed start must not swallow the queue: both buffers are still there, which is what
    // lets the second start work once the engine accepts the ring.
    EXPECT_EQ(StreamInfo<size_t>(STREAM_INFO_NUM_QUEUED), 2u);
    engine.setRingStatus = GEV_STATUS_SUCCESS;
    stream->DSStartAcquisition(ACQ_START_FLAGS_DEFAULT, 1);
    EXPECT_TRUE(stream->IsAcquiring());
    stream->DSStopAcquisition(ACQ_STOP_FLAGS_DEFAULT);
}

TEST_F(UserBufferTest, AFailedEngineStartIsAnErrorEvent)
{
    EVENT_HANDLE event = nullptr;
    stream->RegisterEvent(EVENT_ERROR, &event);
    // Unlike a refused ring, a failing engine start does not make DSStartAcquisition throw. The
    // error arrives through the event, so the read below waits up to a second for it.
    engine.startStatus = GEV_STATUS_CANNOT_ALLOC_MEMORY;
    const auto buffers = Announce(1, 64);
    stream->DSQueueBuffer(buffers[0]);
    stream->DSStartAcquisition(ACQ_START_FLAGS_DEFAULT, 1);
    char data[256] = {};
    size_t size = sizeof data;
    ASSERT_TRUE(stream->GetErrorEvent().GetData(data, &size, 1000));
    EXPECT_STREQ(data + 4, "Error GEVAcquisitionStartEx.; Error Code: 0xc007");
    // The stream has to be stopped even though the engine never ran.
    stream->DSStopAcquisition(ACQ_STOP_FLAGS_DEFAULT);
}

using KernelBufferTest = StreamFixture;

TEST_F(KernelBufferTest, AnEmptyPoolCountsUnderruns)
{
    uint32_t any = 0;
    size_t size = 4;
    stream->WritePort(0x224, &any, &size);
    // The buffer is announced but not queued, so the pool has nothing to offer for the whole run.
    Announce(1, 64);
    stream->DSStartAcquisition(ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE);
    EXPECT_TRUE(qeltest::waitUntil([&] { return StreamInfo<uint64_t>(STREAM_INFO_NUM_UNDERRUN) >= 2; }, 5000ms));
    // Without a free buffer the stream does not ask the engine for an image at all; it counts an
    // underrun and tries again, which is why the count reaches 2 with no frame pushed.
    EXPECT_EQ(engine.CountCalls("GEVGetImageBuffer"), 0u);
    stream->DSStopAcquisition(ACQ_STOP_FLAGS_DEFAULT);
}

// ---- the new-buffer event over a real stream
// -------------------------------------------------------------------------

using NewBufferEventTest = StreamFixture;

TEST_F(NewBufferEventTest, RegistrationAndWaitsThroughTheEvent)
{
    EVENT_HANDLE handle = nullptr;
    stream->RegisterEvent(EVENT_NEW_BUFFER, &handle);
    EXPECT_EQ(handle, static_cast<CEventObj*>(&stream->GetNewBufferEvent()));
    EXPECT_THROW(stream->RegisterEvent(EVENT_NEW_BUFFER, &handle), resource_in_use_exception);
    EXPECT_THROW(stream->RegisterEvent(EVENT_REMOTE_DEVICE, &handle), implementation_exception);
    // The type is recorded even when the registration is refused, so the last request is seen and
    // not the last success.
    EXPECT_EQ(stream->GetRegisteredEventType(), static_cast<uint32_t>(EVENT_REMOTE_DEVICE));

    const auto buffers = Announce(1, 64);
    stream->DSQueueBuffer(buffers[0]);
    stream->DSStartAcquisition(ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE);
    CEventObj& event = stream->GetNewBufferEvent();
    engine.PushFrame(MakeFrame(1, 64));
    EVENT_NEW_BUFFER_DATA data{};
    size_t size = sizeof data;
    EXPECT_EQ(WaitEvent(event, &data, &size, 5000).result, GC_ERR_SUCCESS);
    EXPECT_EQ(data.BufferHandle, buffers[0]);

    // EventKill during a wait gives GC_ERR_ABORT; the next wait times out.
    auto waiter = WaitInBackground(event, GENTL_INFINITE);
    // The wait must be seen to block first, so that the result tests a kill during a wait and not
    // one before it.
    ASSERT_EQ(waiter.wait_for(30ms), std::future_status::timeout);
    event.Kill();
    event.SetKilled();
    ASSERT_EQ(waiter.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(waiter.get(), GC_ERR_ABORT);
    // The size is both input and output of the call, so it is set anew before it is used again.
    // The time-out then shows that the kill was used up by the first wait.
    size = sizeof data;
    EXPECT_EQ(WaitEvent(event, &data, &size, 50).result, GC_ERR_TIMEOUT);

    // Closing the stream ends a wait with GC_ERR_ABORT.
    auto closing = WaitInBackground(event, GENTL_INFINITE);
    ASSERT_EQ(closing.wait_for(30ms), std::future_status::timeout);
    // The stream is closed while it is acquiring and a thread is blocked on its event. Closing has
    // to release the waiter and also stop the engine, since no stop was called before.
    stream->Close();
    ASSERT_EQ(closing.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(closing.get(), GC_ERR_ABORT);
    EXPECT_FALSE(engine.acquiring);
}
