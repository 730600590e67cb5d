/*
 * Runs one thread that pulls images from the owning camera and passes them to the registered
 * handler. Start picks the loop for that handler, and the loop repeats grab, failure check and
 * callback until m_running is cleared. Grabs wait in short slices, so Stop can join soon after the
 * current handler returns.
 */
#include "HandlerDispatcher.h"

#include "HandleBinding.h"
#include "LogicCamera.h"

#include <QelCamDefines.h>

#include <algorithm>

namespace qelsdk {

HandlerDispatcher::HandlerDispatcher(LogicCamera* owner, bool threeD) : m_owner(owner)
{
    // Only the handle of the camera's own kind is bound; the 3D loop passes m_handle3D, the other
    // two m_handle2D.
    if (threeD)
        HandleBinding::Bind(m_handle3D, owner);
    else
        HandleBinding::Bind(m_handle2D, owner);
}

HandlerDispatcher::~HandlerDispatcher()
{
    // Destroying a std::thread that is still joinable would terminate the process.
    Stop();
}

void HandlerDispatcher::Register(QELSDK::IImageHandler* image, QELSDK::IRawImageHandler* raw,
                                 QELSDK::I3DRawImageHandler* raw3D)
{
    Stop();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_image = image;
    m_raw = raw;
    m_raw3D = raw3D;
}

void HandlerDispatcher::Start()
{
    // A start from inside a handler finds its own thread running.
    if (OnHandlerThread())
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_thread.joinable())
        return;
    void (HandlerDispatcher::*loop)() = m_image   ? &HandlerDispatcher::ImageLoop
                                        : m_raw   ? &HandlerDispatcher::RawLoop
                                        : m_raw3D ? &HandlerDispatcher::Raw3DLoop
                                                  : nullptr;
    if (!loop)
        return;
    // Set before the thread exists, or its loop could read false and end at once.
    m_running = true;
    m_thread = std::thread([this, loop] {
        // Stored by the thread itself, so OnHandlerThread is right before the first callback.
        m_threadId = std::this_thread::get_id();
        (this->*loop)();
    });
}

void HandlerDispatcher::Stop()
{
    if (OnHandlerThread()) {
        // The thread cannot join itself: it ends after the running handler returns and is joined later.
        m_running = false;
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_thread.joinable())
        return;
    {
        // Clearing the flag under m_restMutex keeps the notification from falling between
        // AfterFailure's check and its wait.
        std::lock_guard<std::mutex> rest(m_restMutex);
        m_running = false;
        m_restCond.notify_all();
    }
    m_thread.join();
    // The system may reuse a thread id, and a later thread must not be taken for the handler
    // thread.
    m_threadId = std::thread::id();
}

int32_t HandlerDispatcher::WaitSlice() const
{
    // A grab timeout of 5000 ms gives slices of 100, one of 30 stays 30.
    return std::min<int32_t>(m_owner->GrabTimeout(), static_cast<int32_t>(kWaitSlice.count()));
}

void HandlerDispatcher::AfterFailure(int32_t code)
{
    if (code == QelCam_ErrGrabTimeout)
        return;
    std::unique_lock<std::mutex> lock(m_restMutex);
    m_restCond.wait_for(lock, std::chrono::milliseconds(10), [this] { return !m_running.load(); });
}

void HandlerDispatcher::ImageLoop()
{
    QELSDK::QelImage image;
    QELSDK::QelChunkData chunk;
    while (m_running) {
        const int32_t code = m_owner->GrabImageWithin(&image, &chunk, WaitSlice());
        if (code != 0) {
            AfterFailure(code);
            continue;
        }
        try {
            m_image->OnImage(m_handle2D, image, chunk);
        } catch (...) {
            // The application's exception stays in its handler; the next image follows.
        }
    }
}

void HandlerDispatcher::RawLoop()
{
    while (m_running) {
        void* record = nullptr;
        const int32_t code = m_owner->GetRawImageWithin(&record, false, WaitSlice());
        if (code != 0) {
            AfterFailure(code);
            continue;
        }
        // An exception leaving the thread function would terminate the process.
        try {
            m_raw->OnRawImage(m_handle2D, record);
        } catch (...) {
        }
    }
}

void HandlerDispatcher::Raw3DLoop()
{
    while (m_running) {
        void* record = nullptr;
        const int32_t code = m_owner->GetRawImageWithin(&record, true, WaitSlice());
        if (code != 0) {
            AfterFailure(code);
            continue;
        }
        try {
            m_raw3D->OnRawImage(m_handle3D, record);
        } catch (...) {
        }
    }
}

} // namespace qelsdk
