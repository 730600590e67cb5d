// The rows of a reader's CSV file and where the file may go: the worked example byte for byte, header and blank
// rules (a header above every run of rows of one field list, in whichever language it was written), cells a
// spreadsheet would misread, a file that cannot be opened, writers that share a file, the folders a reader may choose
// and the names its file gets.
#include "CsvFileWriter.h"
#include "CsvPathPolicy.h"

#include "PushTexts.h"

#include "qeltest/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace csvhost;

namespace {

// CsvTarget and the path rules take Qt strings while the checks on disk use fs::path.
// fromStdString reads the path's bytes as UTF-8.
QString q(const fs::path& p)
{
    return QString::fromStdString(p.string());
}

// Only these two keys have a heading. The header cell of another key is written empty, so a record
// with the key "k" stands under `"",`.
const QMap<QString, QString> kEnglish = {{"CodeString", "CodeString"}, {"CodeType", "CodeType"}};

// Keys and values belong together by position, but nothing here makes the two lists equally long.
// Some cases rely on that, with values and no keys, or a blank key and no value.
CsvRecord row(const QStringList& keys, const QStringList& values)
{
    return {keys, values};
}

// The file `name` right in `base`.
CsvTarget inFolder(const fs::path& base, const std::string& name)
{
    // Built by hand rather than by csvTarget(), so the writer is tested apart from the rules on
    // folders and names.
    CsvTarget target;
    target.base = q(base);
    target.fileName = QString::fromStdString(name);
    target.filePath = q(base / name);
    return target;
}

// GoogleTest builds a new fixture for each test, so each starts with a temporary folder of its own
// and no CSV file in it.
class CsvWriterTest : public ::testing::Test {
protected:
    // Returns the whole file after the append, not just what was added, which is why expected
    // texts repeat what stood there before. A failed open is reported but does not end the test.
    std::string write(const QList<CsvRecord>& records, const QMap<QString, QString>& headings = kEnglish)
    {
        // With false a missing base folder is not made; with true it is, as the fallback folder
        // needs further down. The base here is the fixture's folder, which exists.
        const CsvWriteResult result = appendCsvRecords(target, false, records, headings);
        EXPECT_TRUE(result.opened) << result.error.toStdString();
        return qeltest::readFile(file);
    }
    // Members are initialised in the order they are declared, and both the file's path and the
    // target are built from this folder, so it has to come first.
    qeltest::TempDir dir{"csvwriter"};
    fs::path file = dir / "lineA_2026-03-05.csv";
    CsvTarget target = inFolder(dir.path(), "lineA_2026-03-05.csv");
};

TEST_F(CsvWriterTest, TheWorkedExampleByteForByte)
{
    EXPECT_EQ(write({row({"CodeString", "CodeType"}, {"apple", "pear"})}), csvtest::kExampleFile);
}

// A header is due when the columns of the next record differ from those of the last header row in
// the file, or when there is no such row. Each case gives the file before, the records of one call
// and the whole file after.
TEST_F(CsvWriterTest, EveryRunOfRowsStandsUnderTheHeaderOfItsOwnColumns)
{
    // Headings that differ from their keys show that header rows are found by the heading texts,
    // not by the key names.
    const QMap<QString, QString> chinese = {{"CodeString", "条码内容"}, {"CodeType", "码类型"}};
    const std::string typeHeader = "\"码类型\",\r\n";
    const std::string stringHeader = "\"条码内容\",\r\n";
    // In the case without a line end, the file stops at `"码类型",`. That unfinished line does not
    // count, so the last header is still the one for CodeString: the new row needs none and its
    // cell continues the open line. In the case with blanks, the record is dropped together with
    // its header, so the next record has to bring its own. A blank value under a named key is
    // kept.
    struct Case {
        const char* name;
        std::optional<std::string> before; // none: no file
        QList<CsvRecord> records;
        std::string after;
    } cases[] = {
        {"new file, rows of one field list: one header",
         std::nullopt,
         {row({"CodeString", "PPM"}, {"a", "1"}), row({"CodeString", "PPM"}, {"b", "2"})},
         "\"条码内容\",\"\",\r\n\"a\",\"1\",\r\n\"b\",\"2\",\r\n"},
        {"the field list changes within a text: the header again",
         std::nullopt,
         {row({"CodeString", "PPM"}, {"a", "1"}), row({"CodeType"}, {"b"}), row({"CodeType"}, {"c"})},
         "\"条码内容\",\"\",\r\n\"a\",\"1\",\r\n" + typeHeader + "\"b\",\r\n\"c\",\r\n"},
        {"an empty file gets a header", "", {row({"CodeType"}, {"x"})}, typeHeader + "\"x\",\r\n"},
        {"rows under the same header get none",
         typeHeader + "\"w\",\r\n",
         {row({"CodeType"}, {"x"})},
         typeHeader + "\"w\",\r\n\"x\",\r\n"},
        {"rows under another header get their own",
         typeHeader + "\"w\",\r\n" + stringHeader + "\"v\",\r\n",
         {row({"CodeType"}, {"x"})},
         typeHeader + "\"w\",\r\n" + stringHeader + "\"v\",\r\n" + typeHeader + "\"x\",\r\n"},
        {"a last line without its line end is no header",
         stringHeader + "\"v\",\r\n\"码类型\",",
         {row({"CodeString"}, {"x"})},
         stringHeader + "\"v\",\r\n\"码类型\",\"x\",\r\n"},
        {"rows without any header get one",
         "old\r\n",
         {row({"CodeType"}, {"x"})},
         "old\r\n" + typeHeader + "\"x\",\r\n"},
        {"a row of values is no header, even of empty cells",
         typeHeader + "\"w\",\r\n\"\",\"\",\r\n\"码类型x\",\r\n",
         {row({"CodeType"}, {"x"})},
         typeHeader + "\"w\",\r\n\"\",\"\",\r\n\"码类型x\",\r\n\"x\",\r\n"},
        {"blank values with a blank key carry nothing; the next record gives the header",
         std::nullopt,
         {row({"CodeString", " "}, {"", " "}), row({"CodeType"}, {"y"})},
         typeHeader + "\"y\",\r\n"},
        {"blank values under named keys are kept", std::nullopt, {row({"CodeType"}, {" "})}, typeHeader + "\" \",\r\n"},
        {"no keys and no values: an empty row", std::nullopt, {row({}, {})}, "\r\n\r\n"},
        {"nothing kept: the file is made all the same", std::nullopt, {row({""}, {})}, ""},
    };
    for (const Case& c : cases) {
        // A file left by the case before would already hold a header and change what this case
        // expects. Without `before` the file stays missing, which differs from the case that
        // starts with an empty one.
        fs::remove(file);
        if (c.before)
            qeltest::writeFile(file, *c.before);
        EXPECT_EQ(write(c.records, chinese), c.after) << c.name;
    }
}

TEST_F(CsvWriterTest, TheLastHeaderIsFoundFarBackAndTheLedgerFollowsOtherWriters)
{
    const std::string header = "\"CodeString\",\r\n";
    const std::string other = "\"CodeType\",\r\n";
    // A long run of rows under the header, its line end at, across and beside the edges of the pieces the file's
    // end is read in.
    for (int shift = -3; shift <= 3; ++shift) {
        // The row built from this is filler + 1 bytes long: one quote, filler - 4 letters and four
        // closing bytes. With the shifts that gives 131068 to 131074 bytes around 2 * 65536 =
        // 131072. At shift 1 the row fills the two blocks exactly, and at shift 0 the header's
        // line feed is the first byte inside them while its carriage return lies before.
        const int filler = 2 * 65536 - 2 + shift;
        const std::string rows = "\"" + std::string(filler - 4, 'z') + "\",\r\n";
        qeltest::writeFile(file, header + rows);
        // If the search back missed the header at one of these lengths, a second one would appear
        // above "x".
        EXPECT_EQ(write({row({"CodeString"}, {"x"})}), header + rows + "\"x\",\r\n") << shift;
        EXPECT_EQ(write({row({"CodeType"}, {"y"})}), header + rows + "\"x\",\r\n" + other + "\"y\",\r\n") << shift;
    }
    // The later of the two headers counts, and it comes back with its line end.
    EXPECT_EQ(lastHeaderRow(QByteArray::fromStdString(header + "\"a\",\r\n" + other + "\"b\",\r\n"), kEnglish),
              QByteArray::fromStdString(other));
    // An empty cell may stand for a key without a heading, as long as another cell is a known one.
    // One unknown text, or nothing but empty cells, makes the line a row of values.
    EXPECT_TRUE(isHeaderLine("\"CodeString\",\"\",\"CodeType\",", kEnglish));
    EXPECT_FALSE(isHeaderLine("\"CodeString\",\"CodeTyp\",", kEnglish));
    EXPECT_FALSE(isHeaderLine("\"\",", kEnglish));

    // With a ledger: while the file is as its writers left it, their header holds; once someone else appended rows
    // under another header, the file's own end counts.
    fs::remove(file);
    CsvHeaderLedger ledger;
    // Each call passes the same ledger, so what it remembers from one append is there for the
    // next.
    auto viaLedger = [&](const CsvRecord& record) {
        EXPECT_TRUE(appendCsvRecords(target, false, {record}, kEnglish, &ledger).opened);
        return qeltest::readFile(file);
    };
    EXPECT_EQ(viaLedger(row({"CodeString"}, {"a"})), header + "\"a\",\r\n");
    EXPECT_EQ(viaLedger(row({"CodeString"}, {"b"})), header + "\"a\",\r\n\"b\",\r\n");
    const std::string foreign = other + "\"c\",\r\n";
    {
        // Written past the ledger, as another program would do it. The block closes the stream, so
        // the bytes are in the file before the next append looks at it.
        std::ofstream out(file, std::ios::binary | std::ios::app);
        out << foreign;
    }
    // The file now ends under the CodeType header. Going by the remembered CodeString header alone
    // would put "d" under the wrong column.
    EXPECT_EQ(viaLedger(row({"CodeString"}, {"d"})), header + "\"a\",\r\n\"b\",\r\n" + foreign + header + "\"d\",\r\n");
}

TEST_F(CsvWriterTest, AHeaderRowNamesItsColumnsInWhicheverLanguageItWasWritten)
{
    // The tool speaks English now; the file's header rows came in Chinese, with or without keys it has no heading for.
    const QMap<QString, QString> chinese = {
        {"条码内容", "CodeString"}, {"码类型", "CodeType"}, {"條碼內容", "CodeString"}, {"碼類型", "CodeType"}};
    // The first map leads from key to heading and is used for writing. The second leads from
    // heading to key, so that two spellings can name the same key when a header row is read.
    const CsvHeadings english(kEnglish, chinese);
    const std::string simplified = "\"条码内容\",\"码类型\",\r\n\"a\",\"b\",\r\n";
    // The empty second cell stands for a key that had no heading. "Other" has none either, so the
    // two sets of columns count as equal.
    const std::string traditional = "\"條碼內容\",\"\",\r\n\"a\",\"b\",\r\n";
    struct Case {
        const char* name;
        std::string before;
        CsvRecord record;
        std::string after;
    } cases[] = {
        {"the same columns: no header", simplified, row({"CodeString", "CodeType"}, {"x", "y"}),
         simplified + "\"x\",\"y\",\r\n"},
        {"the same columns with an unknown key: no header", traditional, row({"CodeString", "Other"}, {"x", "y"}),
         traditional + "\"x\",\"y\",\r\n"},
        {"other columns: a header in the language in use", simplified, row({"CodeType"}, {"x"}),
         simplified + "\"CodeType\",\r\n\"x\",\r\n"},
        {"the columns in another order are other columns", simplified, row({"CodeType", "CodeString"}, {"x", "y"}),
         simplified + "\"CodeType\",\"CodeString\",\r\n\"x\",\"y\",\r\n"},
    };
    for (const Case& c : cases) {
        qeltest::writeFile(file, c.before);
        // No ledger is passed, so the columns have to be read from the file's own header row.
        EXPECT_TRUE(appendCsvRecords(target, false, {c.record}, english).opened) << c.name;
        EXPECT_EQ(qeltest::readFile(file), c.after) << c.name;
    }
    EXPECT_TRUE(isHeaderLine("\"條碼內容\",\"CodeType\",", english));
    // Without the second map the Chinese text is just an unknown cell, so the line counts as
    // values.
    EXPECT_FALSE(isHeaderLine("\"條碼內容\",", CsvHeadings(kEnglish))) << "a heading of no language the writer knows";

    // Remembered by the ledger across the change of language: the rows go on under the Chinese header.
    fs::remove(file);
    CsvHeaderLedger ledger;
    const QMap<QString, QString> inChinese = {{"CodeString", "条码内容"}, {"CodeType", "码类型"}};
    EXPECT_TRUE(
        appendCsvRecords(target, false, {row({"CodeString", "CodeType"}, {"a", "b"})}, inChinese, &ledger).opened);
    EXPECT_TRUE(
        appendCsvRecords(target, false, {row({"CodeString", "CodeType"}, {"x", "y"})}, english, &ledger).opened);
    // As text the English header would differ from the one in the file. Only a comparison by keys
    // finds the columns unchanged and adds no second header.
    EXPECT_EQ(qeltest::readFile(file), simplified + "\"x\",\"y\",\r\n");
}

TEST_F(CsvWriterTest, CellsKeepTheirValueWhateverItHolds)
{
    // The file has content and the record has no keys, so no header line comes between them and
    // the expected text shows the cells alone.
    qeltest::writeFile(file, "x\r\n");
    const std::string got = write({row({}, {"None", "NoneX", "xNone", "none", "a,b", "say \"hi\"", "two\r\nlines",
                                            "=cmd|'/C calc'!A0", "@x", "-3.5", "+1+1", "識別"})});
    // The first three values contain "None" and become empty cells without quotes, while "none"
    // stays because case counts. Quotes are doubled, and commas and line breaks stay inside the
    // quoted cell. Values a spreadsheet would take for a formula get a leading apostrophe: "+1+1"
    // does, but "-3.5" is a plain number and stays as it is.
    EXPECT_EQ(got, "x\r\n,,,\"none\",\"a,b\",\"say \"\"hi\"\"\",\"two\r\nlines\",\"'=cmd|'/C calc'!A0\",\"'@x\","
                   "\"-3.5\",\"'+1+1\",\"識別\",\r\n");
}

TEST_F(CsvWriterTest, AFileThatCannotBeOpenedSaysWhy)
{
    fs::create_directories(file); // a folder in the file's place fails for every user
    CsvWriteResult result = appendCsvRecords(target, false, {row({"a"}, {"b"})}, kEnglish);
    EXPECT_FALSE(result.opened);
    EXPECT_FALSE(result.error.isEmpty());
    fs::remove(file);

    // A FIFO in the file's place, with or without a reader at its other end: refused at once, nothing waits and
    // nothing goes into it.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    // No one has the FIFO open for reading yet. A blocking open for writing would hang here until
    // a reader came.
    result = appendCsvRecords(target, false, {row({"a"}, {"b"})}, kEnglish);
    EXPECT_FALSE(result.opened);
    EXPECT_FALSE(result.error.isEmpty());
    // O_NONBLOCK lets the read end open at once although there is no writer. With a reader present
    // an open for writing can succeed, so the refusal must come from the kind of file, as the
    // exact error text checks.
    const int fifoReader = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fifoReader, 0);
    result = appendCsvRecords(target, false, {row({"a"}, {"b"})}, kEnglish);
    EXPECT_FALSE(result.opened);
    EXPECT_EQ(result.error, "not a regular file");
    char byte;
    // Zero means end of file: no bytes were left in the FIFO and no writer still holds it open. A
    // byte written would give 1, and an open writer without data would give -1.
    EXPECT_EQ(::read(fifoReader, &byte, 1), 0);
    ::close(fifoReader);
    fs::remove(file);

