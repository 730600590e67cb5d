#pragma once

#include <QelCamDefines.h>

#include <cstddef>
#include <cstdint>

namespace LxViewer {

// The camera API functions the core binds, and the clock its statistics run on. The core calls the camera only
// through this table, so that tests can put a scripted camera in its place.
struct CameraApi {
    int (*discoveryDevices)(_QEL_DEVICE_INFO_LIST_* list, unsigned int tlMask);
    int (*createDevice)(void** handle, const _QEL_DEVICE_INFO_* info);
    int (*deleteDevice)(void* handle);
    int (*modifyCamIpEx)(const char* serial, const char* ip, const char* mask, const char* gateway);
    int (*openDevice)(void* handle);
    int (*closeDevice)(void* handle);
    bool (*isDeviceOpen)(void* handle);
    int (*clOpenCam)(void* handle);
    int (*clCloseCam)(void* handle);
    bool (*clIsCamOpen)(void* handle);
    int (*setGrabStrategy)(void* handle, QelCamGrabStrategy strategy);
    int (*startGrabbing)(void* handle);
    int (*stopGrabbing)(void* handle);
    int (*grab)(void* handle, void** payload);
    int (*freePayload)(void* handle, void* payload);
    int (*payloadGetAttribute)(void* payload, _QEL_PAYLOAD_ATTRIBUTE_* attribute);
    int (*payloadGetImage)(void* payload, unsigned char** pixels);
    // The bytes from the first pixel on that the frame actually brought.
    int (*payloadGetImageSize)(void* payload, uint64_t* size);
    int (*payloadGetChunkList)(void* payload, _QEL_CHUNK_LIST_* list);
    int (*payloadConvertImage)(const void* imageInfo, const void* src, unsigned int dstPixelFormat, void* dst,
                               size_t* dstSize, uint8_t flag);
    int (*getNodes)(void* handle, _QEL_NODE_INFO_* nodes, unsigned int* count);
    int (*getNodeType)(void* handle, const char* name, int* type);
    int (*getNodeAccessModeEx)(void* handle, QelXmlSource kind, const char* name, int* accessMode);
    int (*getBoolValueEx)(void* handle, QelXmlSource kind, const char* name, bool* value);
    int (*setBoolValueEx)(void* handle, QelXmlSource kind, const char* name, bool value);
    int (*getIntValueEx)(void* handle, QelXmlSource kind, const char* name, _QEL_INT_VALUE_* value);
    int (*setIntValueEx)(void* handle, QelXmlSource kind, const char* name, int64_t value);
    int (*getFloatValueEx)(void* handle, QelXmlSource kind, const char* name, _QEL_FLOAT_VALUE_* value);
    int (*setFloatValueEx)(void* handle, QelXmlSource kind, const char* name, double value);
    int (*getEnumValueEx)(void* handle, QelXmlSource kind, const char* name, _QEL_ENUM_VALUE_* value);
    int (*setEnumValueEx)(void* handle, QelXmlSource kind, const char* name, int64_t value);
    int (*getStringValueEx)(void* handle, QelXmlSource kind, const char* name, char* value);
    int (*setStringValueEx)(void* handle, QelXmlSource kind, const char* name, const char* value);
    int (*setCommandValueEx)(void* handle, QelXmlSource kind, const char* name);

    // A monotonic clock in nanoseconds, for the acquisition statistics.
    int64_t (*nowNs)();
    // How often an open Device asks whether its reader is still there.
    int lostCheckIntervalMs;
};

// The table in use: the camera API library's functions, unless a test has put its own in place.
const CameraApi& cameraApi();
// Puts `api` in place (null: back to the camera API library). Only while no Device exists.
void setCameraApi(const CameraApi* api);

} // namespace LxViewer
