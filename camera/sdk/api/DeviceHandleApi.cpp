// The functions the SDK exports under the public prefix: device handles, IP change, versions, the log path and
// the three callbacks.

#include "ApiContext.h"
#include "ApiFrame.h"
#include "DeviceInfoRecord.h"

#include "ErrorText.h"
#include "NameTables.h"
#include "RecordText.h"

#include <GevNetLib.h>
#include <QelCamBase.h>

#include <arpa/inet.h>

using namespace qelsdk;
using qelsdk::api::DeviceCall;

namespace {

constexpr int kDriverVersion = 0x02000000;

// The refused IP change: its one parameter is the code itself.
int RefuseIpChange(const char* function)
{
    CallTrace trace(TraceInfo, function, MakeLogPrefix(nullptr), static_cast<int32_t>(QelCam_ErrParameter));
    trace.Log("");
    trace.SetResult(QelCam_ErrParameter);
    return QelCam_ErrParameter;
}

// The address 0.0.0.0 names no address of the camera's own: it asks the camera to obtain one by DHCP. Made
// persistent, it would be a static change to 0.0.0.0, which no camera can take; every other text, readable or not,
// stays a static change.
bool IsDhcpRequest(const std::string& ip)
{
    in_addr address{};
    return inet_pton(AF_INET, ip.c_str(), &address) == 1 && address.s_addr == 0;
}

int ChangeIp(const char* function, const char* serial, const std::string& ip, const std::string& mask,
             const std::string& gateway)
{
    CallTrace trace(TraceInfo, function, MakeLogPrefix(serial), ip, mask, gateway);
    trace.Log("");
    const int persistent = IsDhcpRequest(ip) ? 0 : 1;
    const int32_t result = SetCameraIP(serial, ip.c_str(), mask.c_str(), gateway.c_str(), persistent);
    const int32_t code = MapResultCode(IpChangeResultMap, result, QelCam_ErrModifyIp);
    trace.SetResult(code);
    return code;
}

} // namespace

