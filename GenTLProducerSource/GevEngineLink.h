#pragma once

// The module objects reach the GigE Vision protocol engine (gev/) only through this seam: by default it calls the
// engine's functions, and a test may install an engine of its own (a fake with scripted cameras) in their place.

#include "gev/gev_records.h"
#include "gev/gev_status.h"

#include <cstdint>

namespace GenTL {

class IGevEngine {
public:
    virtual ~IGevEngine() = default;

    virtual GEV_STATUS GEVDiscovery(GEVDiscoveryList* list, uint32_t reserved, uint32_t timeout, uint32_t ignoreSubnet,
                                    uint16_t checkPort) = 0;
    virtual GEV_STATUS GEVInit(uint8_t camera, const GEVConnectParam* param, GEVTextCallback textCallback,
                               uint8_t reserved, uint8_t openMode) = 0;
    virtual GEV_STATUS GEVClose(uint8_t camera) = 0;
    virtual GEV_STATUS GEVReadRegister(uint8_t camera, uint32_t address, uint32_t count, uint32_t* values) = 0;
    // FORCEIP through the adapter with that address; all addresses in network byte order.
    virtual GEV_STATUS GEVInitWinsock(uint32_t ip, uint32_t mask, uint32_t gateway, const uint8_t* mac,
                                      uint32_t adapterIp) = 0;
};

// The engine the modules use: the installed one, else the real engine.
IGevEngine& GevEngine();
// Installs an engine in place of the real one (null returns to the real one). For tests.
void SetGevEngine(IGevEngine* engine);

} // namespace GenTL
