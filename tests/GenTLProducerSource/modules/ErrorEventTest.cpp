/*
 * Tests the error event as a bounded, thread-safe queue of text entries. AddError puts an entry
 * in; GetData takes the oldest out as a 4-byte id followed by zero-terminated text, and
 * GetDataInfo then decodes those bytes from the caller's buffer. The fixture registers the event
 * before each test, since an unregistered one refuses reads and drops what is added. The last two
 * tests use threads to check what a blocked reader sees when another takes the entry or the event
 * is unregistered.
 */
#include "EventError.h"
#include "EventWait.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <thread>

using namespace GenTL;
using gentltest::WaitEvent;
using namespace std::chrono_literals;

namespace {

// The text an entry gets from AddError: the message, "; Error Code: " and the code in lowercase
// hex without padding. It has 43 characters.
const char kEntryText[] = "Error GEVSetRingBuffer.; Error Code: 0x8006";

class ErrorEventTest : public ::testing::Test {
protected:
    void SetUp() override { event.Register(); }
    CEventError event;
    uint8_t buffer[256] = {};
    // Passed in as the capacity and overwritten with the entry's size, so tests set it again
    // before the next read.
    size_t size = sizeof buffer;
};

} // namespace

TEST_F(ErrorEventTest, EntriesComeOutInOrderWithCodeAndText)
{
    event.AddError("Error GEVSetRingBuffer.", 0x8006);
    event.AddError("second", 0xC001);
    ASSERT_TRUE(event.GetData(buffer, &size, 0));
    // 4 bytes of id, 43 characters and the closing zero make 48, the figure the size tests below
    // use.
    EXPECT_EQ(size, std::strlen(kEntryText) + 5);
    int32_t code;
    // The id is the general custom error code; the code given to AddError, 0x8006, shows up in the
    // text alone.
    std::memcpy(&code, buffer, 4);
    EXPECT_EQ(code, GC_ERR_CUSTOM_ID);
    EXPECT_STREQ(reinterpret_cast<char*>(buffer + 4), kEntryText);

    size = sizeof buffer;
    ASSERT_TRUE(event.GetData(buffer, &size, 0));
    EXPECT_STREQ(reinterpret_cast<char*>(buffer + 4), "second; Error Code: 0xc001");
    size = sizeof buffer;
    // With the queue empty, a zero timeout has to come back as a timeout without blocking.
    const auto outcome = WaitEvent(event, buffer, &size, 0);
    EXPECT_EQ(outcome.result, GC_ERR_TIMEOUT);
    EXPECT_LT(outcome.took, 1000ms);
}

TEST_F(ErrorEventTest, SizeQueriesAndShortBuffersLeaveTheEntryQueued)
{
    event.AddError("Error GEVSetRingBuffer.", 0x8006);
    // A capacity of 0 counts as a size query even with a real buffer: the result is false, size
    // becomes 48 and the entry stays.
    size = 0;
    EXPECT_FALSE(event.GetData(buffer, &size, 0));
    EXPECT_EQ(size, 48u);
    size = 100;
    EXPECT_FALSE(event.GetData(nullptr, &size, 0)) << "a null buffer is a size query";
    EXPECT_EQ(size, 48u);
    // One byte short of 48 is an error rather than a query, and the entry must survive it so the
    // caller can retry with a larger buffer.
    size = 47;
    EXPECT_THROW(event.GetData(buffer, &size, 0), buffer_too_small_exception);
    EXPECT_EQ(event.GetNumInQueue(), 1u);
    size = 48;
    EXPECT_TRUE(event.GetData(buffer, &size, 0));
    EXPECT_EQ(event.GetNumInQueue(), 0u);
}

TEST_F(ErrorEventTest, DataInfoReadsTheDataNotTheQueue)
{
    event.AddError("Error GEVSetRingBuffer.", 0x8006);
    // This empties the queue, so the calls below can work from nothing but the bytes in buffer.
    ASSERT_TRUE(event.GetData(buffer, &size, 0));
    int32_t code = 0;
    size_t codeSize = sizeof code;
    INFO_DATATYPE type = 0;
    event.GetDataInfo(buffer, size, EVENT_DATA_ID, &type, &code, &codeSize);
    EXPECT_EQ(code, GC_ERR_CUSTOM_ID);
    EXPECT_EQ(type, INFO_DATATYPE_INT32);
    char text[128];
    size_t textSize = sizeof text;
    event.GetDataInfo(buffer, size, EVENT_DATA_VALUE, &type, text, &textSize);
    EXPECT_STREQ(text, kEntryText);
    EXPECT_EQ(type, INFO_DATATYPE_STRING);
    // 3 bytes cannot hold the 4-byte id, so the data is refused before anything is decoded.
    EXPECT_THROW(event.GetDataInfo(buffer, 3, EVENT_DATA_ID, &type, &code, &codeSize), invalid_parameter_exception);
    EXPECT_THROW(event.GetDataInfo(buffer, size, EVENT_DATA_NUMID, &type, &code, &codeSize),
                 invalid_parameter_exception);
}