extern "C" {

QEL_CAM_BASE_API int QelCam_CreateDevice(void** handle, const _QEL_DEVICE_INFO_* info)
{
    try {
        const std::string serial = info ? RecordLogSerial(*info) : std::string();
        CallTrace trace(TraceInfo, "QelCam_CreateDevice", MakeLogPrefix(serial.c_str()),
                        info ? RecordModelText(*info) : std::string(), TransportShortName(info ? info->tlType : 0),
                        ShortDeviceTypeName(info ? info->devType : 0));
        trace.Log("");
        int32_t code = QelCam_ErrParameter;
        if (handle)
            *handle = nullptr;
        // A GigE reader without a serial number is named by its record's id alone, which the producer makes name
        // it by its address; a record of another transport needs its serial number.
        const bool named = !serial.empty() || (info && info->tlType == QelCam_TLType_Gige);
        if (handle && info && named)
            *handle = ApiContext::Instance().CreateDevice(*info, code);
        trace.SetResult(code);
        return code;
    } catch (...) {
        return QelCam_ErrOperationException;
    }
}

QEL_CAM_BASE_API int QelCam_DeleteDevice(void* handle)
{
    try {
        ApiContext& context = ApiContext::Instance();
        DevicePin pin = context.Pin(handle);
        if (!pin)
            return api::RefuseHandle("QelCam_DeleteDevice");
        CallTrace trace(TraceInfo, "QelCam_DeleteDevice", pin->LogPrefix());
        trace.Log("");
        const int32_t code = context.DeleteDevice(std::move(pin));
        trace.SetResult(code);
        return code;
    } catch (...) {
        return QelCam_ErrOperationException;
    }
}

QEL_CAM_BASE_API int QelCam_Gige_ModifyCamIp(const char* serial, uint32_t ip, uint32_t mask, uint32_t gateway)
{
    try {
        if (!serial || ip == 0)
            return RefuseIpChange("QelCam_Gige_ModifyCamIp");
        return ChangeIp("QelCam_Gige_ModifyCamIp", serial, Uint32ToIpText(ip), Uint32ToIpText(mask),
                        Uint32ToIpText(gateway));
    } catch (...) {
        return QelCam_ErrOperationException;
    }
}

QEL_CAM_BASE_API int QelCam_Gige_ModifyCamIpEx(const char* serial, const char* ip, const char* mask,
                                               const char* gateway)
{
    try {
        if (!serial || !ip || !mask || !gateway)
            return RefuseIpChange("QelCam_Gige_ModifyCamIpEx");
        return ChangeIp("QelCam_Gige_ModifyCamIpEx", serial, ip, mask, gateway);
    } catch (...) {
        return QelCam_ErrOperationException;
    }
}

QEL_CAM_BASE_API int QelCam_GetDriverVersion(void)
{
    try {
        CallTrace trace(TraceInfo, "QelCam_GetDriverVersion", MakeLogPrefix(nullptr));
        trace.Log("");
        trace.SetResultText(std::to_string(kDriverVersion));
    } catch (...) {
        // The version does not depend on the log.
    }
    return kDriverVersion;
}

QEL_CAM_BASE_API int QelCam_SetSDKLogPath(const char* path)
{
    try {
        CallTrace trace(TraceInfo, "QelCam_SetSDKLogPath", MakeLogPrefix(nullptr), api::Text(path));
        trace.Log("");
        const int32_t code = path && CLog4Roll::Instance().MoveLogTo(path) ? 0 : QelCam_ErrParameter;
        trace.SetResult(code);
        return code;
    } catch (...) {
        return QelCam_ErrOperationException;
    }
}

QEL_CAM_BASE_API int QelCam_RegisterEventCallback(void* handle, QelCamEventCallback callback, void* user)
{
    return DeviceCall("QelCam_RegisterEventCallback", handle,
                      [&](CDevice& d) { return d.RegisterEventCallback(callback, user); });
}

QEL_CAM_BASE_API int QelCam_RegisterNodesUpdateCallBack(void* handle, QelCamNodesUpdateCallback callback, void* user)
{
    return DeviceCall("QelCam_RegisterNodesUpdateCallBack", handle,
                      [&](CDevice& d) { return d.RegisterNodesUpdateCallBack(callback, user); });
}

QEL_CAM_BASE_API int QelCam_RegisterPayloadCallBack(void* handle, QelCamPayloadCallback callback, void* user,
                                                    int autoFree)
{
    return DeviceCall(
        "QelCam_RegisterPayloadCallBack", handle,
        [&](CDevice& d) { return d.RegisterPayloadCallBack(callback, user, autoFree != 0); }, autoFree != 0);
}

// The same functions under the SDK's own prefix: the forwarding library's functions of the public names call
// these, as a call of the public name from there would reach the forwarder itself. One function each, so traces
// and results cannot differ.
QEL_CAM_BASE_API int QelCamBase_CreateDevice(void** handle, const _QEL_DEVICE_INFO_* info)
    __attribute__((alias("QelCam_CreateDevice")));
QEL_CAM_BASE_API int QelCamBase_DeleteDevice(void* handle) __attribute__((alias("QelCam_DeleteDevice")));
QEL_CAM_BASE_API int QelCamBase_Gige_ModifyCamIp(const char* serial, uint32_t ip, uint32_t mask, uint32_t gateway)
    __attribute__((alias("QelCam_Gige_ModifyCamIp")));
QEL_CAM_BASE_API int QelCamBase_Gige_ModifyCamIpEx(const char* serial, const char* ip, const char* mask,
                                                   const char* gateway)
    __attribute__((alias("QelCam_Gige_ModifyCamIpEx")));
QEL_CAM_BASE_API int QelCamBase_GetDriverVersion(void) __attribute__((alias("QelCam_GetDriverVersion")));
QEL_CAM_BASE_API int QelCamBase_SetSDKLogPath(const char* path) __attribute__((alias("QelCam_SetSDKLogPath")));
QEL_CAM_BASE_API int QelCamBase_RegisterEventCallback(void* handle, QelCamEventCallback callback, void* user)
    __attribute__((alias("QelCam_RegisterEventCallback")));
QEL_CAM_BASE_API int QelCamBase_RegisterNodesUpdateCallBack(void* handle, QelCamNodesUpdateCallback callback,
                                                            void* user)
    __attribute__((alias("QelCam_RegisterNodesUpdateCallBack")));
QEL_CAM_BASE_API int QelCamBase_RegisterPayloadCallBack(void* handle, QelCamPayloadCallback callback, void* user,
                                                        int autoFree)
    __attribute__((alias("QelCam_RegisterPayloadCallBack")));

} // extern "C"
