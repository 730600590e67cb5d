#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace ftpserver {

// The addresses that logged in of late: only a peer that knows the password gets in here, so that however many
// addresses churn (more than the server remembers the arrivals of, or slowly enough to look like readers), or
// guess, they cannot wash out or dilute what the server knows of its readers. Its memory is bounded; the address
// whose last login is oldest goes first.
class KnownReaders {
public:
    using Clock = std::chrono::steady_clock;

    // A connection of the address has logged in, or a logged-in one has ended.
    void seen(uint32_t ip, Clock::time_point now)
    {
        m_lastSeen[ip] = now;
        if (m_lastSeen.size() <= kMaxAddresses)
            return;
        for (auto it = m_lastSeen.begin(); it != m_lastSeen.end();)
            it = now - it->second >= kKeptFor ? m_lastSeen.erase(it) : std::next(it);
        while (m_lastSeen.size() > kMaxAddresses)
            m_lastSeen.erase(std::min_element(m_lastSeen.begin(), m_lastSeen.end(),
                                              [](const auto& a, const auto& b) { return a.second < b.second; }));
    }
    bool known(uint32_t ip, Clock::time_point now) const
    {
        const auto it = m_lastSeen.find(ip);
        return it != m_lastSeen.end() && now - it->second < kKeptFor;
    }

private:
    static constexpr size_t kMaxAddresses = 1024;
    static constexpr std::chrono::hours kKeptFor{1};
    std::unordered_map<uint32_t, Clock::time_point> m_lastSeen;
};

} // namespace ftpserver
