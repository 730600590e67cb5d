/*
 * Turns camera information into camera objects and makes callers that ask for the same device
 * share one object. The list of live cameras and their reference counts change under one recursive
 * lock, so a lookup and a final release cannot cross. Two vendor modules, loaded with the
 * registry, report lost links through plain functions; these reach the registry through a global
 * pointer and mark the matching camera as offline. Cameras have to be detached before the registry
 * is destroyed, because its destructor only cuts the callbacks and unloads the modules.
 */
#include "internal/CameraRegistry.h"

#include "internal/CLCamera.h"
#include "internal/CameraInfo.h"
#include "internal/GevCamera.h"
#include "internal/ModuleFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace VYKGENICAM {

namespace {

// The registry the producers' status callbacks reach; cleared (waiting for a callback in progress) before the
// registry goes, since a producer cannot take its callback back.
std::mutex g_statusMutex;
CCameraRegistry* g_registry = nullptr;

void GigEStatusCallback(uint32_t address, int online)
{
    // Only the low byte decides: 0x01 means online and is ignored, while 0x100 has a zero low byte
    // and is handled as a lost link.
    if (online & 0xff)
        return;
    std::lock_guard<std::mutex> lock(g_statusMutex);
    if (g_registry)
        g_registry->OnGigEStatus(address, online);
}

void U3VStatusCallback(const char* serial, bool online)
{
    if (online || !serial)
        return;
    std::lock_guard<std::mutex> lock(g_statusMutex);
    if (g_registry)
        g_registry->OnU3VStatus(serial, online);
}

using SetU3VStatusCallbackFn = int32_t (*)(void (*)(const char*, bool));

} // namespace

bool ExtensionLibrary::Load(const std::string& path)
{
    // A second call is refused even for the same path, so the symbols already fetched stay tied to
    // the module they came from.
    if (m_module.isLoaded())
        return false;
    return m_module.load(path);
}

void ExtensionLibrary::Unload()
{
    m_module.unload();
}

CCameraRegistry::CCameraRegistry()
{
    {
        // The registry is published before the callbacks are installed, because a producer may
        // call from its own thread as soon as it has the pointer.
        std::lock_guard<std::mutex> lock(g_statusMutex);
        g_registry = this;
    }
    const std::string folder = ModuleFolder();
    if (m_gigeModule.Load(folder + "GEVTLVYK.cti")) {
        if (auto set = reinterpret_cast<GenTL::PSetGigECameraStatusCallback>(
                m_gigeModule.Symbol("SetGigECameraStatusCallback")))
            set(GigEStatusCallback);
        m_gige.frameRate =
            reinterpret_cast<GenTL::PSetGigECameraFrameRate>(m_gigeModule.Symbol("SetGigECameraFrameRate"));
        m_gige.scanType = reinterpret_cast<GenTL::PSetGigECameraScanType>(m_gigeModule.Symbol("SetGigECameraScanType"));
        m_gige.triggerSelector =
            reinterpret_cast<GenTL::PSetGigECameraTriggerSelector>(m_gigeModule.Symbol("SetGigECameraTriggerSelector"));
        m_gige.packetDelay = reinterpret_cast<GenTL::PSetGigECameraSCPD>(m_gigeModule.Symbol("SetGigECameraSCPD"));
        m_gige.exposureTime =
            reinterpret_cast<GenTL::PSetGigECameraExposureTime>(m_gigeModule.Symbol("SetGigECameraExposureTime"));
    }
    if (m_u3vModule.Load(folder + "U3VTLVYK.cti"))
        if (auto set = reinterpret_cast<SetU3VStatusCallbackFn>(m_u3vModule.Symbol("SetU3VCameraStatusCallback")))
            set(U3VStatusCallback);
}

