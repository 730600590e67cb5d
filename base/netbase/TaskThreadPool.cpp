/*
 * Spreads sockets over task threads and disposes of threads that have run empty. CTaskThreadPool
 * only forwards to CTaskThreadPoolImp, whose mutex guards the live list, the retired list and the
 * stop flag. AddSocket() fills existing shared threads before it creates another; RemoveSocket()
 * moves an emptied thread to the retired list, from which a reaper thread joins and releases it.
 * Locks are taken in the order pool, task thread, socket reference count.
 */
#include "TaskThreadPool.h"

#include <algorithm>
#include <system_error>

namespace QelBase {

CTaskThreadPool::CTaskThreadPool(ITaskExecutor* executor, int perThread)
    : m_imp(std::make_unique<CTaskThreadPoolImp>(executor, perThread))
{
}

CTaskThreadPool::~CTaskThreadPool() = default;

int CTaskThreadPool::AddSocket(CSockBase* socket, bool ownThread)
{
    return m_imp->AddSocket(socket, ownThread);
}

int CTaskThreadPool::RemoveSocket(CSockBase* socket)
{
    return m_imp->RemoveSocket(socket);
}

int CTaskThreadPool::LiveThreadCount()
{
    return m_imp->LiveThreadCount();
}

std::thread::id CTaskThreadPool::ThreadOf(CSockBase* socket)
{
    return m_imp->ThreadOf(socket);
}

// A perThread of 0 or less counts as 1, which gives every socket a thread of its own.
CTaskThreadPoolImp::CTaskThreadPoolImp(ITaskExecutor* executor, int perThread)
    : m_executor(executor), m_perThread(perThread <= 0 ? 1 : perThread)
{
}

CTaskThreadPoolImp::~CTaskThreadPoolImp()
{
    std::vector<CTaskThread*> live;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        // Emptying the list under the lock hides these threads from a later RemoveSocket().
        live.swap(m_threads);
    }
    m_wake.notify_all();
    if (m_reaper.joinable())
        m_reaper.join();
    // Threads are joined, never abandoned: each ends after its current pass. Their sockets belong to their
    // owners, so the thread objects (which still reference them) are not deleted here.
    for (CTaskThread* t : live) {
        t->RequestStop();
        t->Join();
    }
    // The reaper has ended by now, so what it left in the list can be handled without the lock.
    for (CTaskThread* t : m_retired) {
        t->Join();
        t->Release(false);
    }
}

int CTaskThreadPoolImp::AddSocket(CSockBase* socket, bool ownThread)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_executor || !socket)
        return -1;
    if (!ownThread && m_perThread > 1) {
        for (CTaskThread* t : m_threads) {
            if (t->Capacity() == 1)
                continue; // a thread of its own is never shared
            const int r = t->AddSocket(socket);
            // Only "full or stopping" moves on to the next thread; success, a duplicate or a
            // failed start is final. With 64 per thread, the 65th shared socket gets a second
            // thread.
            if (r != -3)
                return r;
        }
    }
    if (m_stop) {
        if (m_reaper.joinable())
            m_reaper.join();
        try {
            m_reaper = std::thread(&CTaskThreadPoolImp::ReapThreads, this);
        } catch (const std::system_error&) {
            return -4; // without a reaper no task thread could ever be retired: place nothing
        }
        // Cleared only once the reaper exists. The pool lock is still held, so the reaper cannot
        // see the old value and return at once.
        m_stop = false;
    }
    auto* thread = new CTaskThread(m_executor, ownThread ? 1 : m_perThread);
    const int r = thread->AddSocket(socket);
    if (r == 0) {
        m_threads.push_back(thread);
        return 0;
    }
    // The thread was not listed, so this drops its only reference and deletes it.
    thread->Release(false);
    return r;
}

int CTaskThreadPoolImp::RemoveSocket(CSockBase* socket)
{
    if (!socket)
        return -1;
    int result = -2;
    bool queued = false;
    CTaskThread* owner = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_threads.begin(); it != m_threads.end();) {
            int remaining = 0;
            result = (*it)->RemoveSocket(socket, remaining);
            const bool found = result != -2;
            // Must happen under the pool lock, before the thread is put on the retired list, where
            // the reaper could release it.
            if (result == 0 && (*it)->AddRef(false))
                owner = *it; // kept alive past the reaper until its poll has let go of the socket
            if (remaining == 0) {
                m_retired.push_back(*it);
                it = m_threads.erase(it);
                queued = true;
            } else {
                ++it;
            }
            if (found)
                break;
        }
    }
    if (queued)
        m_wake.notify_all();
    if (owner) {
        // Runs without the pool lock, so other threads can add and remove sockets during the wait.
        // On return the caller may close the descriptor without this poll still holding it.
        owner->WaitOutOfPoll();
        owner->Unpin();
    }
    return result;
}

int CTaskThreadPoolImp::LiveThreadCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Retired threads are not counted, even while they finish their last pass.
    return static_cast<int>(m_threads.size());
}

std::thread::id CTaskThreadPoolImp::ThreadOf(CSockBase* socket)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (CTaskThread* t : m_threads) {
        if (t->Contains(socket))
            return t->ThreadId();
    }
    // A default id, equal to that of no running thread, means the socket is in no live thread.
    return {};
}

void CTaskThreadPoolImp::ReapThreads()
{
    for (;;) {
        std::list<CTaskThread*> batch;
        bool stop = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_retired.empty(); });
            if (m_stop && m_retired.empty())
                return;
            stop = m_stop;
            // Taken out so that the joins run unlocked: a handler on a retiring thread may itself
            // call AddSocket() or RemoveSocket(), and holding the lock would deadlock both.
            batch.swap(m_retired);
        }
        for (CTaskThread* t : batch) {
            t->Join();
            // If RemoveSocket() still pins the thread, the deletion falls to its Unpin() instead.
            t->Release(false); // the creation reference: deletes it
        }
        if (stop)
            return;
    }
}

} // namespace QelBase
