#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

namespace QelBase {

// Reference-counted base of the socket objects and task threads. A thread that takes a tracked reference is
// remembered, so that Destroy() called from that thread (a read handler closing its own socket) does not wait
// for itself, while Destroy() from any other thread waits until every handler has let go.
class CRef {
public:
    CRef() = default;
    CRef(const CRef&) = delete;
    CRef& operator=(const CRef&) = delete;

    virtual bool AddRef(bool track);
    virtual bool Release(bool track);
    // Drops the creator's reference; waits (timeoutMs, or without limit for 0 or less) for the other references
    // unless the calling thread holds a tracked one. Deletes the object when nothing holds it any more.
    virtual bool Destroy(int timeoutMs);

protected:
    virtual ~CRef() = default;

private:
    int64_t m_count = 1;
    std::mutex m_mutex;
    std::condition_variable m_released;
    std::map<std::thread::id, int32_t> m_threadRefs;
    bool m_closing = false;
};

} // namespace QelBase
