#pragma once

// Base of every event object. An event handle is the address of one of these; the event belongs to the module
// that raises it and lives as long as that module. GCRegisterEvent switches it on, the Event* exports call its
// operations, GCUnregisterEvent switches it off.

#include <gentl/GenTL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace GenTL {

class CEventObj {
public:
    CEventObj() = default;
    virtual ~CEventObj() = default;
    CEventObj(const CEventObj&) = delete;
    CEventObj& operator=(const CEventObj&) = delete;

    // Takes the oldest event into pBuffer. True when one was delivered; false on time-out, kill, close or a
    // size query (a null pBuffer), which reports the size and leaves the event queued.
    virtual bool GetData(void* pBuffer, size_t* piSize, uint64_t iTimeout) = 0;
    virtual void GetInfo(EVENT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize) = 0;
    virtual void GetDataInfo(const void* pInBuffer, size_t iInSize, EVENT_DATA_INFO_CMD iInfoCmd, INFO_DATATYPE* piType,
                             void* pOutBuffer, size_t* piOutSize) = 0;
    virtual void Flush() = 0;

    virtual void Kill();
    virtual void ResetKill();
    virtual void SetKilled();
    // Whether a kill ended the last wait; EventGetData then reports GC_ERR_ABORT.
    virtual bool IsKilled();
    bool IsRegistered() const { return m_registered.load() == 1; }

    // The owning module is closing: every current and later wait ends at once, and IsKilled reports true for
    // good, so each waiter returns GC_ERR_ABORT and lets go of the module.
    virtual void Close();
    bool IsClosed() const { return m_closed.load(); }

protected:
    // Wakes every thread that waits on this object's condition variable.
    void WakeAll();
    // The deadline of a wait of iTimeout milliseconds; GENTL_INFINITE gives no deadline.
    static std::chrono::steady_clock::time_point Deadline(uint64_t iTimeout, bool& infinite);

    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::atomic<uint64_t> m_registered{0};
    std::atomic<bool> m_killed{false};
    std::atomic<bool> m_closed{false};
};

} // namespace GenTL
