// The page's decisions as plain functions: sections and switches, the lock, the folder text, the file-name
// preview at a fixed clock, token edits, the rule check, Select All, and how a trigger command is stored.
#include "PageRules.h"

#include <lxviewercore/IDeviceManager.h>

#include <gtest/gtest.h>

using namespace commpage;

namespace {

// Flattens the writes to texts such as "FtpEnable=1", so one list comparison checks features,
// values, count and order together.
QStringList writesOf(int id, bool on)
{
    QStringList list;
    for (const BoolWrite& write : switchWrites(id, on))
        list << write.feature + QLatin1Char('=') + (write.value ? "1" : "0");
    return list;
}

// Small parts on purpose: month 3, hour 14, minute 7 and 42 ms must come out as 03, 14, 07 and
// 042, which shows the zero padding.
const QDateTime kClock(QDate(2024, 3, 5), QTime(14, 7, 9, 42));

} // namespace

TEST(PageRules, SectionsSwitchesAndTheirWrites)
{
    ASSERT_EQ(sections().size(), 13u);
    int checked = 0;
    for (const SectionInfo& info : sections())
        checked += info.checksFormats ? 1 : 0;
    EXPECT_EQ(checked, 11) << "every output channel, not FTP, not CSV";
    EXPECT_EQ(sections().back().section, Section::Csv);
    EXPECT_EQ(sections().back().enableFeature, nullptr);

    // Off and on are not mirror images: switching off clears all five channels, switching on sets
    // just the first and leaves the rest to be added one by one.
    EXPECT_EQ(writesOf(1, false), QStringList({"TcpServer1Enable=0", "TcpServer2Enable=0", "TcpServer3Enable=0",
                                               "TcpServer4Enable=0", "TcpServer5Enable=0"}));
    EXPECT_EQ(writesOf(1, true), QStringList({"TcpServer1Enable=1"}));
    EXPECT_EQ(writesOf(2, false).last(), "TcpClient5Enable=0");
    EXPECT_EQ(writesOf(3, false).size(), 5);
    const struct {
        int id;
        const char* feature;
    } singles[] = {{4, "FtpEnable"},      {5, "ModbusTCPEnable"}, {6, "FinsEnable"},           {7, "MCEnable"},
                   {8, "ProfinetEnable"}, {9, "HttpEnable"},      {10, "SerialPortOutEnable"}, {11, "ModbusRTUEnable"},
                   {12, "EIPEnable"}};
    for (const auto& s : singles) {
        EXPECT_EQ(writesOf(s.id, true), QStringList(QString(s.feature) + "=1"));
        EXPECT_EQ(writesOf(s.id, false), QStringList(QString(s.feature) + "=0"));
        EXPECT_EQ(sectionOfSwitch(s.id)->enableFeature, QString(s.feature));
    }
    // Switch ids run from 1 to 12; the numbers just outside give an empty list, so nothing is
    // written.
    EXPECT_TRUE(switchWrites(0, true).isEmpty());
    EXPECT_TRUE(switchWrites(13, true).isEmpty());

    // Read-write alone leaves the page unlocked; the other modes in this range lock it.
    for (int mode = 0; mode <= 6; ++mode)
        EXPECT_EQ(lockedByAccessMode(mode), mode != QelCam_NodeAccessMode_RW) << mode;
}

TEST(PageRules, FolderTextAndFileNamePreview)
{
    const QString d = "DeviceID", g = "GenerateTime", t = "TriggerNumber";
    EXPECT_EQ(folderFormatText(false, false, false, d, g, t), "/");
    EXPECT_EQ(folderFormatText(false, false, true, d, g, t), "/TriggerNumber");
    EXPECT_EQ(folderFormatText(true, true, true, d, g, t), "/DeviceID/GenerateTime/TriggerNumber");

    const struct {
        const char* rule;
        const char* preview;
    } cases[] = {
        {"<currentTime>_<triggerCount>_<DetectionResult>_<CodeType>", "2024-03-05_14_07_09_042_0_NG_QR"},
        {"IMG_<CodeString>_<FrameNumber>", "IMG__0"},
        {"_<triggerTime>_<ParamterSetID>", "_2024-03-05_14_07_09_042_0"},
        {"", ""},
        {"plain", "plain"},
        {"<currentTime><currentTime>", "2024-03-05_14_07_09_0422024-03-05_14_07_09_042"},
        {"<CODETYPE>_<codetype>", "<CODETYPE>_<codetype>"},
        {"$&_\\1_<IncrementalIndex>", "$&_\\1_0"},
        // Read once from the left, as the reader does: taking a token out makes no new one of the text around it.
        {"<Code<CodeString>Type>", "<CodeType>"},
        {"<DetectionResul<triggerTime>t>", "<DetectionResul2024-03-05_14_07_09_042t>"},
    };
    // Counters preview as 0, the result as NG and the code type as QR. The code text is empty,
    // hence the two underscores in "IMG__0". Token names are case-sensitive, and signs such as $&
    // or \1 stay plain text.
    for (const auto& c : cases)
        EXPECT_EQ(fileNamePreview(c.rule, kClock), QString(c.preview)) << c.rule;
}

