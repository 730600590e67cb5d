/*
 * Hands out camera images by strategy. One-by-one requests go straight to the camera, while for
 * the latest and upcoming strategies a worker thread keeps fetching and holds only the newest good
 * image. The kept image is passed under a lock with a condition variable, and whoever takes it
 * from there must release it.
 */
#include "internal/Grab.h"

#include "internal/Camera.h"

#include <chrono>

namespace VYKGENICAM {

namespace {
constexpr uint64_t kWorkerWaitMs = 100;
}

CGrab::CGrab(CCamera* camera, int32_t strategy) : m_camera(camera), m_strategy(strategy)
{
    if (m_strategy == GrabStrategy_Latest || m_strategy == GrabStrategy_Upcoming)
        m_worker = std::thread(&CGrab::Run, this);
}

CGrab::~CGrab()
{
    Stop();
}

void CGrab::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = true;
    }
    m_keptChanged.notify_all();
    if (m_worker.joinable()) {
        // m_stop is set before this wake-up, so the worker leaves its loop instead of starting
        // another wait.
        m_camera->WakeWaiters();
        m_worker.join();
    }
    ReplaceKept(nullptr);
}

void CGrab::ReplaceKept(IImage* image)
{
    IImage* old = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        old = m_kept;
        m_kept = image;
    }
    if (image)
        m_keptChanged.notify_all();
    // Given back outside the lock: its release takes the acquisition's lock and calls the producer.
    if (old)
        old->Release();
}

void CGrab::Run()
{
    while (!m_stop) {
        IImage* image = nullptr;
        const int32_t result = m_camera->OneByOneWait(&image, kWorkerWaitMs);
        if (!image)
            continue;
        // An image that comes with an error is still owned here and must be released; it never
        // replaces a good kept one.
        if (result != 0) {
            image->Release();
            continue;
        }
        ReplaceKept(image);
    }
}

int32_t CGrab::GetImage(IImage** image, uint64_t timeoutMs)
{
    if (!image)
        return -1;
    if (m_strategy == GrabStrategy_Upcoming) {
        // Drops what was kept before the call, so the caller gets an image that the worker stores
        // afterwards.
        ReplaceKept(nullptr);
        return LatestWait(image, timeoutMs);
    }
    if (m_strategy == GrabStrategy_Latest)
        return LatestWait(image, timeoutMs);
    return m_camera->OneByOneWait(image, timeoutMs);
}

int32_t CGrab::LatestWait(IImage** image, uint64_t timeoutMs)
{
    *image = nullptr;
    std::unique_lock<std::mutex> lock(m_lock);
    // A time-out beyond any reasonable wait is taken as no limit, which keeps the deadline arithmetic in range.
    const bool forever = timeoutMs > uint64_t(1) << 40;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
    for (;;) {
        if (m_stop)
            return -12;
        if (m_kept) {
            *image = m_kept;
            m_kept = nullptr;
            return 0;
        }
        // After a time-out the state is checked once more, so an image stored at the last moment
        // is returned and not reported as -11.
        if (forever)
            m_keptChanged.wait(lock);
        else if (m_keptChanged.wait_until(lock, deadline) == std::cv_status::timeout && !m_kept && !m_stop)
            return -11;
    }
}

} // namespace VYKGENICAM
