// CDevice: creation, opening, the Camera Link serial link, node maps and events.

#include "CallTrace.h"
#include "CallbackScope.h"
#include "Device.h"
#include "ErrorText.h"
#include "NameTables.h"
#include "PayloadRegistry.h"
#include "RecordText.h"
#include "SdkLog.h"

#include <genicam/VykGeniCam.h>

#include <chrono>
#include <cstring>

using namespace VYKGENICAM;

namespace qelsdk {

namespace {

uint64_t NowMicroseconds()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}

} // namespace

CameraFactory ConsumerCameraFactory()
{
    return [](const _QEL_DEVICE_INFO_& info, ICameraInfo* cameraInfo) -> ICamera* {
        if (info.tlType == QelCam_TLType_CL_CAM_ONLY)
            return CreateCameraWithCLCamOnly();
        if (cameraInfo)
            return CreateCamera(cameraInfo);
        std::string serial;
        if (info.tlType == QelCam_TLType_Gige)
            serial = FieldText(info.transport.gige.serialNumber, sizeof info.transport.gige.serialNumber);
        else if (info.tlType == QelCam_TLType_Usb3 || info.tlType == QelCam_TLType_CL)
            serial = FieldText(info.transport.usb3.serialNumber, sizeof info.transport.usb3.serialNumber);
        return CreateCameraBySN(serial.c_str());
    };
}

CDevice::CDevice(const _QEL_DEVICE_INFO_& info, ICameraInfo* cameraInfo, CameraFactory factory)
    : m_factory(std::move(factory)), m_info(info), m_cameraInfo(cameraInfo)
{
    TryCreateCamera();
}

CDevice::~CDevice()
{
    if (m_camera) {
        // The callback is cleared, and one running is waited for under the event mutex; the camera's sinks are
        // withdrawn outside it, as the camera waits there for a notification in flight, which itself waits for the
        // event mutex.
        std::atomic_store(&m_event, std::shared_ptr<const EventRegistration>());
        m_eventCallbackSet = false;
        {
            const std::lock_guard<std::recursive_mutex> running(m_eventMutex);
        }
        RegisterSinks(false);
        Close();
    }
    // A recording still open is finished, so its file is complete before the plug-in goes.
    if (m_recorder)
        StopRecord();
    ReapThreads();
    for (IImage* payload : PayloadRegistry::TakeAll(this))
        payload->Release();
    // The node maps belong to the camera: their callbacks are withdrawn before it goes.
    for (int32_t kind = QelCam_DeviceXml_Camera; kind <= QelCam_DeviceXml_DS; ++kind)
        DetachNodeMap(kind);
    if (m_camera) {
        m_camera->Release();
        m_camera = nullptr;
    }
}

std::string CDevice::LogSerial() const
{
    return RecordLogSerial(m_info);
}

std::string CDevice::LogPrefix() const
{
    return MakeLogPrefix(LogSerial().c_str());
}

int32_t CDevice::DefaultNodeMapKind() const
{
    // The kind that opening attaches: a CoaXPress device opens its camera's own map, so its plain node calls go
    // there too.
    return m_info.tlType == QelCam_TLType_CL ? QelCam_DeviceXml_Card : QelCam_DeviceXml_Camera;
}

int32_t CDevice::Refuse(const char* method, int32_t code, const std::string& message)
{
    CallTrace trace(TraceError, method, LogPrefix());
    trace.Log(message);
    trace.SetResult(code);
    return code;
}

void CDevice::TryCreateCamera()
{
    std::lock_guard<std::mutex> lock(m_createMutex);
    if (m_camera || !m_factory)
        return;
    m_camera = m_factory(m_info, m_cameraInfo);
    if (!m_camera)
        return;
    CallTrace trace(TraceNotice, "CDevice::TryCreateCamera", LogPrefix(), ShortDeviceTypeName(m_info.devType));
    trace.Log("Create camera success!");
}

bool CDevice::IsDeviceOpen()
{
    return m_info.tlType != QelCam_TLType_CL_CAM_ONLY && m_camera && m_camera->IsOpen() && m_camera->IsConnected();
}

void CDevice::RegisterSinks(bool on)
{
    std::lock_guard<std::recursive_mutex> lock(m_sinkMutex);
    if (!m_camera)
        return;
    m_camera->SetEventSink(on ? static_cast<IEvent*>(this) : nullptr);
    m_camera->RegisterEvent(EventModule_LocalDevice, 4, on ? static_cast<INotify*>(this) : nullptr);
    m_sinksRegistered = on;
}

