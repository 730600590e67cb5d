#pragma once

// Constant name tables of the camera API's enumerations, for the SDK log, and the pixel-format facts the device
// layer needs (names, mono or colour, the legacy names of four float features).

#include <cstdint>
#include <string>
#include <vector>

namespace qelsdk {

// The PFNC name; "PixelTypeUnknown" for 0, "Invalid" for a code the table does not hold.
const char* PixelFormatName(uint32_t pixelFormat);

// The eleven mono PFNC formats; every other code counts as colour.
bool IsMonoPixelFormat(uint32_t pixelFormat);

// Enumerator names ("QelCam_DeviceXml_Camera", "QelCam_GrabStrategy_Latest", ...); "Invalid" for other values.
const char* NodeMapKindName(int32_t kind);
const char* GrabStrategyName(int32_t strategy);
const char* GrabModeLP3DName(int32_t mode);
const char* TLTypeName(uint32_t tlType);
const char* DeviceTypeName(int32_t deviceType);
const char* NodeTypeName(int32_t type);
const char* NodeAccessModeName(int32_t mode);
const char* NodeNameSpaceName(int32_t nameSpace);
const char* NodeVisibilityName(int32_t visibility);
// "Unknown mode", "2D mode", ... for the payload mode codes; "Invalid" otherwise.
const char* PayloadModeName(int32_t mode);
// "uchar", "char", ... "double" for 3D value types 0 to 6; "Invalid" otherwise.
const char* DataTypeName(int32_t type);

// The short texts of the log: "2D" and "3DLP" for device types 2 and 3, empty for the others.
const char* ShortDeviceTypeName(int32_t deviceType);

// Legacy names tried, in order, for ExposureTime, Gain, TriggerDelay and AcquisitionFrameRate (exact match);
// empty for every other name.
std::vector<std::string> LegacyFeatureNames(const std::string& name);

} // namespace qelsdk
