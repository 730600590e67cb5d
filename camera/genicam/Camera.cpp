#include "internal/Camera.h"

#include "internal/CameraRegistry.h"
#include "internal/Cti.h"
#include "internal/EventWorker.h"
#include "internal/Grab.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace VYKGENICAM {

using namespace GenTL;

namespace {

constexpr size_t kStreamIdBuffer = 256;

// The longest a whole open may take, the description's transfer included. A real reader hands over its few
// hundred KB in a few seconds even on a busy link; a device that takes longer answers slowly or keeps its
// commands pending, and without a bound it holds the open, and all that waits for it, for minutes or hours.
constexpr uint32_t kOpenDeadlineMs = 15000;

// The bound in force: the environment's VYK_OPEN_DEADLINE_MS when it gives a number of milliseconds (a site on
// a very slow link may raise it; tests shorten it), else the default.
uint32_t openDeadlineMs()
{
    if (const char* text = std::getenv("VYK_OPEN_DEADLINE_MS")) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(text, &end, 10);
        if (end != text && *end == '\0' && value > 0 && value <= 3600000)
            return static_cast<uint32_t>(value);
    }
    return kOpenDeadlineMs;
}

// How far the producer's clock may run ahead of ours when it ends a call at the deadline.
constexpr int64_t kDeadlineSlackMs = 100;

// The longest the close of what a refused open had opened may take. It runs inside the open's own bound: the
// open's calls end that much before the deadline (a tenth of the bound at most, so that an open refused for its
// deadline still ends past nine tenths of it), and the whole open, its undo included, ends by the deadline.
constexpr uint32_t kCloseAfterRefusalMs = 2000;

uint32_t closeReserveMs(uint32_t bound)
{
    return std::min(kCloseAfterRefusalMs, bound / 10);
}

// Bounds the producer calls of this thread for its lifetime, and lifts the bound however the scope ends.
class CallDeadline {
public:
    CallDeadline(CCti* producer, uint32_t milliseconds)
        : m_producer(producer), m_bounded(producer && producer->SetCallDeadline(milliseconds))
    {
    }
    ~CallDeadline()
    {
        if (m_bounded)
            m_producer->SetCallDeadline(0);
    }
    CallDeadline(const CallDeadline&) = delete;
    CallDeadline& operator=(const CallDeadline&) = delete;
    // A new bound from now on.
    void Renew(uint32_t milliseconds)
    {
        if (m_bounded)
            m_producer->SetCallDeadline(milliseconds);
    }

private:
    CCti* m_producer;
    bool m_bounded;
};

int64_t steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The camera whose status sink this thread is calling, so that a sink replacing itself from inside its own
// notification does not wait for itself.
thread_local const CCamera* t_notifying = nullptr;

uint64_t eventKey(uint32_t module, uint32_t eventType)
{
    return static_cast<uint64_t>(module) << 32 | eventType;
}

} // namespace

CCamera::CCamera(CCameraInfo* info, CCameraRegistry* registry) : m_info(info), m_registry(registry)
{
    if (m_info)
        m_info->AddRef();
    if (registry)
        registry->Add(this);
    SetOnline(false);
}

CCamera::~CCamera()
{
    Close();
    DestroyWorkers(std::move(m_retiredWorkers));
    if (m_info)
        m_info->Release();
}

void CCamera::Release()
{
    CCameraRegistry* registry = m_registry.load();
    // The last reference leaves the registry under its lock before anything is destroyed, so that neither the
    // factory nor a status callback can reach the camera afterwards.
    const bool last = registry ? registry->Drop(this) : DropRef();
    if (last)
        delete this;
}

void CCamera::Detach()
{
    Close();
    m_registry = nullptr;
}

int32_t CCamera::Open(int32_t accessMode)
{
    if (IsOpen())
        Close();
    int32_t result = 0;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const uint32_t bound = openDeadlineMs();
        const uint32_t callsBound = bound - closeReserveMs(bound);
        const int64_t start = steadyMs();
        const int64_t deadline = start + bound;
        const int64_t callsEnd = start + callsBound;
        CallDeadline calls(m_info ? m_info->Producer() : nullptr, callsBound);
        result = OpenAction(accessMode);
        if (result == 0)
            result = CheckRemoteDescription();
        // Past the end of its calls every call into the producer fails, so whatever the open reached by then is
        // unsound. The producer keeps time by a clock of its own, which may be a tick or two ahead of this one.
        if (steadyMs() + kDeadlineSlackMs >= callsEnd) {
            std::fprintf(stderr, "VykGeniCam: the open of %s was refused: it took longer than %u ms\n",
                         m_info ? m_info->m_deviceId.c_str() : "a camera", bound);
            result = kOpenDeadlinePassed;
        }
        // What was opened is closed under a bound of its own, up to the deadline: its commands still go out after
        // the open's calls ran out of time, but a device that stalls them cannot hold the refusal past the deadline.
        if (result != 0) {
            const int64_t left = std::max<int64_t>(1, deadline - steadyMs());
            calls.Renew(static_cast<uint32_t>(std::min<int64_t>(left, kCloseAfterRefusalMs)));
            CloseAction();
        }
        m_opened = result == 0 && m_cardPort != nullptr;
    }
    SetOnline(result == 0);
    return result;
}

