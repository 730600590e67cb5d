// The output-format editor's text functions with outside text (a format pasted or loaded from a reader, an insert
// text, a token): the first byte picks a token or an input of its own, the rest is the text, read once as UTF-8 and
// once as raw UTF-16 (lone surrogates included). Checks that token removal ends with the token gone, that the box
// states match the text, that hexadecimal inserts make the round trip, and that the size check and the ASCII table's
// cells hold for anything.

#include "AsciiCodes.h"
#include "FormatText.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

void exercise(const QString& text, const QString& token)
{
    const QString without = FormatText::withoutToken(text, token);
    require(token.isEmpty() || !without.contains(token));
    require(without.size() <= text.size());
    const QString with = FormatText::withToken(without, token);
    require(with.contains(token) && (token.isEmpty() || with.endsWith(token)));

    const QVector<bool> states = FormatText::tokenStates(text);
    require(states.size() == FormatText::kTokenCount);
    for (const FormatText::Token& t : FormatText::tokens())
        require(states[t.box - 1] == text.contains(QLatin1String(t.text)));
    require(FormatText::fitsFormatLimit(text) == (text.toUtf8().size() <= FormatText::kMaxFormatBytes));

    // What the "String" type gives back from its own "Hex" form: the text up to its first NUL.
    const QString hex = FormatText::textToHex(text);
    require(hex.size() % 2 == 0);
    const QString utf8Text = QString::fromUtf8(text.toUtf8());
    const int nul = utf8Text.indexOf(QChar(0));
    require(FormatText::hexToText(hex) == (nul < 0 ? utf8Text : utf8Text.left(nul)));
    FormatText::hexToText(text); // anything typed while the type was "Hex"
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Formats are 511 bytes; a pasted text may be larger, but removal is quadratic in the worst case.
    if (size == 0 || size > 8192)
        return 0;
    const uint8_t pick = data[0];
    const char* rest = reinterpret_cast<const char*>(data + 1);
    const int length = static_cast<int>(size - 1);

    const QString utf8 = QString::fromUtf8(rest, length);
    QString utf16(length / 2, Qt::Uninitialized);
    std::memcpy(utf16.data(), rest, static_cast<size_t>(length / 2) * 2);

    // A token of the table, a byte token, or the first few characters of the input itself.
    QString token;
    if (pick < FormatText::kTokenCount)
        token = QLatin1String(FormatText::tokens()[pick].text);
    else if (pick < 128)
        token = AsciiCodes::token(pick * 2);
    else
        token = utf8.left(pick % 8);
    exercise(utf8, token);
    exercise(utf16, token);

    const int row = pick % AsciiCodes::kRows;
    const int column = (pick / AsciiCodes::kRows) % AsciiCodes::kColumns;
    const int code = AsciiCodes::codeAt(row, column);
    require(code >= 0 && code < 256);
    require(AsciiCodes::token(code) == QStringLiteral("<0X") + AsciiCodes::value(code) + QLatin1Char('>'));
    require(!AsciiCodes::name(code).isEmpty());
    return 0;
}
