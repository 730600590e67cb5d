#pragma once

#include <lxtool/PeerTextRules.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace ftpserver {

// The most characters of a peer's text (a path it names) that one log line shows. A reader's paths are far
// shorter; a peer may name one of several kilobytes, twice in a rename.
inline constexpr size_t kPeerTextChars = lxtool::kPeerTextChars;

namespace detail {

// The code points of UTF-8 text; a byte that is no UTF-8 (an overlong form, a surrogate too) is one character of
// its own that shows as U+FFFD.
inline std::u32string codePoints(const std::string& text)
{
    std::u32string points;
    points.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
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
            static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
            valid = code >= kSmallest[length] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        }
        points += valid ? static_cast<char32_t>(code) : lxtool::kReplacementCharacter;
        i += valid ? length : 1;
    }
    return points;
}

inline std::string utf8(const std::u32string& points)
{
    std::string text;
    text.reserve(points.size());
    for (const char32_t c : points) {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else if (c < 0x800) {
            text += static_cast<char>(0xC0 | c >> 6);
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += static_cast<char>(0xE0 | c >> 12);
            text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            text += static_cast<char>(0xF0 | c >> 18);
            text += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            text += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

inline std::string shownPeerText(const std::string& text, size_t limit, bool path)
{
    const std::u32string points = codePoints(text);
    return utf8(lxtool::shownPeerText({points, points, points.size()}, limit, path));
}

} // namespace detail

// A peer's text as a log line shows it: at most `limit` characters, never half of one, then " … (N more
// characters)" when there were more. Control and format characters, line and paragraph separators and bytes that
// are no UTF-8 show as U+FFFD, so that a peer can neither begin lines of its own, nor reorder or hide the rest of
// the line, nor steer a terminal that shows it (lxtool/PeerTextRules.h).
inline std::string peerText(const std::string& text, size_t limit = kPeerTextChars)
{
    return detail::shownPeerText(text, limit, false);
}

// A path a peer named, shown as peerText shows a text, except that a cut path keeps its last part, the file a user
// looks for: its start, " … (N more characters) … " and its end.
inline std::string peerPath(const std::string& path, size_t limit = kPeerTextChars)
{
    return detail::shownPeerText(path, limit, true);
}

} // namespace ftpserver
