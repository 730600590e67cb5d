// LogConfig.ini (a JSON file beside the program that the user may edit): any text parses or is refused without
// failing; what parses holds usable values only.
#include "LogSettings.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    LogSettings settings;
    if (parseLogConfig(text, settings) && (settings.maxFileBytes < 0 || settings.maxFiles < 0))
        __builtin_trap();
    int value = 0;
    readLeadingInt(text, value);
    return 0;
}
