/*
 * Implements shared ownership in which the creator can wait for the other holders to finish. The
 * count starts at 1 for the creator; Release deletes the object at 0, unless a Destroy is in
 * progress, in which case Destroy does it.
 */
#include "Ref.h"

#include <chrono>

namespace QelBase {

bool CRef::AddRef(bool track)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Refusing new references lets the count only fall while Destroy waits.
    if (m_closing)
        return false;
    if (track)
        ++m_threadRefs[std::this_thread::get_id()];
    ++m_count;
    return true;
}

bool CRef::Release(bool track)
{
    bool remove = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_count == 0)
            return false;
        if (track) {
            auto it = m_threadRefs.find(std::this_thread::get_id());
            if (it != m_threadRefs.end() && --it->second <= 0)
                m_threadRefs.erase(it);
        }
        if (--m_count == 0) {
            // Notified under the lock: once it is released, the waiting Destroy may delete the
            // object together with this condition variable.
            if (m_closing)
                m_released.notify_all();
            else
                remove = true;
        }
    }
    // Deleted after the lock is gone, because the mutex is a member of the object.
    if (remove)
        delete this;
    return true;
}

bool CRef::Destroy(int timeoutMs)
{
    bool remove = false;
    bool hadReference = false;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_closing = true;
        if (m_count > 0) {
            --m_count;
            hadReference = true;
        }
        // A handler that destroys its own socket skips the wait. With the creator's reference and
        // its tracked one, the count goes from 2 to 1, and the handler's later Release(true)
        // deletes the object.
        if (m_threadRefs.count(std::this_thread::get_id()) == 0 && m_count > 0) {
            auto released = [this] { return m_count == 0; };
            if (timeoutMs > 0)
                m_released.wait_for(lock, std::chrono::milliseconds(timeoutMs), released);
            else
                m_released.wait(lock, released);
        }
        if (m_count == 0)
            remove = true;
        else
            m_closing = false; // the last Release deletes it
    }
    if (remove)
        delete this;
    return hadReference;
}

} // namespace QelBase