int32_t CDevice::Open()
{
    // A callback of this device runs inside a call that an open waits for.
    if (InOwnCallback())
        return Refuse("CDevice::Open", IsDeviceOpen() ? QelCam_ErrAlreadyOpen : QelCam_ErrCallConflict);
    const std::lock_guard<std::mutex> life(m_lifeMutex);
    TryCreateCamera();
    if (!m_camera)
        return Refuse("CDevice::Open", QelCam_ErrCameraNotFound);
    if (m_camera->IsOpen() && m_camera->IsConnected())
        return Refuse("CDevice::Open", QelCam_ErrAlreadyOpen);
    if (m_camera->IsOpen()) {
        // A camera that lost its link is closed and opened again: the callback threads of its grab end first, as
        // for a close.
        const std::lock_guard<std::mutex> control(m_grabControl);
        if (IsGrabbing())
            HaltCamera();
        ReapThreads();
    }
    // The node calls in flight end before the camera's node maps are replaced; none starts until the open is done.
    const UseGate::Bar bar(m_nodeUse);
    if (m_camera->IsOpen()) {
        // Its node maps go with the close.
        DetachCameraNodeMaps();
        m_camera->Close();
    }
    const int32_t result = m_camera->Open(1);
    const int32_t code = MapResultCode(OpenResultMap, result, QelCam_ErrOpenCamera);
    if (code != 0)
        return Refuse("CDevice::Open", code, "Original error code: " + std::to_string(result));
    // A callback registered before the open stays in force.
    if (m_eventCallbackSet.load())
        RegisterSinks(true);
    AttachNodeMap(DefaultNodeMapKind());
    if (!Accessor(DefaultNodeMapKind())) {
        // Without its node map the device answers no node call and cannot grab: the open failed, and the camera
        // goes back.
        DetachCameraNodeMaps();
        m_camera->Close();
        return Refuse("CDevice::Open", QelCam_ErrOpenCamera, "Failed to access the node map");
    }
    return 0;
}

int32_t CDevice::Close()
{
    if (!m_camera)
        return Refuse("CDevice::Close", QelCam_ErrCameraNotFound);
    // Closing waits for the callbacks in flight, so one of them cannot close its own device.
    if (InOwnCallback())
        return Refuse("CDevice::Close", QelCam_ErrCallConflict);
    const std::lock_guard<std::mutex> life(m_lifeMutex);
    {
        // A stop under way ends first; a start after this one finds the device closing.
        const std::lock_guard<std::mutex> control(m_grabControl);
        if (StopGrabbingHeld() != 0)
            Refuse("CDevice::Close", 0);
        // A camera that lost its link refuses the stop; its callback threads still end before the camera and its
        // buffers go, so that no callback of the device runs once the close returned.
        if (IsGrabbing())
            HaltCamera();
        ReapThreads();
        m_grabClosing = true;
    }
    {
        // The camera frees its node maps: the node calls in flight end first, and none starts meanwhile.
        const UseGate::Bar bar(m_nodeUse);
        DetachCameraNodeMaps();
        m_camera->Close();
    }
    {
        // An event callback still running on another thread (a loss reported on the producer's thread) ends too.
        const std::lock_guard<std::recursive_mutex> running(m_eventMutex);
    }
    m_grabClosing = false;
    return 0;
}

void CDevice::DetachCameraNodeMaps()
{
    // The camera frees its node maps when it closes: no accessor may keep reaching into them. Only the camera's
    // own map of an open Camera Link serial link outlives the close.
    DetachNodeMap(DefaultNodeMapKind());
    if (!CL_IsCamOpen())
        DetachNodeMap(QelCam_DeviceXml_Camera);
}

int32_t CDevice::CL_OpenCam()
{
    const uint32_t tl = m_info.tlType;
    if (tl != QelCam_TLType_CL && tl != QelCam_TLType_CL_CAM_ONLY)
        return RefuseWith("CDevice::CL_OpenCam", QelCam_ErrNotSupported, "", static_cast<int32_t>(tl));
    const _QEL_CL_DEVICE_INFO_& cl = m_info.transport.cl;
    const std::string driver = FieldText(cl.clInfo28, sizeof cl.clInfo28);
    const std::string port = FieldText(cl.grabberSerialKey, sizeof cl.grabberSerialKey);
    if (cl.clSerialLink != 1)
        return RefuseWith("CDevice::CL_OpenCam", QelCam_ErrNotSupported, "", static_cast<uint32_t>(cl.clSerialLink),
                          driver, port);
    TryCreateCamera();
    if (!m_camera)
        return Refuse("CDevice::CL_OpenCam", QelCam_ErrCameraNotFound);
    const int32_t result = m_camera->CL_OpenCam(driver.c_str(), port.c_str());
    if (result != 0)
        return Refuse("CDevice::CL_OpenCam", QelCam_ErrOpenCamera, "Original error code: " + std::to_string(result));
    AttachNodeMap(QelCam_DeviceXml_Camera);
    return 0;
}

