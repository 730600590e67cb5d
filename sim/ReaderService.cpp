#include "ReaderService.h"

#include <algorithm>

namespace vykreadersim {

using Clock = std::chrono::steady_clock;

ReaderService::ReaderService(std::mutex& readerLock, double timeScale)
    : m_lock(readerLock), m_timeScale(timeScale > 0 ? timeScale : 1.0)
{
}

ReaderService::~ReaderService()
{
    stop();
}

void ReaderService::start()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_running)
        return;
    m_running = true;
    m_thread = std::thread([this] { loop(); });
}

void ReaderService::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_running = false;
        m_pending.clear();
        m_cv.notify_all();
    }
    if (m_thread.joinable())
        m_thread.join();
}

Clock::duration ReaderService::scaled(uint32_t readerMs) const
{
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(readerMs * m_timeScale));
}

void ReaderService::after(uint32_t readerMs, Step step, bool locked)
{
    m_pending.push_back({Clock::now() + scaled(readerMs), m_order++, std::move(step), locked});
    m_cv.notify_all();
}

void ReaderService::setPaused(bool paused)
{
    m_paused = paused;
    m_cv.notify_all();
}

void ReaderService::loop()
{
    std::unique_lock<std::mutex> lock(m_lock);
    while (m_running) {
        if (m_pending.empty() || m_paused) {
            m_cv.wait(lock);
            continue;
        }
        // The earliest step; steps due at the same time run in the order they were asked for.
        auto next = std::min_element(m_pending.begin(), m_pending.end(), [](const Pending& a, const Pending& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next->due > Clock::now()) {
            const Clock::time_point due = next->due; // the list may grow (and move) while the lock is released
            m_cv.wait_until(lock, due);
            continue;
        }
        Pending p = std::move(*next);
        m_pending.erase(next);
        if (p.locked) {
            p.step();
            if (m_afterStep)
                m_afterStep();
        } else {
            lock.unlock();
            p.step();
            lock.lock();
        }
    }
}

} // namespace vykreadersim
