/*
 * Counts posted signals under a mutex and lets waiters take them one at a time through a condition
 * variable; a kill flag under the same mutex releases waiters once the count is zero.
 */
#include "QueueSignal.h"

#include <chrono>

namespace GenTL {

namespace {
constexpr uint32_t kMaxCount = 999999999;
}

void CQueueSignal::Post()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // At the ceiling a further post leaves the count as it is, so it cannot wrap to zero.
        if (m_count < kMaxCount)
            ++m_count;
    }
    m_condition.notify_one();
}

bool CQueueSignal::Wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_condition.wait(lock, [this] { return m_count > 0 || m_killed; });
    if (m_count == 0)
        return false;
    --m_count;
    return true;
}

bool CQueueSignal::WaitFor(uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    m_condition.wait_until(lock, deadline, [this] { return m_count > 0 || m_killed; });
    // Zero here means the time ran out or the kill flag is set.
    if (m_count == 0)
        return false;
    --m_count;
    return true;
}

void CQueueSignal::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_count = 0;
}

void CQueueSignal::SetKill(bool clear)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_killed = !clear;
    }
    if (!clear)
        m_condition.notify_all();
}

uint32_t CQueueSignal::GetCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_count;
}

} // namespace GenTL
