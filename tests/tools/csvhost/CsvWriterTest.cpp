// The rows of a reader's CSV file and where the file may go: the worked example byte for byte, header and blank
// rules, cells a spreadsheet would misread, a file that cannot be opened, and the folders a reader may choose.
#include "CsvFileWriter.h"
#include "CsvPathPolicy.h"

#include "PushTexts.h"

#include "qeltest/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace csvhost;

namespace {

QString q(const fs::path& p)
{
    return QString::fromStdString(p.string());
}

const QMap<QString, QString> kEnglish = {{"CodeString", "CodeString"}, {"CodeType", "CodeType"}};

CsvRecord row(const QStringList& keys, const QStringList& values)
{
    return {keys, values};
}

class CsvWriterTest : public ::testing::Test {
protected:
    std::string write(const QList<CsvRecord>& records, const QMap<QString, QString>& headings = kEnglish)
    {
        const CsvWriteResult result = appendCsvRecords(q(dir.path()), q(file), records, headings);
        EXPECT_TRUE(result.opened) << result.error.toStdString();
        return qeltest::readFile(file);
    }
    qeltest::TempDir dir{"csvwriter"};
    fs::path file = dir / "lineA_2026-03-05.csv";
};

TEST_F(CsvWriterTest, TheWorkedExampleByteForByte)
{
    EXPECT_EQ(write({row({"CodeString", "CodeType"}, {"apple", "pear"})}), csvtest::kExampleFile);
}

TEST_F(CsvWriterTest, HeaderOnlyInANewOrEmptyFileFromTheFirstRecordThatCarriesSomething)
{
    const QMap<QString, QString> chinese = {{"CodeString", "条码内容"}, {"CodeType", "码类型"}};
    struct Case {
        const char* name;
        const char* before; // nullptr: no file
        QList<CsvRecord> records;
        const char* after;
    } cases[] = {
        {"new file, two rows, one header",
         nullptr,
         {row({"CodeString", "PPM"}, {"a", "1"}), row({"CodeType"}, {"b"})},
         "\"条码内容\",\"\",\r\n\"a\",\"1\",\r\n\"b\",\r\n"},
        {"an empty file gets a header", "", {row({"CodeType"}, {"x"})}, "\"码类型\",\r\n\"x\",\r\n"},
        {"a file with rows gets none", "old\r\n", {row({"CodeType"}, {"x"})}, "old\r\n\"x\",\r\n"},
        {"blank values with a blank key carry nothing; the next record gives the header",
         nullptr,
         {row({"CodeString", " "}, {"", " "}), row({"CodeType"}, {"y"})},
         "\"码类型\",\r\n\"y\",\r\n"},
        {"blank values under named keys are kept", nullptr, {row({"CodeType"}, {" "})}, "\"码类型\",\r\n\" \",\r\n"},
        {"no keys and no values: an empty row", nullptr, {row({}, {})}, "\r\n\r\n"},
        {"nothing kept: the file is made all the same", nullptr, {row({""}, {})}, ""},
    };
    for (const Case& c : cases) {
        fs::remove(file);
        if (c.before)
            qeltest::writeFile(file, c.before);
        EXPECT_EQ(write(c.records, chinese), c.after) << c.name;
    }
}

TEST_F(CsvWriterTest, CellsKeepTheirValueWhateverItHolds)
{
    qeltest::writeFile(file, "x\r\n");
    const std::string got = write({row({}, {"None", "NoneX", "xNone", "none", "a,b", "say \"hi\"", "two\r\nlines",
                                            "=cmd|'/C calc'!A0", "@x", "-3.5", "+1+1", "識別"})});
    EXPECT_EQ(got, "x\r\n,,,\"none\",\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\",\"'=cmd|'/C calc'!A0\",\"'@x\","
                   "\"-3.5\",\"'+1+1\",\"識別\",\r\n");
}

TEST_F(CsvWriterTest, AFileThatCannotBeOpenedSaysWhy)
{
    fs::create_directories(file); // a folder in the file's place fails for every user
    CsvWriteResult result = appendCsvRecords(q(dir.path()), q(file), {row({"a"}, {"b"})}, kEnglish);
    EXPECT_FALSE(result.opened);
    EXPECT_FALSE(result.error.isEmpty());
    fs::remove(file);

    if (geteuid() != 0) {
        qeltest::writeFile(file, "");
        fs::permissions(file, fs::perms::owner_read);
        result = appendCsvRecords(q(dir.path()), q(file), {row({"a"}, {"b"})}, kEnglish);
        EXPECT_FALSE(result.opened) << "read-only";
    }
}

TEST(CsvPathPolicy, FoldersStayBelowTheRoot)
{
    qeltest::TempDir world("csvpaths");
    const fs::path root = world / "root";
    const fs::path outside = world / "outside";
    const fs::path fallback = world / "home" / "CsvResults";
    fs::create_directories(root / "sub");
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, root / "linkout");
    fs::create_directory_symlink(root / "sub", root / "linkin");
    fs::create_directory_symlink(world / "nowhere", root / "dangling");
    fs::create_symlink(outside / "stolen.csv", root / "sub" / "trap.csv");
    fs::create_directory_symlink(root, world / "rootlink");
    const QDate date(2026, 3, 5);

