// The message channel against virtual readers: events and event data reach each camera's callback and are
// acknowledged, garbage is dropped without stopping delivery, and the process's message thread follows the
// opens and closes.
#include "ReaderSupport.h"

#include "gev/general_func.h"
#include "gev/gvcp_packet.h"
#include "gev/message_func.h"

#include "qeltest/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using namespace enginetest;
using vykreadersim::EventOptions;

namespace {

// One event as recordEvent saw it. The payload is a copy of its own, so a test can compare it long
// after the callback has returned.
struct Delivered {
    uint8_t camera;
    uint16_t eventId;
    uint64_t blockId;
    Bytes data;
};

// Guards g_events. The three flags below are atomics instead, because a test reads or sets them
// while a callback may be running.
std::mutex g_mutex;
std::condition_variable g_cv;
std::vector<Delivered> g_events;
std::atomic<bool> g_inCallback{false};
// Set only on the slow path and only after the sleep, so true proves that a callback got through
// its whole delay.
std::atomic<bool> g_callbackDone{false};
std::atomic<bool> g_slow{false};

// The payload is copied under the lock, and the notify follows once the lock is released, so a
// woken waiter can take the mutex at once.
int recordEvent(uint8_t camera, GEVEventRecord* event)
{
    g_inCallback = true;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_events.push_back(
            {camera, event->EventId, event->BlockId, Bytes(event->Data, event->Data + event->DataLength)});
    }
    g_cv.notify_all();
    if (g_slow) {
        // A callback that takes its time: a close of its camera must wait for it.
        std::this_thread::sleep_for(300ms);
        g_callbackDone = true;
    }
    g_inCallback = false;
    return 0;
}

// Searches the whole list, so the order of arrival does not matter and an event recorded before
// the call is found at once. Nothing is removed: a second wait for the same camera and id would
// match the old entry, so a test that waits again for a camera uses a new id. On a timeout out
// stays untouched.
bool waitEvent(uint8_t camera, uint16_t eventId, Delivered* out = nullptr)
{
    std::unique_lock<std::mutex> lock(g_mutex);
    return g_cv.wait_for(lock, 5s, [&] {
        for (const auto& e : g_events) {
            if (e.camera == camera && e.eventId == eventId) {
                if (out)
                    *out = e;
                return true;
            }
        }
        return false;
    });
}

class MessageChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip returns from SetUp and the test body does not run, but TearDown still does,
        // with no camera opened.
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the namespace runner";
        // The globals outlive each test: events of an earlier one would satisfy waitEvent or spoil
        // a count, and a g_slow left on would delay every callback.
        std::lock_guard<std::mutex> lock(g_mutex);
        g_events.clear();
        g_slow = false;
    }
    void TearDown() override
    {
        // Both numbers are closed whether or not the test opened them, so the status is ignored.
        GEVClose(1);
        GEVClose(2);
    }
    // Returns void because ASSERT_EQ needs it. A read-only open gets no callback, since
    // registering one is refused without the privilege, as the last test checks.
    void open(uint8_t camera, const char* address, uint8_t mode = GEV_OPEN_CONTROL)
    {
        const GEVConnectParam c = loopbackConnect(address);
        ASSERT_EQ(GEVInit(camera, &c, nullptr, 0, mode), GEV_STATUS_SUCCESS);
        if (mode != GEV_OPEN_READONLY) {
            ASSERT_EQ(GEVSetMessageCallback(camera, recordEvent), GEV_STATUS_SUCCESS);
        }
    }

    WorkDir m_dir;
};

