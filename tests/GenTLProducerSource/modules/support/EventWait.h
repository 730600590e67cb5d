#pragma once

// The result EventGetData reports for one wait on an event object: a true result is GC_ERR_SUCCESS unless the
// event was killed, a false one GC_ERR_TIMEOUT unless it was killed; a kill gives GC_ERR_ABORT either way.

#include "EventObj.h"
#include "GenTLException.h"

#include <chrono>

namespace gentltest {

struct WaitOutcome {
    GenTL::GC_ERROR result;
    std::chrono::milliseconds took;
};

inline WaitOutcome WaitEvent(GenTL::CEventObj& event, void* buffer, size_t* size, uint64_t timeout)
{
    const auto start = std::chrono::steady_clock::now();
    GenTL::GC_ERROR result;
    try {
        const bool delivered = event.GetData(buffer, size, timeout);
        const bool killed = event.IsKilled();
        result = killed ? GenTL::GC_ERR_ABORT : delivered ? GenTL::GC_ERR_SUCCESS : GenTL::GC_ERR_TIMEOUT;
    } catch (const GenTL::gentl_exception& e) {
        result = e.GetErrorCode();
    }
    return {result, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)};
}

} // namespace gentltest
