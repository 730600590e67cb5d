#pragma once

// Process-wide objects of a library that its own threads and late callers may still reach while the process ends:
// a thread of the program still calling in, a handler the program registered with atexit before the library made
// the object (such handlers run after the object's destructor), a worker of the library itself. When the process
// ends the object is left as it is, as the memory it lives in; when the program unloads the library the object is
// destroyed with it, so that nothing of an unloaded library stays behind.
//
// The two ends are told apart by their order: at process end the exit handlers destroy the static objects of every
// library before the loader runs the libraries' destructor functions, while an unload runs the library's destructor
// functions first (as a module's detach tells process end from unload on other systems).
//
// Use it for a static object only (a function-local static or one at namespace scope). Everything here has internal
// linkage, so each library (each source file) has its own flag and no other library's copy is ever bound to it.

#include <atomic>
#include <memory>
#include <type_traits>
#include <utility>

namespace qelplatform {
namespace {

std::atomic<bool> g_moduleUnloading{false};

__attribute__((destructor)) void MarkModuleUnloading()
{
    g_moduleUnloading = true;
}

template <class T> class ProcessLifetime {
public:
    template <class... Args, class = std::enable_if_t<std::is_constructible_v<T, Args&&...>>>
    explicit ProcessLifetime(Args&&... args) : m_object(new T(std::forward<Args>(args)...))
    {
    }
    // An object its owner made (where its constructor is the owner's own).
    explicit ProcessLifetime(std::unique_ptr<T> made) : m_object(made.release()) {}
    ~ProcessLifetime()
    {
        if (g_moduleUnloading)
            delete m_object;
    }
    ProcessLifetime(const ProcessLifetime&) = delete;
    ProcessLifetime& operator=(const ProcessLifetime&) = delete;

    T& operator*() const { return *m_object; }
    T* operator->() const { return m_object; }

private:
    T* const m_object;
};

} // namespace
} // namespace qelplatform
