#include <genicam/VykGeniCam.h>

#include "internal/CameraInfo.h"
#include "internal/CtiManager.h"
#include "internal/SerialProbe.h"

#include <cstdio>

namespace VYKGENICAM {

namespace {

// Made by Init, destroyed by UnInit only: nothing of the consumer runs at process exit, so no producer thread
// is joined and no producer unloaded from a static destructor.
std::atomic<CCtiManager*> g_manager{nullptr};

} // namespace

void Init()
{
    if (!g_manager.load())
        g_manager = new CCtiManager;
}

void UnInit()
{
    delete g_manager.exchange(nullptr);
}

std::vector<ICameraInfo*> Discovery(const char* producerName)
{
    CCtiManager* manager = g_manager.load();
    return manager ? manager->Discovery(producerName) : std::vector<ICameraInfo*>{};
}

std::vector<ICameraInfo*> DiscoveryByTLType(uint64_t tlMask)
{
    CCtiManager* manager = g_manager.load();
    return manager ? manager->DiscoveryByTLType(tlMask) : std::vector<ICameraInfo*>{};
}

ICamera* CreateCamera(ICameraInfo* info)
{
    CCtiManager* manager = g_manager.load();
    return manager && info ? manager->Registry().CreateCamera(static_cast<CCameraInfo*>(info)) : nullptr;
}

ICamera* CreateCameraBySN(const char* serialNumber)
{
    CCtiManager* manager = g_manager.load();
    return manager ? manager->CreateCameraBySN(serialNumber) : nullptr;
}

ICamera* CreateCameraWithCLCamOnly()
{
    std::printf("ICamera* CreateCameraWithCLCamOnly()\n");
    CCtiManager* manager = g_manager.load();
    return manager ? manager->Registry().CreateSerialOnlyCamera() : nullptr;
}

std::vector<std::string> GetCLProtocols()
{
    return CachedCLProtocols();
}

std::vector<std::string> GetCLSerials()
{
    return CachedCLSerials();
}

} // namespace VYKGENICAM
