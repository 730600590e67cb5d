/*
 * Builds a table of difficult texts with the exact output expected for each, which a test compares
 * with what its own cutter returns. The expected strings are put together from small helpers that
 * repeat a piece and spell the cut notice, so their lengths can be checked by adding up. A cut
 * result keeps 256 characters of the text: the front for a plain text, the front and the end for a
 * path.
 */
#pragma once

// Hostile texts a peer may send or name, and how both forms of the cutter show them (UTF-8): as a text, and as a
// path. One table for the cutter of Qt's text and the FTP server's, which follow the same rules.

#include <string>
#include <vector>

namespace peertexttest {

struct PeerTextCase {
    const char* name;
    // Holds NUL bytes too, provided the string is built with an explicit length.
    std::string text;
    std::string shown;
    std::string shownAsPath = {}; // the same as `shown` when empty
};

// Counts pieces, not characters: 200 times "a/" is 400 characters long.
inline std::string times(int n, const std::string& piece)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += piece;
    return text;
}

// n is the number of characters left out: 300 with 256 shown gives 44. In a path the text goes on
// after the notice, hence the second ellipsis and the closing space.
inline std::string more(int n, bool path = false)
{
    return " \u2026 (" + std::to_string(n) + " more characters)" + (path ? " \u2026 " : "");
}

// Stands for one replaced character, so CR LF shows as two.
inline const std::string R = "\uFFFD";

// A short last name stays whole with its separator: "/", 300 d and "/image.jpg" make 311
// characters, the 10 of the name leave 246 for the front, and 55 go. A very long name, or a text
// without separators, keeps its first 64 and last 192 characters. A separator at the very end
// starts no name, so the folder case ends in "/a/". An emoji counts as one character and is never
// split.
inline std::vector<PeerTextCase> hostileTexts()
{
    const std::string a = "a", d = "d", n = "n", x = "x";
    return {
        {"plain", "E2401-QR", "E2401-QR"},
        {"empty", "", ""},
        {"line feed and carriage return", "SN\r\nfake line", "SN" + R + R + "fake line"},
        {"NUL, tab and bell", std::string("a\0b\tc\a", 6), "a" + R + "b" + R + "c" + R},
        {"escape and delete", "\x1b[2J\x7f", R + "[2J" + R},
        {"next line and CSI (C1)", "a\u0085b\u009B2J", "a" + R + "b" + R + "2J"},
        {"line separator", "one\u2028two", "one" + R + "two"},
        {"paragraph separator before a forged line", "E1\u2029[12:00:00]Client disconnects.(FAKE-READER)",
         "E1" + R + "[12:00:00]Client disconnects.(FAKE-READER)"},
        {"right-to-left override", "report\u202Egpj.csv", "report" + R + "gpj.csv"},
        {"embeddings, overrides and their pop", "\u202Aa\u202Bb\u202Cc\u202Dd", R + "a" + R + "b" + R + "c" + R + "d"},
        {"isolates", "\u2066a\u2067b\u2068c\u2069", R + "a" + R + "b" + R + "c" + R},
        {"directional marks", "\u200Ea\u200Fb\u061Cc", R + "a" + R + "b" + R + "c"},
        {"zero-width characters and the byte order mark", "a\u200Bb\u200Cc\u200Dd\u2060e\uFEFF",
         "a" + R + "b" + R + "c" + R + "d" + R + "e" + R},
        {"soft hyphen, invisible operators, deprecated format characters", "\u00AD\u2061\u2064\u206A\u206F",
         R + R + R + R + R},
        {"Arabic number sign and interlinear annotation", "\u0600\u06DD\uFFF9\uFFFB", R + R + R + R},
        {"format characters beyond the first plane, one U+FFFD each",
         "a\U000E0001\U000E0041b\U0001BCA0\U0001D173\U000110BD\U00013430", "a" + R + R + "b" + R + R + R + R},
        {"characters that stay", "\u00e9\u4e2d\u6587\U0001F600\u00A0\uFFFDe\u0301",
         "\u00e9\u4e2d\u6587\U0001F600\u00A0\uFFFDe\u0301"},
        // Cut.
        {"300 characters", times(300, a), times(256, a) + more(44), times(64, a) + more(44, true) + times(192, a)},
        {"an emoji where the cut falls", times(255, a) + "\U0001F600" + times(10, "b"),
         times(255, a) + "\U0001F600" + more(10),
         times(64, a) + more(10, true) + times(181, a) + "\U0001F600" + times(10, "b")},
        {"a long text with a right-to-left override", "\u202E" + times(300, x), R + times(255, x) + more(45),
         R + times(63, x) + more(45, true) + times(192, x)},
        {"a long path keeps its file name", "/" + times(300, d) + "/image.jpg", "/" + times(255, d) + more(55),
         "/" + times(245, d) + more(55, true) + "/image.jpg"},
        {"a long path with an override in its file name", "/" + times(300, d) + "/\u202Egpj.exe",
         "/" + times(255, d) + more(54), "/" + times(246, d) + more(54, true) + "/" + R + "gpj.exe"},
        {"a path whose file name alone is long keeps the name's end", "/x/" + times(300, n) + ".jpg",
         "/x/" + times(253, n) + more(51), "/x/" + times(61, n) + more(51, true) + times(188, n) + ".jpg"},
        {"a folder that ends in its separator", times(200, "a/"), times(128, "a/") + more(144),
         times(126, "a/") + "a" + more(144, true) + "/a/"},
        {"backslashes separate too", "C:\\" + times(300, d) + "\\x.csv", "C:\\" + times(253, d) + more(53),
         "C:\\" + times(247, d) + more(53, true) + "\\x.csv"},
        {"a long line break", times(300, "\n"), times(256, R) + more(44),
         times(64, R) + more(44, true) + times(192, R)},
    };
}

} // namespace peertexttest
