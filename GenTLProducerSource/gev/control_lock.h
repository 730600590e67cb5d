#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

// The lock of a camera's control channel. Waiters get the channel in the order they asked for it, so a thread that
// takes it back to back (the heartbeat re-reading a camera that answers late) cannot keep the others from it, and
// a waiter may give up at a deadline of its own (a call bounded in time counts its wait for the channel too).
// Meets the standard Lockable requirements, so std::lock_guard and std::unique_lock work with it.
class GevControlLock {
public:
    void lock() { acquire(nullptr); }

    bool try_lock()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (m_held || !m_waiting.empty())
            return false;
        m_held = true;
        return true;
    }

    // False when the channel did not come free for this waiter before `deadline`.
    bool lockUntil(std::chrono::steady_clock::time_point deadline) { return acquire(&deadline); }

    void unlock()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_held = false;
        }
        m_turn.notify_all();
    }

private:
    bool acquire(const std::chrono::steady_clock::time_point* deadline)
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        const uint64_t ticket = m_nextTicket++;
        m_waiting.push_back(ticket);
        const auto myTurn = [&] { return !m_held && m_waiting.front() == ticket; };
        if (!deadline) {
            m_turn.wait(guard, myTurn);
        } else if (!m_turn.wait_until(guard, *deadline, myTurn)) {
            // Given up: the waiters behind this one move up.
            for (auto it = m_waiting.begin(); it != m_waiting.end(); ++it) {
                if (*it == ticket) {
                    m_waiting.erase(it);
                    break;
                }
            }
            guard.unlock();
            m_turn.notify_all();
            return false;
        }
        m_waiting.pop_front();
        m_held = true;
        return true;
    }

    std::mutex m_mutex;
    std::condition_variable m_turn;
    std::deque<uint64_t> m_waiting; // tickets in the order they came
    uint64_t m_nextTicket = 0;
    bool m_held = false;
};
