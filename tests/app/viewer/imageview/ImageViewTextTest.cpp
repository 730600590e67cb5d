// The image view's texts and orders that need no pixels: the ROI geometry forms, the chessboard sort rules, the
// series folder name and the cursor readout. Also run under a German locale, where "%f" would stop at the point.
#include "imageview/ChessBoarderSort.h"
#include "imageview/PixelReadout.h"
#include "imageview/RoiText.h"
#include "imageview/SeriesFolder.h"

#include <qeldata/QelImage.h>

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>

// Lets GoogleTest print a QString as quoted text in failure messages. It stands outside the
// unnamed namespace because the lookup by argument type searches the namespace QString belongs to.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Puts the process under the locale of its environment before the first test, so the parsing and
// formatting tests meet the same decimal separator as the application would.
class LocaleEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // As QCoreApplication does on Unix: the process takes the user's locale.
        const char* applied = std::setlocale(LC_ALL, "");
        // With this variable set, the run insists on that locale. setlocale returns null when a
        // locale is not installed, and without the check the tests would pass under the default
        // one and prove nothing.
        if (const char* expected = std::getenv("QEL_EXPECT_LOCALE")) {
            ASSERT_NE(applied, nullptr);
            ASSERT_STREQ(applied, expected);
            // Under a decimal comma strtod stops at the point and returns 1.0 for "1.5"; any other
            // result means the locale has no effect on number parsing.
            ASSERT_EQ(std::strtod("1.5", nullptr), 1.0) << "the locale's decimal comma is not in force";
        }
    }
};
// The variable exists only so that the registration runs during static initialisation, ahead of
// the tests. GoogleTest takes ownership of the environment, so it must not be deleted here.
const auto* const localeEnvironment = ::testing::AddGlobalTestEnvironment(new LocaleEnvironment);