int32_t CDevice::CL_CloseCam()
{
    const uint32_t tl = m_info.tlType;
    if (tl != QelCam_TLType_CL && tl != QelCam_TLType_CL_CAM_ONLY)
        return RefuseWith("CDevice::CL_CloseCam", QelCam_ErrNotSupported, "", static_cast<int32_t>(tl));
    if (!m_camera)
        return Refuse("CDevice::CL_CloseCam", QelCam_ErrCameraNotFound);
    if (!m_camera->CL_IsCamOpen())
        return Refuse("CDevice::CL_CloseCam", QelCam_ErrNotOpen);
    DetachNodeMap(QelCam_DeviceXml_Camera);
    if (m_camera->CL_OpenCam(nullptr, nullptr) == -1)
        return Refuse("CDevice::CL_CloseCam", QelCam_ErrNotOpen);
    return 0;
}

bool CDevice::CL_IsCamOpen()
{
    const uint32_t tl = m_info.tlType;
    return (tl == QelCam_TLType_CL || tl == QelCam_TLType_CL_CAM_ONLY) && m_camera && m_camera->CL_IsCamOpen();
}

int32_t CDevice::RegisterEventCallback(QelCamEventCallback callback, void* user)
{
    std::atomic_store(&m_event, std::shared_ptr<const EventRegistration>(new EventRegistration{callback, user}));
    m_eventCallbackSet = callback != nullptr;
    // From outside the device's callbacks, an event callback running on another thread ends before this returns.
    // From inside one, or from the grab and notify threads, that wait could be for a thread that waits for this
    // one (an event callback that stops the grab joins the frame callback's thread), so there is none: the new
    // registration takes effect at the next event.
    const bool inside = InOwnCallback() || IsOnOwnThread();
    if (!inside) {
        const std::lock_guard<std::recursive_mutex> running(m_eventMutex);
    }
    // Only a change reaches the camera, so re-registering from inside a callback neither waits for that callback
    // nor takes the registration lock while the event mutex is held. From inside, the sinks stay: withdrawing them
    // waits for the camera's notifications in flight; they find no callback to call.
    const bool wanted = callback != nullptr;
    if (m_camera && m_sinksRegistered.load() != wanted && (wanted || !inside)) {
        std::lock_guard<std::recursive_mutex> lock(m_sinkMutex);
        if (m_sinksRegistered.load() != wanted)
            RegisterSinks(wanted);
    }
    return 0;
}

int32_t CDevice::RegisterNodesUpdateCallBack(QelCamNodesUpdateCallback callback, void* user)
{
    std::atomic_store(&m_nodesUpdate, std::shared_ptr<const NodesUpdate>(new NodesUpdate{callback, user}));
    return 0;
}

int32_t CDevice::RegisterPayloadCallBack(QelCamPayloadCallback callback, void* user, bool autoFree)
{
    if (m_camera && m_camera->IsGrabbing())
        return Refuse("CDevice::RegisterPayloadCallBack", QelCam_ErrGrabbing);
    m_payloadUser = user;
    m_autoFree = autoFree;
    m_payloadCallback = callback;
    return 0;
}

void CDevice::OnNodeChanged(const NodeChangedEventArgs& args)
{
    const auto update = std::atomic_load(&m_nodesUpdate);
    if (update && update->callback) {
        CallbackScope scope(this, CallbackKind::NodesUpdate);
        update->callback(args.name.c_str(), args.nodeMapKind, args.interfaceType, update->user);
    }
}

bool CDevice::InOwnCallback() const
{
    return CallbackScope::Inside(this);
}

void CDevice::AttachNodeMap(int32_t kind)
{
    if (!m_camera)
        return;
    {
        std::shared_lock<std::shared_mutex> lock(m_nodeMapLock);
        if (m_nodeMaps.count(kind)) {
            lock.unlock();
            DetachNodeMap(kind);
        }
    }
    try {
        IXml* xml = GetXML(kind);
        GenApi::INodeMap* map = xml ? xml->GetNodeMap() : nullptr;
        if (!map)
            return;
        auto accessor = NodeMapAccessor::Create();
        accessor->Bind({{kind, map}}, [this](const NodeChangedEventArgs& args) { OnNodeChanged(args); });
        std::shared_ptr<NodeMapAccessor> replaced;
        {
            std::unique_lock<std::shared_mutex> lock(m_nodeMapLock);
            replaced = std::exchange(m_nodeMaps[kind], accessor);
        }
        if (replaced)
            replaced->Unbind();
    } catch (...) {
        // The kind stays without accessor; node access on it reports the missing node map.
    }
}