    // Root may write in spite of the permission bits, so this part would prove nothing for that
    // user.
    if (geteuid() != 0) {
        qeltest::writeFile(file, "");
        fs::permissions(file, fs::perms::owner_read);
        result = appendCsvRecords(target, false, {row({"a"}, {"b"})}, kEnglish);
        EXPECT_FALSE(result.opened) << "read-only";
    }
}

TEST_F(CsvWriterTest, WritersOfOneFileTakeTurnsAndOnlyTheFirstWritesTheHeader)
{
    // 8 writers with 50 rows each give 400 rows, and the single header makes 401 line feeds.
    constexpr int kWriters = 8, kRows = 50;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        // The writer's number is captured by value, because the loop changes it while the thread
        // runs. No ledger is shared, so the file itself has to tell each writer whether a header
        // is there.
        writers.emplace_back([&, w] {
            for (int n = 0; n < kRows; ++n)
                appendCsvRecords(target, false, {row({"CodeString"}, {QString("w%1 n%2").arg(w).arg(n)})}, kEnglish);
        });
    }
    for (std::thread& t : writers)
        t.join();
    // Read after every thread has been joined, so no append is still under way. The threads do not
    // check their results; a lost or torn row shows in the counts below.
    const std::string text = qeltest::readFile(file);
    EXPECT_EQ(text.rfind("\"CodeString\",\r\n", 0), 0u);
    size_t headers = 0;
    // The row values look like "w3 n17" and cannot contain the heading's text, so each hit is a
    // header.
    for (size_t at = text.find("CodeString"); at != std::string::npos; at = text.find("CodeString", at + 1))
        ++headers;
    EXPECT_EQ(headers, 1u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kWriters * kRows + 1);
}

