#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace scan {

// How many answers the receive thread relays: a few per sender and a bounded number in all within each second, so
// that neither one chatty reader nor a flood from many (spoofed) senders turns the PC into a broadcaster on the
// reader network. Senders are remembered only for the second they were relayed in, so the table stays as small as
// the total allows.
class RelayBudget {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int kPerSender = 5;
    static constexpr int kTotal = 256;

    // Whether one more relay of `sender` fits at `now`; counts it when it does.
    bool take(uint32_t sender, Clock::time_point now);
    size_t senders() const { return m_counts.size(); }

private:
    Clock::time_point m_since{};
    int m_total = 0;
    std::unordered_map<uint32_t, int> m_counts;
};

} // namespace scan
