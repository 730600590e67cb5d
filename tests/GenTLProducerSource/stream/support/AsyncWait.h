#pragma once

// One EventGetData-style wait on an event, run on a thread of its own, so that a test can kill, stop or close
// while it waits.

#include "EventWait.h"

#include <future>

namespace gentltest {

inline std::future<GenTL::GC_ERROR> WaitInBackground(GenTL::CEventObj& event, uint64_t timeout)
{
    return std::async(std::launch::async, [&event, timeout] {
        GenTL::EVENT_NEW_BUFFER_DATA data{};
        size_t size = sizeof data;
        return WaitEvent(event, &data, &size, timeout).result;
    });
}

} // namespace gentltest
