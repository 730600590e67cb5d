// The data stream's information answers before any frame: STREAM_INFO, BUFFER_INFO and SEGMENT_INFO tables, and
// the GenDC flow table and descriptor read from the camera.

#include "DeviceFixture.h"

#include <cstring>

using namespace GenTL;
using namespace gentltest;

using StreamInfoTest = StreamFixture;

TEST_F(StreamInfoTest, StreamTable)
{
    char text[32] = {};
    size_t size = sizeof text;
    INFO_DATATYPE type = 0;
    stream->GetInfo(STREAM_INFO_ID, &type, text, &size);
    // The info command answers with the longer text, whereas GetID returns plain "DS0".
    EXPECT_STREQ(text, "Stream DS0");
    // Ten characters and the closing zero.
    EXPECT_EQ(size, 11u);
    EXPECT_EQ(type, INFO_DATATYPE_STRING);

    uint64_t count = 0;
    // Four bytes are too few for the 8-byte counter, so the call throws. The null-pointer query
    // after it ignores the capacity and overwrites the size with the 8 bytes needed.
    size = 4;
    EXPECT_THROW(stream->GetInfo(STREAM_INFO_NUM_DELIVERED, &type, &count, &size), buffer_too_small_exception);
    stream->GetInfo(STREAM_INFO_NUM_DELIVERED, &type, nullptr, &size);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(type, INFO_DATATYPE_UINT64);

    const auto buffers = Announce(1, 100000);
    EXPECT_EQ(StreamInfo<size_t>(STREAM_INFO_PAYLOAD_SIZE), 100000u);
    EXPECT_EQ(StreamInfo<size_t>(STREAM_INFO_BUF_ANNOUNCE_MIN), 1u);
    EXPECT_EQ(StreamInfo<bool8_t>(STREAM_INFO_IS_GRABBING), 0);
    EXPECT_EQ(StreamInfo<bool8_t>(STREAM_INFO_DEFINES_PAYLOADSIZE), 0);
    EXPECT_EQ(StreamInfo<uint64_t>(STREAM_INFO_NUM_UNDERRUN), 0u);
    // The size is both input and output. The counter query left it at 8, so the full capacity is
    // set again before the next text.
    size = sizeof text;
    stream->GetInfo(STREAM_INFO_TLTYPE, &type, text, &size);
    EXPECT_STREQ(text, "GEV");
    EXPECT_EQ(ErrorText([&] { stream->GetInfo(STREAM_INFO_NUM_CHUNKS_MAX, &type, text, &size); }),
              "Stream info command 11 not implemented.");
    EXPECT_THROW(stream->GetInfo(STREAM_INFO_BUF_ALIGNMENT, &type, text, &size), implementation_exception);
    // A bare 16 gets a different text from command 11 above: that one is known by number but has
    // no answer here.
    EXPECT_EQ(ErrorText([&] { stream->GetInfo(16, &type, text, &size); }),
              "Requested iCmd is not implemented; iCmd = 16.");
}