    struct Case {
        const char* folder;
        std::string expected; // below `root`, or "" for the fallback
        bool refused;
        const char* name = "lineA";
    } cases[] = {
        {"", "", false},
        {"sub", "sub", false},
        {"new/deeper", "new/deeper", false},
        {"sub\\deeper", "sub/deeper", false},
        {"sub/../other", "other", false},
        {"./sub/.", "sub", false},
        {"..", "", true},
        {"../outside", "", true},
        {"sub/../../outside", "", true},
        {"nothere/../../outside", "", true},
        {"linkin", "sub", false},
        {"linkout", "", true},
        {"linkout/x", "", true},
        {"linkin/../..", "", true},
        {"dangling", "", true},
        {"sub", "", true, "trap"},
        {"C:\\results", "", true},
        {"d:/results", "", true},
        {"\\\\server\\share", "", true},
        {"//server/share", "", true},
        {"/etc", "", true},
    };
    for (const Case& c : cases) {
        CsvParameter p;
        p.csvFilePath = c.folder;
        p.csvFileName = c.name;
        const CsvTarget target = csvTarget(p, q(root), q(fallback), date);
        const std::string name = std::string(c.name) + ".csv";
        const fs::path folder = c.refused || !*c.folder ? fallback : fs::path(root.string() + "/" + c.expected);
        EXPECT_EQ(target.refused, c.refused) << c.folder;
        EXPECT_EQ(target.folder, q(folder)) << c.folder;
        EXPECT_EQ(target.filePath, q(folder / name)) << c.folder;
    }

    // Absolute folders inside the root pass, also through a link to the root; the root may itself be a link.
    CsvParameter p;
    p.csvFilePath = q(root / "sub");
    EXPECT_EQ(csvTarget(p, q(root), q(fallback), date).folder, q(root / "sub"));
    p.csvFilePath = q(world / "rootlink" / "sub");
    EXPECT_EQ(csvTarget(p, q(root), q(fallback), date).folder, q(root / "sub"));
    p.csvFilePath = "sub";
    EXPECT_EQ(csvTarget(p, q(world / "rootlink"), q(fallback), date).folder, q(root / "sub"));
    p.csvFilePath = "x";
    EXPECT_TRUE(csvTarget(p, q(world / "missing-root"), q(fallback), date).refused) << "a root that does not exist";
}

TEST(CsvPathPolicy, FileNamesAreOneSafeComponent)
{
    struct Case {
        QString name;
        bool dated;
        QString file;
    } cases[] = {
        {"lineA", true, "lineA_2026-03-05.csv"},
        {"lineA", false, "lineA.csv"},
        {"", false, ".csv"},
        {"", true, "_2026-03-05.csv"},
        {"a/b\\c", false, "a_b_c.csv"},
        {"../../etc/passwd", false, ".._.._etc_passwd.csv"},
        {"..", false, "...csv"},
        {QString("tab\there\nnul") + QChar(0) + QChar(0x85) + "x", false, "tabherenulx.csv"},
        {QString(200, QChar(0xE9)), false, QString(64, QChar(0xE9)) + ".csv"},
        {QString(127, 'a') + QString::fromUtf8("\xF0\x9F\x93\xA6"), false, QString(127, 'a') + ".csv"},
        {QString(124, 'a') + QString::fromUtf8("\xF0\x9F\x93\xA6"), false,
         QString(124, 'a') + QString::fromUtf8("\xF0\x9F\x93\xA6") + ".csv"},
    };
    for (const Case& c : cases) {
        CsvParameter p;
        p.csvFileName = c.name;
        p.Isdate = c.dated;
        EXPECT_EQ(csvFileName(p, QDate(2026, 3, 5)), c.file) << c.name.toStdString();
    }
}

} // namespace