TEST_F(MessageChannelTest, EventsAndEventDataReachTheCallbackAndAreAcknowledged)
{
    auto reader = startReader("127.0.0.2");
    open(1, "127.0.0.2");
    EXPECT_EQ(reader->readRegister(GEV_REG_MCP), GEVMessagePort());
    EXPECT_EQ(reader->readRegister(GEV_REG_MCDA), 0x7F000001u);

    ASSERT_TRUE(reader->sendEvent(0x0002));
    Delivered trigger;
    ASSERT_TRUE(waitEvent(1, 0x0002, &trigger));
    EXPECT_TRUE(trigger.data.empty());
    // The acknowledge is waited for on its own, as the callback may have recorded the event before
    // the reader counted it. The count adds up over the test: 1 here, 2 after the event data.
    EXPECT_TRUE(qeltest::waitUntil([&] { return reader->stats().eventAcks >= 1; }, 5s));

    EventOptions extended;
    extended.extendedIds = true;
    // This is 2^32 + 2, which needs more than 32 bits: an id cut to its low half would arrive as
    // 2.
    extended.blockId = 0x100000002ull;
    const Bytes data{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    ASSERT_TRUE(reader->sendEventData(0x9001, data, extended));
    Delivered custom;
    ASSERT_TRUE(waitEvent(1, 0x9001, &custom));
    EXPECT_EQ(custom.blockId, 0x100000002ull);
    EXPECT_EQ(custom.data, data);
    EXPECT_TRUE(qeltest::waitUntil([&] { return reader->stats().eventAcks >= 2; }, 5s));
}

TEST_F(MessageChannelTest, GarbageIsDroppedAndDeliveryGoesOnForEveryCamera)
{
    auto first = startReader("127.0.0.2");
    auto second = startReader("127.0.0.3");
    open(1, "127.0.0.2");
    open(2, "127.0.0.3");

    // Long enough for a packet, but its first byte is 0x43 where GVCP commands have 0x42.
    Bytes notGvcp(28, 0);
    notGvcp[0] = 0x43;
    notGvcp[3] = 0xC0;
    ASSERT_TRUE(first->sendMessageRaw(notGvcp));
    // Three bytes, less than the 8-byte GVCP header, so there is no command or length to read.
    ASSERT_TRUE(first->sendMessageRaw(Bytes{0x42, 0x01, 0x00}));
    Bytes overlong{0x42, 0x01, 0x00, 0xC2, 0x00, 0xC8, 0x00, 0x07}; // announces 200 bytes, carries 16
    // 24 bytes in all, of which 8 are the header, which leaves the 16 carried.
    overlong.resize(24, 0);
    ASSERT_TRUE(first->sendMessageRaw(overlong));
    // Well formed, with a length of 4 that matches its 12 bytes, but a read command is not an
    // event and must not reach a callback.
    Bytes readCommand{0x42, 0x01, 0x00, 0x80, 0x00, 0x04, 0x00, 0x08, 0, 0, 0x0A, 0};
    ASSERT_TRUE(second->sendMessageRaw(readCommand));

    // Sent after the garbage on both cameras, so their arrival shows that the thread got past it.
    ASSERT_TRUE(second->sendEvent(0x0005));
    ASSERT_TRUE(first->sendEvent(0x0006));
    EXPECT_TRUE(waitEvent(2, 0x0005));
    EXPECT_TRUE(waitEvent(1, 0x0006));
    EXPECT_TRUE(GEVMessageThreadRunning());
    // Taken only after the waits, since waitEvent locks the same mutex and it is not recursive.
    std::lock_guard<std::mutex> lock(g_mutex);
    EXPECT_EQ(g_events.size(), 2u) << "nothing was delivered for the garbage";
}

TEST_F(MessageChannelTest, TheMessageThreadLivesWhileAPrivilegedCameraIsOpen)
{
    auto first = startReader("127.0.0.2");
    auto second = startReader("127.0.0.3");
    open(1, "127.0.0.2");
    open(2, "127.0.0.3");
    // The second camera still needs the thread, so closing the first must not end it.
    ASSERT_EQ(GEVClose(1), GEV_STATUS_SUCCESS);
    EXPECT_TRUE(GEVMessageThreadRunning());
    ASSERT_TRUE(second->sendEvent(0x0003));
    EXPECT_TRUE(waitEvent(2, 0x0003));

    ASSERT_EQ(GEVClose(2), GEV_STATUS_SUCCESS);
    // Checked without waiting: the thread must be gone, and its port with it, by the time the last
    // close returns.
    EXPECT_FALSE(GEVMessageThreadRunning());
    EXPECT_EQ(GEVMessagePort(), 0u);

    // Reopened, the camera gets a new message thread and its events again.
    open(1, "127.0.0.2");
    EXPECT_TRUE(GEVMessageThreadRunning());
    // Compared afresh, because the new thread's port need not be the one the camera held before.
    EXPECT_EQ(first->readRegister(GEV_REG_MCP), GEVMessagePort());
    ASSERT_TRUE(first->sendEvent(0x0004));
    EXPECT_TRUE(waitEvent(1, 0x0004));
}

TEST_F(MessageChannelTest, CloseWaitsForARunningCallback)
{
    auto reader = startReader("127.0.0.2");
    open(1, "127.0.0.2");
    g_slow = true;
    // SetUp does not reset this flag, so it is cleared here before the event is sent.
    g_callbackDone = false;
    ASSERT_TRUE(reader->sendEvent(0x0002));
    // The close must fall into the 300 ms sleep. Closing before the callback has started would
    // prove nothing about waiting for it.
    ASSERT_TRUE(qeltest::waitUntil([] { return g_inCallback.load(); }, 5s));
    ASSERT_EQ(GEVClose(1), GEV_STATUS_SUCCESS);
    EXPECT_TRUE(g_callbackDone) << "the close returned while the camera's callback still ran";
}

TEST_F(MessageChannelTest, NoMessageChannelWithoutPrivilegeOrEventSupport)
{
    auto reader = startReader("127.0.0.2");
    open(1, "127.0.0.2", GEV_OPEN_READONLY);
    EXPECT_EQ(GEVSetMessageCallback(1, recordEvent), GEV_STATUS_NOT_SUPPORTED);
    ASSERT_EQ(GEVClose(1), GEV_STATUS_SUCCESS);

    // Clears the two event bits and keeps the others. It is done on the reader itself while the
    // camera is closed, so the next open meets a camera without events.
    reader->writeRegister(GEV_REG_GVCP_SUPPORTED_COMMANDS, reader->readRegister(GEV_REG_GVCP_SUPPORTED_COMMANDS) &
                                                               ~(GVCP_CAP_EVENT | GVCP_CAP_EVENTDATA));
    // Opened directly, since open() would assert that the callback is accepted.
    const GEVConnectParam c = loopbackConnect("127.0.0.2");
    ASSERT_EQ(GEVInit(1, &c, nullptr, 0, GEV_OPEN_CONTROL), GEV_STATUS_SUCCESS);
    EXPECT_EQ(GEVSetMessageCallback(1, recordEvent), GEV_STATUS_NOT_SUPPORTED);
    // The reader's record is not cleared between the two opens, so this covers both.
    for (const auto& w : reader->writes())
        EXPECT_NE(w.address, GEV_REG_MCP);
}

} // namespace
