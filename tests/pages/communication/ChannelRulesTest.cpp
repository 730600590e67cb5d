// The channel blocks' decisions as plain functions: the output format a value names and when a channel falls back
// to "Format 1", the instance the add button takes, the radio button a value checks; and the station-name and URL
// validators as tables.
#include "ChannelRules.h"
#include "StationNameValidator.h"
#include "UrlValidator.h"

#include <gtest/gtest.h>

using namespace commpage;
using S = QValidator::State;

namespace {

// validate takes the text and the position by reference and may change both. Working on a copy,
// this checks that the validators just judge: no text is rewritten and the position stays at 0,
// whatever the state.
S check(const QValidator& validator, QString text)
{
    const QString before = text;
    int pos = 0;
    const S state = validator.validate(text, pos);
    EXPECT_EQ(text, before);
    EXPECT_EQ(pos, 0);
    return state;
}

} // namespace

TEST(ChannelRules, OutputFormatIndexFromTrailingAsciiDigits)
{
    // The index is the trailing number minus 1, valid for 1 to 8, otherwise -1. Leading zeros do
    // not count, so "Format 00000000002" gives 1. The 20-digit number is 2^64 + 1, which would
    // wrap to 1 and pass as "Format 1" in unchecked 64-bit arithmetic. A digit outside ASCII is
    // not taken as a number.
    const struct {
        QString value;
        int index;
    } cases[] = {
        {"Format 1", 0},   {"Format 8", 7},
        {"Format 3", 2},   {"Format 03", 2},
        {"Format 0", -1},  {"Format 9", -1},
        {"Format 10", -1}, {"Format 18446744073709551617", -1},
        {"", -1},          {"Format", -1},
        {"3 Format", -1},  {QString::fromUtf8("Format \xD9\xA3"), -1},
        {"5", 4},          {"Format 00000000002", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(outputFormatIndex(c.value), c.index) << c.value.toStdString();
}

TEST(ChannelRules, FormatCheckOnlyOnFirmGround)
{
    const std::vector<bool> all(8, true);
    std::vector<bool> noThird = all;
    noThird[2] = false;
    // Copied from noThird, so both format 3 and format 1 are off.
    std::vector<bool> noFirst = noThird;
    noFirst[0] = false;
    using C = FormatCheck;
    // "Format 3" has index 2. In noThird that flag is off while flag 0 is on, so the channel
    // resets; each other case lacks one of these conditions. The three-flag vector has an off flag
    // at index 2 and still gives Keep, because the size is wrong.
    const struct {
        QString current;
        std::vector<bool> flags;
        C result;
    } cases[] = {
        {"Format 3", noThird, C::ResetToFirst},
        {"Format 3", all, C::Keep},
        {"Format 5", noThird, C::Keep},
        {"Format 3", noFirst, C::Keep}, // never "Format 1" while it is not offered itself
        {"Format 9", noThird, C::Keep},
        {"Format", noThird, C::Keep},
        {"", noThird, C::Keep},
        {"Format 3", std::vector<bool>(3, false), C::Keep}, // not the eight flags
        {"Format 3", {}, C::Keep},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatCheckFor(c.current, c.flags), c.result) << c.current.toStdString();
}

TEST(ChannelRules, InstancesChoicesAndFeatureNames)
{
    // Here true means hidden, the reverse of an enable flag. The result is the lowest hidden index
    // counted from 0, or -1 when all instances are shown.
    EXPECT_EQ(nextHiddenInstance({false, true, false, true, true}), 1);
    EXPECT_EQ(nextHiddenInstance({false, false, false, false, true}), 4);
    EXPECT_EQ(nextHiddenInstance({false, false, false, false, false}), -1);
    EXPECT_TRUE(choiceIsFirst("Master", "Master"));
    // The comparison is exact in case and spaces. An empty value is not the first entry either.
    for (const char* other : {"Slave", "", "master", "Master "})
        EXPECT_FALSE(choiceIsFirst(other, "Master")) << other;
    // The number replaces "%1"; a name without that mark comes back unchanged.
    EXPECT_EQ(instanceFeature("TcpServer%1Port", 2), "TcpServer2Port");
    EXPECT_EQ(instanceFeature("SerialPortBaudrate", 0), "SerialPortBaudrate");
}

TEST(ChannelRules, StationNameAndUrlValidators)
{
    const StationNameValidator station(32, nullptr);
    const UrlValidator url(128, nullptr);
    // Empty text is Intermediate so that a field can be cleared while typing. The trailing newline
    // is listed because a pattern ending in "$" can match just before one.
    const struct {
        const QValidator* validator;
        QString text;
        S state;
    } cases[] = {
        {&station, "reader1", S::Acceptable},
        {&station, "Reader1", S::Invalid},
        {&station, "1reader", S::Invalid},
        {&station, "reader-1", S::Invalid},
        {&station, "reader.1", S::Invalid},
        {&station, "", S::Intermediate},
        {&station, QString(32, 'a'), S::Acceptable},
        {&station, QString(33, 'a'), S::Invalid},
        {&station, "reader 1", S::Invalid},
        {&station, QString::fromUtf8("r\xC3\xA9"), S::Invalid},
        {&station, "reader1\n", S::Invalid},
        {&url, QString(128, 'a'), S::Acceptable},
        {&url, QString(129, 'a'), S::Invalid},
        {&url, "192.168.1.20:8080/result?id=7&fmt=json", S::Acceptable},
        {&url, "http://host/a%20b#frag[1]@x!$'()*+,;=~_", S::Acceptable},
        {&url, "", S::Intermediate},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check(*c.validator, c.text), c.state) << c.text.toStdString();
    // Each character follows a valid "a", so the refusal can come from that character alone.
    for (const char* refused : {" ", "\\", "\"", "<", ">", "{", "}", "|", "^", "`", "\xC3\xA9", "\n"})
        EXPECT_EQ(check(url, QStringLiteral("a") + QString::fromUtf8(refused)), S::Invalid) << refused;

    // Where the field keeps long text: past the limit Intermediate, other faults still Invalid.
    StationNameValidator keptStation(32, nullptr);
    UrlValidator keptUrl(128, nullptr);
    // Intermediate makes a line edit keep the text without accepting it, whereas Invalid would
    // drop the key. When a text is both too long and has a wrong character, Invalid has to win, as
    // the 33 capitals show.
    keptStation.setKeepsLongText(true);
    keptUrl.setKeepsLongText(true);
    EXPECT_EQ(check(keptStation, QString(33, 'a')), S::Intermediate);
    EXPECT_EQ(check(keptStation, QString(33, 'A')), S::Invalid);
    EXPECT_EQ(check(keptUrl, QString(129, 'a')), S::Intermediate);
    EXPECT_EQ(check(keptUrl, QString(129, 'a') + " "), S::Invalid);
}
