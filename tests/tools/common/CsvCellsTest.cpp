// Cells of the side tools' CSV files: RFC 4180 quoting and the guard against values a spreadsheet runs as formulas.
#include "lxtool/CsvCells.h"

#include <gtest/gtest.h>

namespace {

TEST(CsvCells, QuotedDoubledAndGuarded)
{
    // A leading =, @, tab, carriage return, + or - gets an apostrophe inside the quotes, yet a
    // plain signed number such as -12.5 or +3e4 stays as it is. A lone - is no number, so it is
    // guarded.
    struct Case {
        const char* value;
        const char* cell;
    } cases[] = {
        {"", "\"\""},
        {"apple", "\"apple\""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"=cmd|' /C calc'!A0", "\"'=cmd|' /C calc'!A0\""},
        {"@SUM(A1)", "\"'@SUM(A1)\""},
        {"+1+2", "\"'+1+2\""},
        {"-2+3", "\"'-2+3\""},
        {"-", "\"'-\""},
        {"\tx", "\"'\tx\""},
        {"\rx", "\"'\rx\""},
        {"-12.5", "\"-12.5\""},
        {"+3e4", "\"+3e4\""},
        {"-.5", "\"-.5\""},
        {"a=b", "\"a=b\""},
        {"'quoted", "\"'quoted\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lxtool::csvCell(QString::fromUtf8(c.value)), QString::fromUtf8(c.cell)) << c.value;
        // The expected flag comes from the cell: an apostrophe right after the opening quote means
        // guarded, except for 'quoted, where it came with the value.
        EXPECT_EQ(lxtool::csvLooksLikeFormula(QString::fromUtf8(c.value)),
                  QString::fromUtf8(c.cell).startsWith("\"'") && c.value[0] != '\'')
            << c.value;
    }
    // The separator follows the closing quote only when one is passed.
    EXPECT_EQ(lxtool::csvCellBytes(QString::fromUtf8("識別"), ','), QByteArray("\"識別\","));
    EXPECT_EQ(lxtool::csvCellBytes("x"), QByteArray("\"x\""));
}

} // namespace
