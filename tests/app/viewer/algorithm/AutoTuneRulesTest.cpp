// The auto-tune dialogs' rules without widgets: the save targets a result row may offer and the writes that store
// them, the texts of values, gamma and lights, the focus column, the bounds on the reader's counts; the light titles
// of the tune settings and where their popup goes.
#include "algorithm/AutoTuneRules.h"
#include "algorithm/TuneSettingRules.h"

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds PrintTo by argument-dependent lookup, so it stands in the global namespace,
// where QString lives; inside the unnamed namespace below it would not be found. The quotes make
// an empty string or a stray blank visible in a failure message.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using Groups = QList<int>;

// A choice of 0 means "Discard" and blocks nobody, so several rows may hold it. With choices {2,
// 3, 0} and four groups, row 1 loses 3 and gets {1, 2, 4}, row 2 loses 2 and gets {1, 3, 4}, and
// row 3 loses both and gets {1, 4}.
TEST(AutoTuneRules, EachRowOffersTheGroupsNoOtherRowHoldsAndItsOwn)
{
    const struct Case {
        const char* what;
        QList<int> choices;
        int groupCount;
        // Needs one entry per choice, because the loop below indexes it by row.
        QList<Groups> offered; // per row, besides "Discard"
    } cases[] = {
        {"row 1 on the group in use", {2, 0, 0}, 4, {{1, 2, 3, 4}, {1, 3, 4}, {1, 3, 4}}},
        {"row 2 picks group 3", {2, 3, 0}, 4, {{1, 2, 4}, {1, 3, 4}, {1, 4}}},
        {"row 1 gives its group up", {0, 3, 0}, 4, {{1, 2, 4}, {1, 2, 3, 4}, {1, 2, 4}}},
        {"more rows than groups, all taken", {1, 2, 0}, 2, {{1}, {2}, {}}},
        {"no group readable", {0, 0}, 0, {{}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int row = 0; row < c.choices.size(); ++row)
            EXPECT_EQ(autotune::offeredGroups(c.choices, row, c.groupCount), c.offered[row]) << "row " << row + 1;
    }
}

TEST(AutoTuneRules, SaveWritesEveryRowInRowOrder)
{
    // Rows count from 0 in the list but from 1 in the feature names. A discarded row is written as
    // 0, not skipped, and comparing whole lists checks the order as well.
    const QList<QPair<QString, int>> expected = {{QStringLiteral("ParamGroupResult1"), 2},
                                                 {QStringLiteral("ParamGroupResult2"), 0},
                                                 {QStringLiteral("ParamGroupResult3"), 3}};
    EXPECT_EQ(autotune::saveWrites({2, 0, 3}), expected);
    EXPECT_TRUE(autotune::saveWrites({}).isEmpty());
}

TEST(AutoTuneRules, ValueGammaAndLightTexts)
{
    EXPECT_EQ(autotune::valueText(1200), QStringLiteral("1200"));
    EXPECT_EQ(autotune::valueText(-3), QStringLiteral("-3"));
    EXPECT_EQ(autotune::valueText(std::nullopt), QStringLiteral("N/A"));

    // The texts follow the %g form with six significant digits: 123456 still fits, 1234567 is
    // rounded to 1.23457e+06, and small values change to an exponent below 0.0001.
    const struct {
        std::optional<double> gamma;
        const char* text;
    } gammas[] = {{1.5, "1.5"},         {0.0000125, "1.25e-05"},    {1.0, "1"}, {0.0001, "0.0001"},
                  {123456.0, "123456"}, {1234567.0, "1.23457e+06"}, {0.0, "0"}, {std::nullopt, "N/A"}};
    for (const auto& g : gammas)
        EXPECT_EQ(autotune::gammaText(g.gamma), QLatin1String(g.text));
    // As the reader's float arrives.
    EXPECT_EQ(autotune::gammaText(double(0.0000125f)), QStringLiteral("1.25e-05"));

    // A channel that is off contributes nothing, whatever colour it carries. The line break
    // appears only between two lit channels, so one light alone has no blank line before or after
    // it.
    const struct {
        autotune::LightChannel bar, coaxial;
        const char* text;
    } lights[] = {
        {{false, "White"}, {true, "Red"}, "CoaxialLight:Red"},
        {{true, "White"}, {true, "Blue"}, "BarLight:White\nCoaxialLight:Blue"},
        {{true, "White"}, {false, "Blue"}, "BarLight:White"},
        {{false, "White"}, {false, "Blue"}, ""},
    };
    for (const auto& l : lights)
        EXPECT_EQ(autotune::lightText(l.bar, l.coaxial, QStringLiteral("BarLight:"), QStringLiteral("CoaxialLight:")),
                  QLatin1String(l.text));
}

TEST(AutoTuneRules, FocusColumnAndCountBounds)
{
    // The match is exact and case-sensitive: "fixed" does not hide the column, and neither does a
    // lens type that came back empty.
    for (const char* lens : {"C Port", "Fixed", "Manual"})
        EXPECT_TRUE(autotune::lensHidesFocus(QLatin1String(lens))) << lens;
    for (const char* lens : {"Liquid", "", "fixed"})
        EXPECT_FALSE(autotune::lensHidesFocus(QLatin1String(lens))) << lens;

    // Counts are clamped to 0..64. The lowest int is spelled as a subtraction because 2147483648
    // does not fit an int, so its negation would not have type int either.
    const struct {
        int count, bounded;
    } counts[] = {{3, 3}, {0, 0}, {64, 64}, {65, 64}, {2147483647, 64}, {-1, 0}, {-2147483647 - 1, 0}};
    for (const auto& c : counts)
        EXPECT_EQ(autotune::boundedCount(c.count, autotune::kMaxResultRows), c.bounded) << c.count;
}

TEST(TuneSettingRules, TitleStateFollowsTheBoxes)
{
    const struct {
        QList<bool> boxes;
        Qt::CheckState state;
    } cases[] = {
        {{false, false, false, false}, Qt::Unchecked},
        {{false, true, false, false}, Qt::PartiallyChecked},
        {{true, true, true, false}, Qt::PartiallyChecked},
        {{true, true, true, true}, Qt::Checked},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tunesetting::titleState(c.boxes), c.state);
    // The order infrared, red, green, blue is part of the check, since list comparison fails on a
    // swap.
    EXPECT_EQ(tunesetting::barLightFeatures(),
              QList<QString>({"StripeLightInfrared", "StripeLightRed", "StripeLightGreen", "StripeLightBlue"}));
    EXPECT_EQ(tunesetting::coaxialLightFeatures(),
              QList<QString>({"CoaxialLightInfrared", "CoaxialLightRed", "CoaxialLightGreen", "CoaxialLightBlue"}));
}

TEST(TuneSettingRules, PopupStaysOnItsScreen)
{
    // The limits are screen edge minus popup size: 1920 - 350 = 1570 and 1040 - 266 = 774 on the
    // left screen, 1920 + 1280 - 350 = 2850 on the right one. A popup larger than its screen is
    // pinned to the top left corner instead of getting a negative position, and a null rectangle
    // leaves the wanted point untouched.
    const QSize size(350, 266);
    const QRect left(0, 0, 1920, 1040);     // a task bar below
    const QRect right(1920, 0, 1280, 1024); // a second screen
    const struct {
        const char* what;
        QPoint wanted;
        QRect screen;
        QPoint placed;
    } cases[] = {
        {"room enough", {100, 200}, left, {100, 200}},
        {"past the right edge", {1800, 200}, left, {1570, 200}},
        {"above the top", {100, -20}, left, {100, 0}},
        {"below the bottom", {100, 900}, left, {100, 774}},
        {"the corner", {1900, 1030}, left, {1570, 774}},
        {"on the second screen", {1910, 500}, right, {1920, 500}},
        {"past the second screen", {3190, 10}, right, {2850, 10}},
        {"larger than the screen", {50, 50}, QRect(0, 0, 300, 200), {0, 0}},
        {"no screen known", {-40, -40}, QRect(), {-40, -40}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tunesetting::clampPopup(c.wanted, size, c.screen), c.placed) << c.what;
}

} // namespace
