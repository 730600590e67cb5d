// The validators of reader texts as pure tables: the byte limit first (equal passes), then each one's rule;
// validate never changes the text or the cursor. IPv4 addresses also in their canonical form.
#include "paramrows/ByteLengthValidator.h"
#include "paramrows/HexValidator.h"
#include "paramrows/IpValidator.h"
#include "paramrows/RowRules.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

using S = QValidator::State;

S check(const QValidator& validator, QString text)
{
    const QString before = text;
    int pos = text.size();
    const S state = validator.validate(text, pos);
    EXPECT_EQ(text, before) << "the text was changed";
    EXPECT_EQ(pos, before.size()) << "the cursor was moved";
    return state;
}

const QString threeBytes = QString::fromUtf8("\xE4\xB8\xAD"); // one character, three bytes in UTF-8

} // namespace

TEST(Validators, ByteLengthAndHexTables)
{
    const ByteLengthValidator bytes(128, nullptr);
    const HexValidator hex(128, nullptr);
    const struct {
        const QValidator* validator;
        QString text;
        S state;
    } cases[] = {
        {&bytes, QString(128, 'a'), S::Acceptable},
        {&bytes, QString(129, 'a'), S::Invalid},
        {&bytes, threeBytes.repeated(42), S::Acceptable}, // 126 bytes
        {&bytes, threeBytes.repeated(43), S::Invalid},    // 129 bytes
        {&bytes, "", S::Acceptable},
        {&bytes, "start\r\n", S::Acceptable},
        {&hex, "0aFf", S::Acceptable},
        {&hex, "abc", S::Acceptable}, // an odd count of digits
        {&hex, "0x1F", S::Invalid},
        {&hex, "12 34", S::Invalid},
        {&hex, "0A\n", S::Invalid}, // a line break after the digits
        {&hex, QString(128, 'F'), S::Acceptable},
        {&hex, QString(129, 'F'), S::Invalid},
        {&hex, "", S::Acceptable},
        {&hex, QString::fromUtf8("\xEF\xBC\xA1"), S::Invalid}, // a full-width A
    };
    for (const auto& c : cases)
        EXPECT_EQ(check(*c.validator, c.text), c.state) << c.text.toStdString();
}

// Kept past the limit (as a parameter row keeps them): a longer text stays in its field, never Acceptable, and
// the row names the limit; what breaks the rule otherwise is still not typed.
TEST(Validators, LongTextsKeptForTheirRefusal)
{
    ByteLengthValidator bytes(128, nullptr);
    HexValidator hex(128, nullptr);
    bytes.setKeepsLongText(true);
    hex.setKeepsLongText(true);
    const struct {
        const QValidator* validator;
        QString text;
        S state;
        bool refused;
    } cases[] = {
        {&bytes, QString(128, 'a'), S::Acceptable, false},        {&bytes, QString(300, 'a'), S::Intermediate, true},
        {&bytes, threeBytes.repeated(43), S::Intermediate, true}, {&hex, QString(128, 'F'), S::Acceptable, false},
        {&hex, QString(129, 'F'), S::Intermediate, true},         {&hex, QString(129, 'F') + "x", S::Invalid, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(check(*c.validator, c.text), c.state);
        const QString reason = paramrows::byteLimitReason(c.text, 128);
        EXPECT_EQ(!reason.isEmpty(), c.refused);
        if (c.refused) {
            EXPECT_TRUE(reason.contains("128")) << reason.toStdString();
        }
    }
}

TEST(Validators, IpAddressTable)
{
    const IpValidator ip(32, nullptr);
    for (const char* text : {"192.168.1.10", "0.0.0.0", "255.255.255.255", "001.002.003.004", "1.2.3.04"})
        EXPECT_EQ(check(ip, text), S::Acceptable) << text;
    // Any text of digits and dots stays in the field as typed; only those that can still become an address are
    // not refused while typing.
    for (const char* text : {"", "192.168.", "192.168.1", "1.", "1.2.3.", "25"}) {
        EXPECT_EQ(check(ip, text), S::Intermediate) << text;
        EXPECT_TRUE(IpValidator::canBecomeAddress(text)) << text;
        EXPECT_TRUE(IpValidator::refusalReason(text, false).isEmpty()) << text;
        EXPECT_FALSE(IpValidator::refusalReason(text, true).isEmpty()) << text;
    }
    for (const char* text :
         {"256.1.1.1", "192.168.1.256", "999.1.1.1", "1..2", ".1", "1.2.3.4.", "1.2.3.4.5", "0001.1.1.1"}) {
        EXPECT_EQ(check(ip, text), S::Intermediate) << text;
        EXPECT_FALSE(IpValidator::canBecomeAddress(text)) << text;
        EXPECT_FALSE(IpValidator::refusalReason(text, false).isEmpty()) << text;
        EXPECT_FALSE(IpValidator::refusalReason(text, true).isEmpty()) << text;
    }
    EXPECT_TRUE(IpValidator::refusalReason("10.0.0.7", true).isEmpty());
    for (const char* text : {"a", "1.2.3.4\n", " 1.2.3.4", "1,2"})
        EXPECT_EQ(check(ip, text), S::Invalid) << text;
    EXPECT_EQ(check(ip, QString::fromUtf8("\xD9\xA1.2.3.4")), S::Invalid) << "an Arabic-Indic digit";
    EXPECT_EQ(check(IpValidator(6, nullptr), "1.2.3.4"), S::Intermediate) << "over the byte limit: kept, refused";
    EXPECT_EQ(check(IpValidator(6, nullptr), "1.2.3.x"), S::Invalid);

    // Typing 192.168.1.25 and then a 6: the text stays, and is refused as it can no longer become an address.
    EXPECT_EQ(check(ip, "192.168.1.25"), S::Acceptable);
    EXPECT_EQ(check(ip, "192.168.1.256"), S::Intermediate);
}

TEST(Validators, IpAddressCanonicalForm)
{
    const struct {
        const char* text;
        const char* canonical;
    } cases[] = {
        {"010.001.000.7", "10.1.0.7"},
        {"192.168.1.10", "192.168.1.10"},
        {"0.0.0.0", "0.0.0.0"},
        {"1.2.3.", ""},
        {"", ""},
        {"256.1.1.1", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IpValidator::canonical(c.text), QString(c.canonical)) << c.text;
}
