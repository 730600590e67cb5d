#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// The thread that sends the triggers of the GUI thread (the button, the timers, a send on receive left to the GUI)
// on a TCP channel, one after the other: a peer that takes nothing blocks this thread, never the window. At most
// kMaxWaiting sends wait; more are refused, for the caller to drop and say so.
class ProbeSender {
public:
    static constexpr int kMaxWaiting = 64;

    ProbeSender() = default;
    ~ProbeSender();
    ProbeSender(const ProbeSender&) = delete;
    ProbeSender& operator=(const ProbeSender&) = delete;

    void start();
    // False (and the send is not made) when kMaxWaiting sends wait already, or the thread is not running.
    bool post(std::function<void()> send);
    // Drops the sends that wait and joins the thread after the send in progress. A send blocked on its socket ends
    // only when the socket closes: close the channel first.
    void stop();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_waiting;
    bool m_stopping = false;
    std::thread m_thread;
};
