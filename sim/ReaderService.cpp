/*
 * Runs timed steps and descriptor handlers on one thread that sleeps in poll() between them.
 * Callers queue steps and watches under the reader's lock, then write to an eventfd so that the
 * loop wakes and works out its timeout and descriptor set afresh. Due steps go first, and
 * descriptors are polled once no runnable step is due. Callbacks run with the reader's lock held,
 * except steps queued with locked false, which must take it themselves. start() and stop() take
 * the lock on their own, so they must be called without it.
 */
#include "ReaderService.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>

namespace vykreadersim {

using Clock = std::chrono::steady_clock;

ReaderService::ReaderService(std::mutex& readerLock, double timeScale)
    : m_lock(readerLock), m_timeScale(timeScale > 0 ? timeScale : 1.0)
{
    m_wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

ReaderService::~ReaderService()
{
    // The thread polls the eventfd until it is joined, so the descriptor may only be closed
    // afterwards.
    stop();
    if (m_wakeFd >= 0)
        close(m_wakeFd);
}

void ReaderService::start()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_running)
        return;
    m_running = true;
    m_thread = std::thread([this] { loop(); });
}

void ReaderService::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_running = false;
        m_pending.clear();
        m_watches.clear();
        wake();
    }
    // Joined outside the lock: the loop must take it again after its poll to see that m_running is
    // false.
    if (m_thread.joinable())
        m_thread.join();
}

void ReaderService::wake()
{
    if (m_wakeFd < 0)
        return;
    const uint64_t one = 1;
    ssize_t r = write(m_wakeFd, &one, sizeof one);
    (void)r;
}

Clock::duration ReaderService::scaled(uint32_t readerMs) const
{
    // With a time scale of 0.1, 3000 reader milliseconds become 300 real ones.
    return std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double, std::milli>(readerMs * m_timeScale));
}

void ReaderService::after(uint32_t readerMs, Step step, bool locked, Kind kind)
{
    m_pending.push_back({Clock::now() + scaled(readerMs), m_order++, std::move(step), locked, kind});
    wake();
}

// The delay is real time, untouched by the time scale, and the step's Io kind lets it run while
// procedures are paused.
uint64_t ReaderService::afterReal(Clock::duration delay, Step step)
{
    const uint64_t id = m_order++;
    m_pending.push_back({Clock::now() + delay, id, std::move(step), true, Kind::Io});
    wake();
    return id;
}

void ReaderService::cancel(uint64_t id)
{
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(), [&](const Pending& p) { return p.order == id; }),
                    m_pending.end());
}

uint64_t ReaderService::watch(int fd, short events, FdHandler handler)
{
    for (Watch& w : m_watches) {
        if (w.fd == fd) {
            // A new id for the same descriptor makes the loop drop an event that was polled for
            // the old watch.
            w.id = m_nextWatch++;
            w.events = events;
            w.handler = std::move(handler);
            wake();
            return w.id;
        }
    }
    const uint64_t id = m_nextWatch++;
    m_watches.push_back({id, fd, events, std::move(handler)});
    wake();
    return id;
}

void ReaderService::setEvents(uint64_t id, short events)
{
    for (Watch& w : m_watches) {
        if (w.id == id && w.events != events) {
            w.events = events;
            wake();
        }
    }
}

void ReaderService::unwatch(uint64_t id)
{
    m_watches.erase(std::remove_if(m_watches.begin(), m_watches.end(), [&](const Watch& w) { return w.id == id; }),
                    m_watches.end());
    wake();
    // The poll holds the descriptor's socket until it returns. The thread cannot poll again while the caller holds
    // the lock, so once this poll has ended the socket is the caller's alone.
    if (id == 0 || m_wakeFd < 0 || std::find(m_polled.begin(), m_polled.end(), id) == m_polled.end())
        return;
    std::unique_lock<std::mutex> polling(m_pollMutex);
    // Waiting with the reader's lock held cannot deadlock, because the loop clears m_inPoll before
    // it asks for that lock again.
    m_pollEnded.wait(polling, [this] { return !m_inPoll; });
}

void ReaderService::setPaused(bool paused)
{
    // Due times do not shift during a pause, so procedure steps that fell due meanwhile run as
    // soon as it ends.
    m_paused = paused;
    wake();
}

std::vector<ReaderService::Pending>::iterator ReaderService::nextStep()
{
    // The earliest step; steps due at the same time run in the order they were asked for. Procedure steps wait
    // while paused.
    auto best = m_pending.end();
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (m_paused && it->kind == Kind::Procedure)
            continue;
        if (best == m_pending.end() || it->due < best->due || (it->due == best->due && it->order < best->order))
            best = it;
    }
    return best;
}

void ReaderService::loop()
{
    std::vector<pollfd> fds;
    std::vector<uint64_t> ids;
    std::unique_lock<std::mutex> lock(m_lock);
    while (m_running) {
        auto next = nextStep();
        const auto now = Clock::now();
        if (next != m_pending.end() && next->due <= now) {
            // Taken out of the list before it runs, since a step may queue others and so
            // invalidate the iterator.
            Pending p = std::move(*next);
            m_pending.erase(next);
            if (p.locked) {
                p.step();
                if (m_afterStep)
                    m_afterStep();
            } else {
                lock.unlock();
                p.step();
                lock.lock();
            }
            continue;
        }
        int timeout = -1;
        if (next != m_pending.end()) {
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next->due - now).count();
            // The cast drops fractions: with 2.4 ms left, wait is 2 and the timeout 3, so the poll
            // does not return just short of the due time and spin. A longer wait than 60000 ms
            // simply goes round the loop again.
            timeout = static_cast<int>(std::min<int64_t>(wait + 1, 60000));
        }
        fds.clear();
        m_polled.clear();
        fds.push_back({m_wakeFd, POLLIN, 0});
        m_polled.push_back(0);
        for (const Watch& w : m_watches) {
            fds.push_back({w.fd, w.events, 0});
            m_polled.push_back(w.id);
        }
        {
            // Set before the reader's lock is released, so an unwatch() that gets the lock next
            // waits even if poll() has yet to begin.
            std::lock_guard<std::mutex> polling(m_pollMutex);
            m_inPoll = true;
        }
        lock.unlock();
        const int ready = poll(fds.data(), fds.size(), timeout);
        {
            std::lock_guard<std::mutex> polling(m_pollMutex);
            m_inPoll = false;
        }
        m_pollEnded.notify_all();
        lock.lock();
        ids.swap(m_polled); // what runs from here on waits for no poll
        m_polled.clear();
        if (ready <= 0 || !m_running)
            continue;
        if (fds[0].revents & POLLIN) {
            uint64_t v;
            ssize_t r = read(m_wakeFd, &v, sizeof v);
            (void)r;
        }
        for (size_t i = 1; i < fds.size() && m_running; ++i) {
            if (fds[i].revents == 0)
                continue;
            // The watch may have gone (or its descriptor been replaced) while the lock was released: only the
            // watch the poll was made for gets the event.
            auto it = std::find_if(m_watches.begin(), m_watches.end(), [&](const Watch& w) { return w.id == ids[i]; });
            if (it == m_watches.end())
                continue;
            FdHandler handler = it->handler; // the handler may unwatch itself
            handler(fds[i].revents);
        }
    }
}

} // namespace vykreadersim