TEST(RoiTextTest, WritesTwoDecimalsJoinedByMinus)
{
    struct Case {
        RoiText::Rect rect;
        bool modify;
        const char* text;
    };
    // A negative value after a separator gives two minus signs in a row. The last case covers
    // rounding, 1.006 up to 1.01 and 2.004 down to 2.00, and the M that marks a modification.
    const Case cases[] = {
        {{10, 20, 110.5, 220.25}, false, "10.00-20.00-110.50-220.25"},
        {{10, -5, 30, 40}, false, "10.00--5.00-30.00-40.00"},
        {{-3.5, 0, 1, 2}, false, "-3.50-0.00-1.00-2.00"},
        {{1.006, 2.004, 3.015625, 4}, true, "M1.01-2.00-3.02-4.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoiText::formatRect(c.rect, c.modify), QString::fromLatin1(c.text));
    EXPECT_EQ(RoiText::formatRotatedRect({100, 50.5, 40, 20, -30}), QStringLiteral("100.00-50.50-40.00-20.00--30.00"));
    EXPECT_EQ(RoiText::formatRotatedRect({1, 2, 3, 4, 5}, true), QStringLiteral("M1.00-2.00-3.00-4.00-5.00"));
}

TEST(RoiTextTest, ReadsFieldsAsTheScanfFormWouldWithoutLocale)
{
    struct Case {
        const char* text;
        bool ok;
        float left, top, right, bottom;
    };
    // After each number one minus is the separator and a second is the sign of the next number, so
    // "10.00--5.00" reads as 10 and -5 while three in a row fail. Text after the fourth number is
    // ignored. Values that are not finite or exceed single precision, such as 1e39, are refused,
    // and so is the modify form with its leading M.
    const Case cases[] = {
        {"10.00-20.00-110.50-220.25", true, 10, 20, 110.5f, 220.25f},
        {"10.00--5.00-30.00-40.00", true, 10, -5, 30, 40},
        {"-3.50-0.00-1.00-2.00", true, -3.5f, 0, 1, 2},
        {"1-2-3-4 and more", true, 1, 2, 3, 4},
        {"1-2-3-4-5", true, 1, 2, 3, 4},
        {" 1- 2-+3-4", true, 1, 2, 3, 4},
        {"1e2-2-3-4", true, 100, 2, 3, 4},
        {"1.25-2-3", false, 0, 0, 0, 0},
        {"1,25-2-3-4", false, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0},
        {"nan-1-2-3", false, 0, 0, 0, 0},
        {"1-inf-2-3", false, 0, 0, 0, 0},
        {"1e39-1-2-3", false, 0, 0, 0, 0},
        {"1-2-3-", false, 0, 0, 0, 0},
        {"M1-2-3-4", false, 0, 0, 0, 0},
        {"1_2_3_4", false, 0, 0, 0, 0},
        {"1---2-3-4", false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const auto rect = RoiText::parseRect(QString::fromLatin1(c.text));
        // An assertion, because the fields may be read only when a rectangle is present.
        ASSERT_EQ(rect.has_value(), c.ok) << c.text;
        if (!rect)
            continue;
        EXPECT_EQ(rect->left, c.left) << c.text;
        EXPECT_EQ(rect->top, c.top) << c.text;
        EXPECT_EQ(rect->right, c.right) << c.text;
        EXPECT_EQ(rect->bottom, c.bottom) << c.text;
    }
    const auto rotated = RoiText::parseRotatedRect(QStringLiteral("100.00-50.50-40.00-20.00--30.00"));
    ASSERT_TRUE(rotated);
    EXPECT_EQ(rotated->angle, -30);
    EXPECT_EQ(rotated->centreY, 50.5);
    // Four numbers are too few here: the rotated form needs its angle as the fifth.
    EXPECT_FALSE(RoiText::parseRotatedRect(QStringLiteral("1-2-3-4")));
}

TEST(RoiTextTest, ReadBackIsTheWrittenValueRoundedInSinglePrecision)
{
    // The values cover both signs, rounding up and down, results that round to zero from below,
    // and a number too large for single precision to keep its decimals.
    for (double v : {0.0, 1.004, -1.006, 123.455, -0.001, 2047.999, 5e6 + 0.125, -1e-9, 0.005}) {
        const QString text = RoiText::formatRect({v, -v, v * 3, 7});
        const auto back = RoiText::parseRect(text);
        ASSERT_TRUE(back) << text.toStdString();
        // Going through the text loses precision twice, first to two decimals and then to float,
        // so the expected value takes the same two steps instead of being v itself.
        EXPECT_EQ(float(back->left), QString::number(v, 'f', 2).toFloat()) << text.toStdString();
        // Half a hundredth covers the decimal rounding, and the relative part covers float's
        // spacing: near 5,000,000 neighbouring floats are 0.5 apart, so the 0.125 is lost.
        EXPECT_NEAR(back->left, v, 0.005 + std::abs(v) * 1e-6) << text.toStdString();
        EXPECT_EQ(float(back->top), QString::number(-v, 'f', 2).toFloat()) << text.toStdString();
    }
}

TEST(ChessBoarderSortTest, EightRulesOnTwoRowsOfThree)
{
    // Cells a b c (top row) and d e f, named by their top-left x.
    const char* expected[] = {"abcdef", "adbecf", "fedcba", "fcebda", "daebfc", "defabc", "cfbead", "cbafed"};
    // Rules 0 and 9 lie just outside the valid range of 1 to 8 and must leave the cells in row
    // order.
    for (int rule = 0; rule <= 9; ++rule) {
        QVector<QPointF> topLeft, bottomRight;
        for (int i = 0; i < 6; ++i) {
            // Each cell carries its index as x, and its other corner the index plus 10. That lets
            // the loop below name the cells and notice when the two lists are sorted differently.
            topLeft.append(QPointF(i, 0));
            bottomRight.append(QPointF(i + 10, 0));
        }
        sortChessBoarderCells(topLeft, bottomRight, 2, 3, rule);
        QString order;
        for (int i = 0; i < 6; ++i) {
            order += QChar('a' + int(topLeft[i].x()));
            EXPECT_EQ(bottomRight[i].x(), topLeft[i].x() + 10);
        }
        // Rule 2, for example, goes down each column from the left, giving adbecf; rule 4 goes up
        // each column from the right, giving fcebda.
        const QString want = QString::fromLatin1(rule >= 1 && rule <= 8 ? expected[rule - 1] : "abcdef");
        EXPECT_EQ(order, want) << "rule " << rule;
    }
}

TEST(ChessBoarderSortTest, MismatchedSizesChangeNothing)
{
    const QVector<QPointF> cells = {QPointF(0, 0), QPointF(1, 0), QPointF(2, 0), QPointF(3, 0)};
    struct Case {
        int rows, columns, topLeftSize, bottomRightSize;
    };
    // None of these grids matches its lists: 3 x 2 needs six cells, the next has one corner too
    // few, and 1 x 1 needs only one. -2 x -2 multiplies to the right count of 4, so the signs have
    // to be checked as well as the product. Rule 3 reverses a valid grid, so any sorting would
    // show.
    for (const Case& c : {Case{3, 2, 4, 4}, Case{2, 2, 4, 3}, Case{0, 4, 4, 4}, Case{-2, -2, 4, 4}, Case{1, 1, 4, 4}}) {
        QVector<QPointF> topLeft = cells.mid(0, c.topLeftSize), bottomRight = cells.mid(0, c.bottomRightSize);
        sortChessBoarderCells(topLeft, bottomRight, c.rows, c.columns, 3);
        EXPECT_EQ(topLeft, cells.mid(0, c.topLeftSize)) << c.rows << "x" << c.columns;
        EXPECT_EQ(bottomRight, cells.mid(0, c.bottomRightSize));
    }
    // A single cell is a valid grid and stays as it is under a rule that reorders larger ones.
    QVector<QPointF> one = {QPointF(5, 5)}, other = {QPointF(6, 6)};
    sortChessBoarderCells(one, other, 1, 1, 4);
    EXPECT_EQ(one.first(), QPointF(5, 5));
}

TEST(SeriesFolderTest, TitleBecomesOneSafeComponent)
{
    struct Case {
        QString title, name;
    };
    // Separators, reserved characters and control characters each become one underscore, while
    // dots stay. The names "." and ".." would refer to existing folders, so they give an empty
    // name; "..." is an ordinary name and is kept.
    const Case cases[] = {
        {QStringLiteral("192.168.1.10(Reader A)"), QStringLiteral("192.168.1.10(Reader A)")},
        {QStringLiteral("10.0.0.1(../../etc)"), QStringLiteral("10.0.0.1(.._.._etc)")},
        {QStringLiteral("a\\b/c:d*e?f\"g<h>i|j"), QStringLiteral("a_b_c_d_e_f_g_h_i_j")},
        {QString::fromUtf8("x\ny\tz\x7f", 6) + QChar(0) + QStringLiteral("w"), QStringLiteral("x_y_z__w")},
        {QStringLiteral(".."), QString()},
        {QStringLiteral("."), QString()},
        {QString(), QString()},
        {QStringLiteral("/"), QStringLiteral("_")},
        {QStringLiteral("..."), QStringLiteral("...")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(seriesFolderName(c.title), c.name) << c.title.toStdString();

    // Capped at 200 bytes without splitting a character.
    const QString longTitle = QString(150, QChar(0x00e9));
    // é takes two bytes in UTF-8, so 150 of them are 300 bytes and the limit of 200 leaves 100
    // characters.
    const QString capped = seriesFolderName(longTitle);
    EXPECT_EQ(capped.toUtf8().size(), 200);
    EXPECT_EQ(capped, QString(100, QChar(0x00e9)));
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    EXPECT_LE(seriesFolderName(QString(60, QLatin1Char('a')) + emoji.repeated(40)).toUtf8().size(), 200);
    // The emoji takes four bytes and would end at 203, so it is dropped whole and 199 bytes
    // remain.
    EXPECT_EQ(seriesFolderName(QString(199, QLatin1Char('a')) + emoji), QString(199, QLatin1Char('a')));
}

TEST(SeriesFolderTest, HostileTitlesStayDirectlyUnderTheChosenFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& title : {QStringLiteral("../x"), QStringLiteral("/etc/passwd"), QStringLiteral("a/../../b"),
                                 QStringLiteral("..\\..\\c"), QStringLiteral("10.0.0.1(name)")}) {
        const QString path = seriesFolderPath(dir.path(), title);
        ASSERT_FALSE(path.isEmpty()) << title.toStdString();
        // Compares the parent folder, which fails both when a title climbs out of the chosen
        // folder and when it creates a level below it.
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(dir.path()).absolutePath()) << title.toStdString();
    }
    // An empty path is the answer when the title gives no usable name or no folder was chosen, so
    // callers have to check for it.
    EXPECT_TRUE(seriesFolderPath(dir.path(), QStringLiteral("..")).isEmpty());
    EXPECT_TRUE(seriesFolderPath(QString(), QStringLiteral("a")).isEmpty());
}

TEST(PixelReadoutTest, PositionInGeneralFormat)
{
    EXPECT_EQ(positionText(12.5, 3), QStringLiteral("X:12.5 Y:3"));
    // The general format keeps six significant digits, so 1234567 appears as 1.23457e+06.
    EXPECT_EQ(positionText(1234567.0, -0.125), QStringLiteral("X:1.23457e+06 Y:-0.125"));
}

TEST(PixelReadoutTest, HonoursStepChannelsAndDepth)
{
    // Mono8, 3 x 2, rows padded to 4 bytes.
    unsigned char mono[] = {0, 1, 2, 99, 10, 11, 255, 99};
    // A step of 4 bytes for 3 pixels leaves one padding byte of 99 per row. Code that ignored the
    // step would read that 99 as the start of the second row instead of 10.
    const QelImage grey(mono, 4, 2, 3, 1, QelImage_8U);
    // BGR, 2 x 1.
    unsigned char bgr[] = {1, 2, 3, 4, 5, 6};
    // The bytes lie in the order blue, green, red, so 1, 2, 3 must be shown as R:3 G:2 B:1.
    const QelImage colour(bgr, 6, 1, 2, 3, QelImage_8U);
    // Mono16, 2 x 1.
    quint16 deep[] = {4095, 65535};
    // The step counts bytes, not samples: two pixels of two bytes each make 4.
    const QelImage sixteen(reinterpret_cast<unsigned char*>(deep), 4, 1, 2, 1, QelImage_16U);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const QelImage* image;
        double x, y;
        const char* text;
    };
    // Coordinates are cut down to the pixel they fall in: (2.5, 1.9) is column 2, row 1, with the
    // value 255. -0.5 would be cut to 0, so it has to be refused before the conversion, as do NaN
    // and infinity. Outside the image the readout shows dashes.
    const Case cases[] = {
        {&grey, 0, 0, "R:0 G:0 B:0"},
        {&grey, 2.5, 1.9, "R:255 G:255 B:255"},
        {&grey, 0.2, 1, "R:10 G:10 B:10"},
        {&grey, 3, 0, "R:- G:- B:-"},
        {&grey, -0.5, 0, "R:- G:- B:-"},
        {&grey, 0, 2, "R:- G:- B:-"},
        {&grey, nan, 0, "R:- G:- B:-"},
        {&grey, 0, std::numeric_limits<double>::infinity(), "R:- G:- B:-"},
        {&colour, 0, 0, "R:3 G:2 B:1"},
        {&colour, 1.5, 0.5, "R:6 G:5 B:4"},
        {&sixteen, 1, 0, "R:65535 G:65535 B:65535"},
        {&sixteen, 0.9, 0, "R:4095 G:4095 B:4095"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pixelText(*c.image, c.x, c.y), QString::fromLatin1(c.text)) << c.x << "," << c.y;
    // Without an image the result is a null string and not the dashes, so the two situations can
    // be told apart.
    EXPECT_TRUE(pixelText(QelImage(), 0, 0).isNull());
}

} // namespace
