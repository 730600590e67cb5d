/*
 * Checks the new-buffer event of a data stream by way of a stub stream that holds the event. A
 * test registers the event, lets stream.Deliver queue a handle with a user pointer, and then takes
 * the entry with GetData or asks about it with GetInfo and GetDataInfo. Registration has to come
 * first, since GetData, GetInfo, Flush, Unregister and Kill throw on a disabled event.
 */
#include "EventNewBuffer.h"
#include "StubModules.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace GenTL;
using gentltest::StubStream;

// Kill sets its mark even though it throws, so the mark can exist without a registration. Register
// and Unregister have to alternate; a second Register is refused as a resource in use.
TEST(NewBufferEventTest, EverythingButRegistrationFailsWhileDisabled)
{
    StubStream stream;
    CDataStreamEventNewBuffer& event = stream.newBuffer;
    uint8_t buffer[16];
    size_t size = sizeof buffer;
    INFO_DATATYPE type = 0;
    EXPECT_THROW(event.GetData(buffer, &size, 0), invalid_handle_exception);
    EXPECT_THROW(event.GetInfo(EVENT_EVENT_TYPE, &type, buffer, &size), invalid_handle_exception);
    EXPECT_THROW(event.Flush(), invalid_handle_exception);
    EXPECT_THROW(event.Unregister(), invalid_handle_exception);
    EXPECT_THROW(event.Kill(), invalid_handle_exception);
    EXPECT_TRUE(event.IsKilled()) << "a kill on a disabled event still leaves its mark";

    event.Register();
    EXPECT_THROW(event.Register(), resource_in_use_exception);
    event.SetKilled();
    event.Unregister();
    EXPECT_FALSE(event.IsKilled()) << "unregistering clears the mark";
}

TEST(NewBufferEventTest, DeliversHandleAndUserPointer)
{
    StubStream stream;
    CDataStreamEventNewBuffer& event = stream.newBuffer;
    event.Register();
    int userData = 0;
    // The address of the stub serves as the buffer handle and is only compared afterwards.
    stream.Deliver(&stream, &userData);

    EVENT_NEW_BUFFER_DATA data{};
    size_t size = 0;
    EXPECT_FALSE(event.GetData(nullptr, &size, 0)) << "a size query takes nothing";
    EXPECT_EQ(size, sizeof data);
    size_t queued = 0;
    size_t queuedSize = sizeof queued;
    INFO_DATATYPE type = 0;
    event.GetInfo(EVENT_NUM_IN_QUEUE, &type, &queued, &queuedSize);
    EXPECT_EQ(queued, 1u);

    size = sizeof data;
    ASSERT_TRUE(event.GetData(&data, &size, 0));
    EXPECT_EQ(data.BufferHandle, &stream);
    EXPECT_EQ(data.pUserPointer, &userData);

    void* pointer = nullptr;
    size_t pointerSize = sizeof pointer;
    // GetDataInfo works on the caller's copy, so it still answers after the entry has left the
    // queue. The user pointer is the value, and the handle taken as an integer is the numeric
    // identifier.
    event.GetDataInfo(&data, sizeof data, EVENT_DATA_VALUE, &type, &pointer, &pointerSize);
    EXPECT_EQ(pointer, &userData);
    EXPECT_EQ(type, INFO_DATATYPE_PTR);
    int64_t number = 0;
    size_t numberSize = sizeof number;
    event.GetDataInfo(&data, sizeof data, EVENT_DATA_NUMID, &type, &number, &numberSize);
    EXPECT_EQ(number, reinterpret_cast<intptr_t>(&stream));
    EXPECT_EQ(type, INFO_DATATYPE_INT64);
    EXPECT_THROW(event.GetDataInfo(&data, 8, EVENT_DATA_ID, &type, &pointer, &pointerSize), invalid_parameter_exception)
        << "shorter than one EVENT_NEW_BUFFER_DATA";
    EXPECT_THROW(event.GetDataInfo(&data, sizeof data, 7, &type, &pointer, &pointerSize), implementation_exception);
}

TEST(NewBufferEventTest, InfoAnswers)
{
    StubStream stream;
    CDataStreamEventNewBuffer& event = stream.newBuffer;
    event.Register();
    INFO_DATATYPE type = 0;
    size_t size = 0;
    // A null buffer asks for the size and type alone.
    event.GetInfo(EVENT_EVENT_TYPE, &type, nullptr, &size);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(type, INFO_DATATYPE_INT32);
    int32_t eventType = 0;
    size = sizeof eventType;
    event.GetInfo(EVENT_EVENT_TYPE, &type, &eventType, &size);
    EXPECT_EQ(eventType, EVENT_NEW_BUFFER);
    // The maximum of 16 is one EVENT_NEW_BUFFER_DATA, two pointers of 8 bytes.
    size_t maximum = 0;
    size = sizeof maximum;
    event.GetInfo(EVENT_SIZE_MAX, &type, &maximum, &size);
    EXPECT_EQ(maximum, 16u);
    EXPECT_EQ(type, INFO_DATATYPE_SIZET);
    EXPECT_THROW(event.GetInfo(EVENT_NUM_FIRED, &type, &maximum, &size), implementation_exception);

    stream.Deliver(&stream, nullptr);
    event.Flush();
    // Starting at 1 makes sure that the 0 expected below was written by the call.
    size_t queued = 1;
    size = sizeof queued;
    event.GetInfo(EVENT_NUM_IN_QUEUE, &type, &queued, &size);
    EXPECT_EQ(queued, 0u);
}
