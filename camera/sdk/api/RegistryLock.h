#pragma once

// A reader-writer spin lock that lets a waiting writer hold off new readers. Readers only touch two atomics, so
// the many short lookups of the camera API run side by side; writers (registration, removal, discovery) are rare
// and exclude each other through a mutex. Usable with std::shared_lock and std::unique_lock.

#include <atomic>
#include <cstdint>
#include <mutex>

namespace qelsdk {

class RegistryLock {
public:
    void lock_shared();
    void unlock_shared() { m_readers.fetch_sub(1); }
    void lock();
    void unlock();

private:
    std::atomic<int32_t> m_readers{0};
    std::atomic<bool> m_writer{false};
    std::atomic<int32_t> m_waitingWriters{0};
    std::mutex m_mutex;
};

// One step of the spin back-off: a few pause instructions at first, more with each attempt (up to 1000), and
// from the 21st attempt on the thread also yields.
void SpinBackoff(int attempt);

} // namespace qelsdk
