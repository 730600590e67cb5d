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

    // What the device, its remote port and its data stream use. An engine that does not offer one of them (a
    // fake written for the system and interface modules) answers GEV_STATUS_NOT_SUPPORTED.

    // Control channel.
    virtual GEV_STATUS GEVWriteRegister(uint8_t camera, uint32_t address, uint32_t count, const uint32_t* values);
    virtual GEV_STATUS GEVReadMemory(uint8_t camera, uint32_t address, uint32_t length, void* buffer);
    virtual GEV_STATUS GEVWriteMemory(uint8_t camera, uint32_t address, uint32_t length, const void* data);
    virtual GEV_STATUS GEVGetChannelParameter(uint8_t camera, GEVChannelParameter* params);
    virtual GEV_STATUS GEVSetChannelParameter(uint8_t camera, const GEVChannelParameter* params);
    virtual GEV_STATUS GEVGetHeartbeatRate(uint8_t camera, uint32_t* timeout);
    virtual GEV_STATUS GEVSetHeartbeatRate(uint8_t camera, uint32_t timeout);
    virtual GEV_STATUS GEVGetConnectStatus(uint8_t camera, uint8_t* connectStatus, uint8_t* streamState);
    virtual GEV_STATUS GEVSetMessageCallback(uint8_t camera, GEVMessageCallback callback);

    // Stream channel and acquisition.
    virtual GEV_STATUS GEVOpenStreamChannel(uint8_t camera, uint32_t hostIp, uint16_t port, uint32_t destination);
    virtual GEV_STATUS GEVCloseStreamChannel(uint8_t camera);
    virtual GEV_STATUS AcquisitionStart(uint8_t camera, uint32_t frames, int32_t payloadSize, uint32_t width,
                                        uint32_t height, uint32_t pixelFormat);
    virtual GEV_STATUS GEVAcquisitionStop(uint8_t camera);
    virtual GEV_STATUS GEVSetPacketResend(uint8_t camera, uint8_t enable);
    virtual GEV_STATUS GEVTestFindMaxPacketSize(uint8_t camera, uint16_t* packetSize, uint16_t minimum,
                                                uint16_t maximum, uint16_t increment);

    // Image ring.
    virtual GEV_STATUS GEVSetBufferCount(uint8_t camera, uint16_t count);
    virtual GEV_STATUS GEVGetBufferCount(uint8_t camera, uint16_t* count);
    virtual GEV_STATUS GEVSetRingBuffer(uint8_t camera, uint16_t index, uint64_t address);
    virtual GEV_STATUS GEVReleaseRingBuffer(uint8_t camera);
    virtual GEV_STATUS GEVQueueRingBuffer(uint8_t camera, uint16_t slot);
    virtual GEV_STATUS GEVGetImageRingBuffer(uint8_t camera, image_info* info, uint16_t* slot);
    virtual GEV_STATUS GEVGetImageBuffer(uint8_t camera, image_info* info, void* buffer);

    // Packet filter driver.
    virtual GEV_STATUS GEVInitFilterDriver(uint8_t camera);
    virtual GEV_STATUS GEVCloseFilterDriver(uint8_t camera);
    virtual GEV_STATUS GEVGetFilterDriverVersion(uint8_t camera, uint8_t* major, uint8_t* minor);
};

// The engine the modules use: the installed one, else the real engine.
IGevEngine& GevEngine();
// Installs an engine in place of the real one (null returns to the real one). For tests.
void SetGevEngine(IGevEngine* engine);

} // namespace GenTL
