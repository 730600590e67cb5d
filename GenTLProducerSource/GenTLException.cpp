#include "GenTLException.h"

#include <cstdarg>
#include <cstdio>

namespace GenTL {

std::string FormatString(const char* format, ...)
{
    // Messages write pointers as "0x%p"; the C library already puts 0x in front of %p.
    std::string adjusted;
    if (format) {
        adjusted = format;
        for (size_t at = adjusted.find("0x%p"); at != std::string::npos; at = adjusted.find("0x%p", at + 2))
            adjusted.erase(at, 2);
    }
    char text[256] = {};
    va_list args;
    va_start(args, format);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::vsnprintf(text, sizeof text, adjusted.c_str(), args);
#pragma GCC diagnostic pop
    va_end(args);
    return text;
}

} // namespace GenTL