TEST(CsvPathPolicy, FoldersStayBelowTheRoot)
{
    // The root, the folder outside it and the fallback are neighbours in one temporary folder, so
    // a path that climbs out still lands where the test can see it.
    qeltest::TempDir world("csvpaths");
    const fs::path root = world / "root";
    const fs::path outside = world / "outside";
    // Not created here: the first case that falls back also shows that the folder is made on
    // demand.
    const fs::path fallback = world / "home" / "CsvResults";
    fs::create_directories(root / "sub");
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, root / "linkout");
    // The target is relative and stays below the root, so this link may be followed.
    fs::create_directory_symlink("sub", root / "linkin");
    // Links that name their target by an absolute path are judged outside even when it lies inside: the kernel
    // resolves every level beneath the root and takes no absolute step.
    fs::create_directory_symlink(root / "sub", root / "abslinkin");
    fs::create_directory_symlink(world / "nowhere", root / "dangling");
    fs::create_symlink(outside / "stolen.csv", root / "sub" / "trap.csv");
    fs::create_directory_symlink(root, world / "rootlink");
    const QDate date(2026, 3, 5);
    // Eight levels are the most allowed. The ninth is refused although the text is far shorter
    // than 255 bytes.
    const std::string deep8 = "d/d/d/d/d/d/d/d", deep9 = deep8 + "/d";

    // The two flags lead to different ends. A folder refused by its text sends the rows to the
    // fallback, and the file opens. A folder found outside while opening opens nothing. The text
    // is resolved before the disk is asked: "sub/../other" becomes "other", while
    // "nothere/../../outside" climbs above the root and is refused even though "nothere" does not
    // exist.
    struct Case {
        std::string folder;
        const char* lands; // below `root`, or "" for the fallback
        bool refused;      // by the rules on the texts
        bool outside;      // found when opening
        const char* name = "lineA";
    } cases[] = {
        {"", "", false, false},
        {"sub", "sub", false, false},
        {"new/deeper", "new/deeper", false, false},
        {"sub\\deeper", "sub/deeper", false, false},
        {"sub/../other", "other", false, false},
        {"./sub/.", "sub", false, false},
        {deep8, "d/d/d/d/d/d/d/d", false, false},
        {deep9, "", true, false},
        {std::string(256, 'a'), "", true, false},
        {"..", "", true, false},
        {"../outside", "", true, false},
        {"sub/../../outside", "", true, false},
        {"nothere/../../outside", "", true, false},
        {"linkin", "sub", false, false},
        {"linkin/../..", "", true, false},
        {"abslinkin", "", false, true},
        {"linkout", "", false, true},
        {"linkout/x", "", false, true},
        {"dangling", "", false, true},
        {"sub", "", false, true, "trap"},
        {"sub\ttab", "", true, false},
        {"C:\\results", "", true, false},
        {"d:/results", "", true, false},
        {"\\\\server\\share", "", true, false},
        {"//server/share", "", true, false},
        {"/etc", "", true, false},
        {(root / "sub").string(), "sub", false, false},
        {(root / "sub" / ".." / ".." / "outside").string(), "", true, false},
        // The same folder through another name of the root is not recognised as below it.
        {(world / "rootlink" / "sub").string(), "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        CsvClientConfig record;
        record.csvParameter.csvFilePath = QString::fromStdString(c.folder);
        record.csvParameter.csvFileName = c.name;
        const CsvTarget target = csvTarget(record, q(root), q(fallback), date);
        const std::string name = std::string(c.name) + ".csv";
        EXPECT_EQ(target.refused, c.refused);
        // Only nine levels and the name of 256 bytes count as too deep; the other refusals must
        // not set this flag.
        EXPECT_EQ(target.tooDeep, c.refused && (c.folder == deep9 || c.folder.size() > 255));
        // True lets a missing base be made, which the fallback needs the first time.
        const CsvWriteResult result = appendCsvRecords(target, true, {row({"k"}, {"v"})}, kEnglish);
        EXPECT_EQ(result.outside, c.outside) << result.error.toStdString();
        EXPECT_EQ(result.opened, !c.outside);
        if (!c.outside) {
            const fs::path landed = c.refused || c.folder.empty() ? fallback / name : root / c.lands / name;
            // Compared after links are resolved, because the target for "linkin" may name the link
            // while the file lies in "sub".
            EXPECT_EQ(fs::canonical(target.filePath.toStdString()), fs::canonical(landed));
            EXPECT_EQ(qeltest::readFile(landed), "\"\",\r\n\"v\",\r\n");
            // Several cases land in the same file, such as "sub", "./sub/." and "linkin". A file
            // left behind would get a second row and fail the comparison above.
            fs::remove(landed);
        }
    }
    EXPECT_TRUE(fs::is_empty(outside)) << "nothing was made or written outside the root";
    EXPECT_FALSE(fs::exists(world / "nowhere"));

    // The root may itself be a link; a root that is missing is not made (a drive not mounted, say).
    CsvClientConfig record;
    record.csvParameter.csvFilePath = "sub";
    CsvTarget target = csvTarget(record, q(world / "rootlink"), q(fallback), date);
    EXPECT_TRUE(appendCsvRecords(target, false, {row({"k"}, {"v"})}, kEnglish).opened);
    // A record whose name was never set gives "result.csv" without a date, unlike one whose name
    // is set to an empty text.
    EXPECT_TRUE(fs::exists(root / "sub" / "result.csv"));
    target = csvTarget(record, q(world / "missing-root"), q(fallback), date);
    const CsvWriteResult missing = appendCsvRecords(target, false, {row({"k"}, {"v"})}, kEnglish);
    // A missing root is reported apart from other failures, so a caller can tell when to turn to
    // the fallback.
    EXPECT_TRUE(missing.noBase);
    EXPECT_FALSE(missing.opened);
    EXPECT_FALSE(fs::exists(world / "missing-root"));
    // The new target keeps the file name but drops the folder "sub", so the file lies right in the
    // fallback.
    const CsvTarget moved = fallbackTarget(target, q(fallback));
    EXPECT_EQ(moved.filePath, q(fallback / "result.csv"));
    EXPECT_TRUE(appendCsvRecords(moved, true, {row({"k"}, {"v"})}, kEnglish).opened);
}

