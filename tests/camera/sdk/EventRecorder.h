#pragma once

// Records the events a device reports to its event callback, and lets a test wait for what its callbacks saw.

#include <QelCamDefines.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace sdktest {

struct EventRecorder {
    // The event callback; user is the recorder.
    static void event(const _QEL_EVENT_INFO_* e, void* user)
    {
        auto* self = static_cast<EventRecorder*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->events.push_back(*e);
        self->cond.notify_all();
    }
    // Waits (under the recorder's mutex) until what() holds.
    bool waitFor(const std::function<bool()>& what, std::chrono::seconds timeout = std::chrono::seconds(30))
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cond.wait_for(lock, timeout, what);
    }
    // Under the recorder's mutex.
    bool hasEvent(uint64_t id) const
    {
        return std::any_of(events.begin(), events.end(), [&](const auto& e) { return e.eventId == id; });
    }

    std::mutex mutex;
    std::condition_variable cond;
    std::vector<_QEL_EVENT_INFO_> events;
};

} // namespace sdktest
