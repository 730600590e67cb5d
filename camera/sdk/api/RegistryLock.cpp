#include "RegistryLock.h"

#include <algorithm>
#include <thread>

namespace qelsdk {

namespace {

inline void CpuPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

} // namespace

void SpinBackoff(int attempt)
{
    const int pauses = attempt <= 9 ? attempt : std::min(attempt * attempt, 1000);
    for (int i = 0; i < pauses; ++i)
        CpuPause();
    if (attempt > 20)
        std::this_thread::yield();
}

void RegistryLock::lock_shared()
{
    for (int attempt = 1;; ++attempt) {
        if (!m_writer.load() && m_waitingWriters.load() == 0) {
            // Announce first, then look again: a writer sets its flag before it counts the readers, so one of the
            // two always sees the other.
            m_readers.fetch_add(1);
            if (!m_writer.load())
                return;
            m_readers.fetch_sub(1);
        }
        SpinBackoff(attempt);
    }
}

void RegistryLock::lock()
{
    m_waitingWriters.fetch_add(1);
    m_mutex.lock();
    m_writer.store(true);
    m_waitingWriters.fetch_sub(1);
    for (int attempt = 1; m_readers.load() != 0; ++attempt)
        SpinBackoff(attempt);
}

void RegistryLock::unlock()
{
    m_writer.store(false);
    m_mutex.unlock();
}

} // namespace qelsdk