TEST(PageRules, TokenEdits)
{
    // Inserted at the cursor, a selection replaced, every copy removed with its underscore.
    TextEdit e = insertToken("", 0, 0, 0);
    EXPECT_EQ(e.text, "_<currentTime>");
    EXPECT_EQ(e.cursor, e.text.size());
    e = insertToken(e.text, e.cursor, e.cursor, 2);
    EXPECT_EQ(e.text, "_<currentTime>_<triggerCount>");
    // Removal goes by token number and not by cursor: the first of the two tokens goes, and the
    // cursor ends behind what is left.
    e = removeToken(e.text, 0);
    EXPECT_EQ(e.text, "_<triggerCount>");
    EXPECT_EQ(e.cursor, e.text.size());
    // Characters 4 to 6 are the selected "XX". The 11 characters of "_<CodeType>" take their
    // place, so the cursor lands at 4 + 11 = 15.
    e = insertToken("IMG-XX-end", 4, 6, 8);
    EXPECT_EQ(e.text, "IMG-_<CodeType>-end");
    EXPECT_EQ(e.cursor, 15);
    EXPECT_EQ(removeToken("a_<CodeType>b_<CodeType>", 8).text, "ab");
    EXPECT_EQ(removeToken("IMG<FrameNumber>", 4).text, "IMG<FrameNumber>") << "only the underscore form goes";
    // Finding is wider than removing: a token typed without its underscore is found here, although
    // removeToken leaves it in place.
    EXPECT_TRUE(holdsToken("IMG<FrameNumber>_<CodeType>", 4));
    EXPECT_FALSE(holdsToken("<codetype>", 8));
    // With two characters of text, 7 becomes 2 and -3 becomes 0, and the reversed ends still
    // select all of "ab".
    EXPECT_EQ(insertToken("ab", 7, -3, 1).text, "_<triggerTime>") << "a selection beyond the text is clamped";
}

TEST(PageRules, RulesTheReaderCanNameFilesBy)
{
    const struct {
        QString rule;
        RuleProblem problem;
    } cases[] = {
        {"<triggerTime>_<IncrementalIndex>_<DetectionResult>", RuleProblem::None},
        {"", RuleProblem::None},
        {QString::fromUtf8("线3_<CodeString>"), RuleProblem::None},
        {"a\r\nDELE x", RuleProblem::ControlCharacter},
        {"a\tb", RuleProblem::ControlCharacter},
        {"../up", RuleProblem::PathSeparator},
        {"a\\b", RuleProblem::PathSeparator},
        {"a<b", RuleProblem::ReservedCharacter},
        {"<CodeType", RuleProblem::ReservedCharacter},
        {"<codetype>", RuleProblem::ReservedCharacter},
        {"<DetectionResul<triggerTime>t>", RuleProblem::ReservedCharacter},
        {"<Code<CodeString>Type>", RuleProblem::ReservedCharacter},
        {"a:b", RuleProblem::ReservedCharacter},
        {"a|b?c*\"", RuleProblem::ReservedCharacter},
        {QString(1023, 'a'), RuleProblem::None},
        {QString(1024, 'a'), RuleProblem::TooLong},
        {QString::fromUtf8("\xE4\xB8\xAD").repeated(342), RuleProblem::TooLong}, // 1026 bytes
    };
    // Whole tokens may keep their angle brackets; a bracket left over once they are taken out is
    // reserved, as in "<Code<CodeString>Type>". The limit is 1023 bytes of UTF-8, not characters:
    // 342 characters of three bytes make 1026. The message is cut to 40 characters to keep the
    // long rules readable.
    for (const auto& c : cases)
        EXPECT_EQ(checkNameRule(c.rule), c.problem) << c.rule.left(40).toStdString();
}

TEST(PageRules, SelectAllAndStoredCommands)
{
    QMap<QString, bool> flags;
    for (const QString& feature : csvFieldFeatures())
        flags.insert(feature, false);
    ASSERT_EQ(flags.size(), 16);
    // QMap keeps its keys sorted and unique, so equality shows that the field list is sorted and
    // free of duplicates.
    EXPECT_EQ(flags.keys(), csvFieldFeatures()) << "the list is in the map's own order";
    EXPECT_EQ(selectAllState(flags), Qt::Unchecked);
    flags["PPMEnable"] = true;
    EXPECT_EQ(selectAllState(flags), Qt::PartiallyChecked);
    for (auto it = flags.begin(); it != flags.end(); ++it)
        it.value() = true;
    EXPECT_EQ(selectAllState(flags), Qt::Checked);

    const struct {
        const char* typed;
        bool hex;
        const char* value;
        int length;
    } commands[] = {{"ABC", true, "ABC0", 2}, {"ABC", false, "ABC", 3}, {"0A0B", true, "0A0B", 2}, {"", true, "", 0}};
    // Hex input counts two digits to a byte, and an odd digit count is filled up with a 0 at the
    // end: "ABC" becomes "ABC0", length 2. As text the same input stays as typed, length 3.
    for (const auto& c : commands) {
        const StoredCommand stored = storedCommand(c.typed, c.hex);
        EXPECT_EQ(stored.value, QString(c.value));
        EXPECT_EQ(stored.length, c.length);
    }
    // The format is recovered by comparing the length with the four stored characters: half of
    // them means hex (1), all of them text (0), and a length that fits neither gives -1.
    EXPECT_EQ(formatFromStoredLength(2, "0A0B"), 1);
    EXPECT_EQ(formatFromStoredLength(4, "0A0B"), 0);
    EXPECT_EQ(formatFromStoredLength(0, "0A0B"), -1);
}
