// The configuration pages' rules apart from their widgets: lenses, light layouts, preprocessing numbers, the focus
// button, and the quick page's scenario, self-tuning, counter, quality-row and width rules.
#include "config/ConfigRules.h"

#include <gtest/gtest.h>

using namespace ConfigRules;

// The match is exact: lower-case "fixed", "C Port " with a trailing space and an empty name all
// count as lenses that can focus, so an unrecognised name keeps auto focus.
TEST(ConfigRules, OnlyCPortFixedAndManualLensesCannotFocus)
{
    struct Case {
        const char* lens;
        bool focus;
    } const cases[] = {{"C Port", false}, {"Fixed", false}, {"Manual", false}, {"Liquid", true},
                       {"", true},        {"fixed", true},  {"C Port ", true}};
    for (const Case& c : cases)
        EXPECT_EQ(lensHasAutoFocus(c.lens), c.focus) << c.lens;
}

// The model type decides only for two and three channels. One channel gives the channel row even
// with "M4", four give the buttons with no model, and counts outside 1 to 4 give no section at
// all.
TEST(ConfigRules, LightLayoutByChannelCountAndModelType)
{
    struct Case {
        int channels;
        const char* model;
        LightSection section;
        // Zero unless the section has buttons; then 40 per button row, so two rows give 80 and
        // three give 120.
        int height;
        QStringList texts; // by channel
        // Row and column by channel; each entry needs as many cells as texts, because the loop
        // below reads both with one index.
        QList<QPair<int, int>> cells;
    } const cases[] = {
        {1, "", LightSection::ChannelRow, 0, {}, {}},
        {1, "M4", LightSection::ChannelRow, 0, {}, {}},
        {2, "K5", LightSection::BarCoaxialRows, 0, {}, {}},
        {2, "M4", LightSection::Buttons, 80, {"Top", "Bottom"}, {{0, 0}, {1, 0}}},
        {2, "T6", LightSection::None, 0, {}, {}},
        {2, "", LightSection::None, 0, {}, {}},
        {3, "T6", LightSection::Buttons, 120, {"Top", "Middle", "Bottom"}, {{0, 0}, {1, 0}, {2, 0}}},
        {3, "M8", LightSection::Buttons, 120, {"Red(Outer)", "Red(Inner)", "Blue"}, {{0, 0}, {1, 0}, {2, 0}}},
        {3, "K5", LightSection::None, 0, {}, {}},
        {4,
         "",
         LightSection::Buttons,
         80,
         {"LeftTop", "LeftBottom", "RightBottom", "RightTop"},
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        {0, "", LightSection::None, 0, {}, {}},
        {5, "M8", LightSection::None, 0, {}, {}},
        {-1, "", LightSection::None, 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " " + c.model);
        const LightLayout layout = lightLayout(c.channels, c.model);
        EXPECT_EQ(layout.section, c.section);
        EXPECT_EQ(layout.rowHeight, c.height);
        // An assertion that ends the test here, since a longer button list would make the loop
        // index past the expected texts.
        ASSERT_EQ(layout.buttons.size(), c.texts.size());
        for (int i = 0; i < layout.buttons.size(); ++i) {
            // Buttons come in channel order, not in reading order of the grid: with four channels,
            // channel 2 sits at row 1, column 1 and channel 3 goes back up to row 0, column 1.
            EXPECT_EQ(layout.buttons[i].channel, i);
            EXPECT_EQ(QString(layout.buttons[i].text), c.texts[i]);
            EXPECT_EQ(qMakePair(layout.buttons[i].row, layout.buttons[i].column), c.cells[i]);
        }
    }
    for (int channels : {-1, 0, 1, 4, 5})
        EXPECT_FALSE(lightLayoutNeedsModelType(channels));
    EXPECT_TRUE(lightLayoutNeedsModelType(2));
    EXPECT_TRUE(lightLayoutNeedsModelType(3));
}

TEST(ConfigRules, PreprocessingFeaturesAndTitleNumbers)
{
    EXPECT_EQ(preProcessFeature("PreProcess_0%1_Type", 1), "PreProcess_01_Type");
    EXPECT_EQ(preProcessFeature("PreProcess_0%1_Enable", 5), "PreProcess_05_Enable");
    // Enabled steps are numbered from 1 without gaps and disabled ones get 0, so with the second
    // and fourth enabled the fourth shows 2, not 4.
    EXPECT_EQ(preProcessNumbers({false, true, false, true, false}), QVector<int>({0, 1, 0, 2, 0}));
    EXPECT_EQ(preProcessNumbers({true, true, false, true, false}), QVector<int>({1, 2, 0, 3, 0}));
    EXPECT_EQ(preProcessNumbers({false, false, false, false, false}), QVector<int>({0, 0, 0, 0, 0}));
    EXPECT_EQ(preProcessNumbers({true, true, true, true, true}), QVector<int>({1, 2, 3, 4, 5}));
}

TEST(ConfigRules, FocusButtonFollowsTheFocusStatus)
{
    struct Case {
        const char* status;
        bool running;
        // Three-valued because "Run" asks for no change, which a bool could not express; an empty
        // or unknown status gives 1, like "Normal".
        int enabledChange;
    } const cases[] = {{"Run", true, 0},     {"Disable", false, -1}, {"Stop", false, 1},
                       {"Normal", false, 1}, {"", false, 1},         {"run", false, 1}};
    for (const Case& c : cases) {
        const FocusButtonState state = focusButtonState(c.status);
        EXPECT_EQ(state.running, c.running) << c.status;
        EXPECT_EQ(state.enabledChange, c.enabledChange) << c.status;
    }
}

TEST(ConfigRules, QuickPageRules)
{
    // An empty read keeps the scenario known before; a non-empty one replaces it.
    EXPECT_EQ(usageScenarioAfterRead("BarcodeReader", ""), "BarcodeReader");
    EXPECT_EQ(usageScenarioAfterRead("BarcodeReader", "OCR"), "OCR");
    EXPECT_EQ(usageScenarioAfterRead("OCR", ""), "OCR");
    EXPECT_FALSE(hasOcrCompareStep("BarcodeReader"));
    EXPECT_TRUE(hasOcrCompareStep("OCR"));
    EXPECT_TRUE(hasOcrCompareStep("Semiconductor"));

    // Blocking needs both an OCR reader and a mode other than "OCRAlone"; an empty mode therefore
    // blocks with OCR and not without it.
    struct Tuning {
        bool ocr;
        const char* mode;
        bool blocked;
    } const tuning[] = {{false, "OCRFollowDecode", false},
                        {true, "OCRAlone", false},
                        {true, "OCRFollowDecode", true},
                        {true, "", true},
                        {false, "", false}};
    for (const Tuning& t : tuning)
        EXPECT_EQ(selfTuningBlocked(t.ocr, t.mode), t.blocked) << t.ocr << " " << t.mode;

    // The captions are C strings, so their text is compared rather than their addresses.
    EXPECT_STREQ(counterCaptions("Hold").decoded, "Trigger OK Num");
    EXPECT_STREQ(counterCaptions("Hold").undecoded, "Trigger NG Num");
    for (const char* mode : {"", "None", "hold"}) {
        EXPECT_STREQ(counterCaptions(mode).decoded, "Decoded Image Num");
        EXPECT_STREQ(counterCaptions(mode).undecoded, "Undecoded Image Num");
    }

    // The row count is clamped to 0 through 17.
    EXPECT_EQ(qualityRowsShown(0), 0);
    EXPECT_EQ(qualityRowsShown(13), 13);
    EXPECT_EQ(qualityRowsShown(17), 17);
    EXPECT_EQ(qualityRowsShown(20), 17);
    EXPECT_EQ(qualityRowsShown(-3), 0);
    EXPECT_EQ(qualityValue({"A", "B"}, 1), "B");
    // An index just past the list, or into an empty one, gives an empty text instead of an invalid
    // access.
    EXPECT_EQ(qualityValue({"A", "B"}, 2), "");
    EXPECT_EQ(qualityValue({}, 0), "");
    // The label gets the given width less 200, held at 0: 120 gives 0 rather than -80.
    EXPECT_EQ(projectNameWidth(700), 500);
    EXPECT_EQ(projectNameWidth(200), 0);
    EXPECT_EQ(projectNameWidth(120), 0);
}
