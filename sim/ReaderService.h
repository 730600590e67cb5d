#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vykreadersim {

// The reader's own thread for work that takes time: the steps of its commands (auto focus, auto tune, a group
// change, a reboot), values that drift and clocks that tick. Each step runs at its time with the reader's lock held
// (or, when asked, without it, for work that takes the lock itself). Durations are given in the reader's
// milliseconds and scaled by the time scale, so that tests can run a reader fast without fixed waits.
class ReaderService {
public:
    using Step = std::function<void()>;

    ReaderService(std::mutex& readerLock, double timeScale);
    ~ReaderService();
    ReaderService(const ReaderService&) = delete;
    ReaderService& operator=(const ReaderService&) = delete;

    void start();
    void stop(); // pending steps are dropped

    // With the reader's lock held: runs `step` after `readerMs` (scaled). `locked` false runs it without the lock.
    void after(uint32_t readerMs, Step step, bool locked = true);
    // Called with the lock held after every locked step (the reader re-evaluates its rules there).
    void setAfterStep(Step hook) { m_afterStep = std::move(hook); }
    // With the lock held: no step runs while paused (tests look at a procedure between two of its steps).
    void setPaused(bool paused);

    std::chrono::steady_clock::duration scaled(uint32_t readerMs) const;
    double timeScale() const { return m_timeScale; }

private:
    struct Pending {
        std::chrono::steady_clock::time_point due;
        uint64_t order;
        Step step;
        bool locked;
    };
    void loop();

    std::mutex& m_lock;
    double m_timeScale;
    std::condition_variable m_cv;
    std::vector<Pending> m_pending;
    uint64_t m_order = 0;
    bool m_running = false;
    bool m_paused = false;
    std::thread m_thread;
    Step m_afterStep;
};

} // namespace vykreadersim