int32_t CCamera::CheckRemoteDescription()
{
    if (!m_cameraPort)
        return 0;
    const std::string failure = m_cameraPort->LoadFailure();
    if (failure.empty())
        return 0;
    std::fprintf(stderr, "VykGeniCam: the open of %s was refused: %s\n",
                 m_info ? m_info->m_deviceId.c_str() : "a camera", failure.c_str());
    return kOpenDescriptionRefused;
}

int32_t CCamera::Close()
{
    StopGrab();
    std::vector<std::unique_ptr<CEventWorker>> workers;
    {
        std::lock_guard<std::mutex> lock(m_eventsLock);
        workers = TakeEventWorkers();
    }
    // Joined outside the camera lock: a sink still inside its notification may call into the camera.
    DestroyWorkers(std::move(workers));
    {
        std::lock_guard<std::mutex> lock(m_lock);
        CloseAction();
    }
    SetOnline(false);
    return 0;
}

bool CCamera::IsOpen()
{
    // Not under the camera lock, which an open holds for as long as its device takes.
    return m_opened.load();
}

bool CCamera::IsConnected()
{
    return CheckConnected(nullptr);
}

int32_t CCamera::OpenAction(int32_t accessMode)
{
    CCti* producer = m_info ? m_info->Producer() : nullptr;
    if (!producer)
        return -1;
    if (m_cardPort)
        CloseAction();
    const int32_t flags = DeviceAccessFlags(accessMode);
    CCtiPort* iface = m_info->InterfacePort();
    if (!iface)
        return -2;
    void* device = nullptr;
    if (producer->IFOpenDevice(iface->Handle(), m_info->m_deviceId.c_str(), flags, &device) != GC_ERR_SUCCESS)
        return -2;
    ReplacePort(m_cardPort, std::make_unique<CCtiPort>(producer, device));
    void* remote = nullptr;
    if (producer->DevGetPort(device, &remote) != GC_ERR_SUCCESS)
        return -3;
    ReplacePort(m_cameraPort, std::make_unique<CCtiPort>(producer, remote));
    if (const int32_t result = OpenFirstStream(producer, device); result != 0)
        return result;
    SetOnline(true);
    return 0;
}

int32_t CCamera::DeviceAccessFlags(int32_t accessMode)
{
    return accessMode == 0   ? DEVICE_ACCESS_CONTROL
           : accessMode == 1 ? DEVICE_ACCESS_EXCLUSIVE
           : accessMode == 2 ? DEVICE_ACCESS_READONLY
                             : DEVICE_ACCESS_EXCLUSIVE;
}

int32_t CCamera::OpenFirstStream(CCti* producer, void* device)
{
    uint32_t streams = 0;
    if (producer->DevGetNumDataStreams(device, &streams) != GC_ERR_SUCCESS)
        return -4;
    if (streams == 0)
        return -5;
    char id[kStreamIdBuffer] = {};
    size_t size = sizeof id;
    if (producer->DevGetDataStreamID(device, 0, id, &size) != GC_ERR_SUCCESS)
        return -6;
    id[sizeof id - 1] = '\0';
    void* stream = nullptr;
    if (producer->DevOpenDataStream(device, id, &stream) != GC_ERR_SUCCESS)
        return -7;
    ReplacePort(m_streamPort, std::make_unique<CCtiPort>(producer, stream));
    return 0;
}

void CCamera::CloseAction()
{
    m_opened = false;
    CCti* producer = m_info ? m_info->Producer() : nullptr;
    // Event workers are gone by now (taken out and joined by Close, or never made by a failed open).
    if (m_streamPort) {
        if (producer)
            producer->DSClose(m_streamPort->Handle());
        ReplacePort(m_streamPort, nullptr);
    }
    ReplacePort(m_cameraPort, nullptr);
    if (m_cardPort) {
        if (producer)
            producer->DevClose(m_cardPort->Handle());
        ReplacePort(m_cardPort, nullptr);
    }
    SetOnline(false);
}

