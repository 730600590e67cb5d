#pragma once

// The model-name prefixes of the 3D reader series. One table serves the device type of the camera API's records
// and the class (2D or 3D) of the SDK's camera objects, so both faces sort a camera alike.

#include <cstdint>

namespace qelsdk {

struct ModelSeriesPrefix {
    const char* text;
    int32_t deviceType; // QelCamDeviceType: 3 3DLP, 4 3DFP, 5 3DLS
};

// Tested in this order; the first prefix a model name begins with decides.
extern const ModelSeriesPrefix QelCam_DeviceModelPrefixes[5];

// The device type of a model name: the type of its series, or 2 (2D) for a null name or no series.
int32_t ModelSeriesDeviceType(const char* modelName);

} // namespace qelsdk
