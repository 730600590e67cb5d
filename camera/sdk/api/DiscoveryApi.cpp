// Discovery of the flat camera API. It writes no log lines: the core calls it every half minute.

#include "ApiContext.h"

#include <QelCamBase.h>

extern "C" {

QEL_CAM_BASE_API int QelCam_DiscoveryDevices(_QEL_DEVICE_INFO_LIST_* list, unsigned int tlMask)
{
    if (!list)
        return QelCam_ErrParameter;
    try {
        qelsdk::ApiContext::Instance().Discover(*list, tlMask);
        return 0;
    } catch (...) {
        list->count = 0;
        return QelCam_ErrOperationException;
    }
}

// Under the SDK's own prefix too, for the forwarding library (see DeviceHandleApi.cpp).
QEL_CAM_BASE_API int QelCamBase_DiscoveryDevices(_QEL_DEVICE_INFO_LIST_* list, unsigned int tlMask)
    __attribute__((alias("QelCam_DiscoveryDevices")));

} // extern "C"
