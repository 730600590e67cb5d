#pragma once

// The handler thread of one logic camera: while grabbing with a registered handler it grabs image after image and
// calls the user's handler with a handle of the camera. At most one of the three handler kinds is set.

#include <QelSDK.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace qelsdk {

class LogicCamera;

class HandlerDispatcher {
public:
    HandlerDispatcher(LogicCamera* owner, bool threeD);
    ~HandlerDispatcher();
    HandlerDispatcher(const HandlerDispatcher&) = delete;
    HandlerDispatcher& operator=(const HandlerDispatcher&) = delete;

    // The one handler (the other kinds cleared); the running thread is stopped and joined first.
    void Register(QELSDK::IImageHandler* image, QELSDK::IRawImageHandler* raw, QELSDK::I3DRawImageHandler* raw3D);
    // After a successful start of grabbing: the thread of the registered handler, unless one runs or none is set.
    void Start();
    // Clears the running flag and joins the thread.
    void Stop();
    // True on the handler thread itself, which must not join itself.
    bool OnHandlerThread() const { return std::this_thread::get_id() == m_threadId.load(); }

    // The longest single wait of the loops, so that a stop does not wait out a long grab timeout.
    static constexpr std::chrono::milliseconds kWaitSlice{100};

private:
    void ImageLoop();
    void RawLoop();
    void Raw3DLoop();
    // The loops go on at once after a time-out; after any other failure they rest briefly, so that a camera that
    // answers at once (not grabbing, closed) does not keep a core busy.
    void AfterFailure(int32_t code);
    int32_t WaitSlice() const;

    LogicCamera* m_owner;
    QELSDK::QelCamera m_handle2D;
    QELSDK::Qel3DCamera m_handle3D;
    QELSDK::IImageHandler* m_image = nullptr;
    QELSDK::IRawImageHandler* m_raw = nullptr;
    QELSDK::I3DRawImageHandler* m_raw3D = nullptr;
    std::atomic<bool> m_running{false};
    std::thread m_thread;
    std::atomic<std::thread::id> m_threadId{};
    std::mutex m_mutex; // registration, start and stop
    std::mutex m_restMutex;
    std::condition_variable m_restCond;
};

} // namespace qelsdk