CCameraRegistry::~CCameraRegistry()
{
    {
        std::lock_guard<std::mutex> lock(g_statusMutex);
        // If a newer registry has taken the global pointer, it stays; only this object's own entry
        // is removed.
        if (g_registry == this)
            g_registry = nullptr;
    }
    // These pointers lead into the GigE module, so they are cleared before its code is unloaded.
    m_gige = GigEExtensions{};
    m_u3vModule.Unload();
    m_gigeModule.Unload();
}

ICamera* CCameraRegistry::CreateCamera(CCameraInfo* info)
{
    if (!info)
        return nullptr;
    // Tested before the producer, since serial-only information has none and would otherwise be
    // turned away.
    if (info->m_tlType == TLType_CLCamOnly)
        return CreateSerialOnlyCamera();
    if (!info->Producer())
        return nullptr;
    // Held over both the search and the construction, so that two callers cannot each miss the
    // other's camera. The lock is recursive, which lets Add be entered on this thread while a
    // constructor runs.
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (CCamera* camera : m_cameras)
        if (camera->Info() && camera->Info()->IsSameCamera(info)) {
            camera->AddRef();
            return camera;
        }
    switch (info->m_tlType) {
    case TLType_GEV:
        return new CGevCamera(info, this);
    case TLType_U3V:
        return new CU3VCamera(info, this);
    case TLType_CL:
    case TLType_CLHS:
        return new CCLCamera(info, this);
    default:
        return new CCamera(info, this);
    }
}

ICamera* CCameraRegistry::CreateSerialOnlyCamera()
{
    // Serial-only cameras are never shared: IsSameCamera is false for this type, so each call
    // builds a new one.
    auto* info = new CCameraInfo(nullptr);
    info->m_tlType = TLType_CLCamOnly;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto* camera = new CCLCamera(info, this);
    info->Release();
    return camera;
}

void CCameraRegistry::Add(CCamera* camera)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_cameras.push_back(camera);
}

bool CCameraRegistry::Drop(CCamera* camera)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // The count falls and the entry leaves the list under one lock, so CreateCamera cannot pick a
    // camera that has just lost its last reference. True tells the caller that this was the last
    // one.
    if (!camera->DropRef())
        return false;
    m_cameras.erase(std::remove(m_cameras.begin(), m_cameras.end(), camera), m_cameras.end());
    return true;
}

void CCameraRegistry::DetachAll()
{
    std::vector<CCamera*> cameras;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        // The list is emptied first, so Detach runs without the registry lock and status callbacks
        // no longer find these cameras.
        cameras.swap(m_cameras);
    }
    for (CCamera* camera : cameras)
        camera->Detach();
}

void CCameraRegistry::OnGigEStatus(uint32_t address, int)
{
    const auto* b = reinterpret_cast<const uint8_t*>(&address);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (CCamera* camera : m_cameras) {
        CCameraInfo* info = camera->Info();
        const char* ip = info ? info->GetExtInfo(InfoKey_CameraIp) : nullptr;
        if (!info || info->m_tlType != TLType_GEV || !ip || std::strncmp(ip, text, 16) != 0)
            continue;
        auto* gev = dynamic_cast<CGevCamera*>(camera);
        // A matching camera that is not open does not end the search; the first open one does.
        if (gev && gev->IsOpen()) {
            gev->SetLinkStatus(0);
            return;
        }
    }
}

void CCameraRegistry::OnU3VStatus(const char* serial, bool)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (CCamera* camera : m_cameras) {
        CCameraInfo* info = camera->Info();
        // At most eight characters are compared, so longer serial numbers match by their first
        // eight. Unlike the GigE case, the first match ends the search whether the camera is open
        // or not.
        if (!info || info->m_tlType != TLType_U3V || std::strncmp(info->m_serialNumber.c_str(), serial, 8) != 0)
            continue;
        if (auto* u3v = dynamic_cast<CU3VCamera*>(camera))
            u3v->SetLinkStatus(0);
        return;
    }
}

} // namespace VYKGENICAM
