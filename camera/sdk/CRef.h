#pragma once

// The reference-counted base of the SDK's value bodies (images, range images, colour arrays). The exported handles
// hold one reference each; the holder that gives back the last one destroys the body.

#include <atomic>
#include <cstdint>

namespace qelsdk {

class CRef {
public:
    CRef() = default;
    virtual ~CRef() = default;
    CRef(const CRef&) = delete;
    CRef& operator=(const CRef&) = delete;

    void AddRef() { m_count.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (m_count.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int64_t RefCount() const { return m_count.load(std::memory_order_relaxed); }

private:
    std::atomic<int64_t> m_count{1};
};

} // namespace qelsdk
