#pragma once

#include "lxtool/PeerTextRules.h"

#include <QString>

#include <string>

namespace lxtool {

namespace detail {

// The code points of text[from, to); a surrogate without its other half stays as it is (and shows as U+FFFD).
inline std::u32string codePoints(const QString& text, int from, int to)
{
    std::u32string points;
    points.reserve(static_cast<std::size_t>(to - from));
    for (int i = from; i < to; ++i) {
        if (text[i].isHighSurrogate() && i + 1 < to && text[i + 1].isLowSurrogate()) {
            points += QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        } else {
            points += text[i].unicode();
        }
    }
    return points;
}

inline QString shownPeerText(const QString& text, int limit, bool path)
{
    limit = std::max(limit, 0);
    const int units = text.size();
    std::u32string first, last;
    lxtool::PeerTextEnds ends;
    if (units <= 2 * limit) {
        first = codePoints(text, 0, units);
        ends.first = ends.last = first;
        ends.count = first.size();
    } else {
        // At most two units a character: the ends hold `limit` characters each, and the text has more.
        first = codePoints(text, 0, 2 * limit);
        last = codePoints(text, units - 2 * limit, units);
        ends.first = first;
        ends.last = last;
        ends.count = static_cast<std::size_t>(units);
        for (int i = 0; i + 1 < units; ++i) {
            if (text[i].isHighSurrogate() && text[i + 1].isLowSurrogate()) {
                --ends.count;
                ++i;
            }
        }
    }
    const std::u32string shown = lxtool::shownPeerText(ends, static_cast<std::size_t>(limit), path);
    return QString::fromUcs4(shown.data(), static_cast<int>(shown.size()));
}

} // namespace detail

// A peer's text as a log line, a status bar or a tool tip shows it: at most `limit` characters, never half of one,
// then " … (N more characters)" when there were more. Control and format characters and line and paragraph
// separators show as U+FFFD, so that a peer can neither begin lines of its own nor reorder or hide the rest of the
// line (PeerTextRules.h).
inline QString peerText(const QString& text, int limit = kPeerTextChars)
{
    return detail::shownPeerText(text, limit, false);
}

// A path a peer named, shown as peerText shows a text, except that a cut path keeps its last part, the file a user
// looks for: its start, " … (N more characters) … " and its end.
inline QString peerPath(const QString& path, int limit = kPeerTextChars)
{
    return detail::shownPeerText(path, limit, true);
}

} // namespace lxtool
