// CDevice: acquisition settings, start and stop, the hand-out of payloads (pulled, or pushed from the grab and
// notify threads) and their release.

#include "CallTrace.h"
#include "CallbackScope.h"
#include "Device.h"
#include "ErrorText.h"
#include "ImageExtent.h"
#include "NameTables.h"
#include "PayloadRegistry.h"
#include "SdkLog.h"

#include <chrono>

using namespace VYKGENICAM;

namespace qelsdk {

namespace {

// How long the notify thread waits for a payload before it looks at the grab state again.
constexpr auto kNotifyPoll = std::chrono::milliseconds(100);

// The device whose grab or notify thread runs here. Kept by the thread itself from its start to its end, so that an
// ended thread whose id the system gives to a new one does not make that one count as the device's own.
thread_local const CDevice* t_grabbingFor = nullptr;

struct OwnThread {
    explicit OwnThread(const CDevice* device) { t_grabbingFor = device; }
    ~OwnThread() { t_grabbingFor = nullptr; }
    OwnThread(const OwnThread&) = delete;
    OwnThread& operator=(const OwnThread&) = delete;
};

} // namespace

bool CDevice::IsOnOwnThread() const
{
    return t_grabbingFor == this;
}

int32_t CDevice::SetGrabBufferCount(uint32_t count)
{
    if (!m_camera)
        return Refuse("CDevice::SetGrabBufferCount", QelCam_ErrNotOpen);
    if (count < 2)
        return Refuse("CDevice::SetGrabBufferCount", QelCam_ErrParameter);
    m_camera->SetBufferCount(count);
    return 0;
}

int32_t CDevice::SetGrabStrategy(uint32_t strategy)
{
    if (strategy > QelCam_GrabStrategy_Upcoming)
        return Refuse("CDevice::SetGrabStrategy", QelCam_ErrParameter);
    if (!IsDeviceOpen())
        return Refuse("CDevice::SetGrabStrategy", QelCam_ErrNotOpen);
    if (IsGrabbing())
        return Refuse("CDevice::SetGrabStrategy", QelCam_ErrGrabbing);
    m_grabStrategy = strategy;
    return 0;
}

int32_t CDevice::SetGrabTimeout(uint32_t milliseconds)
{
    if (milliseconds < 10 || milliseconds > 600000)
        return Refuse("CDevice::SetGrabTimeout", QelCam_ErrParameter);
    if (!IsDeviceOpen())
        return Refuse("CDevice::SetGrabTimeout", QelCam_ErrNotOpen);
    if (IsGrabbing())
        return Refuse("CDevice::SetGrabTimeout", QelCam_ErrGrabbing);
    m_grabTimeout = milliseconds;
    return 0;
}

int32_t CDevice::LP3D_SetGrabType(int32_t mode)
{
    if (m_info.devType != QelCam_DeviceType_3DLP)
        return RefuseWith("CDevice::LP3D_SetGrabType", QelCam_ErrNotSupported, "", m_info.devType);
    if (!IsDeviceOpen())
        return RefuseWith("CDevice::LP3D_SetGrabType", QelCam_ErrNotOpen, "", m_info.devType);
    if (IsGrabbing())
        return Refuse("CDevice::LP3D_SetGrabType", QelCam_ErrGrabbing);
    if (mode < QelCam_GrabMode_LP3D_Image || mode > QelCam_GrabMode_LP3D_BatchContour)
        return RefuseWith("CDevice::LP3D_SetGrabType", QelCam_ErrParameter, "", mode);
    m_lp3dGrabType = mode;
    const bool image = mode == QelCam_GrabMode_LP3D_Image;
    SetBoolValue(QelCam_DeviceXml_Camera, "EnableExtraction", true);
    SetBoolValue(QelCam_DeviceXml_Camera, "EnableImage", image);
    SetBoolValue(QelCam_DeviceXml_Camera, "EnableCalibration", !image);
    SetBoolValue(QelCam_DeviceXml_Camera, "BatchEnable", mode == QelCam_GrabMode_LP3D_BatchContour);
    return 0;
}

bool CDevice::IsGrabbing()
{
    return m_camera && m_camera->IsGrabbing();
}

void CDevice::WaitRunningStatus(int64_t wanted)
{
    // The structured-light cameras report their pattern engine's state a moment after the start or stop.
    for (int i = 0; i < 100; ++i) {
        _QEL_INT_VALUE_ status{};
        if (GetIntValue(QelCam_DeviceXml_Camera, "RunningStatus", &status) == 0 && status.nCurValue == wanted)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool CDevice::CollectEnabledChunks()
{
    bool modeActive = false;
    GetBoolValue(QelCam_DeviceXml_Camera, "ChunkModeActive", &modeActive);
    auto value = std::make_unique<_QEL_ENUM_VALUE_>();
    if (GetEnumValue(QelCam_DeviceXml_Camera, "ChunkSelector", value.get()) != 0)
        return false;
    std::vector<std::pair<bool, std::string>> chunks;
    for (uint32_t i = 0; i < value->nSupportedNum; ++i)
        chunks.emplace_back(false, value->stSupportValue[i].strSymbolic);
    for (auto& [enabled, name] : chunks) {
        if (SetEnumValueByString(QelCam_DeviceXml_Camera, "ChunkSelector", name.c_str()) != 0)
            continue;
        bool on = false;
        if (GetBoolValue(QelCam_DeviceXml_Camera, "ChunkEnable", &on) == 0)
            enabled = on;
    }
    SetEnumValue(QelCam_DeviceXml_Camera, "ChunkSelector", value->nCurValue);
    std::vector<std::pair<bool, std::string>> kept;
    for (auto& chunk : chunks)
        if (chunk.first)
            kept.push_back(std::move(chunk));
    std::lock_guard<std::mutex> lock(m_chunksMutex);
    m_enabledChunks = std::move(kept);
    return !m_enabledChunks.empty();
}

void CDevice::HaltCamera()
{
    {
        std::unique_lock<std::shared_mutex> lock(m_grabLock);
        m_camera->StopGrab();
    }
    std::lock_guard<std::mutex> lock(m_mailboxMutex);
    m_mailboxCond.notify_all();
}

void CDevice::ReapThreads()
{
    if (m_grabThread.joinable())
        m_grabThread.join();
    if (m_notifyThread.joinable())
        m_notifyThread.join();
    IImage* waiting;
    {
        std::lock_guard<std::mutex> lock(m_mailboxMutex);
        waiting = std::exchange(m_mailbox, nullptr);
    }
    if (waiting)
        ReleasePayload(waiting);
}

int32_t CDevice::RefuseStartOrStop(const char* method, bool start)
{
    if (!IsDeviceOpen() || (start && m_grabClosing.load()))
        return Refuse(method, QelCam_ErrNotOpen);
    if (start && IsGrabbing())
        return Refuse(method, QelCam_ErrGrabbing);
    if (!start && !IsGrabbing())
        return Refuse(method, QelCam_ErrNotGrabbing);
    return Refuse(method, QelCam_ErrCallConflict);
}

bool CDevice::StartOrStopRefusedHere() const
{
    // The callback threads: a stop joins them, and a start from one would join itself among the threads of the grab
    // that ended. A node-change callback: its thread holds the node map's lock, which a start or stop takes while
    // it holds the grab control and the camera's own locks (its thread may be the one holding them, inside that
    // start or stop), and which the frame callback of the grab being stopped may be waiting for.
    return IsOnOwnThread() || CallbackScope::Inside(this, CallbackKind::NodesUpdate);
}

int32_t CDevice::StartGrabbing()
{
    if (StartOrStopRefusedHere())
        return RefuseStartOrStop("CDevice::StartGrabbing", true);
    const std::lock_guard<std::mutex> control(m_grabControl);
    if (!IsDeviceOpen() || m_grabClosing.load())
        return Refuse("CDevice::StartGrabbing", QelCam_ErrNotOpen);
    if (IsGrabbing())
        return Refuse("CDevice::StartGrabbing", QelCam_ErrGrabbing);
    if (m_info.devType == QelCam_DeviceType_3DLP) {
        _QEL_INT_VALUE_ scaler{};
        if (GetIntValue(QelCam_DeviceXml_Camera, "Scaler", &scaler) == 0)
            m_scaler = scaler.nCurValue;
        auto depth = std::make_unique<_QEL_ENUM_VALUE_>();
        if (GetEnumValue(QelCam_DeviceXml_Camera, "DepthDataType", depth.get()) == 0) {
            for (uint32_t i = 0; i < depth->nSupportedNum; ++i) {
                const _QEL_ENUM_ENTRY_& entry = depth->stSupportValue[i];
                if (entry.nValue != depth->nCurValue)
                    continue;
                if (std::string(entry.strSymbolic) == "Uint16_t")
                    m_depthDataType = 1;
                else if (std::string(entry.strSymbolic) == "Uint32_t")
                    m_depthDataType = 2;
            }
        }
    }
    m_chunkActive = CollectEnabledChunks();
    m_unfitFrames = 0;
    // Threads of an earlier grab that ended by itself (a lost camera) finish before the camera grabs again, so
    // they cannot take up the new acquisition.
    ++m_grabSession;
    ReapThreads();
    // Read once: a node callback of this start's own writes may set another strategy for the next start.
    const uint32_t strategy = m_grabStrategy.load();
    const int32_t result = m_camera->StartGrab(static_cast<int32_t>(strategy), ~uint64_t(0));
    if (result == 0 && (m_info.devType == QelCam_DeviceType_3DFP || m_info.devType == QelCam_DeviceType_3DLS))
        WaitRunningStatus(1);
    const int32_t code = MapResultCode(StartGrabResultMap, result, QelCam_ErrStartGrab);
    if (code != 0)
        return Refuse("CDevice::StartGrabbing", code, "Original error code: " + std::to_string(result));
    if (!m_payloadCallback.load())
        return 0;
    m_mailboxMode = strategy != QelCam_GrabStrategy_OneByOne;
    const uint64_t session = m_grabSession.load();
    m_grabThread = std::thread([this, session] { GrabbingThread(session); });
    if (m_mailboxMode)
        m_notifyThread = std::thread([this, session] { GrabbingNotifyThread(session); });
    return 0;
}

int32_t CDevice::StopGrabbing()
{
    if (StartOrStopRefusedHere())
        return RefuseStartOrStop("CDevice::StopGrabbing", false);
    const std::lock_guard<std::mutex> control(m_grabControl);
    return StopGrabbingHeld();
}

int32_t CDevice::StopGrabbingHeld()
{
    if (!IsDeviceOpen())
        return Refuse("CDevice::StopGrabbing", QelCam_ErrNotOpen);
    if (!IsGrabbing())
        return Refuse("CDevice::StopGrabbing", QelCam_ErrNotGrabbing);
    HaltCamera();
    ReapThreads();
    if (m_info.devType == QelCam_DeviceType_3DFP || m_info.devType == QelCam_DeviceType_3DLS)
        WaitRunningStatus(0);
    return 0;
}

int32_t CDevice::Grab(void** payload)
{
    if (!payload)
        return Refuse("CDevice::Grab", QelCam_ErrParameter);
    if (!IsDeviceOpen())
        return Refuse("CDevice::Grab", QelCam_ErrNotOpen);
    if (!IsGrabbing())
        return Refuse("CDevice::Grab", QelCam_ErrNotGrabbing);
    if (m_payloadCallback.load())
        return Refuse("CDevice::Grab", QelCam_ErrGrabFailed, "Already register call back function");
    return GrabAction(payload);
}

int32_t CDevice::GrabAction(void** payload)
{
    if (!payload)
        return QelCam_ErrParameter;
    *payload = nullptr;
    IImage* image = nullptr;
    int32_t result = m_camera->GetImage(&image, m_grabTimeout.load());
    if (image && !ImageFitsFilled(*image)) {
        // Never handed out: nobody could read its pixels without reading past the bytes received.
        image->Release();
        image = nullptr;
        ++m_unfitFrames;
        result = -26;
    }
    if (image) {
        std::unique_lock<std::shared_mutex> lock(m_grabLock);
        image->SetUserData(this);
        PayloadRegistry::Add(image, this);
        *payload = image;
        if (image->IsComplete()) {
            // The frame line is built only when the debug priority reaches the log.
            if (LogEnabled(LevelPriority(TraceDebug))) {
                CallTrace trace(TraceDebug, "CDevice::GrabAction", LogPrefix());
                trace.Log("FrameID:" + std::to_string(image->GetFrameId()) +
                          " PixelFormat:" + PixelFormatName(static_cast<uint32_t>(image->GetPixelFormat())) +
                          " Wdith: " + std::to_string(image->GetWidth()) +
                          " Height: " + std::to_string(image->GetHeight()));
            }
        } else {
            CallTrace trace(TraceError, "CDevice::GrabAction", LogPrefix(), image->GetFrameId());
            trace.Log("Incomplete");
            trace.SetResult(QelCam_ErrImageIncomplete);
        }
    }
    const int32_t code = MapResultCode(GrabResultMap, result, QelCam_ErrGrabFailed);
    if (code != 0)
        Refuse("CDevice::GrabAction", code, "Original error code: " + std::to_string(result));
    return code;
}

int32_t CDevice::FreePayload(void* payload)
{
    if (!payload)
        return Refuse("CDevice::FreePayload", QelCam_ErrParameter);
    if (m_payloadCallback.load() && m_autoFree.load())
        return Refuse("CDevice::FreePayload", QelCam_ErrCallConflict);
    // Only a payload this device handed out and nobody gave back yet is touched; it may be given back also after
    // grabbing stopped, as its buffer stays valid until then.
    auto* image = static_cast<IImage*>(payload);
    if (!PayloadRegistry::Remove(image, this))
        return Refuse("CDevice::FreePayload", QelCam_ErrParameter);
    image->Release();
    return 0;
}

void CDevice::ReleasePayload(IImage* image)
{
    if (image && PayloadRegistry::Remove(image, this))
        image->Release();
}

int32_t CDevice::ClearPayloadBuffer()
{
    if (!IsDeviceOpen())
        return Refuse("CDevice::ClearPayloadBuffer", QelCam_ErrNotOpen);
    if (!IsGrabbing())
        return Refuse("CDevice::ClearPayloadBuffer", QelCam_ErrNotGrabbing);
    m_camera->ClearBuffers();
    return 0;
}

bool CDevice::KeepDelivering(uint64_t session)
{
    return session == m_grabSession.load() && IsDeviceOpen() && IsGrabbing() && m_payloadCallback.load();
}

void CDevice::Deliver(IImage* image)
{
    bool called = false;
    const QelCamPayloadCallback callback = m_payloadCallback.load();
    if (IsGrabbing() && callback) {
        CallbackScope scope(this, CallbackKind::Payload);
        callback(image, m_payloadUser.load());
        called = true;
    }
    if (m_autoFree.load() || !called)
        ReleasePayload(image);
}

void CDevice::GrabbingThread(uint64_t session)
{
    const OwnThread own(this);
    {
        CallTrace trace(TraceNotice, "CDevice::GrabbingThread", LogPrefix());
        trace.Log("Grab thread start.");
    }
    while (KeepDelivering(session)) {
        void* payload = nullptr;
        GrabAction(&payload);
        // A failed wait brings nothing; an incomplete frame comes with a code and is handed over like any other.
        if (!payload)
            continue;
        auto* image = static_cast<IImage*>(payload);
        if (!m_mailboxMode) {
            Deliver(image);
            continue;
        }
        IImage* dropped;
        {
            std::lock_guard<std::mutex> lock(m_mailboxMutex);
            dropped = std::exchange(m_mailbox, image);
        }
        m_mailboxCond.notify_all();
        if (dropped) {
            const uint64_t droppedId = dropped->GetFrameId();
            ReleasePayload(dropped);
            {
                CallTrace trace(TraceError, "CDevice::PushPayload", LogPrefix(), droppedId);
                trace.Log("Skipped");
            }
            RaiseEvent(QEL_CAM_EVENT_PAYLOAD_DROPPED, 0, droppedId);
        }
    }
    m_mailboxCond.notify_all();
    CallTrace trace(TraceNotice, "CDevice::GrabbingThread", LogPrefix());
    trace.Log("Grab thread finish.");
}

void CDevice::GrabbingNotifyThread(uint64_t session)
{
    const OwnThread own(this);
    {
        CallTrace trace(TraceNotice, "CDevice::GrabbingNotifyThread", LogPrefix());
        trace.Log("Notify thread start.");
    }
    while (KeepDelivering(session)) {
        IImage* image;
        {
            std::unique_lock<std::mutex> lock(m_mailboxMutex);
            m_mailboxCond.wait_for(lock, kNotifyPoll, [this] { return m_mailbox != nullptr; });
            image = std::exchange(m_mailbox, nullptr);
        }
        if (image)
            Deliver(image);
    }
    CallTrace trace(TraceNotice, "CDevice::GrabbingNotifyThread", LogPrefix());
    trace.Log("Notify thread finish.");
}

} // namespace qelsdk
