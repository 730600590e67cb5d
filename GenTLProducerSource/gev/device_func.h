#pragma once

#include "gev/gev_records.h"
#include "gev/gev_status.h"

#include <cstdint>

// Entry points that work by camera address: discovery with each camera's status, the one-shot status check,
// FORCEIP, and the per-camera values the stream side uses.

// Discovers, sorts by address and checks each camera's status; 0, or GEV_STATUS_ERROR for a null list.
GEV_STATUS GEVDiscovery(GEVDiscoveryList* list, uint32_t unused1, uint32_t unused2, uint32_t unused3,
                        uint16_t checkPort);
// Always 0; `status` gets 0 free, 1 exclusive or denied, 2 other subnet, 3 control held, 4 check failed.
GEV_STATUS GEVCheckDeviceStatus(uint32_t adapterIp, uint32_t adapterMask, uint32_t deviceIp, uint8_t* status,
                                uint32_t timeoutMs, uint16_t localPort);
// One CCP read from a temporary socket, three tries with doubling waits.
GEV_STATUS check_device(uint32_t adapterIp, uint32_t deviceIp, uint16_t localPort, uint32_t* ccpValue,
                        uint32_t timeoutMs);

// FORCEIP through a broadcast socket on the adapter. `mac` holds six bytes in transmission order.
GEV_STATUS GEVInitWinsock(uint32_t ip, uint32_t mask, uint32_t gateway, const uint8_t* mac, uint32_t adapterIp);
GEV_STATUS GEVForceIP(int socket, uint32_t ip, uint32_t mask, uint32_t gateway, const uint8_t* mac);

void SetCameraExposureTime(uint32_t cameraIp, float time);
void SetCameraFrameRate(uint32_t cameraIp, float rate);
void SetCameraSCPD(uint32_t cameraIp, uint32_t delay);
void SetCameraScanType(uint32_t cameraIp, uint32_t type);
void SetCameraTriggerSelector(uint32_t cameraIp, uint32_t selector);
void SetCameraStatusCallback(GEVCameraStatusCallback callback);
