// The event functions: which module offers which event, waiting, killing, and closes while a thread waits.
#include "ExportsFixture.h"

#include <chrono>
#include <future>
#include <thread>

using namespace std::chrono_literals;

namespace exportstest {
namespace {

// Each test starts with an open device that has one stub stream, on which it registers events.
// Deliver on the stub queues data for the stream's new buffer event, and WaitOnOtherThread
// provides a blocked consumer that a kill or a close has to release. The closing test calls
// TearDown and SetUp itself, so SetUp must set both members afresh each time.
class EventExportsTest : public ExportsFixture {
protected:
    void SetUp() override
    {
        ExportsFixture::SetUp();
        device = OpenDevice(0);
        stream = AddStream(device);
    }

    // An EventGetData on another thread, waiting without a time limit.
    std::future<GC_ERROR> WaitOnOtherThread(EVENT_HANDLE event)
    {
        // The async policy forces a real thread; a deferred call would run only in get(), and
        // wait_for would never report a timeout. The thread copies the handle and owns its data
        // and size. The future's destructor blocks until the call returns, so every wait started
        // here has to be ended by the test.
        auto result = std::async(std::launch::async, [event] {
            EVENT_NEW_BUFFER_DATA data{};
            size_t size = sizeof data;
            return EventGetData(event, &data, &size, GENTL_INFINITE);
        });
        // The waiter is in the stream's queue once the event counts it; no other signal tells.
        return result;
    }