TEST_F(ErrorEventTest, InfoAndRegistrationRules)
{
    event.AddError("a", 1);
    size_t count = 0;
    size_t countSize = sizeof count;
    INFO_DATATYPE type = 0;
    event.GetInfo(EVENT_NUM_IN_QUEUE, &type, &count, &countSize);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(type, INFO_DATATYPE_SIZET);
    event.GetInfo(EVENT_SIZE_MAX, &type, &count, &countSize);
    EXPECT_EQ(count, 2048u);
    int32_t eventType = -1;
    size_t typeSize = sizeof eventType;
    event.GetInfo(EVENT_EVENT_TYPE, &type, &eventType, &typeSize);
    EXPECT_EQ(eventType, EVENT_ERROR);
    EXPECT_THROW(event.GetInfo(EVENT_NUM_FIRED, &type, &count, &countSize), implementation_exception);
    // Registration does not nest: a second Register without an Unregister between them is refused.
    EXPECT_THROW(event.Register(), resource_in_use_exception);

    event.Flush();
    EXPECT_EQ(event.GetNumInQueue(), 0u);
    event.Unregister();
    EXPECT_THROW(event.Unregister(), not_initialized_exception);
    EXPECT_THROW(event.Flush(), invalid_handle_exception);
    EXPECT_THROW(event.GetData(buffer, &size, 0), invalid_handle_exception);
    EXPECT_THROW(event.GetInfo(EVENT_NUM_IN_QUEUE, &type, &count, &countSize), invalid_handle_exception);
    // Adding without a registration is silently ignored, not an error, and the entry must not turn
    // up after the next Register.
    event.AddError("dropped while unregistered", 1);
    event.Register();
    EXPECT_EQ(event.GetNumInQueue(), 0u);
}

TEST_F(ErrorEventTest, TheQueueIsBounded)
{
    // 1030 entries against a limit of 1024 push out the first six, numbers 0 to 5, so entry 6 is
    // the oldest left.
    for (int i = 0; i < 1030; ++i)
        event.AddError("entry " + std::to_string(i), 0);
    EXPECT_EQ(event.GetNumInQueue(), CEventError::kMaxEntries);
    ASSERT_TRUE(event.GetData(buffer, &size, 0));
    EXPECT_STREQ(reinterpret_cast<char*>(buffer + 4), "entry 6; Error Code: 0x0") << "the oldest were dropped";
}

TEST_F(ErrorEventTest, AReaderThatLosesTheEntryWaitsUntilItsDeadline)
{
    auto first = std::async(std::launch::async, [&] {
        // Each reader needs its own buffer and size, because both calls run at the same time.
        uint8_t own[64];
        size_t ownSize = sizeof own;
        return WaitEvent(event, own, &ownSize, 400);
    });
    auto second = std::async(std::launch::async, [&] {
        uint8_t own[64];
        size_t ownSize = sizeof own;
        return WaitEvent(event, own, &ownSize, 400);
    });
    std::this_thread::sleep_for(50ms); // both readers are waiting by now (or start soon; either way one wins)
    event.AddError("only one", 0);
    const auto a = first.get();
    const auto b = second.get();
    EXPECT_EQ((a.result == GC_ERR_SUCCESS) + (b.result == GC_ERR_SUCCESS), 1);
    // The entry may wake both readers, but one finds the queue empty. That one has to go on
    // waiting for the rest of its 400 ms instead of returning early with nothing.
    const auto& loser = a.result == GC_ERR_SUCCESS ? b : a;
    EXPECT_EQ(loser.result, GC_ERR_TIMEOUT);
    EXPECT_GE(loser.took, 400ms);
}

TEST_F(ErrorEventTest, UnregisterEndsAWait)
{
    auto waiter = std::async(std::launch::async, [&] { return event.GetData(buffer, &size, GENTL_INFINITE); });
    // Still pending after 50 ms shows that the endless wait really blocks before Unregister is
    // called.
    ASSERT_EQ(waiter.wait_for(50ms), std::future_status::timeout);
    event.Unregister();
    EXPECT_FALSE(waiter.get());
}
