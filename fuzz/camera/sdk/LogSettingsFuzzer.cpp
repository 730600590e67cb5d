// The SDK log's settings reader and path split over arbitrary file contents.

#include "SdkLog.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    qelsdk::LogSettings settings;
    qelsdk::CLog4Roll::ParseSettings(text, settings);
    std::string folder, fileName;
    qelsdk::CLog4Roll::SplitLogPathName(settings.pathName, folder, fileName);
    qelsdk::CLog4Roll::SplitLogPathName(text, folder, fileName);
    return 0;
}
