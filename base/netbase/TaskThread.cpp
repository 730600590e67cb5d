/*
 * Runs the loop that polls a group of sockets and calls their read handlers. In each pass Run()
 * takes referenced copies of the socket pointers under the lock, and the executor polls and
 * dispatches them without it, so handlers may add or remove sockets. m_inPoll, m_pollSeq and the
 * wake descriptor let another thread end the wait early and learn that it is over. A thread that
 * has no sockets left sets m_stopping, which is not reset.
 */
#include "TaskThread.h"

#include <poll.h>
#include <system_error>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace QelBase {

void CTaskExecutor::Execute(const std::vector<CSockBase*>& sockets, IPollPhase* phase)
{
    // One extra entry is kept for the wake descriptor, which goes in after the sockets.
    pollfd fds[kMaxHandles + 1];
    int count = 0;
    // Maps each socket to its poll entry, -1 meaning not polled. Descriptors 7, -1, 7 give slots
    // 0, -1, 0 with a count of 1, so both sockets on 7 see its events.
    std::vector<int> slotOf(sockets.size(), -1);
    for (size_t i = 0; i < sockets.size(); ++i) {
        const int fd = sockets[i]->GetSocket();
        if (fd < 0)
            continue;
        int slot = -1;
        for (int k = 0; k < count; ++k) {
            if (fds[k].fd == fd) {
                slot = k;
                break;
            }
        }
        if (slot < 0 && count < kMaxHandles) {
            slot = count++;
            fds[slot] = {fd, POLLIN, 0};
        }
        slotOf[i] = slot;
    }
    nfds_t total = static_cast<nfds_t>(count);
    if (phase && phase->WakeFd() >= 0)
        fds[total++] = {phase->WakeFd(), POLLIN, 0};
    const int r = ::poll(fds, total, kPassTimeoutMs);
    // Reported before the handlers run, so that WaitOutOfPoll() does not have to wait for them.
    if (phase)
        phase->PollDone();
    // Pausing keeps a poll that fails repeatedly from using a whole core.
    if (r < 0) {
        ::usleep(kPassTimeoutMs * 1000);
        return;
    }
    if (r == 0)
        return;
    // The wake entry sits at index count. Counting its event as handled skips the pause below, so
    // the next pass starts at once with the changed set.
    bool handled = total > static_cast<nfds_t>(count) && fds[count].revents != 0;
    for (size_t i = 0; i < sockets.size(); ++i) {
        const int slot = slotOf[i];
        if (slot < 0)
            continue;
        const short ev = fds[slot].revents;
        if (ev & (POLLIN | POLLERR | POLLHUP)) {
            sockets[i]->OnReadable();
            handled = true;
        }
    }
    // A handle closed between the snapshot and the call shows as invalid: pause like a failed pass.
    if (!handled)
        ::usleep(kPassTimeoutMs * 1000);
}

CTaskThread::CTaskThread(ITaskExecutor* executor, int capacity)
    : m_executor(executor), m_capacity(capacity), m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

CTaskThread::~CTaskThread()
{
    if (m_thread.joinable())
        m_thread.join();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void CTaskThread::PollDone()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Run() calls this again after Execute() to cover an executor that does not report; the
        // second call ends here.
        if (!m_inPoll)
            return;
        m_inPoll = false;
        ++m_pollSeq;
        // One read resets the eventfd to 0, and being non-blocking it returns at once if nobody
        // wrote. Without it the next poll would wake for nothing.
        uint64_t value;
        (void)!::read(m_wakeFd, &value, sizeof value);
    }
    m_pollDone.notify_all();
}

void CTaskThread::WaitOutOfPoll()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_inPoll || m_thread.get_id() == std::this_thread::get_id())
        return;
    // Waits for the number to change, not for m_inPoll to clear: if it was 7, PollDone() makes it
    // 8, and the waiter gets through even if the thread is already in its next poll.
    const uint64_t seq = m_pollSeq;
    uint64_t one = 1;
    (void)!::write(m_wakeFd, &one, sizeof one);
    m_pollDone.wait(lock, [&] { return m_pollSeq != seq; });
}

// Letting go through here also stops the loop; Unpin() drops a reference without that effect.
bool CTaskThread::Release(bool track)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    return CRef::Release(track);
}

int CTaskThread::AddSocket(CSockBase* socket)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!socket)
        return -1;
    if (static_cast<int>(m_sockets.size()) >= m_capacity || m_stopping)
        return -3;
    if (m_sockets.count(socket))
        return -2;
    if (m_sockets.empty() && !m_thread.joinable()) {
        // Out of threads (a task limit, no memory for a stack) is a refusal of this socket, never the end of the
        // program: the caller decides what becomes of it.
        try {
            // Started with the first socket. The new thread needs m_mutex before it looks at the
            // set, so it cannot find the set empty and stop before the insert below.
            m_thread = std::thread(&CTaskThread::Run, this);
        } catch (const std::system_error&) {
            return -4;
        }
    }
    socket->AddRef(false);
    m_sockets.insert(socket);
    return 0;
}

int CTaskThread::RemoveSocket(CSockBase* socket, int& remaining)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    remaining = static_cast<int>(m_sockets.size());
    if (!socket)
        return -1;
    auto it = m_sockets.find(socket);
    if (it == m_sockets.end())
        return -2;
    m_sockets.erase(it);
    // Returns the reference taken by AddSocket(). The pointer is erased first because this may
    // delete the socket.
    socket->Release(false);
    remaining = static_cast<int>(m_sockets.size());
    if (m_sockets.empty())
        m_stopping = true;
    return 0;
}

bool CTaskThread::Contains(CSockBase* socket)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sockets.count(socket) != 0;
}

std::thread::id CTaskThread::ThreadId()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_thread.get_id();
}

void CTaskThread::RequestStop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
}

// Does not set m_stopping itself: the caller must have used RequestStop() or removed the last
// socket, or the join would not end.
void CTaskThread::Join()
{
    std::thread t;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Moved out so that the join runs without the lock, which Run() needs in order to see
        // m_stopping. A second Join() finds nothing to join.
        t = std::move(m_thread);
    }
    if (t.joinable() && t.get_id() == std::this_thread::get_id()) {
        // A thread cannot join itself; the engine never asks it to. Keep it for the destructor.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_thread = std::move(t);
        return;
    }
    if (t.joinable())
        t.join();
}

void CTaskThread::Run()
{
    // The loop's own reference, returned at its end. The pool joins before it drops the creation
    // reference.
    CRef::AddRef(false);
    std::vector<CSockBase*> snapshot;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping)
                break;
            if (m_sockets.empty()) {
                m_stopping = true;
                break;
            }
            for (CSockBase* s : m_sockets) {
                // Tracked, so that a handler can destroy its own socket without waiting for
                // itself. A socket being destroyed refuses the reference and is left out of the
                // pass.
                if (s->AddRef(true))
                    snapshot.push_back(s);
            }
            // From the snapshot until the poll returns, a socket removed meanwhile may still be in the wait.
            m_inPoll = true;
        }
        m_executor->Execute(snapshot, this);
        PollDone();
        // May delete the socket if its owner let go during the pass; the pointers are not used
        // after this.
        for (CSockBase* s : snapshot)
            s->Release(true);
        snapshot.clear();
    }
    Release(false);
}

} // namespace QelBase
