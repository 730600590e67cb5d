/*
 * Counts references under a mutex and deletes the object at count zero in mode 1; in other modes
 * the first releaser becomes the final one and blocks until the rest have released.
 */
#include "internal/Ref.h"

namespace VYKGENICAM {

bool CRef::AddRef()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_finalStarted)
        return false;
    ++m_count;
    return true;
}

uint64_t CRef::RefCount()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_count;
}

void CRef::ReleaseRef()
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_mode == 1) {
        if (m_count == 0)
            return;
        if (--m_count != 0)
            return;
        // Unlocked first, since the delete destroys the mutex too.
        lock.unlock();
        delete this;
        return;
    }
    if (m_finalStarted) {
        // An ordinary holder's release while the final one waits: signal instead of destroying.
        if (m_count > 0 && --m_count == 0)
            m_released.notify_all();
        return;
    }
    m_finalStarted = true;
    if (m_count > 0)
        --m_count;
    // From a count of 3, the first release leaves 2 and waits here for two more.
    m_released.wait(lock, [this] { return m_count == 0; });
    lock.unlock();
    delete this;
}

} // namespace VYKGENICAM
