/*
 * Work and continuations wait in two queues under one mutex. The thread takes work from the first,
 * runs it, puts its continuation into the second and emits a signal, which lets the object's own
 * thread empty that queue in the same order.
 */
#include "SerialWorker.h"

namespace multiupdate {

SerialWorker::SerialWorker(QObject* parent) : QObject(parent)
{
    // The signal is emitted on the worker thread; the queued connection carries the call over to
    // this object's thread, which needs a running event loop for it.
    connect(this, &SerialWorker::continuationsPending, this, &SerialWorker::runContinuations, Qt::QueuedConnection);
    m_thread = std::thread([this] { loop(); });
}

SerialWorker::~SerialWorker()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void SerialWorker::post(std::function<void()> work, std::function<void()> continuation)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_work.emplace_back(std::move(work), std::move(continuation));
    }
    m_wake.notify_one();
}

void SerialWorker::loop()
{
    for (;;) {
        std::pair<std::function<void()>, std::function<void()>> item;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_work.empty(); });
            // Stopping alone does not end the loop: the return comes only once the queue is empty.
            if (m_work.empty())
                return;
            item = std::move(m_work.front());
            m_work.pop_front();
        }
        // Runs without the mutex, so post() does not block during a long network call.
        if (item.first)
            item.first();
        if (item.second) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_continuations.push_back(std::move(item.second));
            }
            emit continuationsPending();
        }
    }
}

void SerialWorker::runContinuations()
{
    // One call may drain several continuations; the signals left over then find the queue empty
    // and return.
    for (;;) {
        std::function<void()> next;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_continuations.empty())
                return;
            next = std::move(m_continuations.front());
            m_continuations.pop_front();
        }
        // Called unlocked, so a continuation may itself call post().
        next();
    }
}

} // namespace multiupdate
