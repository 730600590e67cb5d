#include "EventObj.h"

namespace GenTL {

void CEventObj::Kill()
{
    m_killed = true;
}

void CEventObj::ResetKill()
{
    m_killed = false;
}

void CEventObj::SetKilled()
{
    m_killed = true;
}

bool CEventObj::IsKilled()
{
    return m_killed.load() || m_closed.load();
}

void CEventObj::Close()
{
    m_closed = true;
    m_killed = true;
    WakeAll();
}

void CEventObj::WakeAll()
{
    // Taking the mutex orders the wake after a waiter's predicate check, so no waiter misses it.
    {
        std::lock_guard<std::mutex> lock(m_mutex);
    }
    m_condition.notify_all();
}

std::chrono::steady_clock::time_point CEventObj::Deadline(uint64_t iTimeout, bool& infinite)
{
    infinite = iTimeout == GENTL_INFINITE;
    // Waits of more than a year are as good as without limit and keep the time arithmetic in range.
    constexpr uint64_t kLongest = uint64_t(365) * 24 * 3600 * 1000;
    if (!infinite && iTimeout > kLongest)
        infinite = true;
    return infinite ? std::chrono::steady_clock::time_point::max()
                    : std::chrono::steady_clock::now() + std::chrono::milliseconds(iTimeout);
}

} // namespace GenTL
