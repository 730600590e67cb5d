#include "internal/RelayBudget.h"

namespace scan {

bool RelayBudget::take(uint32_t sender, Clock::time_point now)
{
    if (now - m_since >= std::chrono::seconds(1)) {
        m_since = now;
        m_total = 0;
        m_counts.clear();
    }
    if (m_total >= kTotal)
        return false;
    int& count = m_counts[sender];
    if (count >= kPerSender)
        return false;
    ++count;
    ++m_total;
    return true;
}

} // namespace scan
