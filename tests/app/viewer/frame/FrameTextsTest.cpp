// Program-wide tables and texts of the frame: code types, validators, device-info texts, crash-report names and the
// image-saving rules.
#include "paramrows/ByteLengthValidator.h"
#include "frame/CrashReportName.h"
#include "frame/DeviceInfoText.h"
#include "frame/ProgramGlobals.h"
#include "frame/SaveSettingRules.h"
#include "projects/ProjectValidators.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Looks ids up with value(), which gives an empty string for an id the map lacks and inserts
// nothing. The rows with an empty name therefore stand for ids without a type, and the size check
// catches an entry added beyond the listed samples.
TEST(CodeTypeNameMap, HoldsTheThirtyOneTypesAndNothingElse)
{
    EXPECT_EQ(CodeTypeNameMap.size(), 31);
    const struct {
        int id;
        const char* name;
    } cases[] = {{0, "Code 39"},
                 {9, "GS1-DataBar"},
                 {11, "GS1 DataBar Stacked"},
                 {22, "Matrix 2of5"},
                 {28, "PDF417"},
                 {35, "OCR"},
                 {23, ""},
                 {25, ""},
                 {33, ""},
                 {34, ""},
                 {100, ""},
                 {-1, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(CodeTypeNameMap.value(c.id), QString::fromUtf8(c.name)) << c.id;
}

// Takes the text by value because validate() wants modifiable references to the text and the
// cursor position; the copy keeps the rows of the case table unchanged.
QValidator::State check(const QValidator& validator, QString text)
{
    int pos = 0;
    return validator.validate(text, pos);
}

TEST(Validators, ByteLimitsAndPatterns)
{
    // The 48 bytes are 16 characters of 3 bytes each. Adding one ASCII letter gives 49 bytes, so
    // the two project-name rows pin the limit between 48 and 49.
    const QString sixteenChinese = QString::fromUtf8("一二三四五六七八九十一二三四五六"); // 48 bytes
    // Rows come in pairs around a limit: 16 letters pass the communication validator and 17 fail.
    // A group name may contain a slash, as "a/b:c" shows, so the long group name ending in "/"
    // fails for its 49 bytes and not for the character.
    const struct {
        const QValidator* validator;
        QString text;
        QValidator::State state;
    } cases[] = {
        {communicationValidator, QStringLiteral("Trigger01"), QValidator::Acceptable},
        {communicationValidator, QStringLiteral("ABCDEFGHIJKLMNOP"), QValidator::Acceptable},
        {communicationValidator, QStringLiteral("ABCDEFGHIJKLMNOPQ"), QValidator::Invalid},
        {communicationValidator, QStringLiteral("T 1"), QValidator::Invalid},
        {communicationValidator, QString(), QValidator::Acceptable},
        {hexValidator, QStringLiteral("0aF9"), QValidator::Acceptable},
        {hexValidator, QStringLiteral("0aG9"), QValidator::Invalid},
        {hexValidator, QString(33, QLatin1Char('a')), QValidator::Invalid},
        {projectNameValidator, QStringLiteral("Line 3 project"), QValidator::Acceptable},
        {projectNameValidator, sixteenChinese, QValidator::Acceptable},
        {projectNameValidator, sixteenChinese + QStringLiteral("a"), QValidator::Invalid},
        {projectNameValidator, QStringLiteral("a/b"), QValidator::Invalid},
        {projectNameValidator, QStringLiteral("a|b"), QValidator::Invalid},
        {projectNameValidator, QStringLiteral("a\"b"), QValidator::Invalid},
        {deviceNameValidator, QString(16, QLatin1Char('x')), QValidator::Acceptable},
        {deviceNameValidator, QString(17, QLatin1Char('x')), QValidator::Invalid},
        {deviceNameValidator, QString::fromUtf8("一二三四五六"), QValidator::Invalid}, // 18 bytes in 6 characters
        {deviceNameValidator, QStringLiteral("a:b"), QValidator::Invalid},
        {groupNameValidator, sixteenChinese, QValidator::Acceptable},
        {groupNameValidator, sixteenChinese + QStringLiteral("/"), QValidator::Invalid},
        {groupNameValidator, QStringLiteral("a/b:c"), QValidator::Acceptable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check(*c.validator, c.text), c.state) << c.text.toStdString();
}

TEST(Validators, ProjectNamesCountCharactersToo)
{
    // The byte limit of 10000 is far above the 240 or 241 bytes tested here, so the rejection at
    // 241 can come only from the separate limit on characters.
    const ProjectNameValidator roomy(10000, nullptr);
    EXPECT_EQ(check(roomy, QString(240, QLatin1Char('p'))), QValidator::Acceptable);
    EXPECT_EQ(check(roomy, QString(241, QLatin1Char('p'))), QValidator::Invalid);
}

TEST(DeviceInfoText, CutsOnCharacterBoundaries)
{
    // Rows with maxBytes 16 are shorter than that limit, so there the input's own end bounds the
    // result. The pair "ab" plus two bytes of a sequence, without and with a following "z", gives
    // 2 and 5: the same bytes are dropped at the end but counted when something follows.
    const struct {
        const char* bytes;
        std::size_t maxBytes;
        std::size_t length;
    } cases[] = {
        {"Line3", 16, 5},
        {"ab\xE4\xB8\x80", 4, 2}, // a three-byte character that does not fit stays out
        {"ab\xE4\xB8\x80", 5, 5},
        {"\xF0\x9F\x98\x80z", 3, 0}, // four-byte character
        {"\xF0\x9F\x98\x80z", 5, 5},
        {"a\x80\x80z", 3, 3},   // stray continuation bytes count one each
        {"ab\xE4\xB8", 16, 2},  // a sequence cut short by the field's end stays out
        {"ab\xE4\xB8z", 16, 5}, // ... elsewhere its bytes count one each
        {"\xC0\xAF"
         "x",
         16, 3},                // overlong form: two single bytes
        {"\xED\xA0\x80", 2, 2}, // a surrogate is not a character: single bytes
    };
    // The length is passed explicitly because device fields need not end in a zero byte; strlen
    // serves here since the test literals do.
    for (const auto& c : cases)
        EXPECT_EQ(utf8PrefixLength(c.bytes, std::strlen(c.bytes), c.maxBytes), c.length) << c.bytes;
}

// Builds a GigE record from raw bytes. The lengths must not exceed the two name fields, since
// memcpy checks nothing.
_QEL_DEVICE_INFO_ record(const char* userName, std::size_t userLength, const char* model, std::size_t modelLength)
{
    // Zeroing the record is what terminates a name shorter than its field, because the copies
    // below bring no terminator of their own.
    _QEL_DEVICE_INFO_ info{};
    info.tlType = QelCam_TLType_Gige;
    std::memcpy(info.transport.gige.userDefinedName, userName, userLength);
    std::memcpy(info.transport.gige.modelName, model, modelLength);
    // The first octet sits in the lowest byte: 192, 168, 1 and 20 make 0x1401A8C0, which must read
    // as 192.168.1.20.
    info.transport.gige.currentIp = 192u | 168u << 8 | 1u << 16 | 20u << 24;
    return info;
}

TEST(DeviceInfoText, TabTextTakesTheUserNameElseTheModel)
{
    const std::string longModel(32, 'M');            // fills its field without a terminator
    const std::string fullName = "ABCDEFGHIJKLMNOP"; // 16 bytes, no terminator
    // Five whole characters take 15 bytes and the sixteenth is the first byte of another. The tab
    // text must drop that lone byte and show five characters.
    const std::string chineseName =
        "\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4\xB8\x80\xE4"; // cut in its last
    const struct {
        std::string user;
        std::string model;
        QString text;
    } cases[] = {
        {"Line3", "LxD2-M05", QStringLiteral("192.168.1.20(Line3)")},
        {"", "LxD2-M05", QStringLiteral("192.168.1.20(LxD2-M05)")},
        {"", longModel, QStringLiteral("192.168.1.20(") + QString::fromStdString(longModel) + QStringLiteral(")")},
        {fullName, "LxD2-M05", QStringLiteral("192.168.1.20(ABCDEFGHIJKLMNOP)")},
        {chineseName, "x", QStringLiteral("192.168.1.20(") + QString::fromUtf8("一一一一一") + QStringLiteral(")")},
    };
    for (const auto& c : cases) {
        // Passes data and size instead of a C string, so a name that fills its field is stored
        // without a terminator.
        const _QEL_DEVICE_INFO_ info = record(c.user.data(), c.user.size(), c.model.data(), c.model.size());
        EXPECT_EQ(deviceTabText(info), c.text) << c.user;
    }
    EXPECT_EQ(dottedIpv4(0xFFFFFFFFu), QStringLiteral("255.255.255.255"));
    // Read from the lowest byte up, C0, A8, 01 and 0A are 192, 168, 1 and 10.
    EXPECT_EQ(dottedIpv4(0x0A01A8C0u), QStringLiteral("192.168.1.10"));
}

TEST(CrashReportName, FieldsWithoutLeadingZerosOrYear)
{
    // The seconds count from 1970 in UTC, so the expected names hold in any time zone of the test
    // machine. After the architecture come month, day, hour, minute, second and millisecond:
    // 09:05:02 on 7 March with 123 ms becomes "3 7-9-5-2-123".
    const struct {
        std::int64_t seconds;
        int millisecond;
        const char* name;
    } cases[] = {
        {1709802302, 123, "Vyk Lx Viewer-2.0.0.0_x64-3 7-9-5-2-123"},      // 2024-03-07 09:05:02
        {1735689599, 999, "Vyk Lx Viewer-2.0.0.0_x64-12 31-23-59-59-999"}, // 2024-12-31 23:59:59
        {951782400, 0, "Vyk Lx Viewer-2.0.0.0_x64-2 29-0-0-0-0"},          // 2000-02-29
        {0, 7, "Vyk Lx Viewer-2.0.0.0_x64-1 1-0-0-0-7"},
    };
    for (const auto& c : cases) {
        char name[128];
        // A result of 0 means that no name was made, so the test stops before comparing the
        // buffer.
        ASSERT_GT(formatCrashReportName(name, sizeof name, "2.0.0.0", crashTimeFromEpoch(c.seconds, c.millisecond)),
                  0u);
        EXPECT_STREQ(name, c.name);
    }
    // Ten bytes cannot hold even the fixed start of the name. The formatter must then return 0 and
    // leave an empty string, not a truncated name.
    char small[10];
    EXPECT_EQ(formatCrashReportName(small, sizeof small, "2.0.0.0", CrashTime{}), 0u);
    EXPECT_STREQ(small, "");
}

TEST(SaveSettingRules, QualityPresetsAndBands)
{
    EXPECT_EQ(SaveSettingRules::presetQuality(0), 30);
    EXPECT_EQ(SaveSettingRules::presetQuality(1), 50);
    EXPECT_EQ(SaveSettingRules::presetQuality(2), 80);
    EXPECT_EQ(SaveSettingRules::presetQuality(3), 100);
    // An unknown preset number falls back to 50, the same quality as preset 1.
    EXPECT_EQ(SaveSettingRules::presetQuality(7), 50);
    // The upper end of each band belongs to it: 30 is still preset 0 and 31 is already preset 1,
    // likewise at 50 and 80.
    const int bands[][2] = {{0, 0}, {30, 0}, {31, 1}, {50, 1}, {51, 2}, {80, 2}, {81, 3}, {100, 3}};
    for (const auto& band : bands)
        EXPECT_EQ(SaveSettingRules::presetForQuality(band[0], 2), band[1]) << band[0];
    // A quality outside 0 to 100 matches no band, so the second argument comes back unchanged: 2
    // here, 1 in the next check.
    EXPECT_EQ(SaveSettingRules::presetForQuality(-1, 2), 2);
    EXPECT_EQ(SaveSettingRules::presetForQuality(101, 1), 1);
    EXPECT_EQ(SaveSettingRules::fileNameSample(1), QStringLiteral("PIC_20230729"));
    EXPECT_TRUE(SaveSettingRules::fileNameSample(3).isEmpty());
    // A stored path of "./" and an empty one both mean the Pictures folder below the given base
    // folder, while another path such as "/data" is shown as stored.
    EXPECT_EQ(SaveSettingRules::shownImagePath(QStringLiteral("./"), QStringLiteral("/opt/vyk")),
              QStringLiteral("/opt/vyk/Pictures"));
    EXPECT_EQ(SaveSettingRules::shownImagePath(QString(), QStringLiteral("/opt/vyk")),
              QStringLiteral("/opt/vyk/Pictures"));
    EXPECT_EQ(SaveSettingRules::shownImagePath(QStringLiteral("/data"), QStringLiteral("/opt/vyk")),
              QStringLiteral("/data"));
}

} // namespace
