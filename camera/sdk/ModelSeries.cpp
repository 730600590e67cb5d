#include "ModelSeries.h"

#include <QelCamDefines.h>

#include <cstring>

namespace qelsdk {

// Lengths 6, 3, 5, 6 and 6; none begins the model names of the suite's 2D readers ("LxD2-...", "LxS1-...").
const ModelSeriesPrefix QelCam_DeviceModelPrefixes[5] = {
    {"LxL3D-", QelCam_DeviceType_3DLP}, {"LPX", QelCam_DeviceType_3DLP},    {"LP3D-", QelCam_DeviceType_3DLP},
    {"LxF3D-", QelCam_DeviceType_3DFP}, {"LxS3D-", QelCam_DeviceType_3DLS},
};

int32_t ModelSeriesDeviceType(const char* modelName)
{
    if (!modelName)
        return QelCam_DeviceType_2D;
    for (const ModelSeriesPrefix& prefix : QelCam_DeviceModelPrefixes)
        if (std::strncmp(modelName, prefix.text, std::strlen(prefix.text)) == 0)
            return prefix.deviceType;
    return QelCam_DeviceType_2D;
}

} // namespace qelsdk
