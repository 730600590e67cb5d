// Command lines of FirewallRuleApp: the split and the traces of its parts, with whatever the caller passes.
#include "CommandLine.h"
#include "Trace.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Only the shape is checked: a lead byte, then as many continuation bytes as it announces. C3 A9
// passes because 0xC3 >> 5 is 6, giving length 2, while a lone C3 fails on the length test.
// Overlong forms and encoded surrogates pass too; the check is for characters cut short.
bool validUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // argv strings end at a NUL, so a command line never holds one.
    const char* text = reinterpret_cast<const char*>(data);
    // An empty input skips strnlen, so its data pointer is not read.
    const std::string line(text, size ? strnlen(text, size) : 0);
    const bool utf8 = validUtf8(line);
    std::size_t traced = 0;
    // The sink captures locals by reference, so it has to be taken out again before this function
    // returns.
    fwrule::setTraceSink([&](const char* text) {
        ++traced;
        if (std::strlen(text) >= fwrule::kTraceBufferSize)
            std::abort();
        // A cut never leaves half a character behind.
        if (utf8 && !validUtf8(text))
            std::abort();
    });

    const fwrule::CommandParts parts = fwrule::splitCommandLine(line);
    if (parts.parts.size() > fwrule::kMaxParts || parts.count < parts.parts.size())
        std::abort();
    std::string joined;
    for (const std::string& part : parts.parts) {
        if (part.empty() || part.find('&') != std::string::npos)
            std::abort();
        joined += part;
    }
    std::string withoutAmpersands = line;
    withoutAmpersands.erase(std::remove(withoutAmpersands.begin(), withoutAmpersands.end(), '&'),
                            withoutAmpersands.end());
    // The text can be compared only when no part fell to the limit. For "a&&b" both sides are
    // "ab", since empty parts are not kept.
    if (parts.count <= fwrule::kMaxParts && joined != withoutAmpersands)
        std::abort();

    fwrule::traceParts(parts);
    // One trace is expected for each kept part, plus one more for the call.
    if (traced != parts.parts.size() + 1)
        std::abort();
    const fwrule::CommandAction action = fwrule::commandAction(parts);
    if ((action == fwrule::CommandAction::Add) != (parts.count == 2))
        std::abort();
    fwrule::setTraceSink({});
    return 0;
}
