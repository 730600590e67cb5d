// The producer's GigE extension: per-camera values for the engine's stream set-up, and the camera status
// callback. Plain forwarders to the engine: no library state, no handle, no last error.
#include "TLIClient.h"

#include "ProducerDebug.h"

#include "gev/device_func.h"

namespace GenTL {

int32_t SetGigECameraStatusCallback(CameraStatusCallBack callback)
{
    tli::NoteCallingThread();
    if (!callback)
        return GC_ERR_NOT_IMPLEMENTED;
    SetCameraStatusCallback(callback);
    return GC_ERR_SUCCESS;
}

void SetGigECameraFrameRate(uint32_t cameraIp, float rate)
{
    TLI_EXPORT;
    tli::NoteCallingThread();
    DebugOutput("Enter SetGigECameraFrameRate");
    TLI_LOG(0, "IP_CANCam:0x%x,rate:%f", cameraIp, static_cast<double>(rate));
    SetCameraFrameRate(cameraIp, rate);
}

void SetGigECameraSCPD(uint32_t cameraIp, uint32_t packetDelay)
{
    TLI_EXPORT;
    tli::NoteCallingThread();
    DebugOutput("Enter SetGigECameraSCPD");
    TLI_LOG(0, "IP_CANCam:%d,SCPD:%d", static_cast<int>(cameraIp), static_cast<int>(packetDelay));
    SetCameraSCPD(cameraIp, packetDelay);
}

void SetGigECameraExposureTime(uint32_t cameraIp, float exposureTime)
{
    TLI_EXPORT;
    tli::NoteCallingThread();
    DebugOutput("Enter SetGigECameraExposureTime");
    TLI_LOG(0, "IP_CANCam:%d,ExposureTime:%f", static_cast<int>(cameraIp), static_cast<double>(exposureTime));
    SetCameraExposureTime(cameraIp, exposureTime);
}

void SetGigECameraScanType(uint32_t cameraIp, uint32_t scanType)
{
    TLI_EXPORT;
    tli::NoteCallingThread();
    DebugOutput("Enter SetGigECameraScanType");
    TLI_LOG(0, "IP_CANCam:0x%x,scanType:%d", cameraIp, static_cast<int>(scanType));
    SetCameraScanType(cameraIp, scanType);
}

void SetGigECameraTriggerSelector(uint32_t cameraIp, uint32_t triggerSelector)
{
    TLI_EXPORT;
    tli::NoteCallingThread();
    DebugOutput("Enter SetGigECameraTriggerSelector");
    TLI_LOG(0, "IP_CANCam:0x%x,TriggerSelector:%d", cameraIp, static_cast<int>(triggerSelector));
    SetCameraTriggerSelector(cameraIp, triggerSelector);
}

} // namespace GenTL
