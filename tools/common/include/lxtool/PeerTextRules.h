#pragma once

// How a peer's text shows in a log line, a status bar or a tool tip, in code points: the one set of rules behind
// both forms of the cutter (lxtool/PeerText.h for Qt's text, ftpserver/PeerText.h for the FTP server's UTF-8,
// which has no Qt). Standard C++ only.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

namespace lxtool {

// The most characters of a peer's text (a reader's serial number, a folder it asks for, the names it gave its
// images) that one line shows. Readers' names are far shorter; a peer may send a megabyte, and a log view that
// keeps thousands of lines would then hold and lay out gigabytes.
inline constexpr int kPeerTextChars = 256;

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Whether a character of a peer's text shows as U+FFFD. Control characters (Cc) and the line and paragraph
// separators (Zl, Zp) would begin lines of the peer's own; format controls (Cf, as of Unicode 15: bidi embeddings,
// overrides, isolates and marks, zero-width characters, the byte order mark, tags...) would reorder or hide what
// follows them on the line; surrogates and values past U+10FFFF are no characters.
constexpr bool shownAsReplacement(char32_t c)
{
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029 || (c >= 0xD800 && c <= 0xDFFF) ||
        c > 0x10FFFF)
        return true;
    struct Range {
        char32_t first, last;
    };
    constexpr Range kFormat[] = {
        {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
        {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},
        {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
        {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
        {0xE0020, 0xE007F},
    };
    for (const Range& range : kFormat) {
        if (c < range.first)
            return false;
        if (c <= range.last)
            return true;
    }
    return false;
}

// The ends of a peer's text as its form of the cutter decoded them: `first` holds at least its first `limit`
// characters (all of them when it has no more), `last` at least its last `limit`, and `count` is how many it has.
// One form may decode the whole text into both; another only its ends of a long text.
struct PeerTextEnds {
    std::u32string_view first;
    std::u32string_view last;
    std::size_t count = 0;
};

// A peer's text as a line shows it: at most `limit` characters, never half of one, each that shows as U+FFFD
// replaced; when there were more, " … (N more characters)" after the first `limit`. A path (`path`; '/' and '\'
// separate its parts) keeps its last part instead, where a reader's file name stands: its start, then
// " … (N more characters) … ", then the separator before its last name and that name (the name's own end, where
// it is longer than three quarters of `limit`).
inline std::u32string shownPeerText(const PeerTextEnds& text, std::size_t limit, bool path)
{
    auto shown = [](std::u32string_view part) {
        std::u32string out(part);
        for (char32_t& c : out) {
            if (shownAsReplacement(c))
                c = kReplacementCharacter;
        }
        return out;
    };
    auto ascii = [](const std::string& s) { return std::u32string(s.begin(), s.end()); };
    if (text.count <= limit)
        return shown(text.first.substr(0, text.count));
    const std::u32string marker = U" \u2026 (" + ascii(std::to_string(text.count - limit)) + U" more characters)";
    if (!path)
        return shown(text.first.substr(0, limit)) + marker;
    const std::u32string_view last = text.last.substr(text.last.size() - std::min(text.last.size(), limit));
    auto separator = [](char32_t c) { return c == U'/' || c == U'\\'; };
    // The last part: the last name with the separator before it and any after it.
    auto name = std::find_if_not(last.rbegin(), last.rend(), separator);
    auto before = std::find_if(name, last.rend(), separator);
    std::size_t tail = before == last.rend() ? last.size() : static_cast<std::size_t>(before - last.rbegin()) + 1;
    tail = std::min(tail, limit - limit / 4);
    return shown(text.first.substr(0, limit - tail)) + marker + U" \u2026 " + shown(last.substr(last.size() - tail));
}

} // namespace lxtool
