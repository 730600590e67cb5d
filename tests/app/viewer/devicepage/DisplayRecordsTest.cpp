// What the device page reads from a frame's display records: result cells, the quality grade and its lines, the
// statistics line; and the names of saved images.
#include "devicepage/DisplayRecordTexts.h"
#include "devicepage/SaveImageNames.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the global
// namespace, where QString lives. Inside the unnamed namespace below, a failed comparison would
// not print the quoted text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// A code graded by no standard: every block starts with 0xFF, the SEMI mark is 255.
DecodeDisplayInfo ungraded(const char* text)
{
    DecodeDisplayInfo code;
    // At most one byte less than the field is written, and strncpy fills what a shorter text
    // leaves of that range with NULs, so the short texts used here end properly.
    std::strncpy(code.text, text, sizeof code.text - 1);
    // Marking comes before a test sets its grades, so only the blocks the test then overwrites
    // count as present.
    markUngraded(code);
    return code;
}

// Copies the letters without their terminator, so the bytes after them keep the ungraded mark. The
// first letter gives the level: "CABCDABCD" reads as level C, and its nine letters make nine lines
// below the criteria line, the last with value D.
void grade(char* block, const char* grades)
{
    std::memcpy(block, grades, std::strlen(grades));
}

struct QualityCase {
    const char* what;
    void (*prepare)(DecodeDisplayInfo&);
    const char* level;
    // Counts the leading EvaluationCriteria line too, so ten 1D grades give 11.
    int lines;
    // UTF-8 like the other texts; null in the case without lines, where it is not read.
    const char* criteria;
    const char* lastName;
    const char* lastValue;
};

// Cases with two graded blocks pin down which one wins; the others grade a single block and check
// its line count and last line.
const QualityCase qualityCases[] = {
    {"ungraded", [](DecodeDisplayInfo&) {}, "-", 0, nullptr, nullptr, nullptr},
    {"1D", [](DecodeDisplayInfo& c) { grade(c.iso15416, "ABCDABCDAF"); }, "A", 11, "ISO/IEC 15416", "Defects", "F"},
    {"1D before 2D",
     [](DecodeDisplayInfo& c) {
         grade(c.iso15416, "BBBBBBBBBB");
         // Also graded, but the 1D block wins for both level and lines: B with 11 lines, not A.
         grade(c.dmIso15415, "AAAAAAAAA");
     },
     "B", 11, "ISO/IEC 15416", "Defects", "B"},
    {"Data Matrix by TR 29158 only", [](DecodeDisplayInfo& c) { grade(c.dmIso29158, "CABCDABCD"); }, "C", 10,
     "ISO/IEC TR 29158", "UnusedErrorCorrection", "D"},
    {"QR by 15415", [](DecodeDisplayInfo& c) { grade(c.qrIso15415, "DABCDABCDAB"); }, "D", 12, "ISO/IEC 15415",
     "VersionInformation", "B"},
    {"SEMI only: no level, three decimals",
     [](DecodeDisplayInfo& c) {
         // Any value other than the 255 mark makes the block present, even 0. This element is not
         // listed: the 12 lines are the criteria line and elements 1 to 11.
         c.semiT10[0] = 0;
         // The last element becomes 0.5 * 11, shown as "5.500".
         for (int i = 1; i < 12; ++i)
             c.semiT10[i] = 0.5f * i;
     },
     "-", 12, "SEMI T10-0701", "UnusedErrorCorrection", "5.500"},
    {"SEMI before the 2011 block",
     [](DecodeDisplayInfo& c) {
         // Level and lines may come from different blocks: the SEMI values fill the lines, while
         // the level E is taken from the 2011 block, as SEMI has none.
         c.semiT10[0] = 1;
         grade(c.iso29158v2011, "EABCDABCDABC");
     },
     "E", 12, "SEMI T10-0701", "UnusedErrorCorrection", "0.000"},
    {"2011 block last", [](DecodeDisplayInfo& c) { grade(c.iso29158v2011, "FABCDABCDABC"); }, "F", 13,
     "ISO/IEC TR 29158-2011", "Aperture", "C"},
    {"byte above 0x7F", [](DecodeDisplayInfo& c) { c.sae9132[0] = char(0xC4); }, "\xC3\x84", 6, "SAE AS 9132",
     "ModuleFill", "\xC3\xBF"},
};

