#pragma once

#include <QString>

namespace lxtool {

// The most characters of a peer's text (a reader's serial number, a folder it asks for, the names it gave its
// images) that one log line shows. Readers' names are far shorter; a peer may send a megabyte, and a log view that
// keeps thousands of lines would then hold and lay out gigabytes.
inline constexpr int kPeerTextChars = 256;

// A peer's text as a log line shows it: at most `limit` characters, never half of one, then " … (N more
// characters)" when there were more. A line break or other control character shows as U+FFFD, so that a peer
// cannot begin lines of its own in the log.
inline QString peerText(const QString& text, int limit = kPeerTextChars)
{
    int cut = text.size();
    if (cut > limit) {
        cut = limit;
        if (cut > 0 && text[cut - 1].isHighSurrogate())
            --cut;
    }
    QString shown = text.left(cut);
    for (QChar& c : shown) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QChar::ReplacementCharacter;
    }
    if (cut < text.size())
        shown += QStringLiteral(" \u2026 (%1 more characters)").arg(text.size() - cut);
    return shown;
}

} // namespace lxtool