IXml* CCamera::GetTLXml()
{
    CCti* producer = m_info ? m_info->Producer() : nullptr;
    return producer ? producer->SystemPort() : nullptr;
}

IXml* CCamera::GetIFXml()
{
    return m_info ? m_info->InterfacePort() : nullptr;
}

IXml* CCamera::GetCardXml()
{
    std::shared_lock<std::shared_mutex> ports(m_portLock);
    return m_cardPort.get();
}

IXml* CCamera::GetCameraXml()
{
    std::shared_lock<std::shared_mutex> ports(m_portLock);
    return m_cameraPort.get();
}

IXml* CCamera::GetDSXml()
{
    std::shared_lock<std::shared_mutex> ports(m_portLock);
    return m_streamPort.get();
}

GenApi::INodeMap* CCamera::RemoteNodeMap()
{
    std::shared_lock<std::shared_mutex> ports(m_portLock);
    return m_cameraPort ? m_cameraPort->GetNodeMap() : nullptr;
}

GenApi::INodeMap* CCamera::StreamNodeMap()
{
    std::shared_lock<std::shared_mutex> ports(m_portLock);
    return m_streamPort ? m_streamPort->GetNodeMap() : nullptr;
}

void CCamera::ReplacePort(std::unique_ptr<CCtiPort>& slot, std::unique_ptr<CCtiPort> port)
{
    std::unique_lock<std::shared_mutex> ports(m_portLock);
    slot.swap(port);
}

// ---- status notifications ----------------------------------------------------------------------------------------

void CCamera::SetEventSink(IEvent* sink)
{
    std::unique_lock<std::mutex> lock(m_sinkLock);
    m_sink = sink;
    const int own = t_notifying == this ? 1 : 0;
    m_sinkIdle.wait(lock, [&] { return m_sinkCalls <= own; });
}

void CCamera::Notify(int32_t code, uint64_t arg1, uint64_t arg2)
{
    IEvent* sink = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_sinkLock);
        sink = m_sink;
        if (!sink)
            return;
        ++m_sinkCalls;
    }
    const CCamera* outer = t_notifying;
    t_notifying = this;
    sink->OnEvent(code, arg1, arg2);
    t_notifying = outer;
    {
        std::lock_guard<std::mutex> lock(m_sinkLock);
        --m_sinkCalls;
    }
    m_sinkIdle.notify_all();
}

// ---- connection check --------------------------------------------------------------------------------------------

int64_t CCamera::NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void CCamera::SetOnline(bool online)
{
    std::lock_guard<std::mutex> lock(m_checkLock);
    m_online = online;
    m_failedChecks = 0;
    m_lastCheck = NowMs();
}

bool CCamera::CheckConnected(GenApi::IPort* port)
{
    if (!m_online)
        return false;
    const int32_t tlType = m_info ? m_info->m_tlType : 0;
    if (tlType != TLType_CL) {
        const bool online = IsOnline(port);
        if (!online)
            m_online = false;
        return m_online;
    }
    std::unique_lock<std::mutex> lock(m_checkLock);
    const int64_t now = NowMs();
    const int64_t since = now - m_lastCheck;
    if (since < 3000)
        return m_online;
    lock.unlock();
    bool online = IsOnline(port);
    lock.lock();
    if (online) {
        m_failedChecks = 0;
    } else {
        ++m_failedChecks;
        if (since >= 10000) {
            while (m_failedChecks < 4) {
                lock.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                online = IsOnline(port);
                lock.lock();
                if (online) {
                    m_failedChecks = 0;
                    break;
                }
                ++m_failedChecks;
            }
        }
        if (m_failedChecks >= 3)
            m_online = false;
    }
    m_lastCheck = NowMs();
    return m_online;
}

bool CCamera::IsOnline(GenApi::IPort* port)
{
    // Not under the camera lock, which the start and stop hold while the node callbacks of their writes run.
    std::shared_lock<std::shared_mutex> ports(m_portLock);
    if (!port)
        port = m_cameraPort.get();
    if (!port)
        return false;
    uint32_t value = 0;
    try {
        port->Read(&value, static_cast<int64_t>(GetProbeAddress()), sizeof value);
    } catch (...) {
        std::printf("IsOnline(): GetValue Exception\n");
        return false;
    }
    std::lock_guard<std::mutex> check(m_checkLock);
    if (!m_referenceTaken) {
        m_referenceTaken = true;
        m_referenceValue = value;
    }
    return value == m_referenceValue;
}