TEST(DisplayRecords, QualityLevelAndLinesTable)
{
    for (const QualityCase& c : qualityCases) {
        SCOPED_TRACE(c.what);
        DecodeDisplayInfo code = ungraded("ABC-123");
        c.prepare(code);
        EXPECT_EQ(qualityLevelText(code), QString::fromUtf8(c.level));
        const QualityItems items = qualityItems(code);
        // The sizes are asserted first because first() and last() below must not be called on an
        // empty list.
        ASSERT_EQ(items.names.size(), c.lines);
        ASSERT_EQ(items.values.size(), c.lines);
        if (c.lines == 0)
            continue;
        EXPECT_EQ(items.names.first(), "EvaluationCriteria");
        EXPECT_EQ(items.values.first(), QString::fromUtf8(c.criteria));
        EXPECT_EQ(items.names.last(), QString::fromUtf8(c.lastName));
        EXPECT_EQ(items.values.last(), QString::fromUtf8(c.lastValue));
    }
}

TEST(DisplayRecords, NoCodeRecordAndTextWithoutTerminator)
{
    // The "no code" record is all zero: grade bytes 0 would read as present, but a code without text lists none.
    const DecodeDisplayInfo none{};
    EXPECT_TRUE(qualityItems(none).names.isEmpty());

    DecodeDisplayInfo full = ungraded("");
    std::memset(full.text, 'x', sizeof full.text); // no NUL within the field
    grade(full.iso15416, "A");
    // Reading has to stop at the end of the 128-byte field, since no NUL ends the text.
    EXPECT_EQ(decodeDisplayText(full).size(), 128);
    // One graded byte is enough to list the whole block: ten values plus the criteria line.
    EXPECT_EQ(qualityItems(full).names.size(), 11);
}

TEST(DisplayRecords, RowCellsOfCodeAndUnknownRows)
{
    GeneralDisplayInfo general;
    general.recognitionTime = 0;
    // Built from local time, so the expected text does not depend on the machine's time zone when
    // it is formatted as local time again.
    general.recognitionTimeAlt = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 12)).toMSecsSinceEpoch();
    general.algorithmElapsed = 11;
    // Differs from algorithmElapsed, so a cell taken from the wrong field shows up as 11.
    general.algorithmElapsedAlt = 35;
    general.triggerNumber = 4;
    general.groupNumber = 2;
    DecodeDisplayInfo code = ungraded("Hello, \"reader\"");
    code.codeLength = 15;
    // Has more digits than the cell shows: six significant ones remain, 12.3457.
    code.ppm = 12.345678f;
    code.roiNumber = 3;
    code.score = 87;

    const QStringList row = resultRowTexts(general, code, true, QStringLiteral("QR Code"));
    ASSERT_EQ(row.size(), ResultColumnCount);
    EXPECT_EQ(row[ResultColumnContext], "Hello, \"reader\"");
    EXPECT_EQ(row[ResultColumnCodeType], "QR Code");
    EXPECT_EQ(row[ResultColumnPpm], "12.3457");
    EXPECT_EQ(row[ResultColumnQualityLevel], "-");
    // Without recognitionTime both time and runtime come from the alternative fields.
    EXPECT_EQ(row[ResultColumnRecognitionTime], "2024-05-06 07:08:09:012");
    EXPECT_EQ(row[ResultColumnAlgorithmElapsed], "35");
    EXPECT_EQ(row[ResultColumnScore], "87");

    const QStringList unknown = resultRowTexts(general, DecodeDisplayInfo{}, false, QString());
    EXPECT_EQ(unknown[ResultColumnCodeType], "UNKNOWN");
    // isNull() tells a cell that was never given a text from one holding an empty text. This list
    // and the next cover columns 0 to 15 once each.
    for (int column : {1, 3, 4, 5, 10, 15})
        EXPECT_TRUE(unknown[column].isNull()) << column;
    for (int column : {0, 2, 6, 7, 8, 9, 11, 12, 13, 14})
        EXPECT_FALSE(unknown[column].isNull()) << column;

    const QMap<int, QString> names{{26, QStringLiteral("DataMatrix")}};
    EXPECT_EQ(codeTypeName(names, 26), "DataMatrix");
    EXPECT_TRUE(codeTypeName(names, 27).isEmpty());
    // Cut to 32 bits this value would be 26 and wrongly find DataMatrix.
    EXPECT_TRUE(codeTypeName(names, (std::uint64_t(1) << 32) + 26).isEmpty());
    EXPECT_EQ(ppmText(3.5f), "3.5");
}

