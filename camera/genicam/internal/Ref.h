#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace VYKGENICAM {

// Reference-counted base of the consumer's shared objects. Mode 1 destroys the object when the count reaches
// zero; mode 0 makes the final release wait until every other holder has released.
class CRef {
public:
    explicit CRef(int32_t mode = 1) : m_mode(mode) {}
    virtual ~CRef() = default;
    CRef(const CRef&) = delete;
    CRef& operator=(const CRef&) = delete;

    // One more reference; false once the final release has started.
    bool AddRef();
    // Gives one reference back (see the mode); the object may be gone afterwards.
    void ReleaseRef();
    uint64_t RefCount();

private:
    int32_t m_mode;
    bool m_finalStarted = false;
    uint64_t m_count = 1;
    std::mutex m_lock;
    std::condition_variable m_released;
};

} // namespace VYKGENICAM
