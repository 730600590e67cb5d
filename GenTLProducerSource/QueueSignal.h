#pragma once

// A counting signal with a kill switch: a data stream posts one signal per delivered buffer and its readers
// wait for them. A pending signal always wins over the kill switch; a set kill switch ends every wait that
// finds no pending signal, at once, until it is cleared.

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace GenTL {

class CQueueSignal {
public:
    CQueueSignal() = default;
    CQueueSignal(const CQueueSignal&) = delete;
    CQueueSignal& operator=(const CQueueSignal&) = delete;

    void Post();
    // Waits without limit; true when a signal was consumed, false when the kill switch ended the wait.
    bool Wait();
    // As Wait, ending after timeoutMs milliseconds (0: no wait).
    bool WaitFor(uint32_t timeoutMs);
    // Discards every pending signal.
    void Reset();
    // clear false sets the kill switch, clear true clears it.
    void SetKill(bool clear);
    uint32_t GetCount() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    uint32_t m_count = 0;
    bool m_killed = false;
};

} // namespace GenTL
