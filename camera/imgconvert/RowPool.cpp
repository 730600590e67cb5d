#include "internal/RowPool.h"

#include <qelplatform/ProcessLifetime.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace qel::imgconv {
namespace {

// Below this much output a band split costs more in wake-ups than it gains.
constexpr size_t ParallelThresholdBytes = 1u << 20;
// Bands small enough to balance uneven cores, large enough to keep each in a core's caches while written.
constexpr size_t BandTargetBytes = 256u << 10;

uint32_t availableProcessors()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0)
            return static_cast<uint32_t>(n);
    }
    const unsigned n = std::thread::hardware_concurrency();
    return n ? n : 1;
}

// The bands of one call are cut into one contiguous share per participant. Each participant works through its
// own share first and then helps with the others', so a late or slow thread costs nothing, while a thread that
// keeps its number from call to call mostly touches the same part of the image each time (what it wrote may still
// be in its core's cache when the next frame's conversion reads it).
constexpr size_t MaxShares = 256;

// Shared by the caller and its helpers. The caller returns once every band is done; a helper that joined late
// may still look at the counters afterwards, which the shared ownership allows, but it never finds a band left
// and so never calls fn, whose context lives on the caller's stack.
struct Job {
    BandFn fn = nullptr;
    void* ctx = nullptr;
    size_t units = 0;
    size_t bandUnits = 0;
    size_t bands = 0;
    size_t maxHelpers = 0;
    size_t shares = 0;
    std::atomic<size_t> next[MaxShares]; // next band of each share
    std::atomic<size_t> done{0};         // bands finished
    size_t helpers = 0;                  // workers that joined, guarded by the pool mutex

    size_t shareBegin(size_t s) const { return bands * s / shares; }

    void init(size_t participants)
    {
        shares = std::min(participants, MaxShares);
        for (size_t s = 0; s < shares; ++s)
            next[s].store(shareBegin(s), std::memory_order_relaxed);
    }

    // Runs bands, own share first; true when this call finished the job's last band.
    bool runBands(size_t home)
    {
        bool last = false;
        for (size_t k = 0; k < shares; ++k) {
            const size_t s = (home + k) % shares;
            const size_t end = shareBegin(s + 1);
            for (size_t b = next[s].fetch_add(1, std::memory_order_relaxed); b < end;
                 b = next[s].fetch_add(1, std::memory_order_relaxed)) {
                const size_t begin = b * bandUnits;
                fn(ctx, begin, std::min(units, begin + bandUnits));
                last = done.fetch_add(1, std::memory_order_acq_rel) + 1 == bands;
            }
        }
        return last;
    }

    bool finished() const { return done.load(std::memory_order_acquire) == bands; }
};

inline void cpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Spins until done() or the time is up; true when done() held. Camera frames come in bursts, so a worker that
// just finished a band usually finds the next job within this time, and a wake-up through the kernel (tens of
// microseconds per thread) is only paid after a pause.
template <class F> bool spinFor(std::chrono::microseconds limit, F done)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    for (unsigned i = 1;; ++i) {
        if (done())
            return true;
        cpuRelax();
        if (i % 64 == 0) {
            if (std::chrono::steady_clock::now() >= until)
                return false;
            // On a busy machine the thread we wait for may need this core.
            std::this_thread::yield();
        }
    }
}

constexpr std::chrono::microseconds WorkerSpin{100};
constexpr std::chrono::microseconds CallerSpin{1000};

class Pool {
public:
    ~Pool()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            m_posted.fetch_add(1, std::memory_order_release);
        }
        m_work.notify_all();
        for (auto& t : m_threads)
            t.join();
    }

    void run(const std::shared_ptr<Job>& job)
    {
        size_t wake = 0;
        bool wakeAll = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            startWorkers(job->maxHelpers);
            m_jobs.push_back(job);
            m_wanted.store(job->maxHelpers, std::memory_order_relaxed);
            m_posted.fetch_add(1, std::memory_order_release);
            wake = std::min<size_t>(m_sleepers, job->maxHelpers);
            wakeAll = wake == m_sleepers;
        }
        if (wakeAll)
            m_work.notify_all();
        else
            for (size_t i = 0; i < wake; ++i)
                m_work.notify_one();
        const bool last = job->runBands(0);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            dropJob(job.get());
        }
        // Helpers finish the band they hold; that is short, so spin before sleeping on it.
        if (last || spinFor(CallerSpin, [&] { return job->finished(); }))
            return;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [&] { return job->finished(); });
    }

