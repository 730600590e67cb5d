// Kill, abort and time-out behaviour of the three event kinds, as EventGetData reports it.

#include "EventError.h"
#include "EventNewBuffer.h"
#include "EventRemoteDevice.h"
#include "EventWait.h"
#include "FakeGevEngine.h"
#include "StubModules.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>

using namespace GenTL;
using namespace gentltest;
using namespace std::chrono_literals;

namespace {

// One registered event of a kind, with a way to make an event arrive.
struct EventUnderTest {
    virtual ~EventUnderTest() = default;
    virtual CEventObj& Event() = 0;
    virtual void Post() = 0;
    virtual void EventKill() = 0; // what the EventKill export does
};

// The event is registered on construction, as in the other two kinds, so a test can wait on it at
// once.
struct ErrorEventUnderTest : EventUnderTest {
    ErrorEventUnderTest() { event.Register(); }
    CEventObj& Event() override { return event; }
    void Post() override { event.AddError("failure", 0x8003); }
    void EventKill() override
    {
        // Kill comes first and SetKilled second, the same order in all three kinds.
        event.Kill();
        event.SetKilled();
    }
    CEventError event;
};

// The event under test is a member of the stub stream, so the stream has to live as long as the
// event is used.
struct NewBufferUnderTest : EventUnderTest {
    NewBufferUnderTest() { stream.newBuffer.Register(); }
    CEventObj& Event() override { return stream.newBuffer; }
    // Goes through the stream's delivery function rather than the event itself, so the path from
    // there to the waiting reader is tested too.
    void Post() override { stream.Deliver(&stream, nullptr); }
    void EventKill() override
    {
        stream.newBuffer.Kill();
        stream.newBuffer.SetKilled();
    }
    StubStream stream;
};

struct RemoteEventUnderTest : EventUnderTest {
    RemoteEventUnderTest() : event(31) { event.Register(); }
    CEventObj& Event() override { return event; }
    void Post() override
    {
        GEVEventRecord record{};
        record.EventId = 0x0003;
        // The callback gets a device number, not an event. It has to be the 31 the event was built
        // with, or the record would not reach this event.
        msg_callback_func(31, &record);
    }
    void EventKill() override
    {
        event.Kill();
        event.SetKilled();
    }
    // Members are built in the order they are declared and destroyed in reverse, so the engine
    // exists before the event and outlives it.
    FakeGevEngine engine;
    CEventRemoteDevice event;
};

// One parameter of the suite. It holds a factory instead of an object, so each test starts with a
// fresh event that carries no kill or close from an earlier one.
struct Kind {
    const char* name;
    std::function<std::unique_ptr<EventUnderTest>()> make;
    GC_ERROR afterConsumedKill; // the wait after the one that reported a kill
};

class EventKillMatrix : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override { under = GetParam().make(); }
    WaitOutcome Wait(uint64_t timeout)
    {
        // A wait overwrites size, so the full capacity is restored each time. The buffer is shared
        // by the fixture, so two waits must not run through this helper at once.
        size = sizeof buffer;
        return WaitEvent(under->Event(), buffer, &size, timeout);
    }
    std::unique_ptr<EventUnderTest> under;
    uint8_t buffer[1024] = {};
    size_t size = sizeof buffer;
};

} // namespace

TEST_P(EventKillMatrix, NothingArrivesWithinTheTimeout)
{
    const auto outcome = Wait(150);
    EXPECT_EQ(outcome.result, GC_ERR_TIMEOUT);
    EXPECT_GE(outcome.took, 150ms);
}

TEST_P(EventKillMatrix, AnEventArrivesDuringTheWait)
{
    auto waiter = std::async(std::launch::async, [&] { return Wait(GENTL_INFINITE); });
    // Still pending after 30 ms: the wait has found nothing, so the success below has to come from
    // Post.
    ASSERT_EQ(waiter.wait_for(30ms), std::future_status::timeout);
    under->Post();
    EXPECT_EQ(waiter.get().result, GC_ERR_SUCCESS);
}

TEST_P(EventKillMatrix, KillDuringAnEndlessWait)
{
    auto waiter = std::async(std::launch::async, [&] { return Wait(GENTL_INFINITE); });
    ASSERT_EQ(waiter.wait_for(30ms), std::future_status::timeout);
    under->EventKill();
    ASSERT_EQ(waiter.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(waiter.get().result, GC_ERR_ABORT);
}

TEST_P(EventKillMatrix, KillWithNobodyWaiting)
{
    // A kill without a waiter is not lost: it is kept for the next wait. That wait has 5000 ms, so
    // ending in under 4000 ms with an abort shows the kill ended it.
    under->EventKill();
    const auto first = Wait(5000);
    EXPECT_EQ(first.result, GC_ERR_ABORT);
    EXPECT_LT(first.took, 4000ms);
    // Here the kinds differ: the new buffer event uses the kill up and times out, while the error
    // and remote device events report an abort again.
    EXPECT_EQ(Wait(50).result, GetParam().afterConsumedKill);
}

TEST_P(EventKillMatrix, CloseEndsEveryWaitForGood)
{
    // Two readers wait at once, each with its own buffer, because a close must release both of
    // them and not just one.
    auto a = std::async(std::launch::async, [&] {
        uint8_t own[1024];
        size_t ownSize = sizeof own;
        return WaitEvent(under->Event(), own, &ownSize, GENTL_INFINITE);
    });
    auto b = std::async(std::launch::async, [&] {
        uint8_t own[1024];
        size_t ownSize = sizeof own;
        return WaitEvent(under->Event(), own, &ownSize, GENTL_INFINITE);
    });
    ASSERT_EQ(a.wait_for(30ms), std::future_status::timeout);
    under->Event().Close();
    ASSERT_EQ(a.wait_for(10s), std::future_status::ready);
    ASSERT_EQ(b.wait_for(10s), std::future_status::ready);
    EXPECT_EQ(a.get().result, GC_ERR_ABORT);
    EXPECT_EQ(b.get().result, GC_ERR_ABORT);
    // An event posted after the close must neither be delivered nor make the wait block, even with
    // an endless timeout.
    under->Post();
    EXPECT_EQ(Wait(GENTL_INFINITE).result, GC_ERR_ABORT) << "a closed event delivers nothing";
}

// The name from the last lambda ends the test name, as in
// AllEventKinds/EventKillMatrix.KillWithNobodyWaiting/NewBuffer, so it has to be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(
    AllEventKinds, EventKillMatrix,
    ::testing::Values(Kind{"Error", [] { return std::make_unique<ErrorEventUnderTest>(); }, GC_ERR_ABORT},
                      Kind{"NewBuffer", [] { return std::make_unique<NewBufferUnderTest>(); }, GC_ERR_TIMEOUT},
                      Kind{"RemoteDevice", [] { return std::make_unique<RemoteEventUnderTest>(); }, GC_ERR_ABORT}),
    [](const ::testing::TestParamInfo<Kind>& info) { return info.param.name; });
