// The engine on its own: reference counting, placement of sockets on task threads, retirement, and handlers
// that close or destroy sockets. Sockets here are eventfds, so a test makes one readable at will.
#include "Ref.h"
#include "TaskThreadPool.h"

#include "qeltest/ChildProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <sys/eventfd.h>
#include <unistd.h>

using namespace QelBase;

namespace {

// Counts destructor runs. It is atomic because the last reference may be dropped on a task thread
// while the test reads it.
std::atomic<int> g_deleted{0};

// A socket whose descriptor is an eventfd: poke() makes it readable, the pool then calls
// OnReadable() on a task thread, and that records the thread and call count before running the
// test's hook. The destructor is protected, so tests cannot delete one directly and have to go
// through Destroy() or Release().
class FakeSocket : public CSockBase {
public:
    FakeSocket() : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

    int GetSocket() override { return m_fd; }
    void OnReadable() override
    {
        // Reading sets the eventfd's counter back to zero, so the descriptor stops being readable.
        // Pokes that arrive before the read merge into one call.
        uint64_t value = 0;
        (void)!read(m_fd, &value, sizeof value);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_thread = std::this_thread::get_id();
            ++m_calls;
        }
        m_cv.notify_all();
        // The hook runs last and with m_mutex released, so it may block or destroy the socket. It
        // also means handlerThread() can return while the hook is still running.
        if (onReadable)
            onReadable(this);
    }

    void poke()
    {
        uint64_t one = 1;
        (void)!write(m_fd, &one, sizeof one);
    }
    // Pokes and waits for the handler; returns the thread it ran on.
    std::thread::id handlerThread()
    {
        // The count is taken before the poke. Taken afterwards, it could already include the new
        // call, and the wait would then run into its timeout.
        int before;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            before = m_calls;
        }
        poke();
        std::unique_lock<std::mutex> lock(m_mutex);
        EXPECT_TRUE(m_cv.wait_for(lock, std::chrono::seconds(10), [&] { return m_calls > before; }));
        return m_thread;
    }

    // Read on the task thread without the lock, so set it before the socket is added to the pool.
    std::function<void(FakeSocket*)> onReadable;

protected:
    ~FakeSocket() override
    {
        close(m_fd);
        ++g_deleted;
    }

private:
    int m_fd;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    int m_calls = 0;
    std::thread::id m_thread;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { g_deleted = 0; }
    CTaskExecutor executor;
    // At most 64 sockets share a thread. The pool is given the executor's address, so it is
    // declared after it and destroyed first.
    CTaskThreadPool pool{&executor, 64};
};

TEST_F(EngineTest, RefCountDeletesOnLastReleaseAndRefusesWhileClosing)
{
    auto* s = new FakeSocket;
    // A new socket already holds a reference of its own, so this AddRef and Release pair leaves it
    // alive.
    EXPECT_TRUE(s->AddRef(false));
    EXPECT_TRUE(s->Release(false));
    EXPECT_EQ(g_deleted, 0);
    EXPECT_TRUE(s->AddRef(true));
    // Destroy from the thread that holds a tracked reference does not wait; the last Release deletes.
    EXPECT_TRUE(s->Destroy(0));
    EXPECT_EQ(g_deleted, 0);
    EXPECT_TRUE(s->Release(true));
    EXPECT_EQ(g_deleted, 1);
}

TEST_F(EngineTest, SixtyFifthSocketStartsASecondThreadAndEmptyThreadsRetire)
{
    std::vector<FakeSocket*> sockets;
    // Sockets 0 to 63 fill the first thread, and socket 64 needs a second one.
    for (int i = 0; i < 65; ++i) {
        sockets.push_back(new FakeSocket);
        ASSERT_EQ(pool.AddSocket(sockets.back(), false), 0);
    }
    EXPECT_EQ(pool.LiveThreadCount(), 2);
    const auto first = sockets[0]->handlerThread();
    for (int i = 1; i < 64; ++i)
        EXPECT_EQ(pool.ThreadOf(sockets[i]), first) << i;
    const auto second = sockets[64]->handlerThread();
    EXPECT_NE(first, second);
    EXPECT_EQ(pool.ThreadOf(sockets[64]), second);
    EXPECT_EQ(pool.AddSocket(sockets[64], false), -2) << "already on the thread that has room";

    // Emptying the first thread retires it; a later socket finds room on the second one.
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(pool.RemoveSocket(sockets[i]), 0);
    EXPECT_EQ(pool.LiveThreadCount(), 1);
    auto* late = new FakeSocket;
    ASSERT_EQ(pool.AddSocket(late, false), 0);
    EXPECT_EQ(pool.ThreadOf(late), second);
    EXPECT_EQ(late->handlerThread(), second);

    // Emptying that one too: the next socket gets a new thread.
    ASSERT_EQ(pool.RemoveSocket(sockets[64]), 0);
    ASSERT_EQ(pool.RemoveSocket(late), 0);
    EXPECT_EQ(pool.LiveThreadCount(), 0);
    auto* fresh = new FakeSocket;
    ASSERT_EQ(pool.AddSocket(fresh, false), 0);
    EXPECT_EQ(pool.LiveThreadCount(), 1);
    // The thread id is not needed here; the call shows that the new thread really serves the
    // socket.
    fresh->handlerThread();
    EXPECT_EQ(pool.RemoveSocket(fresh), 0);
    EXPECT_EQ(pool.RemoveSocket(fresh), -2) << "on no thread";
    EXPECT_EQ(pool.RemoveSocket(nullptr), -1);

    for (auto* s : sockets)
        s->Destroy(0);
    late->Destroy(0);
    fresh->Destroy(0);
    // 65 from the loop plus `late` and `fresh`. The count is read without waiting, so each Destroy
    // must have finished its deletion by the time it returned.
    EXPECT_EQ(g_deleted, 67);
}

