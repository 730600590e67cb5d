#pragma once

#include <QString>
#include <QVector>

#include <array>

// The text of an output format as the editor handles it: literal characters with tokens that the reader fills in,
// matched case-sensitively as plain substrings. Plain functions, so tests and the fuzz target call them directly.
namespace FormatText {

// One check box of the editor and the token it stands for; `box` is the number in the box's slot name.
struct Token {
    int box;
    const char* objectName;
    const char* label;
    const char* text;
};

constexpr int kTokenCount = 24;
// Boxes 1 to 19 lie in the standard panel, 20 to 24 in the semiconductor row; 1 and 22 share "<Code*String>".
const std::array<Token, kTokenCount>& tokens();

// The text with `token` appended at its end, or unchanged when it holds the token already.
QString withToken(const QString& text, const QString& token);
// The text with every occurrence of `token` removed, again and again, until none is left: an occurrence that a
// removal forms from the characters around it goes too.
QString withoutToken(const QString& text, const QString& token);
// For each box in table order, whether the text holds its token.
QVector<bool> tokenStates(const QString& text);

// The largest format text the reader stores, in UTF-8 bytes.
constexpr int kMaxFormatBytes = 511;
bool fitsFormatLimit(const QString& text);

// Insert texts of the type "Hex": the text's UTF-8 bytes as upper-case hexadecimal digits, two per byte.
QString textToHex(const QString& text);
// Back to a text: characters that are no hexadecimal digits are skipped, the digits are read pair by pair (an odd
// last digit is dropped), and the bytes are read as UTF-8 up to the first zero byte.
QString hexToText(const QString& hex);

} // namespace FormatText
