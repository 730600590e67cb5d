// Parameter files and video recording of the flat camera API. Each frames one operation of the device; the plain
// parameter-file functions address the device's default node map and show no parameter in their call line.

#include "ApiFrame.h"

#include "NameTables.h"

#include <QelCamBase.h>

using namespace qelsdk;
using qelsdk::api::DeviceCall;
using qelsdk::api::Text;

namespace {

const char* KindName(QelXmlSource kind)
{
    return NodeMapKindName(static_cast<int32_t>(kind));
}

} // namespace

extern "C" {

QEL_CAM_BASE_API int QelCamBase_FeatureSave(void* handle, const char* path)
{
    return DeviceCall("QelCamBase_FeatureSave", handle,
                      [&](CDevice& d) { return d.FeatureSave(d.DefaultNodeMapKind(), path); });
}

QEL_CAM_BASE_API int QelCamBase_FeatureSaveEx(void* handle, QelXmlSource kind, const char* path)
{
    return DeviceCall(
        "QelCamBase_FeatureSaveEx", handle, [&](CDevice& d) { return d.FeatureSave(static_cast<int32_t>(kind), path); },
        KindName(kind), Text(path));
}

QEL_CAM_BASE_API int QelCamBase_FeatureLoad(void* handle, const char* path)
{
    return DeviceCall("QelCamBase_FeatureLoad", handle,
                      [&](CDevice& d) { return d.FeatureLoad(d.DefaultNodeMapKind(), path); });
}

QEL_CAM_BASE_API int QelCamBase_FeatureLoadEx(void* handle, QelXmlSource kind, const char* path)
{
    return DeviceCall(
        "QelCamBase_FeatureLoadEx", handle, [&](CDevice& d) { return d.FeatureLoad(static_cast<int32_t>(kind), path); },
        KindName(kind), Text(path));
}

QEL_CAM_BASE_API int QelCamBase_StartRecord(void* handle, _QEL_RECORD_PARAM_ param)
{
    // The device works on the function's own copy; the path text stays the caller's.
    const _QEL_RECORD_PARAM_ record = param;
    return DeviceCall("QelCamBase_StartRecord", handle, [&](CDevice& d) { return d.StartRecord(&record); });
}

QEL_CAM_BASE_API int QelCamBase_InputOneFrame(void* handle, void* payload)
{
    return DeviceCall("QelCamBase_InputOneFrame", handle, [&](CDevice& d) { return d.InputOneFrame(payload); });
}

QEL_CAM_BASE_API int QelCamBase_StopRecord(void* handle)
{
    return DeviceCall("QelCamBase_StopRecord", handle, [](CDevice& d) { return d.StopRecord(); });
}

} // extern "C"
