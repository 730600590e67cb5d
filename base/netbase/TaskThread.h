#pragma once

#include "SockBase.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace QelBase {

// The task thread's side of a pass: a descriptor that ends the wait early, and the moment the wait is over.
class IPollPhase {
public:
    virtual int WakeFd() = 0;
    virtual void PollDone() = 0;
};

// One polling pass over a set of sockets.
class ITaskExecutor {
public:
    virtual ~ITaskExecutor() = default;
    virtual void Execute(const std::vector<CSockBase*>& sockets, IPollPhase* phase) = 0;
};

// poll() with a 10 ms timeout over up to 64 handles, then the read handlers of the ready sockets, in order.
class CTaskExecutor : public ITaskExecutor {
public:
    static constexpr int kMaxHandles = 64;
    static constexpr int kPassTimeoutMs = 10;
    void Execute(const std::vector<CSockBase*>& sockets, IPollPhase* phase) override;
};

// A worker thread serving up to `capacity` sockets. Once it has run out of sockets it is stopping for good.
class CTaskThread : public CRef, public IPollPhase {
public:
    CTaskThread(ITaskExecutor* executor, int capacity);

    bool Release(bool track) override;

    // 0 added; -1 no socket; -2 already present; -3 full or stopping; -4 the system gave no thread to serve it.
    int AddSocket(CSockBase* socket);
    // 0 removed; -1 no socket; -2 not present. `remaining` is always set.
    int RemoveSocket(CSockBase* socket, int& remaining);

    // Asks the loop to end after its current pass and joins it (the pool's reaper, or the engine's shutdown).
    void Join();
    void RequestStop();
    int Capacity() const { return m_capacity; }
    bool Contains(CSockBase* socket);
    std::thread::id ThreadId();

    // Returns once this thread's poll call no longer holds a socket removed before the call: a poll keeps the
    // socket's file alive, so closing its handle during the wait would leave the port bound until the wait
    // ends. Never waits for a read handler, and returns at once on the task thread itself.
    void WaitOutOfPoll();
    // A reference that keeps the object alive without asking the thread to stop (Release() does).
    void Unpin() { CRef::Release(false); }
    int WakeFd() override { return m_wakeFd; }
    void PollDone() override;

protected:
    ~CTaskThread() override;

private:
    void Run();

    ITaskExecutor* m_executor;
    const int m_capacity;
    std::set<CSockBase*> m_sockets;
    std::mutex m_mutex;
    bool m_stopping = false;
    std::thread m_thread;
    int m_wakeFd = -1;
    bool m_inPoll = false;
    uint64_t m_pollSeq = 0;
    std::condition_variable m_pollDone;
};

} // namespace QelBase
