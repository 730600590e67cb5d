// The format text functions of the output-format editor, the ASCII table's cells and the dialogs' placement rules, as
// plain functions. The test runs under LANG=C as well (see CMakeLists.txt): nothing here may depend on the locale.

#include "AsciiCodes.h"
#include "DialogPlacement.h"
#include "FormatText.h"

#include <QTextCodec>

#include <gtest/gtest.h>

namespace {

const QString kTriggerSN = QStringLiteral("<TriggerSN>");

TEST(FormatText, TokensAreAppendedOnceAndRemovedUntilNoneIsLeft)
{
    struct Case {
        const char* text;
        const char* token;
        const char* added;   // withToken
        const char* removed; // withoutToken
    };
    const Case cases[] = {
        {"A", "<Code*Type>", "A<Code*Type>", "A"},
        {"<Code*Type>A", "<Code*Type>", "<Code*Type>A", "A"},
        {"x<TriggerSN>y<TriggerSN>z", "<TriggerSN>", "x<TriggerSN>y<TriggerSN>z", "xyz"},
        // The token inside the first eight and the last three characters of a second copy: removing it joins them
        // into a new occurrence, which goes as well.
        {"<Trigger<TriggerSN>SN>", "<TriggerSN>", "<Trigger<TriggerSN>SN>", ""},
        {"<<TriggerSN>TriggerSN>>", "<TriggerSN>", "<<TriggerSN>TriggerSN>>", ">"},
        // Case-sensitive plain substrings.
        {"<triggersn>", "<TriggerSN>", "<triggersn><TriggerSN>", "<triggersn>"},
        {"", "<0X0D>", "<0X0D>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatText::withToken(QString::fromUtf8(c.text), QLatin1String(c.token)), QString::fromUtf8(c.added));
        EXPECT_EQ(FormatText::withoutToken(QString::fromUtf8(c.text), QLatin1String(c.token)),
                  QString::fromUtf8(c.removed));
    }
}

TEST(FormatText, TokenStatesFollowTheTextAndTheTwoCodeStringBoxesAgree)
{
    const auto& tokens = FormatText::tokens();
    ASSERT_EQ(tokens.size(), 24u);
    for (std::size_t i = 0; i < tokens.size(); ++i)
        EXPECT_EQ(tokens[i].box, static_cast<int>(i) + 1);

    const QVector<bool> states = FormatText::tokenStates(QStringLiteral("<Code*String>,<ImageSN><Line*Feed>"));
    for (const auto& token : tokens) {
        const bool expected = token.box == 1 || token.box == 22 || token.box == 8 || token.box == 19;
        EXPECT_EQ(states[token.box - 1], expected) << token.label;
    }
    EXPECT_EQ(FormatText::tokenStates(QStringLiteral("<ImageSN")).count(true), 0);
}

TEST(FormatText, TheLimitCountsUtf8BytesNotCharacters)
{
    struct Case {
        QString text;
        bool fits;
    };
    const QString threeBytes = QString::fromUtf8("\xE4\xB8\xAD"); // one character, three bytes
    const Case cases[] = {
        {QString(511, QLatin1Char('a')), true},
        {QString(512, QLatin1Char('a')), false},
        {QString(513, QLatin1Char('a')), false},
        {threeBytes.repeated(170) + QStringLiteral("a"), true}, // 511 bytes
        {threeBytes.repeated(171), false},                      // 513 bytes, 171 characters
        {QString(), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatText::fitsFormatLimit(c.text), c.fits) << c.text.toUtf8().size() << " bytes";
}

TEST(FormatText, HexInsertsConvertAsUtf8BothWaysWhateverTheLocale)
{
    // A locale of 8-bit characters, as under LANG=C: the conversions must not pass through it.
    QTextCodec* before = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1"));
    struct Case {
        const char* hex;
        const char* text;
    };
    const Case toText[] = {
        {"4142", "AB"},
        {"414", "A"},               // an odd last digit is dropped
        {"410042", "A"},            // a zero byte ends the text
        {"41zz42", "AB"},           // characters that are no digits are skipped
        {"4 1", "A"},               // ... before the digits pair up
        {"4z142", "AB"},
        {"41 4", "A"},              // the odd digit left is the last one
        {"4\xC3\xA4" "1", "A"},     // a character beyond ASCII is no digit either
        {"4G", ""},
        {"e4b8ad", "\xE4\xB8\xAD"}, // lower-case digits, a three-byte character
        {"", ""},
    };
    for (const Case& c : toText)
        EXPECT_EQ(FormatText::hexToText(QString::fromUtf8(c.hex)), QString::fromUtf8(c.text)) << c.hex;
    EXPECT_EQ(FormatText::textToHex(QStringLiteral("AB")), QStringLiteral("4142"));
    for (const char* text : {"Gr\xC3\xBC\xC3\x9F"
                             "e",
                             "\xE4\xB8\xAD\xE6\x96\x87-12", "\xF0\x9F\x93\xA6 box", "\r\n"}) {
        const QString original = QString::fromUtf8(text);
        const QString hex = FormatText::textToHex(original);
        EXPECT_TRUE(QRegExp(QStringLiteral("[0-9A-F]*")).exactMatch(hex)) << text;
        EXPECT_EQ(FormatText::hexToText(hex), original) << text;
    }
    QTextCodec::setCodecForLocale(before);
}

TEST(AsciiCodes, CellsNameValueAndToken)
{
    struct Case {
        int row, column;
        const char* cell; // the cell's own text
        const char* token;
    };
    const Case cases[] = {
        {0, 0, "<NUL>", "<0X00>"},   {0, 1, "00", "<0X00>"},    {27, 0, "<ESC>", "<0X1B>"}, {27, 1, "1B", "<0X1B>"},
        {0, 2, "<Space>", "<0X20>"}, {1, 4, "A", "<0X41>"},     {1, 5, "41", "<0X41>"},     {31, 6, "<DEL>", "<0X7F>"},
        {31, 7, "7F", "<0X7F>"},     {0, 8, "<$80>", "<0X80>"}, {31, 15, "FF", "<0XFF>"},   {9, 0, "<TAB>", "<0X09>"},
        {28, 4, "\\", "<0X5C>"},     {10, 0, "<LF>", "<0X0A>"}, {13, 0, "<CR>", "<0X0D>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        const int code = AsciiCodes::codeAt(c.row, c.column);
        EXPECT_EQ(c.column % 2 == 0 ? AsciiCodes::name(code) : AsciiCodes::value(code), QString::fromUtf8(c.cell));
        EXPECT_EQ(AsciiCodes::token(code), QLatin1String(c.token));
    }
    for (int code = 33; code < 127; ++code)
        EXPECT_EQ(AsciiCodes::name(code), QString(QLatin1Char(static_cast<char>(code))));
}

TEST(DialogPlacement, BesideTheCursorAboveTheBottomRuleAndOnTheScreen)
{
    const QRect screen(0, 0, 1920, 1080); // bottom() is 1079, the rule 1029
    const QSize dialog(500, 400);
    struct Case {
        QPoint cursor;
        QPoint topLeft;
    };
    const Case cases[] = {
        {{100, 100}, {220, 80}},   // room enough: 120 right, 20 up
        {{100, 1019}, {220, 609}}, // 10 above the rule: top edge at rule - height - 20
        {{1700, 100}, {1420, 80}}, // kept whole on the screen's right
        {{5, 5}, {125, 0}},        // not above the screen's top
    };
    for (const Case& c : cases)
        EXPECT_EQ(DialogPlacement::besideCursor(c.cursor, dialog, screen), c.topLeft)
            << c.cursor.x() << "," << c.cursor.y();
    // A second screen to the right: placed on the screen under the cursor.
    EXPECT_EQ(DialogPlacement::besideCursor({2000, 100}, dialog, QRect(1920, 0, 1280, 1024)), QPoint(2120, 80));

}

// The ASCII table (931 x 791) opens beside the format text it adds to, never at the screen's corner over it.
TEST(DialogPlacement, AsciiTableBesideTheFieldItAddsToAndOnTheScreen)
{
    const QSize table(931, 791);
    struct Case {
        const char* what;
        QRect field, screen;
        QPoint topLeft;
    };
    const Case cases[] = {
        {"room on the right", {100, 200, 400, 150}, {0, 0, 1920, 1080}, {508, 200}},
        {"room on the left only", {1100, 200, 400, 150}, {0, 0, 1920, 1080}, {161, 200}},
        {"raised to end on the screen", {100, 600, 400, 150}, {0, 0, 1920, 1080}, {508, 289}},
        {"a second screen to the right", {2000, 100, 400, 150}, {1920, 0, 2560, 1440}, {2408, 100}},
        {"a second screen to the left", {-1500, 100, 400, 150}, {-1920, 0, 1920, 1080}, {-1092, 100}},
        // No room on either side: the side with more room, kept whole on the screen, the top edge kept visible.
        {"narrow, more room right", {50, 40, 400, 150}, {0, 0, 1280, 600}, {349, 0}},
        {"narrow, more room left", {800, 40, 400, 150}, {0, 0, 1280, 600}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPoint at = DialogPlacement::besideField(c.field, table, c.screen);
        EXPECT_EQ(at, c.topLeft);
        EXPECT_TRUE(c.screen.contains(at));
        const QRect placed(at, table);
        if (c.screen.width() >= c.field.width() + table.width() + 8) {
            EXPECT_FALSE(placed.intersects(c.field));
        }
    }
}

} // namespace
