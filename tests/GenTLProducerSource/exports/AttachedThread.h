/*
 * Runs a given call on a new thread and then parks that thread. The constructor returns only after
 * the call has finished; the destructor releases the thread and joins it.
 */
#pragma once

// A thread that calls into the producer once and stays until released, so that it counts as attached.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class AttachedThread {
public:
    explicit AttachedThread(std::function<void()> call)
        : m_thread([this, call] {
              call();
              std::unique_lock<std::mutex> lock(m_mutex);
              m_called = true;
              m_wake.notify_all();
              m_wake.wait(lock, [this] { return m_release; });
          })
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return m_called; });
    }
    ~AttachedThread()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_release = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    AttachedThread(const AttachedThread&) = delete;
    AttachedThread& operator=(const AttachedThread&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_called = false;
    bool m_release = false;
    // Declared last because members are constructed in this order: the thread uses the mutex, the
    // condition variable and both flags as soon as it starts.
    std::thread m_thread;
};
