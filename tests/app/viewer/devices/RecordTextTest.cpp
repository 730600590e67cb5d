// Texts of the discovery record and the group features: bounded, cut between characters, and a version text
// that can only name a picture file inside the icons folder.
#include "devices/DeviceRecordText.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace recordtext;

namespace {

TEST(RecordText, FieldsStopAtTheirEndAndCutBetweenCharacters)
{
    char name[16];
    std::memset(name, 'A', sizeof name); // no terminator
    EXPECT_EQ(fieldText(name), QString(16, 'A'));
    EXPECT_EQ(fieldText(name, 10), QString(10, 'A'));

    // "ÄÄÄÄÄÄÄÄ" is 16 bytes: the 15-byte cut must not leave half of the last one
    const QString umlauts = QString(8, QChar(0xC4));
    const QByteArray utf8 = umlauts.toUtf8();
    char field[16];
    std::memcpy(field, utf8.constData(), 16);
    EXPECT_EQ(fieldText(field), umlauts);
    EXPECT_EQ(fieldText(field, 15), QString(7, QChar(0xC4)));

    struct Case {
        QString text;
        int bytes;
        QString want;
    } cases[] = {
        {"abc", 16, "abc"},
        {QString(40, 'm'), 32, QString(32, 'm')},
        {QString::fromUtf8("ab\xE4\xB8\xAD"), 4, "ab"},    // a 3-byte character does not fit after two
        {QString::fromUtf8("a\xF0\x9F\x98\x80z"), 4, "a"}, // nor does a 4-byte one after one
        {QString::fromUtf8("a\xF0\x9F\x98\x80z"), 5, QString::fromUtf8("a\xF0\x9F\x98\x80")},
        {"", 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cutUtf8(c.text, c.bytes), c.want) << c.text.toStdString();

    // bytes that are not UTF-8 come out as replacement characters, never read past the field
    char junk[4] = {'\xFF', '\xFE', 'a', '\x80'};
    EXPECT_EQ(fieldText(junk, sizeof junk, 64), QString::fromUtf8("\xEF\xBF\xBD\xEF\xBF\xBD"
                                                                  "a"
                                                                  "\xEF\xBF\xBD"));
    EXPECT_EQ(fieldText(junk).size(), 1); // a replacement character is three bytes of the four
}

TEST(RecordText, VersionNamesOnlyASafePicture)
{
    struct Case {
        const char* version;
        const char* picture;
    } cases[] = {
        {"V1.0_ABC", "ABC.png"},
        {"V1.0", "V1.0.png"},
        {"V1.0_A-b_c9", "c9.png"},
        {"V1_", ""},
        {"V1_..", ""},
        {"V1_a..b", ""},
        {"V1_a.", ""},
        {"V1_.", ""},
        {"V2.0.", ""},
        {"V1_.a", ".a.png"},
        {"V1_../../etc/passwd", ""},
        {"V1_x);background:url(y", ""},
        {"V1_a b", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(versionPictureName(c.version), c.picture) << c.version;
}

TEST(RecordText, MacAndSlaveRows)
{
    const uint8_t mac[6] = {0x00, 0x0A, 0x1B, 0xFF, 0x20, 0x3C};
    EXPECT_EQ(macText(mac), "00:0A:1B:FF:20:3C");

    using Rows = QList<QPair<int, QString>>;
    EXPECT_EQ(slaveRows("10.0.0.2;;10.0.0.4"), Rows({{1, "10.0.0.2"}, {3, "10.0.0.4"}}));
    EXPECT_EQ(slaveRows(""), Rows());
    EXPECT_EQ(slaveRows(QString(5000, ';')), Rows());
}

} // namespace
