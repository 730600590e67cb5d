// A camera configuration file as the open of a 2D camera reads it: lines split into settings, and each value
// converted the ways the node types take it.

#include "CameraConfigFile.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    for (const qelsdk::ConfigEntry& entry : qelsdk::ReadCameraConfig(in)) {
        qelsdk::ConfigInt(entry.value);
        qelsdk::ConfigFloat(entry.value);
        qelsdk::ConfigBool(entry.value);
    }
    return 0;
}
