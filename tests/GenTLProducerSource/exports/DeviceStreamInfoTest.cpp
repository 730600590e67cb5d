// The information tables of the device, stream, buffer and event families and of the device's, the stream's and
// a buffer's ports, through the exports.
#include "StreamExportsFixture.h"

#include <cstring>

namespace exportstest {
namespace {

// One typed answer: the type, the size, and the bytes.
struct Typed {
    // Starts as an error, so that an answer no query has filled cannot pass for a success.
    GC_ERROR result = GC_ERR_ERROR;
    INFO_DATATYPE type = 0;
    size_t size = 0;
    std::vector<uint8_t> bytes;

    // Reads up to the terminating zero, so it needs a successful query for a string.
    std::string Text() const { return std::string(reinterpret_cast<const char*>(bytes.data())); }
    // Copies at most eight bytes over a zeroed value, so narrower answers are widened without sign
    // extension: on a little-endian host a four-byte 1 reads as 1, but a four-byte -1 reads as
    // 0xFFFFFFFF.
    uint64_t Number() const
    {
        uint64_t value = 0;
        std::memcpy(&value, bytes.data(), std::min(size, sizeof value));
        return value;
    }
};

// Asks a query twice, as consumers do: the size first, then the value into a buffer of that size.
template <class Query> Typed Ask(Query query)
{
    Typed answer;
    size_t size = 0;
    answer.result = query(&answer.type, nullptr, &size);
    // A refused size query ends here with bytes empty, so only the result of such an answer is of
    // use.
    if (answer.result != GC_ERR_SUCCESS)
        return answer;
    answer.bytes.assign(size, 0);
    answer.size = size;
    // answer.size goes in as the capacity, exactly what the first call asked for, and comes back
    // as the size the query reports. A query that announces less than it needs would therefore
    // show up here.
    answer.result = query(&answer.type, answer.bytes.data(), &answer.size);
    return answer;
}

class InfoTablesTest : public StreamExportsFixture {};

TEST_F(InfoTablesTest, DeviceInformation)
{
    // The lambda hides the fixture's member of the same name, which is why the calls in this test
    // write this->device.
    const auto device = [this](DEVICE_INFO_CMD command) {
        return Ask([&](INFO_DATATYPE* type, void* buffer, size_t* size) {
            return DevGetInfo(this->device, command, type, buffer, size);
        });
    };
    EXPECT_EQ(device(DEVICE_INFO_ID).Text(), std::string(deviceID.c_str()));
    EXPECT_EQ(device(DEVICE_INFO_VENDOR).Text(), "Vendor");
    EXPECT_EQ(device(DEVICE_INFO_MODEL).Text(), "M1");
    EXPECT_EQ(device(DEVICE_INFO_TLTYPE).Text(), "GEV");
    EXPECT_EQ(device(DEVICE_INFO_DISPLAYNAME).Text(), "Vendor:M1:S123@192.168.1.20");
    const Typed access = device(DEVICE_INFO_ACCESS_STATUS);
    EXPECT_EQ(access.type, INFO_DATATYPE_INT32);
    // Four bytes, so Number() below fills only part of its eight-byte value and the rest stays
    // zero.
    EXPECT_EQ(access.size, 4u);
    EXPECT_EQ(access.Number(), static_cast<uint64_t>(DEVICE_ACCESS_CONTROL));
    EXPECT_EQ(device(DEVICE_INFO_CONNECTION_STATUS).type, INFO_DATATYPE_INT32);
    EXPECT_EQ(device(DEVICE_INFO_USER_DEFINED_NAME).result, GC_ERR_NOT_IMPLEMENTED);
    // A command number that the table does not know gets the same answer as a standard one it does
    // not support.
    EXPECT_EQ(device(1000).result, GC_ERR_NOT_IMPLEMENTED);

    uint32_t streams = 0;
    EXPECT_EQ(DevGetNumDataStreams(this->device, &streams), GC_ERR_SUCCESS);
    EXPECT_EQ(streams, 1u);
    size_t size = 0;
    EXPECT_EQ(DevGetDataStreamID(this->device, 0, nullptr, &size), GC_ERR_SUCCESS);
    // Three characters of "DS0" and the terminating zero, so the four-byte array below fits
    // exactly and size can go back in as its capacity.
    EXPECT_EQ(size, 4u);
    char id[4];
    EXPECT_EQ(DevGetDataStreamID(this->device, 0, id, &size), GC_ERR_SUCCESS);
    EXPECT_STREQ(id, "DS0");
    EXPECT_EQ(DevGetDataStreamID(this->device, 1, id, &size), GC_ERR_INVALID_INDEX);
    EXPECT_EQ(DevGetDataStreamID(nullptr, 0, id, &size), GC_ERR_INVALID_HANDLE);
    // Handle and size pointer are both null here; the code shows that the parameter is checked
    // before the handle.
    EXPECT_EQ(DevGetDataStreamID(nullptr, 0, id, nullptr), GC_ERR_INVALID_PARAMETER);
}

TEST_F(InfoTablesTest, AStreamCountTheCameraDoesNotGiveIsNoAnswer)
{
    engine.registerFailures[0x0904] = GEV_STATUS_ERROR;
    // 7 is neither zero nor the count of 1 that a working camera gives, so finding it unchanged
    // afterwards shows that the failed call did not write to the output.
    uint32_t streams = 7;
    EXPECT_EQ(DevGetNumDataStreams(device, &streams), GC_ERR_ERROR);
    EXPECT_EQ(streams, 7u);
}

TEST_F(InfoTablesTest, StreamInformation)
{
    // Two buffers of 512 bytes account for the 2 announced and the payload size of 512 in the
    // table. Nothing is queued or started, so the other counters stay at 0.
    Announce(2, 512);
    const auto info = [this](STREAM_INFO_CMD command) {
        return Ask([&](INFO_DATATYPE* type, void* buffer, size_t* size) {
            return DSGetInfo(stream, command, type, buffer, size);
        });
    };
    const struct {
        STREAM_INFO_CMD command;
        INFO_DATATYPE type;
        uint64_t number;
    } numbers[] = {
        {STREAM_INFO_NUM_DELIVERED, INFO_DATATYPE_UINT64, 0},
        {STREAM_INFO_NUM_UNDERRUN, INFO_DATATYPE_UINT64, 0},
        {STREAM_INFO_NUM_ANNOUNCED, INFO_DATATYPE_SIZET, 2},
        {STREAM_INFO_NUM_QUEUED, INFO_DATATYPE_SIZET, 0},
        {STREAM_INFO_NUM_AWAIT_DELIVERY, INFO_DATATYPE_SIZET, 0},
        {STREAM_INFO_NUM_STARTED, INFO_DATATYPE_UINT64, 0},
        {STREAM_INFO_PAYLOAD_SIZE, INFO_DATATYPE_SIZET, 512},
        {STREAM_INFO_IS_GRABBING, INFO_DATATYPE_BOOL8, 0},
        {STREAM_INFO_DEFINES_PAYLOADSIZE, INFO_DATATYPE_BOOL8, 0},
        {STREAM_INFO_BUF_ANNOUNCE_MIN, INFO_DATATYPE_SIZET, 1},
    };
    for (const auto& n : numbers) {
        const Typed answer = info(n.command);
        // Stops the test on a refusal, because the type and number of a failed answer mean
        // nothing.
        ASSERT_EQ(answer.result, GC_ERR_SUCCESS) << n.command;
        EXPECT_EQ(answer.type, n.type) << n.command;
        EXPECT_EQ(answer.Number(), n.number) << n.command;
    }
    EXPECT_EQ(info(STREAM_INFO_ID).Text(), "Stream DS0");
    EXPECT_EQ(info(STREAM_INFO_TLTYPE).Text(), "GEV");
    for (STREAM_INFO_CMD command :
         {STREAM_INFO_CMD{STREAM_INFO_NUM_CHUNKS_MAX}, STREAM_INFO_CMD{STREAM_INFO_BUF_ALIGNMENT}, STREAM_INFO_CMD{16}})
        EXPECT_EQ(info(command).result, GC_ERR_NOT_IMPLEMENTED) << command;
}

TEST_F(InfoTablesTest, BufferInformationBeforeAndAfterAFrame)
{
    // No frame has arrived yet, so the queries up to the queueing below show what a freshly
    // announced buffer answers.
    const BUFFER_HANDLE buffer = Announce(1, 256).front();
    INFO_DATATYPE type = 0;
    EXPECT_EQ(BufferInfo<void*>(buffer, BUFFER_INFO_BASE, &type), memory.front().data());
    EXPECT_EQ(type, INFO_DATATYPE_PTR);
    EXPECT_EQ(BufferInfo<size_t>(buffer, BUFFER_INFO_SIZE, &type), 256u);
    EXPECT_EQ(type, INFO_DATATYPE_SIZET);
    // Announce gave this first buffer the number 1 as its user pointer; it is a value to compare,
    // not an address to follow.
    EXPECT_EQ(BufferInfo<void*>(buffer, BUFFER_INFO_USER_PTR), reinterpret_cast<void*>(1));
    // The width before a frame is 1024; after the frame pushed below, the same query gives that
    // frame's 200.
    EXPECT_EQ(BufferInfo<size_t>(buffer, BUFFER_INFO_WIDTH), 1024u);
    EXPECT_EQ(BufferInfo<size_t>(buffer, BUFFER_INFO_HEIGHT), 768u);
    EXPECT_EQ(BufferInfo<size_t>(buffer, BUFFER_INFO_PAYLOADTYPE), static_cast<size_t>(PAYLOAD_TYPE_IMAGE));
    char name[32];
    size_t size = sizeof name;
    EXPECT_EQ(DSGetBufferInfo(stream, buffer, BUFFER_INFO_FILENAME, &type, name, &size), GC_ERR_SUCCESS);
    EXPECT_STREQ(name, "ImageFileName.img");
    uint64_t frame = 0;
    size = sizeof frame;
    // A frame ID exists only once a frame has filled the buffer. The query is known but has no
    // answer yet, hence not available rather than not implemented.
    EXPECT_EQ(DSGetBufferInfo(stream, buffer, BUFFER_INFO_FRAMEID, &type, &frame, &size), GC_ERR_NOT_AVAILABLE);
    // Overwrites the last error, so that the text read after the next call can only come from that
    // call.
    MarkLastError();
    EXPECT_EQ(DSGetBufferInfo(stream, buffer, 26, &type, &frame, &size), GC_ERR_ERROR);
    EXPECT_EQ(ReadLastError().text, "Error Inquire buffer info");

    // The stacked form answers per entry and succeeds as a whole.
    uint64_t id = 0;
    size_t bufferSize = 0;
    uint8_t small = 0;
    // The failing entries stand around a good one: the first has no frame ID to give, the second
    // fits, and the third offers one byte for a size_t. The middle result shows that a failure
    // does not stop the entries after it.
    DS_BUFFER_INFO_STACKED entries[3] = {
        {BUFFER_INFO_FRAMEID, 0, &id, sizeof id, 1},
        {BUFFER_INFO_SIZE, 0, &bufferSize, sizeof bufferSize, 1},
        {BUFFER_INFO_SIZE, 0, &small, sizeof small, 1},
    };
    EXPECT_EQ(DSGetBufferInfoStacked(stream, buffer, entries, 3), GC_ERR_SUCCESS);
    EXPECT_EQ(entries[0].iResult, GC_ERR_NOT_AVAILABLE);
    EXPECT_EQ(entries[1].iResult, GC_ERR_SUCCESS);
    EXPECT_EQ(bufferSize, 256u);
    EXPECT_EQ(entries[2].iResult, GC_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(DSGetBufferInfoStacked(stream, buffer, entries, 0), GC_ERR_INVALID_PARAMETER);

    // The buffer is queued and the event registered before the acquisition starts, so that the
    // pushed frame finds a buffer to fill and its delivery can be waited for.
    EXPECT_EQ(DSQueueBuffer(stream, buffer), GC_ERR_SUCCESS);
    const EVENT_HANDLE event = NewBufferEvent();
    ASSERT_EQ(DSStartAcquisition(stream, ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE), GC_ERR_SUCCESS);
    // The arguments come back in the checks below: 9 as the frame ID, 200 as the width and 3 as
    // the first byte of the image.
    engine.PushFrame(MakeFrame(9, 200, 3));
    ASSERT_EQ(NextBuffer(event), buffer);
    EXPECT_EQ(BufferInfo<uint64_t>(buffer, BUFFER_INFO_FRAMEID, &type), 9u);
    EXPECT_EQ(type, INFO_DATATYPE_UINT64);
    EXPECT_EQ(BufferInfo<size_t>(buffer, BUFFER_INFO_WIDTH), 200u);
    EXPECT_EQ(BufferInfo<uint64_t>(buffer, BUFFER_INFO_PIXELFORMAT), 0x01080001u);
    // Delivery takes the buffer out of the queue; it belongs to the consumer until it is queued
    // again.
    EXPECT_EQ(BufferInfo<bool8_t>(buffer, BUFFER_INFO_IS_QUEUED), 0);
    EXPECT_EQ(BufferInfo<bool8_t>(buffer, BUFFER_INFO_CONTAINS_CHUNKDATA), 0);
    // The image lands in the memory the test announced, the same address that BUFFER_INFO_BASE
    // gave above.
    EXPECT_EQ(memory.front()[0], 3);
    EXPECT_EQ(DSStopAcquisition(stream, ACQ_STOP_FLAGS_KILL), GC_ERR_SUCCESS);
}

TEST_F(InfoTablesTest, PortsOfTheDeviceTheStreamAndABuffer)
{
    const BUFFER_HANDLE buffer = Announce(1, 64).front();
    PORT_HANDLE remote = nullptr;
    ASSERT_EQ(DevGetPort(device, &remote), GC_ERR_SUCCESS);
    PORT_HANDLE again = nullptr;
    EXPECT_EQ(DevGetPort(device, &again), GC_ERR_SUCCESS);
    // Asking again must give the same handle, since consumers may compare or keep it.
    EXPECT_EQ(again, remote);

    const struct {
        const char* what;
        PORT_HANDLE port;
        // Null where the ID is not compared, as in the device row.
        const char* id;
        const char* module;
        const char* name;
        uint64_t bigEndian;
    } ports[] = {
        {"remote device", remote, "bla", "Device", "Device", 1},
        {"device", device, nullptr, "TLDevice", "DevicePort", 0},
        {"stream", stream, "DS0", "TLDataStream", "StreamPort", 0},
        {"buffer", buffer, "0", "TLBuffer", "BufferPort", 0},
    };
    for (const auto& p : ports) {
        const auto info = [&](PORT_INFO_CMD command) {
            return Ask([&](INFO_DATATYPE* type, void* data, size_t* size) {
                return GCGetPortInfo(p.port, command, type, data, size);
            });
        };
        if (p.id) {
            EXPECT_EQ(info(PORT_INFO_ID).Text(), p.id) << p.what;
        }
        EXPECT_EQ(info(PORT_INFO_MODULE).Text(), p.module) << p.what;
        EXPECT_EQ(info(PORT_INFO_PORTNAME).Text(), p.name) << p.what;
        EXPECT_EQ(info(PORT_INFO_BIG_ENDIAN).Number(), p.bigEndian) << p.what;
        // Exactly one of the two flags is set: with bigEndian 1 this expects 0, and with 0 it
        // expects 1.
        EXPECT_EQ(info(PORT_INFO_LITTLE_ENDIAN).Number(), 1 - p.bigEndian) << p.what;
        uint32_t urls = 0;
        EXPECT_EQ(GCGetNumPortURLs(p.port, &urls), GC_ERR_SUCCESS) << p.what;
        EXPECT_EQ(urls, 1u) << p.what;
    }
    // Each port has one URL, so index 1 is the first beyond the end. The code is the general
    // error, not the GC_ERR_INVALID_INDEX that DevGetDataStreamID gives for its index 1.
    EXPECT_EQ(Ask([&](INFO_DATATYPE* type, void* data, size_t* size) {
                  return GCGetPortURLInfo(remote, 1, URL_INFO_SCHEMA_VER_MAJOR, type, data, size);
              }).result,
              GC_ERR_ERROR);
}

TEST_F(InfoTablesTest, EventInformation)
{
    const EVENT_HANDLE event = NewBufferEvent();
    const auto info = [&](EVENT_INFO_CMD command) {
        return Ask([&](INFO_DATATYPE* type, void* data, size_t* size) {
            return EventGetInfo(event, command, type, data, size);
        });
    };
    EXPECT_EQ(info(EVENT_EVENT_TYPE).Number(), static_cast<uint64_t>(EVENT_NEW_BUFFER));
    EXPECT_EQ(info(EVENT_NUM_IN_QUEUE).Number(), 0u);
    EXPECT_EQ(info(EVENT_SIZE_MAX).Number(), sizeof(EVENT_NEW_BUFFER_DATA));
    EXPECT_EQ(info(EVENT_NUM_FIRED).result, GC_ERR_NOT_IMPLEMENTED);

    EVENT_HANDLE error = nullptr;
    ASSERT_EQ(GCRegisterEvent(device, EVENT_ERROR, &error), GC_ERR_SUCCESS);
    // EVENT_ERROR is 0, so a start value of 0 would hide a call that writes nothing; -1 does not.
    int32_t kind = -1;
    size_t size = sizeof kind;
    INFO_DATATYPE type = 0;
    EXPECT_EQ(EventGetInfo(error, EVENT_EVENT_TYPE, &type, &kind, &size), GC_ERR_SUCCESS);
    EXPECT_EQ(kind, EVENT_ERROR);
}

} // namespace
} // namespace exportstest