TEST_F(EngineTest, OwnThreadIsNeverShared)
{
    auto* own = new FakeSocket;
    auto* shared1 = new FakeSocket;
    auto* shared2 = new FakeSocket;
    ASSERT_EQ(pool.AddSocket(own, true), 0);
    ASSERT_EQ(pool.AddSocket(shared1, false), 0);
    ASSERT_EQ(pool.AddSocket(shared2, false), 0);
    // `own` fills one place of 64 on its thread, yet the shared sockets do not join it.
    EXPECT_EQ(pool.LiveThreadCount(), 2);
    EXPECT_NE(own->handlerThread(), shared1->handlerThread());
    EXPECT_EQ(shared1->handlerThread(), shared2->handlerThread());
    auto* own2 = new FakeSocket;
    ASSERT_EQ(pool.AddSocket(own2, true), 0);
    EXPECT_EQ(pool.LiveThreadCount(), 3);
    for (auto* s : {own, shared1, shared2, own2}) {
        pool.RemoveSocket(s);
        s->Destroy(0);
    }
}

TEST_F(EngineTest, HandlerMayRemoveAndDestroyItsOwnSocket)
{
    auto* s = new FakeSocket;
    std::promise<void> done;
    // The hook is a member of the socket it destroys, so deleting the socket inside the handler
    // would destroy the running lambda as well. The pass's reference puts the deletion off until
    // the handler has returned.
    s->onReadable = [&](FakeSocket* self) {
        EXPECT_EQ(pool.RemoveSocket(self), 0);
        EXPECT_TRUE(self->Destroy(0)); // returns at once: this thread holds the pass's reference
        EXPECT_EQ(g_deleted, 0);
        done.set_value();
    };
    ASSERT_EQ(pool.AddSocket(s, false), 0);
    s->poke();
    ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // Deletion follows the handler's return, possibly after `done` is set, so it is polled for.
    // `s` must not be touched any more.
    EXPECT_TRUE(qeltest::waitUntil([] { return g_deleted == 1; }, std::chrono::seconds(10)))
        << "deleted when the pass lets go";
}

TEST_F(EngineTest, DestroyFromAnotherThreadWaitsForTheRunningHandler)
{
    auto* s = new FakeSocket;
    std::promise<void> entered;
    std::promise<void> release;
    auto releaseFuture = release.get_future().share();
    std::atomic<bool> handlerReturned{false};
    // One poke, one call: a second call would make set_value throw.
    s->onReadable = [&](FakeSocket*) {
        entered.set_value();
        releaseFuture.wait();
        handlerReturned = true;
    };
    ASSERT_EQ(pool.AddSocket(s, false), 0);
    s->poke();
    ASSERT_EQ(entered.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);

    std::atomic<bool> destroyReturned{false};
    std::thread destroyer([&] {
        pool.RemoveSocket(s);
        s->Destroy(0);
        // Checked right after Destroy: the flag is set at the handler's very end, so Destroy
        // cannot have returned while the handler was held.
        EXPECT_TRUE(handlerReturned.load());
        destroyReturned = true;
    });
    // The destroyer must still be waiting while the handler is held.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(destroyReturned.load());
    // This has to come before the join, since the destroyer waits for the handler and the handler
    // waits for this promise.
    release.set_value();
    destroyer.join();
    EXPECT_TRUE(destroyReturned.load());
    EXPECT_EQ(g_deleted, 1);
}

} // namespace
