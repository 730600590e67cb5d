// 3D payload data of the flat camera API: line-profile contours and structured-light blocks. These functions write
// no lines of their own; only a standard exception caught while a view of the payload is built is logged.

#include "PayloadFrame.h"
#include "PayloadReaders.h"

#include "Device.h"
#include "PayloadRegistry.h"

#include <QelCamBase.h>

using namespace qelsdk;
using namespace qelsdk::api;

namespace {

// Runs op(view) on the line-profile view of a registered payload after the checks every line-profile read makes:
// 100100002 for a null or unknown payload or a null output, then those of CheckLineProfile.
template <typename Op> int32_t OnLineProfile(const char* function, void* payload, const void* out, Op&& op) noexcept
{
    try {
        const PayloadRegistry::Reading reading(out ? payload : nullptr);
        if (!reading)
            return QelCam_ErrParameter;
        LineProfileView view;
        const int32_t built = PayloadCall(function, [&] {
            CDevice* device = reading.Owner();
            view = device ? MakeLineProfileView(device->GetPayloadMode(), device->DepthDataType(),
                                                static_cast<uint64_t>(device->Scaler()), ChunkRefs(*reading.Image()))
                          : MakeLineProfileView(0, 0, 1, ChunkRefs(*reading.Image()));
            return 0;
        });
        if (built)
            return built;
        if (const int32_t code = CheckLineProfile(view))
            return code;
        return op(view);
    } catch (...) {
        return QelCam_ErrOperationException;
    }
}

// The same for a structured-light payload: op(chunks).
template <typename Op> int32_t OnStructuredLight(const char* function, void* payload, const void* out, Op&& op) noexcept
{
    try {
        const PayloadRegistry::Reading reading(out ? payload : nullptr);
        if (!reading)
            return QelCam_ErrParameter;
        std::vector<ChunkRef> chunks;
        const int32_t built = PayloadCall(function, [&] {
            chunks = ChunkRefs(*reading.Image());
            return 0;
        });
        return built ? built : op(chunks);
    } catch (...) {
        return QelCam_ErrOperationException;
    }
}

} // namespace

extern "C" {

QEL_CAM_BASE_API int QelCamBase_Payload_LP3D_GetPointCounts(void* payload, int* count)
{
    return OnLineProfile("QelCamBase_Payload_LP3D_GetPointCounts", payload, count, [&](const LineProfileView& view) {
        *count = static_cast<int>(view.pointCount);
        return 0;
    });
}

QEL_CAM_BASE_API int QelCamBase_Payload_LP3D_GetContour(void* payload, int type, void* values, const void* invalidValue)
{
    return OnLineProfile("QelCamBase_Payload_LP3D_GetContour", payload, values, [&](const LineProfileView& view) {
        return LineProfileContour(view, type, values, invalidValue);
    });
}

QEL_CAM_BASE_API int QelCamBase_Payload_LP3D_GetGray(void* payload, unsigned char* grey)
{
    return OnLineProfile("QelCamBase_Payload_LP3D_GetGray", payload, grey,
                         [&](const LineProfileView& view) { return LineProfileGray(view, grey); });
}

QEL_CAM_BASE_API int QelCamBase_Payload_LP3D_GetMeta(void* payload, _QEL_LP3D_META_* meta)
{
    return OnLineProfile("QelCamBase_Payload_LP3D_GetMeta", payload, meta,
                         [&](const LineProfileView& view) { return LineProfileMeta(view, *meta); });
}

QEL_CAM_BASE_API int QelCamBase_Payload_SL3D_GetMeta(void* payload, _QEL_SL3D_META_* meta)
{
    return OnStructuredLight("QelCamBase_Payload_SL3D_GetMeta", payload, meta,
                             [&](const std::vector<ChunkRef>& chunks) { return StructuredLightMeta(chunks, *meta); });
}

QEL_CAM_BASE_API int QelCamBase_Payload_SL3D_GetData(void* payload, int kind, _QEL_SL3D_DATA_* data)
{
    return OnStructuredLight(
        "QelCamBase_Payload_SL3D_GetData", payload, data,
        [&](const std::vector<ChunkRef>& chunks) { return StructuredLightData(chunks, kind, *data); });
}

} // extern "C"
