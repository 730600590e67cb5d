#include "GevEngineLink.h"

#include "gev/device_func.h"
#include "gev/general_func.h"

#include <atomic>

namespace GenTL {

namespace {

std::atomic<IGevEngine*> g_installed{nullptr};

class DirectEngine : public IGevEngine {
public:
    GEV_STATUS GEVDiscovery(GEVDiscoveryList* list, uint32_t reserved, uint32_t timeout, uint32_t ignoreSubnet,
                            uint16_t checkPort) override
    {
        return ::GEVDiscovery(list, reserved, timeout, ignoreSubnet, checkPort);
    }
    GEV_STATUS GEVInit(uint8_t camera, const GEVConnectParam* param, GEVTextCallback textCallback, uint8_t reserved,
                       uint8_t openMode) override
    {
        return ::GEVInit(camera, param, textCallback, reserved, openMode);
    }
    GEV_STATUS GEVClose(uint8_t camera) override { return ::GEVClose(camera); }
    GEV_STATUS GEVReadRegister(uint8_t camera, uint32_t address, uint32_t count, uint32_t* values) override
    {
        return ::GEVReadRegister(camera, address, count, values);
    }
    GEV_STATUS GEVInitWinsock(uint32_t ip, uint32_t mask, uint32_t gateway, const uint8_t* mac,
                              uint32_t adapterIp) override
    {
        return ::GEVInitWinsock(ip, mask, gateway, mac, adapterIp);
    }
};

} // namespace

IGevEngine& GevEngine()
{
    if (IGevEngine* engine = g_installed.load())
        return *engine;
    static DirectEngine direct;
    return direct;
}

void SetGevEngine(IGevEngine* engine)
{
    g_installed = engine;
}

} // namespace GenTL
