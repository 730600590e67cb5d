#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ftpserver {

// The most characters of a peer's text (a path it names) that one log line shows. A reader's paths are far
// shorter; a peer may name one of several kilobytes, twice in a rename.
inline constexpr size_t kPeerTextChars = 256;

// A peer's text as a log line shows it: at most `limit` characters, never half of one, then " … (N more
// characters)" when there were more. A control character or a byte that is no UTF-8 shows as U+FFFD, so that a
// peer cannot begin lines of its own in the log or steer a terminal that shows it.
inline std::string peerText(const std::string& text, size_t limit = kPeerTextChars)
{
    static const char* const kReplacement = "\xEF\xBF\xBD";
    std::string shown;
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++characters) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        bool valid = length > 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        uint32_t code = 0;
        if (valid) {
            code = length == 1 ? lead : lead & (0x7F >> length);
            for (size_t k = 1; k < length; ++k)
                code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            // Overlong forms and surrogates are no UTF-8 either.
            static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
            valid = code >= kSmallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        }
        if (!valid)
            length = 1;
        if (characters < limit) {
            const bool control = !valid || code < 0x20 || (code >= 0x7F && code < 0xA0) || code == 0x2028 ||
                                 code == 0x2029;
            shown += control ? std::string(kReplacement) : text.substr(i, length);
        }
        i += length;
    }
    if (characters > limit)
        shown += " \xE2\x80\xA6 (" + std::to_string(characters - limit) + " more characters)";
    return shown;
}

} // namespace ftpserver