TEST(CsvPathPolicy, FileNamesAreOneSafeComponent)
{
    // Slashes and backslashes become underscores and control characters are dropped. The name
    // before ".csv" is held to 128 bytes of UTF-8 and cut between whole characters: 64 of the
    // two-byte letters fit, 124 letters and a four-byte symbol fit exactly, and after 127 letters
    // the symbol goes entirely.
    struct Case {
        QString name;
        bool dated;
        QString file;
        QString serial = "E2401";
    } cases[] = {
        {"lineA", true, "lineA_2026-03-05.csv"},
        {"lineA", false, "lineA.csv"},
        // No name: the reader's serial and the date, never a hidden ".csv".
        {"", false, "E2401_2026-03-05.csv"},
        {"", true, "E2401_2026-03-05.csv"},
        {"\t\n", false, "E2401_2026-03-05.csv"},
        {"", false, "result_2026-03-05.csv", ""},
        {"", false, "E_24_01_2026-03-05.csv", "E/24\\01"},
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
        CsvClientConfig record;
        record.SN = c.serial;
        record.csvParameter.csvFileName = c.name;
        record.csvParameter.Isdate = c.dated;
        // The date is passed in, so the expected names do not depend on the day the test runs.
        EXPECT_EQ(csvFileName(record, QDate(2026, 3, 5)), c.file) << c.name.toStdString();
    }
}

} // namespace
