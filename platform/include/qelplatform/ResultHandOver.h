#pragma once

#include <mutex>
#include <optional>
#include <utility>

namespace qelplatform {

// A worker's result for the thread that waits for it, passed under a lock of its own. A Qt future hands its result
// over under Qt's own locks, which the thread checker cannot see, so the waiting thread's read of it (and of what
// the worker did before: a connection it made, files it removed) would stand unordered with the worker's writes;
// a result taken from here comes after everything the worker did before it gave it.
template <typename T> class ResultHandOver {
public:
    void give(T value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_value = std::move(value);
    }
    // The result given, or nothing when the worker gave none.
    std::optional<T> take()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::exchange(m_value, std::nullopt);
    }

private:
    std::mutex m_mutex;
    std::optional<T> m_value;
};

} // namespace qelplatform
