// The table over the camera API library QelCam.
#include "CameraApi.h"
#include "SteadyClock.h"

#include <QelCam.h>

namespace LxViewer {

// Defines the same function as CameraApiAbsent.cpp, so a build links one of the two; linking both
// would be a duplicate definition.
const CameraApi& libraryCameraApi()
{
    // Entries are matched to the fields by position, in the same order as in the table without the
    // library. Neighbours such as start and stop share a signature, so swapping them compiles and
    // calls the wrong function.
    static const CameraApi api = {
        QelCam_DiscoveryDevices,
        QelCam_CreateDevice,
        QelCam_DeleteDevice,
        QelCam_Gige_ModifyCamIpEx,
        QelCam_OpenDevice,
        QelCam_CloseDevice,
        QelCam_IsDeviceOpen,
        QelCam_CL_OpenCam,
        QelCam_CL_CloseCam,
        QelCam_CL_IsCamOpen,
        QelCam_SetGrabStrategy,
        QelCam_StartGrabbing,
        QelCam_StopGrabbing,
        QelCam_Grab,
        QelCam_FreePayload,
        QelCam_Payload_GetAttribute,
        QelCam_Payload_GetImage,
        QelCam_Payload_GetImageSize,
        QelCam_Payload_GetChunkList,
        QelCam_Payload_ConvertImage,
        QelCam_GetNodes,
        QelCam_GetNodeType,
        QelCam_GetNodeAccessModeEx,
        QelCam_GetBoolValueEx,
        QelCam_SetBoolValueEx,
        QelCam_GetIntValueEx,
        QelCam_SetIntValueEx,
        QelCam_GetFloatValueEx,
        QelCam_SetFloatValueEx,
        QelCam_GetEnumValueEx,
        QelCam_SetEnumValueEx,
        QelCam_GetStringValueEx,
        QelCam_SetStringValueEx,
        QelCam_SetCommandValueEx,
        steadyNowNs,
        1000,
    };
    return api;
}

} // namespace LxViewer
