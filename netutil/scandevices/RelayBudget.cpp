/*
 * Counts relays against the allowance of the current second and, once that is spent, against the
 * share opened by the latest scan; both methods work on the same counters under m_lock.
 */
#include "internal/RelayBudget.h"

namespace scan {

void RelayBudget::scanSent(Clock::time_point now, Clock::duration listening)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_listenUntil = now + listening;
    // m_shared stays as it is, since it bounds the shares of a whole second, however many scans
    // start in it.
    m_scanRelays = 0;
    m_scanSenders.clear();
}

bool RelayBudget::take(uint32_t sender, Clock::time_point now)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (now - m_since >= std::chrono::seconds(1)) {
        m_since = now;
        m_total = 0;
        m_shared = 0;
        m_counts.clear();
    }
    const auto known = m_counts.find(sender);
    if (known != m_counts.end() && known->second >= kPerSender)
        return false;
    // The insert stands last in the condition below, so a sender is marked as served in this scan
    // once the other limits have passed.
    if (m_total < kTotal) {
        ++m_total;
    } else if (now < m_listenUntil && m_scanRelays < kPerScan && m_shared < kTotal &&
               m_scanSenders.insert(sender).second) {
        ++m_scanRelays;
        ++m_shared;
    } else {
        return false;
    }
    ++m_counts[sender];
    return true;
}

size_t RelayBudget::senders() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_counts.size();
}

} // namespace scan