    DEV_HANDLE device = nullptr;
    std::shared_ptr<gentltest::StubStream> stream;
};

TEST_F(EventExportsTest, EachModuleOffersItsOwnEvents)
{
    const DS_HANDLE ds = HandleOf(stream);
    int foreign = 0;
    // The interface is a known module without events, so it answers not implemented. The system is
    // refused as a handle, just like an address that belongs to no module.
    const struct {
        const char* what;
        void* module;
        EVENT_TYPE type;
        GC_ERROR result;
    } cases[] = {
        {"new buffer on the stream", ds, EVENT_NEW_BUFFER, GC_ERR_SUCCESS},
        {"error on the stream", ds, EVENT_ERROR, GC_ERR_SUCCESS},
        {"error on the device", device, EVENT_ERROR, GC_ERR_SUCCESS},
        {"remote device on the device", device, EVENT_REMOTE_DEVICE, GC_ERR_SUCCESS},
        {"new buffer on the device", device, EVENT_NEW_BUFFER, GC_ERR_NOT_IMPLEMENTED},
        {"new buffer on the interface", iface, EVENT_NEW_BUFFER, GC_ERR_NOT_IMPLEMENTED},
        {"error on the interface", iface, EVENT_ERROR, GC_ERR_NOT_IMPLEMENTED},
        {"remote device on the interface", iface, EVENT_REMOTE_DEVICE, GC_ERR_NOT_IMPLEMENTED},
        {"error on the system", system, EVENT_ERROR, GC_ERR_INVALID_HANDLE},
        {"error on a foreign handle", &foreign, EVENT_ERROR, GC_ERR_INVALID_HANDLE},
    };
    // Events stay registered from row to row. That works because no successful pair of module and
    // type occurs twice; a repeat would be GC_ERR_RESOURCE_IN_USE.
    for (const auto& c : cases) {
        EVENT_HANDLE event = nullptr;
        EXPECT_EQ(GCRegisterEvent(c.module, c.type, &event), c.result) << c.what;
        EXPECT_EQ(event != nullptr, c.result == GC_ERR_SUCCESS) << c.what;
    }
    EVENT_HANDLE event = nullptr;
    EXPECT_EQ(GCRegisterEvent(nullptr, EVENT_ERROR, &event), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(GCRegisterEvent(device, EVENT_ERROR, nullptr), GC_ERR_INVALID_PARAMETER);
}

TEST_F(EventExportsTest, RegisteringTwiceIsInUseAndARegistrationAfterUnregisteringGivesTheSameHandle)
{
    EVENT_HANDLE first = nullptr;
    ASSERT_EQ(GCRegisterEvent(HandleOf(stream), EVENT_NEW_BUFFER, &first), GC_ERR_SUCCESS);
    EVENT_HANDLE second = nullptr;
    EXPECT_EQ(GCRegisterEvent(HandleOf(stream), EVENT_NEW_BUFFER, &second), GC_ERR_RESOURCE_IN_USE);
    EXPECT_EQ(second, nullptr);
    // The refused second registration must leave the first one usable.
    EXPECT_EQ(EventFlush(first), GC_ERR_SUCCESS);

    EXPECT_EQ(GCUnregisterEvent(HandleOf(stream), EVENT_NEW_BUFFER), GC_ERR_SUCCESS);
    INFO_DATATYPE type = 0;
    int32_t value = 0;
    size_t size = sizeof value;
    // The test still holds the old value; once unregistered, it must be refused by each event
    // function and by a second unregistering.
    EXPECT_EQ(EventGetInfo(first, EVENT_EVENT_TYPE, &type, &value, &size), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(EventFlush(first), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(EventKill(first), GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(GCUnregisterEvent(HandleOf(stream), EVENT_NEW_BUFFER), GC_ERR_INVALID_HANDLE);

    ASSERT_EQ(GCRegisterEvent(HandleOf(stream), EVENT_NEW_BUFFER, &second), GC_ERR_SUCCESS);
    // The old handle value becomes valid again, so a consumer that kept it now addresses the new
    // registration.
    EXPECT_EQ(second, first);
}

TEST_F(EventExportsTest, NewBufferDataArrivesAndASizeQueryLeavesItQueued)
{
    EVENT_HANDLE event = nullptr;
    ASSERT_EQ(GCRegisterEvent(HandleOf(stream), EVENT_NEW_BUFFER, &event), GC_ERR_SUCCESS);
    // The two locals only lend their addresses, which are distinct and easy to recognise in the
    // delivered data.
    int buffer = 0;
    int user = 0;
    stream->Deliver(&buffer, &user);

    size_t size = 0;
    // A null buffer asks for the size alone. The entry must stay queued, as the count of 1 below
    // and the later read of the same data confirm.
    EXPECT_EQ(EventGetData(event, nullptr, &size, 0), GC_ERR_SUCCESS);
    EXPECT_EQ(size, sizeof(EVENT_NEW_BUFFER_DATA));
    INFO_DATATYPE type = 0;
    size_t queued = 0;
    size = sizeof queued;
    EXPECT_EQ(EventGetInfo(event, EVENT_NUM_IN_QUEUE, &type, &queued, &size), GC_ERR_SUCCESS);
    EXPECT_EQ(queued, 1u);

    EVENT_NEW_BUFFER_DATA data{};
    size = sizeof data;
    ASSERT_EQ(EventGetData(event, &data, &size, 1000), GC_ERR_SUCCESS);
    EXPECT_EQ(data.BufferHandle, &buffer);
    EXPECT_EQ(data.pUserPointer, &user);

    void* value = nullptr;
    size = sizeof value;
    EXPECT_EQ(EventGetDataInfo(event, &data, sizeof data, EVENT_DATA_VALUE, &type, &value, &size), GC_ERR_SUCCESS);
    // The value of new buffer data is the user pointer, not the buffer handle.
    EXPECT_EQ(value, &user);
    EXPECT_EQ(EventGetDataInfo(event, &data, 0, EVENT_DATA_VALUE, &type, &value, &size), GC_ERR_INVALID_PARAMETER);
    // With both the handle and the type pointer null, the parameter error wins; the next call,
    // with only the handle null, gets the handle error.
    EXPECT_EQ(EventGetDataInfo(nullptr, &data, sizeof data, EVENT_DATA_VALUE, nullptr, &value, &size),
              GC_ERR_INVALID_PARAMETER);
    EXPECT_EQ(EventGetDataInfo(nullptr, &data, sizeof data, EVENT_DATA_VALUE, &type, &value, &size),
              GC_ERR_INVALID_HANDLE);
    EXPECT_EQ(EventGetInfo(nullptr, EVENT_EVENT_TYPE, &type, &value, nullptr), GC_ERR_INVALID_PARAMETER);
}

TEST_F(EventExportsTest, AWaitThatRunsOutIsATimeoutAndAKillEndsExactlyOneWait)
{
    EVENT_HANDLE event = nullptr;
    ASSERT_EQ(GCRegisterEvent(HandleOf(stream), EVENT_NEW_BUFFER, &event), GC_ERR_SUCCESS);
    EVENT_NEW_BUFFER_DATA data{};
    size_t size = sizeof data;
    EXPECT_EQ(EventGetData(event, &data, &size, 0), GC_ERR_TIMEOUT);
    // Nobody is waiting, so the kill is kept for the next wait, which ends with GC_ERR_ABORT
    // instead of using its 5000 ms. The wait after that times out again, so one kill is spent on
    // one wait.
    EXPECT_EQ(EventKill(event), GC_ERR_SUCCESS);
    EXPECT_EQ(EventGetData(event, &data, &size, 5000), GC_ERR_ABORT);
    EXPECT_EQ(EventGetData(event, &data, &size, 10), GC_ERR_TIMEOUT);

    std::future<GC_ERROR> waiter = WaitOnOtherThread(event);
    // 50 ms without a result suggests that the thread is blocked. If it has not got that far yet,
    // the kill is kept for it as above, so the outcome is the same.
    EXPECT_EQ(waiter.wait_for(50ms), std::future_status::timeout);
    EXPECT_EQ(EventKill(event), GC_ERR_SUCCESS);
    // Checked before get(), which would block without limit if the kill had not ended the wait.
    ASSERT_EQ(waiter.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(waiter.get(), GC_ERR_ABORT);
}

TEST_F(EventExportsTest, RemoteDeviceEventsWaitOnlyWhileAStreamIsOpen)
{
    EVENT_HANDLE event = nullptr;
    ASSERT_EQ(GCRegisterEvent(device, EVENT_REMOTE_DEVICE, &event), GC_ERR_SUCCESS);
    // Takes away the only stream and leaves the device and its event in place. EventGetData is
    // then refused, while EventGetInfo on the same handle still answers.
    CLibraryController::Instance().RemoveDataStream(HandleOf(stream));
    char data[64];
    size_t size = sizeof data;
    EXPECT_EQ(EventGetData(event, data, &size, 0), GC_ERR_INVALID_HANDLE);
    INFO_DATATYPE type = 0;
    int32_t kind = 0;
    size = sizeof kind;
    EXPECT_EQ(EventGetInfo(event, EVENT_EVENT_TYPE, &type, &kind, &size), GC_ERR_SUCCESS);
    EXPECT_EQ(kind, EVENT_REMOTE_DEVICE);
}

// Every way of closing the event's module ends a wait in progress with GC_ERR_ABORT, and the handle is dead
// afterwards; the waiting thread never touches the event once its module is gone.
TEST_F(EventExportsTest, ClosingTheModuleEndsAWaitInProgress)
{
    // The closes go from the stream outwards to the whole library. The lambdas capture this and
    // read the handles when called, so each round closes the tree that the latest SetUp built.
    const struct {
        const char* what;
        std::function<void()> close;
    } cases[] = {
        {"stream closed", [this] { CLibraryController::Instance().RemoveDataStream(HandleOf(stream)); }},
        {"device closed", [this] { EXPECT_EQ(DevClose(device), GC_ERR_SUCCESS); }},
        {"interface closed", [this] { EXPECT_EQ(IFClose(iface), GC_ERR_SUCCESS); }},
        {"system closed", [this] { EXPECT_EQ(TLClose(system), GC_ERR_SUCCESS); }},
        {"library closed", [] { EXPECT_EQ(GCCloseLib(), GC_ERR_SUCCESS); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Watches the stream without owning it, so that the end of the round can tell whether
        // anything still holds on to it.
        std::weak_ptr<gentltest::StubStream> watched = stream;
        EVENT_HANDLE event = nullptr;
        ASSERT_EQ(GCRegisterEvent(HandleOf(stream), EVENT_NEW_BUFFER, &event), GC_ERR_SUCCESS);
        std::future<GC_ERROR> waiter = WaitOnOtherThread(event);
        EXPECT_EQ(waiter.wait_for(50ms), std::future_status::timeout);
        c.close();
        ASSERT_EQ(waiter.wait_for(10s), std::future_status::ready);
        const GC_ERROR result = waiter.get();
        // A close that comes before the waiter reached the event refuses its handle instead.
        EXPECT_TRUE(result == GC_ERR_ABORT || result == GC_ERR_INVALID_HANDLE) << result;
        EVENT_NEW_BUFFER_DATA data{};
        size_t size = sizeof data;
        // Only a success is ruled out, since the five kinds of close need not all lead to the same
        // code.
        EXPECT_NE(EventGetData(event, &data, &size, 0), GC_ERR_SUCCESS);

        // A fresh tree for the next case.
        TearDown();
        // Drops the fixture's own reference. After TearDown this should be the last one, so a weak
        // pointer that has not expired means the library kept the stream.
        stream.reset();
        EXPECT_TRUE(watched.expired());
        // Needed after the last case too, because the test framework runs TearDown once more when
        // the test ends.
        SetUp();
    }
}

} // namespace
} // namespace exportstest
