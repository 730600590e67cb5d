/*
 * Follows GigE Vision message-channel events from the engine's callback to the event object of
 * their camera. Post hands a record to msg_callback_func, which puts it in a queue shared by the
 * devices; a CEventRemoteDevice sees the entries of its own camera number, and GetData or
 * WaitEvent takes the oldest of them. The layout of a message depends on the GigE Vision version
 * of the camera. The queue outlives a single test, so the tests use different camera numbers and
 * leave none of their entries behind.
 */
#include "EventRemoteDevice.h"
#include "EventWait.h"
#include "FakeGevEngine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <thread>

using namespace GenTL;
using namespace gentltest;
using namespace std::chrono_literals;

namespace {

// The record only points into data, which may be a temporary that ends with this call, so the
// callback has to copy the bytes for a later GetData to return them.
void Post(uint8_t camera, uint16_t eventId, uint64_t blockId = 0, uint64_t timestamp = 0,
          const std::vector<uint8_t>& data = {})
{
    GEVEventRecord record{};
    record.EventId = eventId;
    record.StreamChannel = 0;
    record.BlockId = blockId;
    record.Timestamp = timestamp;
    record.Data = data.empty() ? nullptr : data.data();
    record.DataLength = static_cast<uint16_t>(data.size());
    msg_callback_func(camera, &record);
}

// Copying with memcpy reads a field at any offset of the byte buffer without needing alignment.
uint16_t Get16(const uint8_t* at)
{
    uint16_t value;
    std::memcpy(&value, at, 2);
    return value;
}

uint32_t Get32(const uint8_t* at)
{
    uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

// The count covers the entries of this event's camera and not the whole shared queue.
size_t NumInQueue(CEventRemoteDevice& event)
{
    size_t count = 0;
    size_t size = sizeof count;
    INFO_DATATYPE type = 0;
    event.GetInfo(EVENT_NUM_IN_QUEUE, &type, &count, &size);
    return count;
}

class RemoteDeviceEventTest : public ::testing::Test {
protected:
    FakeGevEngine engine;
    uint8_t buffer[1024] = {};
    // Capacity on the way in and message length on the way out, so a test restores it before the
    // next GetData.
    size_t size = sizeof buffer;
};

} // namespace

TEST_F(RemoteDeviceEventTest, VersionOneAndTwoLayouts)
{
    // Filled in before the event objects are built. The major version is in the upper 16 bits, so
    // 0x00010002 gives 1.
    engine.versionRegister[11] = 0x00010002; // GigE Vision 1.2
    engine.versionRegister[12] = 0x00020000; // GigE Vision 2.0
    CEventRemoteDevice v1(11);
    CEventRemoteDevice v2(12);
    EXPECT_EQ(v1.GetGevVersion(), 1);
    EXPECT_EQ(v2.GetGevVersion(), 2);
    v1.Register();
    v2.Register();

    Post(11, 0x0004, 0x12345, 0x0000000100000002ULL);
    Post(11, 0x0005, 7, 0);
    ASSERT_TRUE(v1.GetData(buffer, &size, 0));
    EXPECT_EQ(size, 24u);
    EXPECT_EQ(buffer[0], 0x42);
    EXPECT_EQ(Get16(buffer + 2), 0x00C0);
    // The length field leaves out the 8 bytes of the header: 24 - 8 = 16 here, and 38 - 8 = 30 for
    // the version 2 message below.
    EXPECT_EQ(Get16(buffer + 4), 16);
    EXPECT_EQ(Get16(buffer + 6), 1);
    EXPECT_EQ(Get16(buffer + 10), 0x0004);
    EXPECT_EQ(Get16(buffer + 14), 0x2345) << "low 16 bits of the block id";
    EXPECT_EQ(Get32(buffer + 16), 1u) << "timestamp, high word first";
    EXPECT_EQ(Get32(buffer + 20), 2u);
    size = sizeof buffer;
    ASSERT_TRUE(v1.GetData(buffer, &size, 0));
    EXPECT_EQ(Get16(buffer + 10), 0x0005) << "oldest first";

    // Version 2 has a 64-bit block id at offset 16, high word first, which moves the timestamp to
    // 24 and the data to 32. The 6 data bytes make the message 38 bytes long.
    Post(12, 0x9001, 0x0000000A0000000BULL, 5, {1, 2, 3, 4, 5, 6});
    size = sizeof buffer;
    ASSERT_TRUE(v2.GetData(buffer, &size, 0));
    EXPECT_EQ(size, 38u);
    EXPECT_EQ(Get16(buffer + 2), 0x00C2);
    EXPECT_EQ(Get16(buffer + 4), 30);
    EXPECT_EQ(Get32(buffer + 16), 0xAu);
    EXPECT_EQ(Get32(buffer + 20), 0xBu);
    EXPECT_EQ(Get32(buffer + 28), 5u);
    EXPECT_EQ(buffer[32], 1);
    EXPECT_EQ(buffer[37], 6);

    char id[8] = {};
    size_t idSize = sizeof id;
    INFO_DATATYPE type = 0;
    // The identifier is available as hexadecimal text, four digits and a terminator, and as a
    // number, 0x9001 = 36865. The value is what follows the 8 bytes of the header.
    v2.GetDataInfo(buffer, size, EVENT_DATA_ID, &type, id, &idSize);
    EXPECT_STREQ(id, "9001");
    EXPECT_EQ(idSize, 5u);
    EXPECT_EQ(type, INFO_DATATYPE_STRING);
    uint64_t number = 0;
    size_t numberSize = sizeof number;
    v2.GetDataInfo(buffer, size, EVENT_DATA_NUMID, &type, &number, &numberSize);
    EXPECT_EQ(number, 36865u);
    EXPECT_EQ(type, INFO_DATATYPE_UINT64);
    uint8_t value[64];
    size_t valueSize = sizeof value;
    v2.GetDataInfo(buffer, size, EVENT_DATA_VALUE, &type, value, &valueSize);
    EXPECT_EQ(valueSize, 30u);
    // The event identifier occupies bytes 10 and 11, so a message of 11 bytes ends in the middle
    // of it.
    EXPECT_THROW(v2.GetDataInfo(buffer, 11, EVENT_DATA_ID, &type, id, &idSize), invalid_parameter_exception);
    EXPECT_THROW(v2.GetDataInfo(buffer, size, 9, &type, id, &idSize), invalid_parameter_exception);
}

// No version is set for camera 13. The event still works and uses the version 2 layout, 32 bytes
// when there is no data.
TEST_F(RemoteDeviceEventTest, AFailedVersionReadGivesTheLongLayout)
{
    CEventRemoteDevice event(13);
    event.Register();
    Post(13, 0x0002);
    ASSERT_TRUE(event.GetData(buffer, &size, 0));
    EXPECT_EQ(size, 32u);
}

// A message leaves the queue only once it has been copied out whole, so a caller can ask for the
// size or retry with a larger buffer.
TEST_F(RemoteDeviceEventTest, SizeQueriesAndShortBuffersKeepTheMessage)
{
    CEventRemoteDevice event(14);
    event.Register();
    Post(14, 0x0003);
    size = 10;
    EXPECT_THROW(event.GetData(buffer, &size, 0), buffer_too_small_exception);
    size = 0;
    EXPECT_FALSE(event.GetData(nullptr, &size, 0));
    EXPECT_EQ(size, 32u);
    EXPECT_EQ(NumInQueue(event), 1u);
    size = sizeof buffer;
    ASSERT_TRUE(event.GetData(buffer, &size, 0));
    EXPECT_EQ(Get16(buffer + 10), 0x0003);
    EXPECT_EQ(NumInQueue(event), 0u);
}

TEST_F(RemoteDeviceEventTest, TwoDevicesKeepTheirEventsApart)
{
    CEventRemoteDevice a(15);
    auto b = std::make_unique<CEventRemoteDevice>(16);
    a.Register();
    b->Register();
    Post(16, 0x0002, 1);
    Post(16, 0x0002, 2);

    // Only the other device's events: the wait lasts its whole time-out, and theirs stay queued.
    auto waiter = std::async(std::launch::async, [&] { return WaitEvent(a, buffer, &size, 300); });
    // The result is the same if this post arrives before the wait has begun.
    Post(16, 0x0002, 3); // wakes the waiter, which must not give up early
    // Waits for the other thread to finish, as it uses buffer and size until then.
    const auto outcome = waiter.get();
    EXPECT_EQ(outcome.result, GC_ERR_TIMEOUT);
    EXPECT_GE(outcome.took, 300ms);
    EXPECT_EQ(NumInQueue(*b), 3u);
    EXPECT_EQ(NumInQueue(a), 0u);

    // An entry with event identifier 0 is never delivered.
    Post(15, 0x0000);
    EXPECT_EQ(NumInQueue(a), 0u);
    Post(15, 0x0002, 9);
    EXPECT_EQ(NumInQueue(a), 1u);

    // Flushing or closing one device removes only its own events.
    a.Flush();
    EXPECT_EQ(NumInQueue(a), 0u);
    EXPECT_EQ(NumInQueue(*b), 3u);
    Post(15, 0x0002, 10);
    auto c = std::make_unique<CEventRemoteDevice>(17);
    c->Register();
    Post(17, 0x0006);
    // b is closed and then destroyed, while c is destroyed without a Close. Neither way may touch
    // the one entry queued for a.
    b->Close();
    b.reset();
    EXPECT_EQ(NumInQueue(a), 1u);
    EXPECT_EQ(NumInQueue(*c), 1u);
    c.reset();
    EXPECT_EQ(NumInQueue(a), 1u);
    a.Flush();
}

TEST_F(RemoteDeviceEventTest, TheSharedQueueHoldsAtMost1024Events)
{
    CEventRemoteDevice event(18);
    event.Register();
    // One event more than the queue holds: block 1 makes room for block 1025, so block 2 is read
    // first, with its low word at offset 20.
    for (uint64_t block = 1; block <= 1025; ++block)
        Post(18, 0x0002, block);
    EXPECT_EQ(NumInQueue(event), 1024u);
    ASSERT_TRUE(event.GetData(buffer, &size, 0));
    EXPECT_EQ(Get32(buffer + 20), 2u) << "the oldest event was dropped";
    // Entries left behind would take up room in the queue for the tests that follow.
    event.Flush();
}

// A kill wins over a queued event and is not used up by a wait, so both infinite waits abort.
// Registering again ends it, and as Unregister does not empty the queue, a wait of 0 then finds
// the event.
TEST_F(RemoteDeviceEventTest, KillStaysUntilTheEventIsRegisteredAgain)
{
    CEventRemoteDevice event(19);
    event.Register();
    event.Kill();
    Post(19, 0x0002);
    EXPECT_EQ(WaitEvent(event, buffer, &size, GENTL_INFINITE).result, GC_ERR_ABORT);
    EXPECT_EQ(WaitEvent(event, buffer, &size, GENTL_INFINITE).result, GC_ERR_ABORT);
    event.Unregister();
    event.Register();
    size = sizeof buffer;
    EXPECT_EQ(WaitEvent(event, buffer, &size, 0).result, GC_ERR_SUCCESS) << "the event stayed queued";

    EXPECT_THROW(event.Register(), resource_in_use_exception);
    event.Unregister();
    EXPECT_THROW(event.Unregister(), invalid_handle_exception);
    EXPECT_THROW(event.Kill(), invalid_handle_exception);
    EXPECT_THROW(event.GetData(buffer, &size, 0), invalid_handle_exception);
}

// Of these texts only the device-specific one quotes the identifier. One without a name of its
// own, such as 0x000A, still gives a complete line.
TEST(MessageChannelTextTest, NamesTheEventKinds)
{
    EXPECT_EQ(MessageChannelText(3, 0x9001), "[INFO] - Message Channel Device 3 -> device-specific event: 0x9001");
    EXPECT_EQ(MessageChannelText(1, 0x0002), "[INFO] - Message Channel Device 1 -> trigger event");
    EXPECT_EQ(MessageChannelText(1, 0x0009),
              "[INFO] - Message Channel Device 1 -> execution of a Scheduled Action Command was late");
    EXPECT_EQ(MessageChannelText(1, 0x8123), "[INFO] - Message Channel Device 1 -> error event");
    EXPECT_EQ(MessageChannelText(1, 0x000A), "[INFO] - Message Channel Device 1 -> unknown event");
}
