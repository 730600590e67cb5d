#pragma once

#include "gev/cancam_param.h"
#include "gev/gev_records.h"
#include "gev/gev_status.h"

#include <cstdint>
#include <mutex>

// The packet filter driver path of a camera: switching it on and off, and the driver-side halves of the stream
// operations. On this platform the driver is absent (see filter_driver.h) unless a test installed a backend.

// Opens the driver for the camera and binds its adapter. 0 (also when already enabled), GEV_STATUS_CAMERA_NOT_INIT,
// GEV_STATUS_NOT_SUPPORTED (the driver path offers no user ring buffer) or GEV_STATUS_DRIVER_OPEN_ERROR (no
// usable driver; the camera keeps streaming through the engine's socket).
GEV_STATUS GEVInitFilterDriver(uint8_t camera);
GEV_STATUS GEVCloseFilterDriver(uint8_t camera);
// The driver's own version (two bytes), both 0 unless the call succeeds.
GEV_STATUS GEVGetFilterDriverVersion(uint8_t camera, uint8_t* major, uint8_t* minor);
// The four parts of a file's version: 0, or -1 (no version information or no file), -2, -3, -4.
int GetFileVersionNumbers(const char* path, uint16_t* major, uint16_t* minor, uint16_t* build, uint16_t* revision);

// True while the camera's stream goes through the driver.
bool GEVFilterPathActive(const cancam_param& cam);
// One request on the camera's driver handle; false when it failed (`error` gets the system error code).
bool GEVDriverRequest(const cancam_param& cam, uint32_t code, const void* in, uint32_t inLength, void* out,
                      uint32_t outLength, uint32_t* returned = nullptr, uint32_t* error = nullptr);

// Driver-side halves of acquisition start and stop; the caller holds the acquisition lock.
GEV_STATUS GEVDriverStartGrab(uint8_t camera, cancam_param& cam, grab_parameter& grab, uint32_t width, uint32_t height,
                              uint32_t pixelFormat);
GEV_STATUS GEVDriverStopGrab(uint8_t camera, cancam_param& cam, grab_parameter& grab);
// Driver-side frame pulls and header; the caller holds the acquisition lock (the pulls let it go while the driver
// waits for a frame). A failed pull is reported as GEV_STATUS_TIMEOUT (no frame in time) or
// GEV_STATUS_DRIVER_READ_ERROR, never handed out as a frame.
GEV_STATUS GEVDriverGetImageRing(uint8_t camera, cancam_param& cam, grab_parameter& grab, image_info* info,
                                 uint16_t* slot, std::unique_lock<std::mutex>& acquisition);
GEV_STATUS GEVDriverGetImageCopy(uint8_t camera, cancam_param& cam, grab_parameter& grab, image_info* info,
                                 uint8_t* buffer, uint32_t* size, std::unique_lock<std::mutex>& acquisition);
GEV_STATUS GEVDriverImageHeader(uint8_t camera, cancam_param& cam, grab_parameter& grab, image_info* info,
                                bool* incomplete = nullptr);

// The heartbeat's refresh of the driver's log level (and capture-data setting) while the driver path is open.
void GEVDriverHeartbeatRefresh(cancam_param& cam);

// The driver check thread of an acquisition on the driver path.
void ThreadCheckDataFunc(cancam_param* cam);
