// Device control functions of the flat camera API: open and close, the Camera Link serial link, acquisition,
// pulled payloads, grab settings and statistics. Each frames one operation of the device.

#include "ApiFrame.h"

#include "NameTables.h"
#include "PayloadRegistry.h"

#include <QelCamBase.h>

using namespace qelsdk;
using qelsdk::api::DeviceCall;
using qelsdk::api::DeviceQuery;

namespace {

// "frameID: " and the payload's frame id, read only from a payload that is out and registered.
std::string FrameIdText(const void* payload)
{
    uint64_t frameId = 0;
    // The null check comes first, so the registry is asked only about a real pointer. A payload it
    // does not know is no failure here: the call line still gets written, with the Invalid text.
    if (payload && PayloadRegistry::FrameId(payload, frameId))
        return "frameID: " + std::to_string(frameId);
    return "frameID: Invalid";
}

} // namespace

extern "C" {

QEL_CAM_BASE_API int QelCamBase_OpenDevice(void* handle)
{
    // DeviceCall has already turned the handle into a pinned device, so the reference stays valid
    // even if another thread deletes the handle while this runs.
    return DeviceCall("QelCamBase_OpenDevice", handle, [](CDevice& d) { return d.Open(); });
}

QEL_CAM_BASE_API int QelCamBase_CloseDevice(void* handle)
{
    return DeviceCall("QelCamBase_CloseDevice", handle, [](CDevice& d) { return d.Close(); });
}

QEL_CAM_BASE_API bool QelCamBase_IsDeviceOpen(void* handle)
{
    // A false result does not separate a closed device from a refused handle or an exception; only
    // the log lines tell them apart.
    return DeviceQuery("QelCamBase_IsDeviceOpen", handle, [](CDevice& d) { return d.IsDeviceOpen(); });
}

QEL_CAM_BASE_API int QelCamBase_CL_OpenCam(void* handle)
{
    return DeviceCall("QelCamBase_CL_OpenCam", handle, [](CDevice& d) { return d.CL_OpenCam(); });
}

QEL_CAM_BASE_API int QelCamBase_CL_CloseCam(void* handle)
{
    return DeviceCall("QelCamBase_CL_CloseCam", handle, [](CDevice& d) { return d.CL_CloseCam(); });
}

QEL_CAM_BASE_API bool QelCamBase_CL_IsCamOpen(void* handle)
{
    return DeviceQuery("QelCamBase_CL_IsCamOpen", handle, [](CDevice& d) { return d.CL_IsCamOpen(); });
}

QEL_CAM_BASE_API int QelCamBase_StartGrabbing(void* handle)
{
    return DeviceCall("QelCamBase_StartGrabbing", handle, [](CDevice& d) { return d.StartGrabbing(); });
}

QEL_CAM_BASE_API int QelCamBase_StopGrabbing(void* handle)
{
    return DeviceCall("QelCamBase_StopGrabbing", handle, [](CDevice& d) { return d.StopGrabbing(); });
}

QEL_CAM_BASE_API bool QelCamBase_IsGrabbing(void* handle)
{
    return DeviceQuery("QelCamBase_IsGrabbing", handle, [](CDevice& d) { return d.IsGrabbing(); });
}

QEL_CAM_BASE_API int QelCamBase_Grab(void* handle, void** payload)
{
    // Capturing by reference is sound because DeviceCall runs the operation before it returns. A
    // null out pointer is left to the device's Grab to judge.
    return DeviceCall("QelCamBase_Grab", handle, [&](CDevice& d) { return d.Grab(payload); });
}

QEL_CAM_BASE_API int QelCamBase_FreePayload(void* handle, void* payload)
{
    // The frame id is the call line's only parameter; it is looked up only when the line is written.
    const std::string frame = LogEnabled(LevelPriority(TraceInfo)) ? FrameIdText(payload) : std::string();
    // The frame text has to exist before this call: DeviceCall writes the call line ahead of the
    // operation, and the operation gives the payload back, after which its id may no longer be
    // found.
    return DeviceCall(
        "QelCamBase_FreePayload", handle, [&](CDevice& d) { return d.FreePayload(payload); }, frame);
}

QEL_CAM_BASE_API int QelCamBase_ClearPayloadBuffer(void* handle)
{
    return DeviceCall("QelCamBase_ClearPayloadBuffer", handle, [](CDevice& d) { return d.ClearPayloadBuffer(); });
}

QEL_CAM_BASE_API int QelCamBase_GetGrabBufferCount(void* handle, int* count)
{
    return DeviceCall("QelCamBase_GetGrabBufferCount", handle, [&](CDevice& d) { return d.GetGrabBufferCount(count); });
}

QEL_CAM_BASE_API int QelCamBase_SetGrabBufferCount(void* handle, unsigned int count)
{
    // The count goes in twice: the capture feeds the device, the trailing argument only the call
    // line.
    return DeviceCall(
        "QelCamBase_SetGrabBufferCount", handle, [&](CDevice& d) { return d.SetGrabBufferCount(count); }, count);
}

QEL_CAM_BASE_API int QelCamBase_GetGrabStrategy(void* handle, QelCamGrabStrategy* strategy)
{
    return DeviceCall("QelCamBase_GetGrabStrategy", handle, [&](CDevice& d) {
        // Null is refused here because the device gets the address of a local and would never see
        // the caller's null. The cast gives both returns one type, which a lambda without a
        // declared return type needs.
        if (!strategy)
            return static_cast<int32_t>(QelCam_ErrParameter);
        // The device writes an int, so it gets an int and not a pointer cast from the enum's type.
        int value = 0;
        const int32_t code = d.GetGrabStrategy(&value);
        // The caller's variable is written only on success and keeps its old value after an error.
        if (code == 0)
            *strategy = static_cast<QelCamGrabStrategy>(value);
        return code;
    });
}

QEL_CAM_BASE_API int QelCamBase_SetGrabStrategy(void* handle, QelCamGrabStrategy strategy)
{
    // No range check happens here: a value outside the enum still reaches the device, and -1
    // arrives there as 4294967295. The signed form serves the name lookup for the call line.
    const int32_t value = static_cast<int32_t>(strategy);
    return DeviceCall(
        "QelCamBase_SetGrabStrategy", handle,
        [&](CDevice& d) { return d.SetGrabStrategy(static_cast<uint32_t>(value)); }, GrabStrategyName(value));
}

QEL_CAM_BASE_API int QelCamBase_GetGrabTimeout(void* handle, unsigned int* milliseconds)
{
    return DeviceCall("QelCamBase_GetGrabTimeout", handle, [&](CDevice& d) {
        // Unlike the strategy getter, this one passes the null on, so the device's own answer to
        // it becomes the result.
        if (!milliseconds)
            return d.GetGrabTimeout(nullptr);
        int value = 0;
        const int32_t code = d.GetGrabTimeout(&value);
        if (code == 0)
            *milliseconds = static_cast<unsigned int>(value);
        return code;
    });
}

QEL_CAM_BASE_API int QelCamBase_SetGrabTimeout(void* handle, unsigned int milliseconds)
{
    return DeviceCall(
        "QelCamBase_SetGrabTimeout", handle, [&](CDevice& d) { return d.SetGrabTimeout(milliseconds); }, milliseconds);
}

QEL_CAM_BASE_API int QelCamBase_GetNetTransInfo(void* handle, _QEL_NET_TRANS_INFO_* info)
{
    return DeviceCall("QelCamBase_GetNetTransInfo", handle, [&](CDevice& d) { return d.GetNetTransInfo(info); });
}

QEL_CAM_BASE_API int QelCamBase_LP3D_SetGrabType(void* handle, QelCamGrabModeLP3D mode)
{
    // One signed value serves both the device and the name in the call line, so the log shows the
    // mode that was asked for.
    const int32_t value = static_cast<int32_t>(mode);
    return DeviceCall(
        "QelCamBase_LP3D_SetGrabType", handle, [&](CDevice& d) { return d.LP3D_SetGrabType(value); },
        GrabModeLP3DName(value));
}

} // extern "C"
