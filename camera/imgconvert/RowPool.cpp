#include "internal/RowPool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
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

struct Job {
    BandFn fn;
    void* ctx;
    size_t units;
    size_t bandUnits;
    size_t bands;
    size_t maxHelpers;
    std::atomic<size_t> next{0};
    size_t helpers = 0; // workers that joined, guarded by the pool mutex
    size_t inside = 0;  // workers still running bands, guarded by the pool mutex

    void runBands()
    {
        for (size_t b = next.fetch_add(1, std::memory_order_relaxed); b < bands;
             b = next.fetch_add(1, std::memory_order_relaxed)) {
            const size_t begin = b * bandUnits;
            fn(ctx, begin, std::min(units, begin + bandUnits));
        }
    }
};

class Pool {
public:
    ~Pool()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_work.notify_all();
        for (auto& t : m_threads)
            t.join();
    }

    void run(Job& job)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            startWorkers(job.maxHelpers);
            m_jobs.push_back(&job);
        }
        if (job.maxHelpers == 1)
            m_work.notify_one();
        else
            m_work.notify_all();
        job.runBands();
        std::unique_lock<std::mutex> lock(m_mutex);
        dropJob(&job);
        m_done.wait(lock, [&] { return job.inside == 0; });
    }

private:
    void startWorkers(size_t wanted)
    {
        const size_t limit = availableProcessors() > 1 ? availableProcessors() - 1 : 0;
        try {
            while (m_threads.size() < std::min(wanted, limit))
                m_threads.emplace_back([this] { workerLoop(); });
        } catch (const std::system_error&) {
            // Fewer workers only means fewer helpers; the caller still runs every band it finds untaken.
        }
    }

    void dropJob(Job* job)
    {
        auto it = std::find(m_jobs.begin(), m_jobs.end(), job);
        if (it != m_jobs.end())
            m_jobs.erase(it);
    }

    void workerLoop()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_work.wait(lock, [&] { return m_stop || !m_jobs.empty(); });
            if (m_stop)
                return;
            Job* job = m_jobs.front();
            ++job->helpers;
            ++job->inside;
            if (job->helpers >= job->maxHelpers)
                m_jobs.pop_front();
            lock.unlock();
            job->runBands();
            lock.lock();
            // Every band is taken once a worker comes back, so the job needs no more helpers.
            dropJob(job);
            if (--job->inside == 0)
                m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<Job*> m_jobs;
    std::vector<std::thread> m_threads;
    bool m_stop = false;
};

Pool& pool()
{
    static Pool p;
    return p;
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
    Job job;
    job.fn = fn;
    job.ctx = ctx;
    job.units = units;
    job.bandUnits = std::max<size_t>(1, BandTargetBytes / std::max<size_t>(1, bytesPerUnit));
    job.bands = (units + job.bandUnits - 1) / job.bandUnits;
    if (job.bands < 2) {
        fn(ctx, 0, units);
        return;
    }
    job.maxHelpers = std::min<size_t>(threads - 1, job.bands - 1);
    pool().run(job);
}

} // namespace qel::imgconv
