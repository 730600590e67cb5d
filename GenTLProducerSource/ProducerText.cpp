/*
 * Supplies the producer's fixed identity texts and its version number, which is packed into one
 * integer and turned back into dotted text.
 */
#include "ProducerText.h"

#include <qel/Version.h>

#include <cstdio>

namespace GenTL {

std::string GetVendorName()
{
    return "Vyk";
}

std::string GetModelName()
{
    return "GEVTLT4R";
}

std::string GetTLType()
{
    return "GEV";
}

std::string GetDisplayName()
{
    return "T4R GEV TL Interface";
}

uint64_t GetProducerVersion()
{
    return (static_cast<uint64_t>(QEL_VERSION_MAJOR) << 48) | (static_cast<uint64_t>(QEL_VERSION_MINOR) << 32) |
           (static_cast<uint64_t>(QEL_VERSION_PATCH) << 16) | static_cast<uint64_t>(QEL_VERSION_BUILD);
}

std::string FormatVersion(uint64_t version)
{
    // Each part is masked to 16 bits, so the longest text is 65535.65535.65535.65535, 23
    // characters and a terminator.
    char text[32];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", static_cast<unsigned>((version >> 48) & 0xFFFF),
                  static_cast<unsigned>((version >> 32) & 0xFFFF), static_cast<unsigned>((version >> 16) & 0xFFFF),
                  static_cast<unsigned>(version & 0xFFFF));
    return text;
}

} // namespace GenTL
