/*
 * Runs queued sends one by one on a thread of its own. post() queues under the mutex and wakes
 * run(), which takes the oldest send and calls it with the mutex released, so posting does not
 * wait for a send in progress. stop() sets the flag, empties the queue and joins; start() stops
 * any earlier thread first.
 */
#include "ProbeSender.h"

#include <system_error>

ProbeSender::~ProbeSender()
{
    stop();
}

void ProbeSender::start()
{
    stop();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = false;
    try {
        m_thread = std::thread(&ProbeSender::run, this);
    } catch (const std::system_error&) {
        m_stopping = true; // no thread: every send is refused, and said so
    }
}

bool ProbeSender::post(std::function<void()> send)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_thread.joinable() || m_stopping || static_cast<int>(m_waiting.size()) >= kMaxWaiting)
            return false;
        m_waiting.push_back(std::move(send));
    }
    m_wake.notify_one();
    return true;
}

void ProbeSender::stop()
{
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_waiting.clear();
        // Moved out under the lock, so two stops cannot join the same thread; joined without it,
        // because run() needs the mutex to see the flag.
        thread = std::move(m_thread);
    }
    m_wake.notify_one();
    if (thread.joinable())
        thread.join();
}

void ProbeSender::run()
{
    for (;;) {
        std::function<void()> send;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
            if (m_stopping)
                return;
            send = std::move(m_waiting.front());
            m_waiting.pop_front();
        }
        send();
    }
}