TEST(DisplayRecords, StatisticsLineTable)
{
    const StatisticsLabels plain{"Decode rate", "Decode number", "Decoded number", "Undecode number"};
    const StatisticsLabels hold{"Decode rate", "Decode number", "Trigger OK number", "Trigger NG number"};
    struct Case {
        std::uint32_t ok, ng;
        // Printed as given and not used for the rate, which comes from ok and ng: 2 of 2 + 1 gives
        // 66.6667%, and 0 of 0 gives 0% instead of a division by zero.
        std::uint64_t decodes;
        const StatisticsLabels* labels;
        const char* line;
    } cases[] = {
        {0, 0, 0, &plain, "Decode rate:0% Decode number:0 Decoded number:0 Undecode number:0"},
        {2, 1, 3, &plain, "Decode rate:66.6667% Decode number:3 Decoded number:2 Undecode number:1"},
        {3, 1, 4, &hold, "Decode rate:75% Decode number:4 Trigger OK number:3 Trigger NG number:1"},
        // The total is counted in 64 bits: the reader's counters may be near their ends.
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFFFFFFFFFull, &plain,
         "Decode rate:50% Decode number:18446744073709551615 Decoded number:4294967295 Undecode number:4294967295"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statisticsLine(*c.labels, decodeRate(c.ok, c.ng), c.decodes, c.ok, c.ng), c.line);
}

TEST(SaveImageNames, SchemesTable)
{
    const QDateTime now(QDate(2023, 7, 29), QTime(14, 5, 9, 123));
    struct Case {
        // Mode 1 builds a name from the scheme; mode 0 does so only when pathAuto is set, and
        // otherwise returns the path unchanged.
        int fileFormat, imageFormat, mode;
        bool pathAuto;
        // Appears in schemes 0 and 2; scheme 1 has the time alone, so the 4 in its case leaves no
        // trace.
        int n;
        const char* name;
    } cases[] = {
        {0, 0, 1, false, 0, "/img/PIC_2023-07-29 14-05-09.123_0.bmp"},
        {1, 1, 1, false, 4, "/img/PIC_2023-07-29 14-05-09.123.jpg"},
        {2, 0, 1, false, 12, "/img/PIC_12.bmp"},
        {7, 5, 1, false, 1, "/img/PIC_2023-07-29 14-05-09.123_1.bmp"}, // unknown values: scheme 0, BMP
        {2, 1, 0, true, 0, "/img/PIC_0.jpg"},                          // single save with automatic path
        {2, 1, 0, false, 0, "/img"},                                   // single save: the chosen file
    };
    for (const Case& c : cases) {
        SaveNameRule rule{QStringLiteral("PIC"), c.fileFormat, c.imageFormat, c.pathAuto};
        EXPECT_EQ(saveImageFileName(rule, c.mode, QStringLiteral("/img"), now, c.n), c.name);
    }
    // The results fit 10 minus the argument divided by 10 in whole numbers: 55 gives 10 - 5 = 5,
    // and 9 gives 10 - 0 = 10.
    EXPECT_EQ(saveImageLevel(100), 0);
    EXPECT_EQ(saveImageLevel(55), 5);
    EXPECT_EQ(saveImageLevel(9), 10);
    EXPECT_EQ(saveImageLevel(0), 10);
}

} // namespace