private:
    void startWorkers(size_t wanted)
    {
        const size_t limit = availableProcessors() > 1 ? availableProcessors() - 1 : 0;
        try {
            while (m_threads.size() < std::min(wanted, limit))
                m_threads.emplace_back([this, id = m_threads.size() + 1] { workerLoop(id); });
        } catch (const std::system_error&) {
            // Fewer workers only means fewer helpers; the caller still runs every band it finds untaken.
        }
    }

    void dropJob(const Job* job)
    {
        auto it = std::find_if(m_jobs.begin(), m_jobs.end(), [&](const auto& j) { return j.get() == job; });
        if (it != m_jobs.end())
            m_jobs.erase(it);
    }

    // Under the lock: waits until a job is queued or the pool stops. Only as many workers as the last job used
    // spin before sleeping; more spinners would only take cores from the threads doing the work.
    void awaitWork(std::unique_lock<std::mutex>& lock, size_t id)
    {
        if (!m_jobs.empty() || m_stop)
            return;
        if (id <= m_wanted.load(std::memory_order_relaxed)) {
            const uint64_t seen = m_posted.load(std::memory_order_acquire);
            lock.unlock();
            spinFor(WorkerSpin, [&] { return m_posted.load(std::memory_order_acquire) != seen; });
            lock.lock();
            if (!m_jobs.empty() || m_stop)
                return;
        }
        ++m_sleepers;
        m_work.wait(lock, [&] { return m_stop || !m_jobs.empty(); });
        --m_sleepers;
    }

    // Worker id (from 1) picks its home share; the caller's is 0.
    void workerLoop(size_t id)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            awaitWork(lock, id);
            if (m_stop)
                return;
            std::shared_ptr<Job> job = m_jobs.front();
            if (++job->helpers >= job->maxHelpers)
                m_jobs.pop_front();
            lock.unlock();
            const bool last = job->runBands(id % job->shares);
            lock.lock();
            // Every band is taken once a worker comes back, so the job needs no more helpers.
            dropJob(job.get());
            if (last)
                m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<std::shared_ptr<Job>> m_jobs;
    std::vector<std::thread> m_threads;
    std::atomic<uint64_t> m_posted{0}; // bumped whenever a job is queued, for spinning workers
    std::atomic<size_t> m_wanted{0};   // helpers the last job asked for
    size_t m_sleepers = 0;
    bool m_stop = false;
};

// Conversions still run while the process ends (a thread converting frames, an exit handler).
Pool& pool()
{
    static qelplatform::ProcessLifetime<Pool> p;
    return *p;
}

std::atomic<uint32_t> g_maxThreads{0};

} // namespace

uint32_t setMaxThreads(uint32_t threads)
{
    g_maxThreads.store(threads, std::memory_order_relaxed);
    return maxThreads();
}

uint32_t maxThreads()
{
    const uint32_t n = g_maxThreads.load(std::memory_order_relaxed);
    return n ? n : availableProcessors();
}

void runBands(size_t units, size_t bytesPerUnit, BandFn fn, void* ctx)
{
    if (units == 0)
        return;
    const size_t bytes = units * bytesPerUnit;
    const uint32_t threads = maxThreads();
    if (threads <= 1 || bytes < ParallelThresholdBytes) {
        fn(ctx, 0, units);
        return;
    }
    auto job = std::make_shared<Job>();
    job->fn = fn;
    job->ctx = ctx;
    job->units = units;
    job->bandUnits = std::max<size_t>(1, BandTargetBytes / std::max<size_t>(1, bytesPerUnit));
    job->bands = (units + job->bandUnits - 1) / job->bandUnits;
    if (job->bands < 2) {
        fn(ctx, 0, units);
        return;
    }
    job->maxHelpers = std::min<size_t>(threads - 1, job->bands - 1);
    job->init(std::min<size_t>(threads, job->bands));
    pool().run(job);
}

} // namespace qel::imgconv
