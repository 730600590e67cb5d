#pragma once

// VykGeniCam, the GenTL consumer: finds the GenTL producers (*.cti) beside this library, discovers cameras
// through them, and creates camera objects for the devices found.
//
// Init and UnInit are called once each, from one thread, while no other function runs. Lists and strings of the
// standard library cross this boundary by value, so callers are built with the same compiler and library.

#include <genicam/CameraInterfaces.h>

#include <qel/Export.h>

#include <cstdint>
#include <string>
#include <vector>

namespace VYKGENICAM {

// Creates the producer manager (reads DiscoveryCfg.ini beside this library); nothing when it exists.
QEL_EXPORT void Init();
// Closes every camera still held and detaches it and every camera information still held from its producer
// (later calls on them answer the not-open and no-producer codes; their Release still frees them), then unloads
// the producers. Nothing before Init.
QEL_EXPORT void UnInit();

// One discovery pass over the producer of that file name (null or empty: every configured producer). Each entry
// carries one reference for the caller. Empty before Init.
QEL_EXPORT std::vector<ICameraInfo*> Discovery(const char* producerName);
// One discovery pass over the producers whose TL type has a bit in the mask (0x1ff: every producer).
QEL_EXPORT std::vector<ICameraInfo*> DiscoveryByTLType(uint64_t tlMask);

// The camera of that device; the same object again (with one more reference) while a camera of the same device
// lives. Null before Init, for a null info or an info without producer.
QEL_EXPORT ICamera* CreateCamera(ICameraInfo* info);
// The camera of the device with that serial number, discovering once more when no producer lists it yet.
QEL_EXPORT ICamera* CreateCameraBySN(const char* serialNumber);
QEL_EXPORT ICamera* CreateCameraWithCLCamOnly();

// The Camera Link protocol drivers and serial ports known to the consumer.
QEL_EXPORT std::vector<std::string> GetCLProtocols();
QEL_EXPORT std::vector<std::string> GetCLSerials();

} // namespace VYKGENICAM
