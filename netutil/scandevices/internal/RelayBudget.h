#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace scan {

// How many answers the receive thread relays: a few per sender and a bounded number in all within each second, so
// that neither one chatty reader nor a flood from many (spoofed) senders turns the PC into a broadcaster on the
// reader network. Senders are remembered only for the second they were relayed in, so the table stays as small as
// the relays allow.
//
// A flood of well-formed answers takes the whole allowance of each second as soon as the second begins, and the
// readers answering our own scans would never be relayed while it lasts. So every scan opens a share of its own for
// as long as it listens: once the second's allowance is gone, the first answer of each sender that comes in then is
// still relayed, up to the share. A reader answers within a millisecond or two of the request, while a flood of
// thousands of senders as slow as itself needs tens of milliseconds to use the share up, and one of a few fast
// senders cannot use it up at all (each counts once a scan). The shares of one second are bounded like its
// allowance, so that no rate of scans lifts the relays above twice the allowance.
class RelayBudget {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int kPerSender = 5;
    static constexpr int kTotal = 256;
    static constexpr int kPerScan = 64;

    // A scan has sent its request at `now` and listens for `listening`.
    void scanSent(Clock::time_point now, Clock::duration listening);
    // Whether one more relay of `sender` fits at `now`; counts it when it does.
    bool take(uint32_t sender, Clock::time_point now);
    size_t senders() const;

private:
    mutable std::mutex m_lock; // the scans open their shares while the receive thread takes
    Clock::time_point m_since{};
    int m_total = 0;
    int m_shared = 0; // relays out of the scans' shares within the second
    std::unordered_map<uint32_t, int> m_counts;
    Clock::time_point m_listenUntil{};
    int m_scanRelays = 0;
    std::unordered_set<uint32_t> m_scanSenders;
};

} // namespace scan
