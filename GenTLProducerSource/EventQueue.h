#pragma once

// An event object that keeps its own queue of entries (first in, first out). Entries arrive only while the
// consumer has the event registered; the queue keeps at most kMaxEntries and drops the oldest beyond that, so an
// event nobody reads cannot grow without bound.

#include "EventObj.h"
#include "GenTLException.h"

#include <deque>

namespace GenTL {

template <class T> class CEventQueue : public CEventObj {
public:
    static constexpr size_t kMaxEntries = 1024;

    // Appends the entry when the event is registered (else drops it) and wakes one reader.
    void Push(T entry)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!IsRegistered())
                return;
            if (m_entries.size() >= kMaxEntries)
                m_entries.pop_front();
            m_entries.push_back(std::move(entry));
        }
        m_condition.notify_one();
    }

    void Register()
    {
        uint64_t expected = 0;
        if (!m_registered.compare_exchange_strong(expected, 1))
            throw resource_in_use_exception(FormatString("Event already registered"));
    }

    // Entries stay queued and are read after the next Register; a reader still waiting gives up.
    void Unregister()
    {
        uint64_t expected = 1;
        if (!m_registered.compare_exchange_strong(expected, 0))
            throw not_initialized_exception(FormatString("Event not yet registered"));
        WakeAll();
    }

    size_t GetNumInQueue()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries.size();
    }

protected:
    std::deque<T> m_entries;
};

} // namespace GenTL
