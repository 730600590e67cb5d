// QelCam: the camera API library that programs link. Each function hands its arguments to its twin in QelCamBase
// and the twin's result back; only the SDK version is answered here. The forwarders call the twins by their
// QelCamBase_ names only: ten twins also carry the public name, and on ELF a call of that name from here would
// bind to the forwarder itself.

#include <QelCam.h>
#include <QelCamBase.h>

namespace {

constexpr int kSdkVersion = 0x02000000; // 2.0.0.0, one byte per component, major first

} // namespace

extern "C" {

#define QEL_CAM_FORWARD(result, name, parameters, arguments)                                                           \
    QEL_CAM_API result QelCam_##name parameters                                                                        \
    {                                                                                                                  \
        return QelCamBase_##name arguments;                                                                            \
    }
#define QEL_CAM_OWN(result, name, parameters, arguments)
#include "QelCamFunctions.def"
#undef QEL_CAM_FORWARD
#undef QEL_CAM_OWN

QEL_CAM_API int QelCam_GetSDKVersion(void)
{
    return kSdkVersion;
}

QEL_CAM_API int QelCam_StartRecord(void* handle, _QEL_RECORD_PARAM_ param)
{
    // The record goes on as a copy of the caller's: whatever the SDK does with its own, the caller's stays.
    const _QEL_RECORD_PARAM_ copy = param;
    return QelCamBase_StartRecord(handle, copy);
}

} // extern "C"
