// The rules of the project page without widgets, the validators of its editors and the names of exported files.
#include "outside/projecttransfer/ExportFileName.h"
#include "projects/ProjectRules.h"
#include "projects/ProjectValidators.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace projects;

// Checks the project page's plain functions, its three input validators and the naming of export
// files, without building a widget. Most tests walk a table of inputs with expected results, so a
// new rule usually means a new row there. The validators go through one helper that also insists
// they leave the text and the cursor position alone, and a seeded random run compares them with
// rules worked out again in the test. The last test needs a real folder, because choosing a free
// file name depends on what already lies on disk.
TEST(ProjectRules, GrabLockMatrix)
{
    // The eight rows cover the three flags completely. Grabbing turns the whole lock off. Without
    // it the first value is off for the project in use, the second is on, and the third follows
    // commandEnabled.
    const struct {
        bool grabbing, inUse, commandEnabled;
        RowLock lock;
    } cases[] = {
        {false, false, false, {true, true, false}}, {false, false, true, {true, true, true}},
        {false, true, false, {false, true, false}}, {false, true, true, {false, true, true}},
        {true, false, false, {false, false, false}}, {true, false, true, {false, false, false}},
        {true, true, false, {false, false, false}}, {true, true, true, {false, false, false}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(rowLock(c.grabbing, c.inUse, c.commandEnabled) == c.lock)
            << c.grabbing << c.inUse << c.commandEnabled;
    // The add buttons depend on the grab flag alone, which is why they are not part of the row
    // matrix.
    EXPECT_TRUE(addButtonsEnabled(false));
    EXPECT_FALSE(addButtonsEnabled(true));
}

TEST(ProjectRules, HexPaddingPadsTheLastByte)
{
    // The zero goes before the last digit of an odd text, not to the front: "ABC" becomes "AB0C",
    // not "0ABC", so the bytes already complete keep their value. The case of the digits is kept.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"", ""}, {"A", "0A"}, {"AB", "AB"}, {"ABC", "AB0C"}, {"ABCD", "ABCD"}, {"0a1b2", "0a1b02"}};
    for (const auto& c : cases)
        EXPECT_EQ(padHex(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(ProjectRules, SearchOverJoinedCells)
{
    // The cells are joined without a separator and compared without regard to case. "Line A" and
    // "Using" give "Line AUsing", so "ausing" matches, while "Line A " with its trailing space
    // does not.
    const QStringList row = {"Line A", "Using", "2026-01-02 03:04:05", "Enable", "Hex", "AB0C", "", "DI1"};
    const struct {
        const char* search;
        bool match;
    } cases[] = {{"", true},       {"us", true},    {"USING", true}, {"ausing", true}, // across name and state
                 {"hexab0c", true}, {"ab0cdi1", true}, // across an empty cell
                 {"line b", false}, {"Line A ", false}};
    for (const auto& c : cases)
        EXPECT_EQ(rowMatches(row, QString::fromLatin1(c.search)), c.match) << c.search;
}

TEST(ProjectRules, SelectionSummaryCountsShownSelectableRows)
{
    // The three flags of a row are shown, selectable and checked, in that order. The row in use is
    // shown but not selectable, and hiddenChecked still carries its check although the search
    // hides it.
    const RowSelection checked{true, true, true}, unchecked{true, true, false}, inUse{true, false, false},
        hiddenChecked{false, true, true};
    // Rows count when they are both shown and selectable. Five rows with one in use and two
    // checked give shown 4 and checked 2, so "all" is false. With nothing to count "all" stays
    // false too, although 0 equals 0, and the actions need at least one counted check.
    const struct {
        QList<RowSelection> rows;
        int shown, checked;
        bool all, allEnabled, actions;
    } cases[] = {
        {{}, 0, 0, false, false, false},
        {{inUse}, 0, 0, false, false, false},
        {{unchecked, inUse, unchecked}, 2, 0, false, true, false},
        {{checked, inUse, unchecked, checked, unchecked}, 4, 2, false, true, true},
        {{checked, inUse, checked}, 2, 2, true, true, true},
        {{hiddenChecked, unchecked}, 1, 0, false, true, false},
        {{hiddenChecked, checked}, 1, 1, true, true, true},
    };
    for (const auto& c : cases) {
        const SelectionSummary s = summarize(c.rows);
        EXPECT_EQ(s.shown, c.shown);
        EXPECT_EQ(s.checked, c.checked);
        EXPECT_EQ(s.allChecked, c.all);
        EXPECT_EQ(s.allEnabled, c.allEnabled);
        EXPECT_EQ(s.actionsEnabled, c.actions);
    }
}

TEST(ProjectRules, CopyNameProposal)
{
    const QString cjk = QString::fromUtf8("一"); // 3 bytes
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // 4 bytes, a surrogate pair
    // The limit is 48 UTF-8 bytes, not characters, and the suffix is what gets cut: 45 bytes of
    // text leave room for "_Co". Cutting stops at the first character that does not fit: 45
    // letters and a 4-byte emoji make 49 bytes, so the emoji goes and no part of the suffix fills
    // the gap.
    const struct {
        QString source;
        QString proposal;
    } cases[] = {
        {"Line A", "Line A_Copy"},
        {"", "_Copy"},
        {QString(43, 'x'), QString(43, 'x') + "_Copy"},                // 48 bytes
        {QString(44, 'x'), QString(44, 'x') + "_Cop"},                 // cut at 48
        {cjk.repeated(14), cjk.repeated(14) + "_Copy"},                // 42 + 5
        {cjk.repeated(15), cjk.repeated(15) + "_Co"},                  // 45 + 3
        {cjk.repeated(15) + "ab", cjk.repeated(15) + "ab_"},           // 45 + 3
        {cjk.repeated(16), cjk.repeated(16)},                          // full already: nothing fits
        {QString(45, 'x') + emoji, QString(45, 'x')},                  // the pair is never split
        {QString(44, 'x') + emoji, QString(44, 'x') + emoji},
        {"a/b:c*d?e\"f<g>h|i\\j", "abcdefghij_Copy"},                   // forbidden characters dropped
        {QString("tab\there\x01"), "tabhere_Copy"},                    // control characters dropped
    };
    for (const auto& c : cases) {
        const QString proposal = proposeCopyName(c.source);
        EXPECT_EQ(proposal, c.proposal) << c.source.toStdString();
        EXPECT_LE(proposal.toUtf8().size(), kNameBytes);
        // Half a surrogate pair cannot be encoded in UTF-8 and comes back as a replacement
        // character, so this round trip reveals a cut inside a pair that the byte count alone
        // would miss.
        EXPECT_EQ(QString::fromUtf8(proposal.toUtf8()), proposal) << "cut inside a character";
    }
}

TEST(ProjectRules, QuantityIsBounded)
{
    // The quantity comes from the reader as a plain int, so negative and huge values are clamped
    // to the range 0 to 256 before rows are made from them.
    const struct {
        int quantity, rows;
    } cases[] = {{-5, 0}, {0, 0}, {1, 1}, {32, 32}, {256, 256}, {257, 256}, {INT_MAX, 256}};
    for (const auto& c : cases)
        EXPECT_EQ(listedProjects(c.quantity), c.rows) << c.quantity;
}

TEST(ProjectRules, UpdateTimeIsUnsigned32Bits)
{
    const struct {
        qint64 seconds;
    } cases[] = {{0}, {1767225600}, {2147483647}, {2147483648LL}, {4102444800LL}, {4294967295LL}};
    for (const auto& c : cases) {
        // Repeats what a 32-bit signed getter does to a late time: 2147483648 arrives as
        // -2147483648 and 4294967295 as -1. The function has to read these bits as unsigned to get
        // the seconds back.
        const int raw = static_cast<int>(static_cast<quint32>(c.seconds));
        // The expected text is built in local time as well, so the result does not depend on the
        // time zone of the machine.
        EXPECT_EQ(updateTimeText(raw),
                  QDateTime::fromSecsSinceEpoch(c.seconds).toLocalTime().toString("yyyy-MM-dd HH:mm:ss"))
            << c.seconds;
    }
    // As unsigned, -1 is the largest 32-bit time. It falls in February 2106, far enough from New
    // Year that the year holds in every time zone.
    EXPECT_TRUE(updateTimeText(-1).startsWith("2106-") || updateTimeText(-1).startsWith("2106"));
}

QValidator::State check(const QValidator& validator, QString text)
{
    // validate takes the text and the position by reference and may rewrite both. A validator that
    // did so would alter what the user types, hence the comparison with the copy and with 0.
    int pos = 0;
    const QString before = text;
    const QValidator::State state = validator.validate(text, pos);
    EXPECT_EQ(text, before) << "the text was changed";
    EXPECT_EQ(pos, 0) << "the position was changed";
    return state;
}

TEST(ProjectValidators, OneTableOverTheThreeClasses)
{
    // The limits passed here count UTF-8 bytes: sixteen 3-byte or twelve 4-byte characters fill
    // the 48 of a name exactly, and one more letter is refused.
    const CommunicationValidator communication(16, nullptr);
    const HexValidator hex(32, nullptr);
    const ProjectNameValidator name(48, nullptr);
    const QString cjk = QString::fromUtf8("中");                  // 3 bytes
    const QString four = QString::fromUtf8("\xF0\x9F\x98\x80");   // 4 bytes
    using S = QValidator::State;
    // A text is either Acceptable or Invalid here, with no Intermediate state. The empty text is
    // Acceptable for the three classes, so an editor can be emptied.
    const struct {
        const QValidator* validator;
        QString text;
        S state;
    } cases[] = {
        {&communication, "", S::Acceptable},
        {&communication, QString(16, 'a'), S::Acceptable},
        {&communication, QString(17, 'a'), S::Invalid},
        {&communication, "Trig01", S::Acceptable},
        {&communication, "a b", S::Invalid},
        {&communication, "a-b", S::Invalid},
        {&communication, cjk, S::Invalid},
        {&communication, QString::fromUtf8("é"), S::Invalid},
        {&hex, "", S::Acceptable},
        {&hex, QString(32, 'F'), S::Acceptable},
        {&hex, QString(33, 'F'), S::Invalid},
        {&hex, "0aF9", S::Acceptable},
        {&hex, "0aG9", S::Invalid},
        {&hex, "0x12", S::Invalid},
        {&name, "", S::Acceptable},
        {&name, QString(48, 'n'), S::Acceptable},
        {&name, QString(49, 'n'), S::Invalid},
        {&name, cjk.repeated(16), S::Acceptable},
        {&name, cjk.repeated(16) + "a", S::Invalid},
        {&name, four.repeated(12), S::Acceptable},
        {&name, four.repeated(12) + "a", S::Invalid},
        {&name, "Line 3. project_x", S::Acceptable},
        {&name, QString(49, '/'), S::Invalid}, // the byte test first
    };
    for (const auto& c : cases)
        EXPECT_EQ(check(*c.validator, c.text), c.state) << c.text.toStdString();
    // These texts are three characters long, far below the byte limit, so a refusal can come from
    // the character rule alone.
    for (QChar forbidden : QStringLiteral("\\/:*?\"<>|"))
        EXPECT_EQ(check(name, QStringLiteral("a%1b").arg(forbidden)), S::Invalid) << forbidden.unicode();
}

// Random UTF-8 texts: the verdict is exactly the byte limit and the character rule.
TEST(ProjectValidators, RandomTextsFollowTheirRules)
{
    const CommunicationValidator communication(16, nullptr);
    const HexValidator hex(32, nullptr);
    const ProjectNameValidator name(48, nullptr);
    // The fixed seed yields the same texts in each run, so a failure can be repeated.
    QRandomGenerator random(36);
    // The pool mixes characters of one to four UTF-8 bytes. The last two lie beyond 16 bits and
    // become surrogate pairs, so byte, character and QChar counts differ.
    const uint pool[] = {'a', 'Z', '0', '9', 'f', ' ', '.', '/', ':', '|', 0xE9, 0x4E2D, 0x1F600, 0x10FFFD};
    for (int i = 0; i < 2000; ++i) {
        QString text;
        // Up to 29 characters of at most 4 bytes reach from the empty text to 116 bytes, which
        // puts texts on both sides of the three limits.
        const int length = random.bounded(30);
        for (int k = 0; k < length; ++k) {
            const uint code = pool[random.bounded(int(sizeof pool / sizeof *pool))];
            text += QString::fromUcs4(&code, 1);
        }
        const int bytes = text.toUtf8().size();
        // The flags start true, so an empty text passes the three rules, as in the table above.
        bool alnum = true, hexDigits = true, nameChars = true;
        for (QChar c : text) {
            // isLetterOrNumber is true for letters of other scripts as well, so the bound of 128
            // is what restricts the rule to ASCII.
            alnum = alnum && c.unicode() < 128 && c.isLetterOrNumber();
            // The bound has to come before the cast, which keeps just the low byte: a unit such as
            // 0x4E61 would otherwise pass as the digit "a".
            hexDigits = hexDigits && c.unicode() < 128 && QByteArray("0123456789abcdefABCDEF").contains(char(c.unicode()));
            nameChars = nameChars && !isForbiddenNameChar(c);
        }
        const auto expect = [](bool ok) { return ok ? QValidator::Acceptable : QValidator::Invalid; };
        EXPECT_EQ(check(communication, text), expect(bytes <= 16 && alnum));
        EXPECT_EQ(check(hex, text), expect(bytes <= 32 && hexDigits));
        EXPECT_EQ(check(name, text), expect(bytes <= 48 && nameChars && text.size() <= 240));
    }
}

TEST(ExportFileName, OneSafeComponent)
{
    // Separators and control characters are dropped first, then dots and spaces are trimmed at
    // both ends: "../../etc/passwd" shrinks to "....etcpasswd" and then to "etcpasswd". If nothing
    // is left, the name is "Project" and the index. The stem holds at most 200 UTF-8 bytes, so 66
    // characters of 3 bytes fit (198) and a 67th does not.
    const struct {
        QString name;
        int index;
        QString file;
    } cases[] = {
        {"Line A", 1, "Line A.lxp"},
        {"../../etc/passwd", 2, "etcpasswd.lxp"},
        {"..", 3, "Project3.lxp"},
        {".", 4, "Project4.lxp"},
        {"", 5, "Project5.lxp"},
        {"a\\b:c*d?e\"f<g>h|i", 6, "abcdefghi.lxp"},
        {QString("x\ny\rz\x7f"), 7, "xyz.lxp"},
        {"  .hidden. ", 8, "hidden.lxp"},
        {QString(300, 'n'), 9, QString(200, 'n') + ".lxp"},
        {QString::fromUtf8("中").repeated(70), 10, QString::fromUtf8("中").repeated(66) + ".lxp"},
    };
    for (const auto& c : cases) {
        const QString file = projecttransfer::exportFileName(c.name, c.index);
        EXPECT_EQ(file, c.file) << c.name.toStdString();
        EXPECT_FALSE(file.contains('/'));
        EXPECT_NE(file, ".lxp");
    }
}

TEST(ExportFileName, NeverOverwrites)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = projecttransfer::freeExportPath(dir.path(), "Line A.lxp");
    EXPECT_EQ(first, QDir(dir.path()).filePath("Line A.lxp"));
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement. The empty file left behind makes the next call move on to "(2)".
    QFile(first).open(QIODevice::WriteOnly);
    const QString second = projecttransfer::freeExportPath(dir.path(), "Line A.lxp");
    EXPECT_EQ(second, QDir(dir.path()).filePath("Line A (2).lxp"));
    // A dangling link counts as taken: writing through it would land elsewhere.
    ASSERT_TRUE(QFile::link(dir.path() + "/nowhere", second));
    // QFile::exists follows a link and reports false when its target is absent, so a test by
    // existence alone would offer "(2)" again.
    EXPECT_EQ(projecttransfer::freeExportPath(dir.path(), "Line A.lxp"), QDir(dir.path()).filePath("Line A (3).lxp"));
}

} // namespace