TEST_F(StreamInfoTest, BufferTableBeforeAnyFrame)
{
    const auto buffers = Announce(1, 4096);
    const BUFFER_HANDLE b = buffers[0];
    EXPECT_EQ(Info<void*>(b, BUFFER_INFO_BASE), memory[0].data());
    EXPECT_EQ(Info<size_t>(b, BUFFER_INFO_SIZE), 4096u);
    // Before a frame has arrived, the filled size is the full announced size, so it cannot serve
    // as a sign of received data.
    EXPECT_EQ(Info<size_t>(b, BUFFER_INFO_SIZE_FILLED), 4096u);
    EXPECT_EQ(Info<void*>(b, BUFFER_INFO_USER_PTR), reinterpret_cast<void*>(1));
    // Width, height and payload type already have answers while IMAGEPRESENT is still false. A
    // reader has to look at that flag before relying on the dimensions.
    EXPECT_EQ(Info<size_t>(b, BUFFER_INFO_WIDTH), 1024u);
    EXPECT_EQ(Info<size_t>(b, BUFFER_INFO_HEIGHT), 768u);
    EXPECT_EQ(Info<size_t>(b, BUFFER_INFO_PAYLOADTYPE), static_cast<size_t>(PAYLOAD_TYPE_IMAGE));
    EXPECT_EQ(Info<size_t>(b, BUFFER_INFO_IMAGEOFFSET), 0u);
    EXPECT_FALSE(Flag(b, BUFFER_INFO_IMAGEPRESENT));
    EXPECT_FALSE(Flag(b, BUFFER_INFO_CONTAINS_CHUNKDATA));
    EXPECT_FALSE(Flag(b, BUFFER_INFO_IS_COMPOSITE));

    char text[32] = {};
    size_t size = sizeof text;
    INFO_DATATYPE type = 0;
    stream->GetBufferInfo(b, BUFFER_INFO_FILENAME, &type, text, &size);
    EXPECT_STREQ(text, "ImageFileName.img");
    // 17 characters and the closing zero.
    EXPECT_EQ(size, 18u);
    size = sizeof text;
    stream->GetBufferInfo(b, BUFFER_INFO_TLTYPE, &type, text, &size);
    EXPECT_EQ(size, 4u);

    // The producer's own counters: 8 bytes, typed UINT32.
    for (const int command : {BUFFER_INFO_CUSTOM_ID + 1, BUFFER_INFO_CUSTOM_ID + 2, BUFFER_INFO_CUSTOM_ID + 3}) {
        // Starts at 99 so that the expected 0 must have been written by the call. The type is
        // cleared in each pass for the same reason.
        uint64_t counter = 99;
        size = sizeof counter;
        type = 0;
        stream->GetBufferInfo(b, command, &type, &counter, &size);
        EXPECT_EQ(counter, 0u) << command;
        EXPECT_EQ(size, 8u) << command;
        EXPECT_EQ(type, INFO_DATATYPE_UINT32) << command;
        size = 4;
        // The last argument, true, selects the form that returns a short buffer as an error code;
        // without it the same mistake throws, as the checks on BUFFER_INFO_SIZE below show.
        EXPECT_EQ(stream->GetBufferInfo(b, command, &type, &counter, &size, true), GC_ERR_BUFFER_TOO_SMALL);
    }

    // Outside the table, in both forms; the code-returning form reports a short buffer as a code.
    EXPECT_EQ(ErrorText([&] { stream->GetBufferInfo(b, BUFFER_INFO_DATA_SIZE, &type, text, &size); }),
              "Error Inquire buffer info");
    EXPECT_THROW(stream->GetBufferInfo(b, BUFFER_INFO_DATA_SIZE, &type, text, &size, true), std::runtime_error);
    size = 4;
    EXPECT_EQ(stream->GetBufferInfo(b, BUFFER_INFO_SIZE, &type, text, &size, true), GC_ERR_BUFFER_TOO_SMALL);
    size = 4;
    EXPECT_THROW(stream->GetBufferInfo(b, BUFFER_INFO_SIZE, &type, text, &size), buffer_too_small_exception);
    // The address of a local variable stands for a handle this stream never gave out.
    int other = 0;
    EXPECT_THROW(stream->GetBufferInfo(&other, BUFFER_INFO_SIZE, &type, text, &size), invalid_handle_exception);

    size_t segment = 0;
    size = sizeof segment;
    // A buffer that is not composite answers as one segment, index 0, with the whole 4096 bytes.
    // Index 1 is already out of range.
    stream->GetBufferSegmentInfo(b, 0, SEGMENT_INFO_SIZE, &type, &segment, &size);
    EXPECT_EQ(segment, 4096u);
    EXPECT_THROW(stream->GetBufferSegmentInfo(b, 1, SEGMENT_INFO_SIZE, &type, &segment, &size),
                 invalid_index_exception);
    EXPECT_EQ(ErrorText([&] { stream->GetBufferSegmentInfo(b, 0, SEGMENT_INFO_IS_INCOMPLETE, &type, text, &size); }),
              "SEGMENT_INFO_IS_INCOMPLETE is not available.");
    EXPECT_THROW(stream->GetBufferSegmentInfo(b, 0, 5, &type, text, &size), std::runtime_error);
}

namespace {

// A camera with GenDC: extended bootstrap registers at 0x8000, descriptor and flow table in device memory.
class GenDCTest : public StreamFixture {
protected:
    static constexpr uint32_t kBase = 0x8000;
    static constexpr uint32_t kTable = 0x30000;
    static constexpr uint32_t kDescriptor = 0x40000;

    // Sets up what the stream follows to reach the tables: support in 0x0D20, enabling in 0x0D24,
    // the base address in 0x0D3C, and at the base the address and size of the descriptor, then
    // those of the flow table. The table size and the flow count are separate arguments, so a test
    // can claim more flows than the table holds.
    void EnableGenDC(uint32_t tableSize, uint32_t flows)
    {
        engine.registers[0x0D20] = 0x80;
        engine.registers[0x0D24] = 0x80;
        engine.registers[0x0D3C] = kBase;
        engine.registers[kBase + 0] = kDescriptor;
        engine.registers[kBase + 4] = 64;
        engine.registers[kBase + 8] = kTable;
        engine.registers[kBase + 12] = tableSize;
        std::vector<uint8_t> table(tableSize, 0);
        // The flow count takes bytes 12 to 15. A 12-byte table has no room for it, and copying it
        // anyway would write past the vector.
        if (tableSize >= 16)
            std::memcpy(table.data() + 12, &flows, 4);
        // Entries of 8 bytes start at byte 16. With 32 bytes, entry 0 ends at 24 and entry 1 at
        // 32; a third would end at 40 and is left out, though the stored count still says 3.
        for (uint32_t i = 0; i < flows && 16 + 8 * i + 8 <= tableSize; ++i) {
            const uint64_t size = 1000 * (i + 1);
            std::memcpy(table.data() + 16 + 8 * i, &size, 8);
        }
        engine.SetMemory(kTable, table);
        std::vector<uint8_t> descriptor(64);
        // Consecutive byte values make a shifted or partial read show up in the comparison.
        for (size_t i = 0; i < descriptor.size(); ++i)
            descriptor[i] = static_cast<uint8_t>(i);
        engine.SetMemory(kDescriptor, descriptor);
    }
};

} // namespace