void CDevice::DetachNodeMap(int32_t kind)
{
    std::shared_ptr<NodeMapAccessor> accessor;
    {
        std::unique_lock<std::shared_mutex> lock(m_nodeMapLock);
        auto it = m_nodeMaps.find(kind);
        if (it == m_nodeMaps.end())
            return;
        accessor = std::move(it->second);
        m_nodeMaps.erase(it);
    }
    // Unbinding waits for the node map's lock, which a notifying thread holds while the user's callback runs;
    // that callback may be using this device, so the device's own lock is released first. Operations in flight
    // keep the accessor alive.
    if (accessor)
        accessor->Unbind();
}

std::shared_ptr<NodeMapAccessor> CDevice::Accessor(int32_t kind)
{
    std::shared_lock<std::shared_mutex> lock(m_nodeMapLock);
    auto it = m_nodeMaps.find(kind);
    return it == m_nodeMaps.end() ? nullptr : it->second;
}

void CDevice::RaiseEvent(uint64_t id, uint64_t value1, uint64_t value2)
{
    const _QEL_EVENT_INFO_ event{id, NowMicroseconds(), value1, value2};
    std::unique_lock<std::recursive_mutex> lock(m_eventMutex, std::defer_lock);
    if (IsOnOwnThread()) {
        // An event callback running on another thread may be stopping the grab, which waits for this thread: once
        // the camera stops, this event is given up rather than waited for.
        while (!lock.try_lock()) {
            if (!IsGrabbing())
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    } else {
        lock.lock();
    }
    const auto registration = std::atomic_load(&m_event);
    if (registration && registration->callback) {
        CallbackScope scope(this, CallbackKind::Event);
        registration->callback(&event, registration->user);
    }
}

void CDevice::OnEvent(int32_t code, uint64_t arg1, uint64_t arg2)
{
    RaiseEvent(static_cast<uint64_t>(static_cast<uint32_t>(code)), arg1, arg2);
}

void CDevice::OnNotify(const void* record)
{
    if (!record)
        return;
    uint16_t id;
    std::memcpy(&id, record, sizeof id);
    RaiseEvent(id, 0, 0);
}

int32_t CDevice::GetPayloadMode()
{
    switch (m_info.devType) {
    case QelCam_DeviceType_3DLP:
        switch (m_lp3dGrabType.load()) {
        case QelCam_GrabMode_LP3D_Contour:
            return QelCam_PayloadMode_Contour;
        case QelCam_GrabMode_LP3D_BatchContour:
            return QelCam_PayloadMode_BatchContour;
        default:
            return QelCam_PayloadMode_Image;
        }
    case QelCam_DeviceType_3DFP:
        return QelCam_PayloadMode_FP3D;
    case QelCam_DeviceType_3DLS:
        return QelCam_PayloadMode_LS3D;
    default:
        return QelCam_PayloadMode_2D;
    }
}

int32_t CDevice::GetNetTransInfo(_QEL_NET_TRANS_INFO_* info)
{
    if (!info)
        return Refuse("CDevice::GetNetTransInfo", QelCam_ErrParameter);
    if (!m_camera)
        return Refuse("CDevice::GetNetTransInfo", QelCam_ErrNotOpen);
    const NetTransInfo stats = m_camera->GetNetTransInfo();
    info->nTotalBytes = stats.bytesDelivered;
    info->nIncompleteFrames = stats.incompleteFrames + m_unfitFrames.load();
    info->nCompleteFrames = stats.completeFrames;
    info->nMissingPackets = stats.missingPackets;
    info->nResendRequests = stats.resendRequests;
    info->nResentPackets = stats.resentPackets;
    return 0;
}

int32_t CDevice::GetGrabBufferCount(int* count)
{
    if (!count)
        return Refuse("CDevice::GetGrabBufferCount", QelCam_ErrParameter);
    if (!m_camera)
        return Refuse("CDevice::GetGrabBufferCount", QelCam_ErrNotOpen);
    *count = static_cast<int>(m_camera->GetBufferCount());
    return 0;
}

int32_t CDevice::GetGrabStrategy(int* strategy)
{
    if (!strategy)
        return Refuse("CDevice::GetGrabStrategy", QelCam_ErrParameter);
    *strategy = static_cast<int>(m_grabStrategy.load());
    return 0;
}

int32_t CDevice::GetGrabTimeout(int* milliseconds)
{
    if (!milliseconds)
        return Refuse("CDevice::GetGrabTimeout", QelCam_ErrParameter);
    *milliseconds = static_cast<int>(m_grabTimeout.load());
    return 0;
}

std::vector<std::string> CDevice::EnabledChunkNames() const
{
    std::lock_guard<std::mutex> lock(m_chunksMutex);
    std::vector<std::string> names;
    for (const auto& [enabled, name] : m_enabledChunks)
        if (enabled)
            names.push_back(name);
    return names;
}

} // namespace qelsdk