// ---- device events -----------------------------------------------------------------------------------------------

int32_t CCamera::RegisterEvent(uint32_t module, uint32_t eventType, INotify* sink)
{
    if (module == EventModule_DataStream && eventType == EVENT_NEW_BUFFER)
        return -10;
    std::unique_ptr<CEventWorker> removed;
    std::vector<std::unique_ptr<CEventWorker>> retired;
    int32_t result = -1;
    {
        std::lock_guard<std::mutex> lock(m_eventsLock);
        // Workers retired on their own thread earlier are joined now, from this one.
        for (auto it = m_retiredWorkers.begin(); it != m_retiredWorkers.end();) {
            if (!(*it)->OnOwnThread()) {
                retired.push_back(std::move(*it));
                it = m_retiredWorkers.erase(it);
            } else {
                ++it;
            }
        }
        const uint64_t key = eventKey(module, eventType);
        auto it = m_eventWorkers.find(key);
        if (it == m_eventWorkers.end() && sink) {
            CEventWorker* worker = nullptr;
            result = CreateEventWorker(module, eventType, sink, &worker);
            if (result == 0)
                m_eventWorkers[key].reset(worker);
        } else if (it != m_eventWorkers.end() && !sink) {
            removed = std::move(it->second);
            m_eventWorkers.erase(it);
        }
    }
    if (removed)
        DestroyEventWorker(module, eventType, removed.release());
    DestroyWorkers(std::move(retired));
    return result;
}

int32_t CCamera::CreateEventWorker(uint32_t module, uint32_t eventType, INotify* sink, CEventWorker** worker)
{
    if (!sink)
        return -1;
    std::shared_lock<std::shared_mutex> ports(m_portLock);
    CCtiPort* port = module == EventModule_LocalDevice    ? m_cardPort.get()
                     : module == EventModule_RemoteDevice ? m_cameraPort.get()
                     : module == EventModule_DataStream   ? m_streamPort.get()
                                                          : nullptr;
    if (module < EventModule_LocalDevice || module > EventModule_DataStream)
        return -1;
    if (!port)
        return -2;
    uint8_t version = kNotGigEVision;
    if (m_info && m_info->m_tlType == TLType_GEV && m_cameraPort) {
        uint8_t bytes[4] = {};
        try {
            m_cameraPort->Read(bytes, 0, sizeof bytes);
        } catch (...) {
            std::memset(bytes, 0, sizeof bytes);
        }
        // The version register is big-endian; the major version is its upper half.
        version = static_cast<uint8_t>((static_cast<uint32_t>(bytes[0]) << 8 | bytes[1]) & 0xff);
    }
    auto made = std::make_unique<CEventWorker>(port->Producer(), port->Handle(), static_cast<int32_t>(eventType), sink,
                                               version);
    const int32_t result = made->Start();
    if (result == 0)
        *worker = made.release();
    return result;
}

void CCamera::DestroyEventWorker(uint32_t, uint32_t, CEventWorker* worker)
{
    std::unique_ptr<CEventWorker> owned(worker);
    owned->Stop();
    if (owned->OnOwnThread()) {
        // Asked from the worker's own notification: its thread ends after the sink returns and is joined later.
        std::lock_guard<std::mutex> lock(m_eventsLock);
        m_retiredWorkers.push_back(std::move(owned));
    }
}

std::vector<std::unique_ptr<CEventWorker>> CCamera::TakeEventWorkers()
{
    std::vector<std::unique_ptr<CEventWorker>> workers;
    for (auto& [key, worker] : m_eventWorkers)
        workers.push_back(std::move(worker));
    m_eventWorkers.clear();
    for (auto it = m_retiredWorkers.begin(); it != m_retiredWorkers.end();) {
        if (!(*it)->OnOwnThread()) {
            workers.push_back(std::move(*it));
            it = m_retiredWorkers.erase(it);
        } else {
            ++it;
        }
    }
    return workers;
}

void CCamera::DestroyWorkers(std::vector<std::unique_ptr<CEventWorker>> workers)
{
    for (auto& worker : workers) {
        worker->Stop();
        if (worker->OnOwnThread()) {
            std::lock_guard<std::mutex> lock(m_eventsLock);
            m_retiredWorkers.push_back(std::move(worker));
        }
    }
}

} // namespace VYKGENICAM