TEST_F(GenDCTest, ACameraWithoutGenDCAnswersNoData)
{
    uint32_t flows = 0;
    EXPECT_EQ(ErrorText([&] { stream->GetNumFlows(&flows); }), "GetNumFlows: GenDC is not supported");
    size_t size = 8;
    uint64_t value = 0;
    INFO_DATATYPE type = 0;
    EXPECT_THROW(stream->GetFlowInfo(0, FLOW_INFO_SIZE, &type, &value, &size), no_data_exception);
    EXPECT_THROW(stream->GetInfo(STREAM_INFO_FLOW_TABLE, &type, nullptr, &size), no_data_exception);
    // Support alone is not enough: with 0x0D24 still unset, the error changes from not supported
    // to not enabled.
    engine.registers[0x0D20] = 0x80;
    EXPECT_EQ(ErrorText([&] { stream->GetNumFlows(&flows); }), "GetNumFlows: GenDC is not enabled");
}

TEST_F(GenDCTest, FlowsFromTheCamerasTable)
{
    // 32 bytes are the 16 before the entries plus two entries of 8.
    EnableGenDC(32, 2);
    uint64_t value = 0;
    size_t size = sizeof value;
    INFO_DATATYPE type = 0;
    EXPECT_EQ(ErrorText([&] { stream->GetFlowInfo(0, FLOW_INFO_SIZE, &type, &value, &size); }),
              "GetNumFlows: GenDC is not enabled")
        << "the list exists only after the flows were counted";
    uint32_t flows = 0;
    // This call reads the camera's table and fills the list that GetFlowInfo answers from, so it
    // has to come first.
    EXPECT_EQ(stream->GetNumFlows(&flows), GC_ERR_SUCCESS);
    EXPECT_EQ(flows, 2u);
    stream->GetFlowInfo(1, FLOW_INFO_SIZE, &type, &value, &size);
    // Entry i holds 1000 * (i + 1), so index 1 gives 2000.
    EXPECT_EQ(value, 2000u);
    EXPECT_EQ(type, INFO_DATATYPE_SIZET);
    // An index past the last flow is reported as missing data, not as an invalid index.
    EXPECT_THROW(stream->GetFlowInfo(2, FLOW_INFO_SIZE, &type, &value, &size), no_data_exception);
    EXPECT_THROW(stream->GetFlowInfo(0, 1, &type, &value, &size), implementation_exception);

    std::vector<uint8_t> table(32);
    size = table.size();
    stream->GetInfo(STREAM_INFO_FLOW_TABLE, &type, table.data(), &size);
    EXPECT_EQ(type, INFO_DATATYPE_BUFFER);
    // The table is passed on byte for byte, including the 16 bytes ahead of the entries.
    EXPECT_EQ(table, engine.Memory(kTable, 32));

    std::vector<uint8_t> descriptor(64);
    // Zero capacity is fine with a null pointer, because the call then just reports the size
    // needed. With a real pointer, the 32 bytes set below are refused.
    size = 0;
    stream->GetInfo(STREAM_INFO_GENDC_PREFETCH_DESCRIPTOR, &type, nullptr, &size);
    EXPECT_EQ(size, 64u);
    size = 32;
    EXPECT_THROW(stream->GetInfo(STREAM_INFO_GENDC_PREFETCH_DESCRIPTOR, &type, descriptor.data(), &size),
                 buffer_too_small_exception);
    size = descriptor.size();
    stream->GetInfo(STREAM_INFO_GENDC_PREFETCH_DESCRIPTOR, &type, descriptor.data(), &size);
    EXPECT_EQ(descriptor, engine.Memory(kDescriptor, 64));
}

TEST_F(GenDCTest, TablesTheCameraCannotHaveAreRefused)
{
    // Each row breaks one limit: 12 bytes end before the flow count, the second is 4 bytes over
    // the maximum with a count that would fit, and three flows need 16 + 3 * 8 = 40 bytes where
    // the table has 32.
    const struct {
        const char* name;
        uint32_t size;
        uint32_t flows;
    } cases[] = {
        {"SmallerThanItsHeader", 12, 0},
        {"LargerThanAnyFlowTable", CDataStream::kMaxFlowTableSize + 4, 1},
        {"CountBeyondTheTable", 32, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A good table is read first, so that two flows are listed. Otherwise the last check would
        // pass on a list that was empty from the start.
        EnableGenDC(32, 2);
        uint32_t flows = 0;
        ASSERT_EQ(stream->GetNumFlows(&flows), GC_ERR_SUCCESS);
        EnableGenDC(c.size, c.flows);
        EXPECT_EQ(ErrorText([&] { stream->GetNumFlows(&flows); }), "GetNumFlows: GenDC is not enabled");
        uint64_t value = 0;
        size_t size = sizeof value;
        INFO_DATATYPE type = 0;
        EXPECT_THROW(stream->GetFlowInfo(0, FLOW_INFO_SIZE, &type, &value, &size), no_data_exception)
            << "nothing of the refused table stays listed";
    }
}
