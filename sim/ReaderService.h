#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vykreadersim {

// The reader's own thread for work that takes time or waits on the outside: the steps of its commands (auto focus,
// auto tune, a group change, a reboot), values that drift and clocks that tick, and the sockets and lines of its
// trigger inputs and result outputs. Each step and each ready descriptor is handled with the reader's lock held (a
// step may ask to run without it, for work that takes the lock itself). Durations are given in the reader's
// milliseconds and scaled by the time scale, so that tests can run a reader fast without fixed waits.
class ReaderService {
public:
    using Step = std::function<void()>;
    // Called with the lock held when the descriptor is ready; `revents` as poll reports it.
    using FdHandler = std::function<void(short revents)>;

    enum class Kind {
        Procedure, // held while the procedures are paused (tests look between two steps)
        Io,        // timers of the channels: never held
    };

    ReaderService(std::mutex& readerLock, double timeScale);
    ~ReaderService();
    ReaderService(const ReaderService&) = delete;
    ReaderService& operator=(const ReaderService&) = delete;

    void start();
    void stop(); // pending steps are dropped, watches forgotten

    // With the reader's lock held: runs `step` after `readerMs` (scaled). `locked` false runs it without the lock.
    void after(uint32_t readerMs, Step step, bool locked = true, Kind kind = Kind::Procedure);
    // The same with a real duration that the time scale does not touch (intervals a host configured). Returns an
    // id for cancel().
    uint64_t afterReal(std::chrono::steady_clock::duration delay, Step step);
    void cancel(uint64_t id);

    // With the lock held: polls `fd` for `events` and calls `handler` (with the lock held) when it is ready. One
    // handler per descriptor; watching it again replaces the handler. Returns the watch's id.
    uint64_t watch(int fd, short events, FdHandler handler);
    // Changes the events of a watch (POLLOUT while a send queue is not empty).
    void setEvents(uint64_t id, short events);
    // With the lock held: forgets the watch. When it returns the service thread no longer waits on the descriptor,
    // so closing it next ends its socket at once: a socket closed while a poll still held it would keep its port a
    // moment longer, and the socket that a change of the features opens in its place could not bind there.
    void unwatch(uint64_t id);

    // Called with the lock held after every locked step (the reader re-evaluates its rules there).
    void setAfterStep(Step hook) { m_afterStep = std::move(hook); }
    // With the lock held: no procedure step runs while paused (tests look at a procedure between two of its steps).
    void setPaused(bool paused);

    std::chrono::steady_clock::duration scaled(uint32_t readerMs) const;
    double timeScale() const { return m_timeScale; }

private:
    struct Pending {
        std::chrono::steady_clock::time_point due;
        uint64_t order;
        Step step;
        bool locked;
        Kind kind;
    };
    struct Watch {
        uint64_t id;
        int fd;
        short events;
        FdHandler handler;
    };
    void loop();
    void wake();
    // The earliest step that may run now or later, or end() of m_pending.
    std::vector<Pending>::iterator nextStep();

    std::mutex& m_lock;
    double m_timeScale;
    int m_wakeFd = -1;
    std::vector<Pending> m_pending;
    std::vector<Watch> m_watches;
    std::vector<uint64_t> m_polled; // the watches of the thread's current poll (with the lock held)
    // Whether the thread is in a poll, apart from the reader's lock: a thread holding that lock waits here for the
    // poll to end, and the service thread ends it without the lock.
    std::mutex m_pollMutex;
    std::condition_variable m_pollEnded;
    bool m_inPoll = false;
    uint64_t m_order = 1;
    uint64_t m_nextWatch = 1;
    bool m_running = false;
    bool m_paused = false;
    std::thread m_thread;
    Step m_afterStep;
};

} // namespace vykreadersim
