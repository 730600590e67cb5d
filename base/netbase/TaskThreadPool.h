#pragma once

#include "TaskThread.h"

#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace QelBase {

class CTaskThreadPoolImp;

// Places sockets on task threads (up to `perThread` each, or a thread of its own) and retires threads that ran
// out of sockets: a reaper thread joins and deletes them.
class CTaskThreadPool {
public:
    CTaskThreadPool(ITaskExecutor* executor, int perThread);
    // Joins the reaper and every task thread still running (their sockets are left to their owners).
    ~CTaskThreadPool();

    // 0 placed; -1 no socket or no executor; -2 already on the chosen thread; -4 the system gave no thread for it.
    int AddSocket(CSockBase* socket, bool ownThread);
    // 0 removed; -1 no socket; -2 on no task thread.
    int RemoveSocket(CSockBase* socket);

    // For tests and diagnostics.
    int LiveThreadCount();
    std::thread::id ThreadOf(CSockBase* socket);

private:
    std::unique_ptr<CTaskThreadPoolImp> m_imp;
};

class CTaskThreadPoolImp {
public:
    CTaskThreadPoolImp(ITaskExecutor* executor, int perThread);
    ~CTaskThreadPoolImp();

    int AddSocket(CSockBase* socket, bool ownThread);
    int RemoveSocket(CSockBase* socket);
    int LiveThreadCount();
    std::thread::id ThreadOf(CSockBase* socket);

private:
    void ReapThreads();

    ITaskExecutor* m_executor;
    int m_perThread;
    std::vector<CTaskThread*> m_threads; // live threads, in creation order; each holds its creation reference
    std::mutex m_mutex;
    bool m_stop = true; // true until the reaper is first started
    std::list<CTaskThread*> m_retired;
    std::thread m_reaper;
    std::condition_variable m_wake;
};

} // namespace QelBase
