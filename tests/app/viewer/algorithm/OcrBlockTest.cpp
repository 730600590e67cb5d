// The OCR block over an in-memory reader, offscreen: its posts, rows shown by "OcrParamUpdate", the two questions
// before a change that would drop the drawn OCR ROIs, the draw guards, the decode test with its bound, and a
// reader lost while a question is open.
#include "RoiOcrTestSupport.h"

#include "algorithm/OcrCfgWidget.h"

#include <LxCommonGUI/LxComboBox.h>
#include <LxCommonGUI/LxPopupWidget.h>
#include <LxCommonGUI/LxToggleSwitch.h>

#include <QGuiApplication>
#include <QScreen>
#include <QSpinBox>
#include <QVector>

namespace {

using namespace roiocrtest;
using RoiOcrRules::DecodeTestPoll;

struct OcrBlock : ::testing::Test {
    rowstest::OpenReader open;
    BusSpy spy;
    // Becomes null by itself when a test deletes the block, so the deletes in make() and
    // TearDown() then do nothing.
    QPointer<OcrCfgWidget> block;

    void SetUp() override
    {
        // Set before the block is built, because the block already reads its reader during
        // construction.
        open.reader.setValue("OCR", true);
        make();
    }
    void TearDown() override { delete block.data(); }

    // Replaces the block, which also drops what it remembers, such as the decode type of its last
    // test. The old block goes first so that two blocks do not react to the same messages. Reader
    // values survive, so a table case has to set again those it depends on.
    void make()
    {
        delete block.data();
        block = new OcrCfgWidget(open.device, nullptr);
        block->resize(420, 700);
        block->show();
        // Cleared last, so that reads and posts made while building and showing the block are not
        // counted against the test.
        open.reader.clearLog();
        spy.clear_();
    }
    ParamPageWidgetItem* row(const char* feature) const
    {
        // Goes through the children whatever their visibility, so hidden rows are found too.
        for (ParamPageWidgetItem* item : block->findChildren<ParamPageWidgetItem*>())
            if (item->featureName() == QLatin1String(feature))
                return item;
        return nullptr;
    }
    QPushButton* button(const char* name) const { return block->findChild<QPushButton*>(QLatin1String(name)); }
    QPushButton* commandButton(const char* feature) const
    {
        // Null when the row's editor is not a push button, which is what a command feature gets.
        return qobject_cast<QPushButton*>(row(feature)->editorWidget());
    }
    LxViewer::LxComboBox* combo(ParamPageWidgetItem* item) const
    {
        return qobject_cast<LxViewer::LxComboBox*>(item->editorWidget());
    }
    QString resultText() const { return block->findChild<QLabel*>(QStringLiteral("recognitionText"))->text(); }
    // The follow-decode mode with `valid` OCR ROIs on the reader, the page re-read.
    void followDecode(int valid)
    {
        open.reader.setValue("OCRROIRecognitionMode", "OCRFollowDecode");
        open.reader.setValue("OCRROIValidCount", valid);
        // setValue does not tell the page anything; without this re-read the combo boxes and row
        // visibility would still be those of the old mode.
        block->updateWidget();
        open.reader.clearLog();
        spy.clear_();
    }
    // Presses Recognition and then delivers one timeout per entry, without waiting for a timer.
    // State 0 means no result yet, 1 ends the test as OK and 2 as NG: {0, 2} is a press, an empty
    // poll and a poll that ends it as NG. An empty list would just start the test.
    void runTest(const QList<int>& states)
    {
        // Called by name instead of clicked, so it also works in stand-alone mode, where the
        // decode test row is hidden.
        QMetaObject::invokeMethod(block.data(), "onRecognitionButtonClicked");
        for (int state : states) {
            open.reader.setValue("OCRROIDecodeState", state);
            QMetaObject::invokeMethod(block.data(), "onTimeOut");
        }
    }
};

// A click on a clear row ends as a ClearCodeROI post: ClearType=0 for all, ClearType=1 with the
// index for the current one. Carrying it out is left to the listener, hence the empty write log. A
// confirmed mode change differs, as there the block writes OCRROIClearAll itself as well.
TEST_F(OcrBlock, ButtonsPostTheirRequestsAndTheClearRowsNeverExecute)
{
    const struct {
        const char* name;
        // One character per ROI slot, '1' for a slot in use. A single '0' at either end is enough
        // for Draw to go ahead; "11111" is refused, see DrawGuards.
        const char* inUse;
        int current;
        bool failCurrent;
        std::function<void(OcrBlock&)> press;
        QStringList posts;
    } cases[] = {
        {"draw",
         "11110",
         1,
         false,
         [](OcrBlock& t) { QTest::mouseClick(t.button("drawButton"), Qt::LeftButton); },
         {"DrawCodeROI RoiType=1"}},
        {"draw, first slot free",
         "01111",
         1,
         false,
         [](OcrBlock& t) { QTest::mouseClick(t.button("drawButton"), Qt::LeftButton); },
         {"DrawCodeROI RoiType=1"}},
        {"draw, nothing in use",
         "",
         1,
         false,
         [](OcrBlock& t) { QTest::mouseClick(t.button("drawButton"), Qt::LeftButton); },
         {"DrawCodeROI RoiType=1"}},
        {"clear all",
         "",
         1,
         false,
         [](OcrBlock& t) { QTest::mouseClick(t.commandButton("OCRROIClearAll"), Qt::LeftButton); },
         {"ClearCodeROI ClearType=0 RoiType=1"}},
        {"clear current",
         "",
         4,
         false,
         [](OcrBlock& t) { QTest::mouseClick(t.commandButton("OCRROIClearCurrent"), Qt::LeftButton); },
         {"ClearCodeROI ClearType=1 CurrentIndex=4 RoiType=1"}},
        {"clear current, unread index",
         "",
         4,
         true,
         [](OcrBlock& t) { QTest::mouseClick(t.commandButton("OCRROIClearCurrent"), Qt::LeftButton); },
         {"ClearCodeROI ClearType=1 CurrentIndex=1 RoiType=1"}},
    };
    for (const auto& c : cases) {
        open.reader.setValue("OCRROIInUseIndexs", QLatin1String(c.inUse));
        open.reader.setValue("OCRROICurrentIndex", c.current);
        // The reader still holds 4 while its read fails, so the 1 in the expected post is the
        // block's fallback index and not a value it read.
        if (c.failCurrent)
            open.reader.failReads("OCRROICurrentIndex", qeltest::ReaderCode::NotReadable, 1);
        spy.clear_();
        open.reader.clearLog();
        c.press(*this);
        EXPECT_EQ(spy.posts(open.device), c.posts) << c.name;
        EXPECT_EQ(open.reader.writes(), QStringList()) << c.name;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.name;
        // Keeps a planned read failure from reaching the next case.
        open.reader.clearFailures();
    }
}

// The visibility comes from the announced payload: "OCR ROI" needs OCR on, the decode test needs
// OCR on and the follow-decode mode together. With OCR off, follow-decode therefore shows neither.
TEST_F(OcrBlock, RowsFollowTheOcrStateOfItsOwnReader)
{
    // Shares the bus with the block's own reader, to prove that the block compares the device of a
    // payload before acting on it.
    Device* other = open.openAnother();
    const struct {
        bool ocr;
        const char* mode;
        bool decodeTest, ocrRoi;
    } cases[] = {
        {false, "OCRAlone", false, false},
        {true, "OCRAlone", false, true},
        {true, "OCRFollowDecode", true, true},
        {false, "OCRFollowDecode", false, false},
    };
    for (const auto& c : cases) {
        spy.clear_();
        // The block's own announcement after an OCR write, as after a user's switch.
        open.reader.setValue("OCR", c.ocr);
        open.reader.setValue("OCRROIRecognitionMode", QLatin1String(c.mode));
        OcrCfgWidget::postOcrParamUpdate(open.device);
        EXPECT_EQ(block->decodeTestRow()->isVisible(), c.decodeTest) << c.ocr << c.mode;
        EXPECT_EQ(block->ocrRoiRow()->isVisible(), c.ocrRoi) << c.ocr << c.mode;
        // The spy was emptied at the top of the round, so this is the single announcement of this
        // round and last() cannot be an older one.
        ASSERT_EQ(spy.ocr.payloads.size(), 1);
        EXPECT_EQ(spy.ocr.payloads.last().value("OCR").toBool(), c.ocr);
        EXPECT_EQ(spy.ocr.payloads.last().value("OCRROIRecognitionMode").toString(), c.mode);
        EXPECT_EQ(spy.ocr.payloads.last().value("OCRDecodeType").toString(), "General");

        // Another reader's state changes nothing here.
        post(QStringLiteral("OcrParamUpdate"), other, {{"OCR", !c.ocr}, {"OCRROIRecognitionMode", "OCRFollowDecode"}});
        // The foreign payload carries the opposite OCR state, so a block that ignored the device
        // would be caught in each round: with OCR on here it would hide "OCR ROI", with OCR off it
        // would show it.
        EXPECT_EQ(block->decodeTestRow()->isVisible(), c.decodeTest);
        EXPECT_EQ(block->ocrRoiRow()->isVisible(), c.ocrRoi);
    }
    // A payload without "OCR" hides both.
    post(QStringLiteral("OcrParamUpdate"), open.device, {{"OCRROIRecognitionMode", "OCRFollowDecode"}});
    EXPECT_FALSE(block->decodeTestRow()->isVisible());
    EXPECT_FALSE(block->ocrRoiRow()->isVisible());

    // A mode the reader does not offer is announced as stand-alone, a decode type it does not offer as empty.
    open.reader.setValue("OCR", true);
    open.reader.setAccess("OCRROIRecognitionMode", QelCam_NodeAccessMode_NA);
    open.reader.setAccess("OCRDecodeType", QelCam_NodeAccessMode_WO);
    open.reader.clearLog();
    OcrCfgWidget::postOcrParamUpdate(open.device);
    EXPECT_EQ(spy.ocr.payloads.last().value("OCRROIRecognitionMode").toString(), "OCRAlone");
    EXPECT_EQ(spy.ocr.payloads.last().value("OCRDecodeType").toString(), "");
    // The stand-alone fallback is chosen from the access mode, before any attempt to read the
    // value.
    EXPECT_FALSE(open.calls().contains("getEnum OCRROIRecognitionMode"));
}

TEST_F(OcrBlock, TheOcrSwitchAnnouncesTheNewState)
{
    auto* toggle = row("OCR")->editorWidget()->findChild<LxViewer::LxToggleSwitch*>();
    ASSERT_NE(toggle, nullptr);
    // The write, the announcement and the hiding of the row all happen within this call; no event
    // loop runs before the checks.
    toggle->setIsToggled(false);
    EXPECT_EQ(open.reader.writes(), QStringList({"OCR=0"}));
    ASSERT_EQ(spy.ocr.payloads.size(), 1);
    EXPECT_FALSE(spy.ocr.payloads.last().value("OCR").toBool());
    EXPECT_FALSE(block->ocrRoiRow()->isVisible());
}

// Choosing a mode first looks at OCRROIValidCount. Above zero the user is asked: Confirm clears
// the ROIs, then writes the mode, in that order; Cancel writes nothing and puts the combo box
// back. With a count of zero, or one the reader does not offer, the mode is written without a
// question.
TEST_F(OcrBlock, RecognitionModeQuestion)
{
    // A third mode the reader offers: Confirm keeps the mode the user chose.
    qeltest::FeatureSpec mode = open.reader.feature("OCRROIRecognitionMode");
    mode.entries.append({2, QStringLiteral("OCRAfterDecode")});
    open.reader.addFeature(mode);
    const struct {
        const char* name;
        int valid;
        bool countReadable;
        int choose;
        const char* answer; // "" no question
        QStringList writes;
        // The combo box index after the change. Cancel gives 0, the index of OCRAlone that each
        // case starts from.
        int shownIndex;
        QStringList posts;
        const char* result; // after the change: a confirmed clear resets the OK of the last test
    } cases[] = {
        {"confirm",
         3,
         true,
         1,
         "confirmButton",
         {"OCRROIClearAll", "OCRROIRecognitionMode=OCRFollowDecode"},
         1,
         {"ClearCodeROI ClearType=0 RoiType=1"},
         "NG"},
        {"confirm a third mode",
         3,
         true,
         2,
         "confirmButton",
         {"OCRROIClearAll", "OCRROIRecognitionMode=OCRAfterDecode"},
         2,
         {"ClearCodeROI ClearType=0 RoiType=1"},
         "NG"},
        {"cancel", 3, true, 1, "cancelButton", {}, 0, {}, "OK"},
        {"no OCR ROI", 0, true, 1, "", {"OCRROIRecognitionMode=OCRFollowDecode"}, 1, {}, "OK"},
        {"count not offered", 3, false, 1, "", {"OCRROIRecognitionMode=OCRFollowDecode"}, 1, {}, "OK"},
    };
    for (const auto& c : cases) {
        // Undoes the mode the previous case wrote, so that each case starts from stand-alone.
        open.reader.setValue("OCRROIRecognitionMode", "OCRAlone");
        open.reader.setValue("OCRROIValidCount", c.valid);
        open.reader.setAccess("OCRROIValidCount",
                              c.countReadable ? QelCam_NodeAccessMode_RO : QelCam_NodeAccessMode_NA);
        runTest({1}); // a result of OK, which a confirmed clear resets
        // Brings the combo box back to index 0. Without it, a case after "confirm" would find
        // index 1 already selected, and setCurrentIndex(1) would signal no change.
        block->updateWidget();
        open.reader.clearLog();
        spy.clear_();
        // Stays null where no question is expected; a box that came up all the same would have
        // nobody to answer it.
        std::shared_ptr<BoxSeen> seen;
        if (*c.answer)
            seen = answerBox(QLatin1String(c.answer));
        combo(block->recognitionModeRow())->setCurrentIndex(c.choose);
        if (seen) {
            EXPECT_TRUE(seen->shown) << c.name;
            EXPECT_EQ(seen->buttons, QStringList({"Confirm", "Cancel"}));
            EXPECT_EQ(seen->text, "Under the follow algorithm decoding mode, the drawn character recognition ROI will "
                                  "be cleared.Do you want to switch ? ");
        }
        EXPECT_EQ(open.reader.writes(), c.writes) << c.name;
        EXPECT_EQ(spy.posts(open.device), c.posts) << c.name;
        // The new state is announced once when something was written and not at all after Cancel.
        EXPECT_EQ(spy.ocr.payloads.size(), c.writes.isEmpty() ? 0 : 1) << c.name;
        EXPECT_EQ(combo(block->recognitionModeRow())->currentIndex(), c.shownIndex) << c.name;
        EXPECT_EQ(resultText(), QLatin1String(c.result)) << c.name;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// Same question for the decode type, but Cancel has a different way back: the block returns to the
// type its last test ran with. Before any test there is none, so the combo box is left without a
// selection, index -1.
TEST_F(OcrBlock, DecodeTypeQuestion)
{
    const struct {
        const char* name;
        int valid;
        const char* answer;
        QStringList writes;
        int shownIndex;
    } cases[] = {
        {"no OCR ROI", 0, "", {"OCRROIDecodeType=Letters"}, 2},
        {"confirm", 2, "confirmButton", {"OCRROIClearAll", "OCRROIDecodeType=Letters"}, 2},
        {"cancel before any test", 2, "cancelButton", {}, -1},
    };
    for (const auto& c : cases) {
        // The type remembered from a test lives in the block, so a fresh one is needed for "before
        // any test" to hold.
        make();
        open.reader.setValue("OCRROIDecodeType", "General");
        followDecode(c.valid);
        std::shared_ptr<BoxSeen> seen;
        if (*c.answer)
            seen = answerBox(QLatin1String(c.answer));
        combo(block->decodeTypeRow())->setCurrentIndex(2);
        EXPECT_EQ(seen != nullptr && seen->shown, *c.answer != 0) << c.name;
        EXPECT_EQ(open.reader.writes(), c.writes) << c.name;
        EXPECT_EQ(combo(block->decodeTypeRow())->currentIndex(), c.shownIndex) << c.name;
        EXPECT_EQ(resultText(), "NG") << c.name;
    }
    // After a test the cancel puts back the type the test ran with.
    make();
    open.reader.setValue("OCRROIDecodeType", "Digits");
    followDecode(2);
    // A finished test makes Digits, index 1, the type to return to. The next change goes to
    // Letters, index 2, and Cancel has to bring back 1 while the OK stays.
    runTest({1});
    answerBox(QStringLiteral("cancelButton"));
    combo(block->decodeTypeRow())->setCurrentIndex(2);
    EXPECT_EQ(combo(block->decodeTypeRow())->currentIndex(), 1);
    EXPECT_EQ(resultText(), "OK");
}

// Two conditions stand before a draw request. In follow-decode mode the last decode test must have
// ended OK; stand-alone mode skips that. In both modes a slot must be free. A refusal shows an
// Info box with Confirm alone and posts nothing.
TEST_F(OcrBlock, DrawGuards)
{
    const struct {
        const char* name;
        const char* mode;
        QList<int> test; // the decode test's readings before Draw, none: no test
        const char* inUse;
        const char* refusal; // "" drawn
    } cases[] = {
        {"follow-decode without a test",
         "OCRFollowDecode",
         {},
         "",
         "Please ensure that the barcode recognition is successful before drawing the character recognition ROI."},
        {"follow-decode after NG",
         "OCRFollowDecode",
         {0, 2},
         "",
         "Please ensure that the barcode recognition is successful before drawing the character recognition ROI."},
        {"follow-decode after OK", "OCRFollowDecode", {1}, "10000", ""},
        {"follow-decode after OK, full",
         "OCRFollowDecode",
         {1},
         "11111",
         "The number of ROIs has reached the upper limit."},
        {"stand-alone, full", "OCRAlone", {}, "11111", "The number of ROIs has reached the upper limit."},
        {"stand-alone", "OCRAlone", {}, "11110", ""},
    };
    for (const auto& c : cases) {
        // Drops the previous case's result, but the reader keeps its last OCRROIDecodeState and a
        // new block reads it. After a case that ended OK, a fresh block therefore starts with OK,
        // so follow-decode cases that expect no success have to come before it in the table.
        make();
        open.reader.setValue("OCRROIRecognitionMode", QLatin1String(c.mode));
        block->updateWidget();
        if (!c.test.isEmpty())
            runTest(c.test);
        // Set after the last page update on purpose: Draw has to read the slots at the click and
        // not rely on what the page knew before.
        open.reader.setValue("OCRROIInUseIndexs", QLatin1String(c.inUse));
        spy.clear_();
        // Where a drawing is expected no answer is armed, and a plain BoxSeen lets the check below
        // read shown as false.
        const auto seen = *c.refusal ? answerBox(QStringLiteral("confirmButton")) : std::make_shared<BoxSeen>();
        QTest::mouseClick(button("drawButton"), Qt::LeftButton);
        if (*c.refusal) {
            EXPECT_TRUE(seen->shown) << c.name;
            EXPECT_EQ(seen->title, "Info");
            EXPECT_EQ(seen->text, QLatin1String(c.refusal)) << c.name;
            EXPECT_EQ(seen->buttons, QStringList({"Confirm"}));
            EXPECT_TRUE(spy.draw.payloads.isEmpty()) << c.name;
        } else {
            EXPECT_FALSE(seen->shown) << c.name;
            EXPECT_EQ(spy.posts(open.device), QStringList({"DrawCodeROI RoiType=1"})) << c.name;
        }
    }
}

TEST_F(OcrBlock, DecodeTestEndsAtItsFirstResult)
{
    EXPECT_EQ(resultText(), "NG");
    runTest({0, 0});
    EXPECT_TRUE(block->decodeTestRunning());
    // StartMode=1 is written before the decode command, and the acquisition is requested once
    // however many polls follow.
    EXPECT_EQ(open.reader.writes(), QStringList({"StartMode=1", "OCRROIDecodeTest"}));
    EXPECT_EQ(spy.posts(open.device), QStringList({"StartAcquire"}));

    open.reader.setValue("OCRROIDecodeState", 2);
    QMetaObject::invokeMethod(block.data(), "onTimeOut");
    EXPECT_FALSE(block->decodeTestRunning());
    EXPECT_EQ(resultText(), "NG");
    EXPECT_EQ(spy.posts(open.device), QStringList({"StartAcquire", "StopAcquire"}));

    // A late timeout after the end does nothing.
    open.reader.setValue("OCRROIDecodeState", 1);
    QMetaObject::invokeMethod(block.data(), "onTimeOut");
    // Still the one StopAcquire of the real end. The late state of 1 must not stop the acquisition
    // a second time.
    EXPECT_EQ(spy.stop.payloads.size(), 1);

    spy.clear_();
    // A finished test can be started again and makes its own pair of start and stop posts.
    runTest({1});
    EXPECT_EQ(resultText(), "OK");
    EXPECT_EQ(block->findChild<QLabel*>("recognitionText")->styleSheet(), "color: green;");
    EXPECT_EQ(spy.posts(open.device), QStringList({"StartAcquire", "StopAcquire"}));
}

// A reader that keeps answering 0 must not leave the test and the acquisition running for good.
TEST_F(OcrBlock, DecodeTestWithoutResultEndsNgAtTheBound)
{
    // One poll short of the bound, all without a result, so the test must still be running and
    // nothing may have been stopped.
    runTest(QVector<int>(DecodeTestPoll::kMaxPolls - 1, 0).toList());
    EXPECT_TRUE(block->decodeTestRunning());
    EXPECT_TRUE(spy.stop.payloads.isEmpty());
    // The state is still 0, so this is empty poll number kMaxPolls, the one that gives up.
    QMetaObject::invokeMethod(block.data(), "onTimeOut");
    EXPECT_FALSE(block->decodeTestRunning());
    EXPECT_EQ(resultText(), "NG");
    EXPECT_EQ(spy.posts(open.device), QStringList({"StartAcquire", "StopAcquire"}));
}

TEST_F(OcrBlock, ResultReadAtConstruction)
{
    open.reader.setValue("OCRROIDecodeState", 1);
    // The result is read while the block is built, so the state has to be set before this call.
    make();
    EXPECT_EQ(resultText(), "OK");
    // The state stays 1 and just its read fails: NG shows that an unreadable state does not count
    // as a success.
    open.reader.failReads("OCRROIDecodeState", qeltest::ReaderCode::NotReadable);
    make();
    EXPECT_EQ(resultText(), "NG");
    EXPECT_EQ(block->findChild<QLabel*>("recognitionText")->styleSheet(), "color: red;");
}

// The tip beside Draw: a popup with the drawing advice and its picture, kept on the screen even for a block at the
// screen's bottom right corner.
TEST_F(OcrBlock, TipPopupStaysOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::right() is the last pixel inside, hence the + 1. On a screen from 0 to 799 a block
    // 420 wide lands at x = 380 and ends exactly at 799, and a popup opening to its right or below
    // would leave the screen.
    block->move(screen.right() - block->width() + 1, screen.bottom() - block->height() + 1);
    // Lets the move take effect before the popup is placed relative to the button.
    QApplication::processEvents();
    auto* tip = button("tipButton");
    ASSERT_TRUE(tip->isVisible());
    QTest::mouseClick(tip, Qt::LeftButton);
    QWidget* popup = nullptr;
    // The popup is a window of its own, so it is looked for among the visible top-level widgets.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && dynamic_cast<LxViewer::LxPopupWidget*>(top))
            popup = top;
    ASSERT_NE(popup, nullptr);
    QStringList texts;
    for (QLabel* label : popup->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("When drawing, please ensure that the selected ROI region contains only the target "
                               "characters and completely covers the longest character string. Multi-line characters "
                               "need to be drawn in separate regions."));
    EXPECT_TRUE(screen.contains(popup->frameGeometry())) << popup->x() << "," << popup->y();
    popup->close();
}

TEST_F(OcrBlock, DecodeTestRowFollowsTheGrabWhileTheDecodeTypeShows)
{
    // Follow-decode mode is what makes the decode test row part of the page.
    followDecode(0);
    auto* test = button("recognitionButton");
    auto* draw = button("drawButton");
    ASSERT_EQ(manager()->startGrab(open.device, QelCam_GrabStrategy_OneByOne), 0);
    block->updateWidget();
    EXPECT_FALSE(test->isEnabled());
    EXPECT_FALSE(draw->isEnabled());
    // No updateWidget follows directly: with the decode type still offered it would enable the
    // test again, and the check below could not tell a kept state from a refreshed one.
    ASSERT_EQ(manager()->stopGrab(open.device), 0);
    // Without the decode type row, the test keeps its state.
    open.reader.setAccess("OCRROIDecodeType", QelCam_NodeAccessMode_NA);
    block->updateWidget();
    EXPECT_FALSE(test->isEnabled());
    EXPECT_TRUE(draw->isEnabled());
}

TEST_F(OcrBlock, ALanguageChangeRelabels)
{
    // With NG, the text a new block shows anyway, the check could not tell whether retranslate()
    // keeps the result; OK has to come back as "T:OK".
    runTest({1});
    // Different prefixes per context show who owns a text: "T:" for the block's own buttons and
    // result, "R:" for what the rows label themselves.
    rowstest::ScopedTranslator language("OcrCfgWidget", QStringLiteral("T:"));
    rowstest::ScopedTranslator rows("ParamPageWidgetItem", QStringLiteral("R:"));
    block->retranslate();
    EXPECT_EQ(button("drawButton")->text(), "T:Draw");
    EXPECT_EQ(button("recognitionButton")->text(), "T:Recognition");
    EXPECT_EQ(resultText(), "T:OK");
    EXPECT_EQ(commandButton("OCRROIClearAll")->text(), "R:Execute");
    EXPECT_EQ(block->decodeTestRow()->label()->toolTip(), "R:Decode Test");
}

TEST_F(OcrBlock, ChineseTexts)
{
    // Gives the combo box its follow-decode text, and, as no test has passed, makes the Draw click
    // below end in the refusal whose Chinese text is checked.
    followDecode(0);
    ProgramLanguage chinese("zh_CN");
    ASSERT_TRUE(chinese.loaded);
    block->retranslate();
    EXPECT_EQ(button("drawButton")->text(), QString::fromUtf8("绘制"));
    EXPECT_EQ(button("recognitionButton")->text(), QString::fromUtf8("识别"));
    EXPECT_EQ(block->recognitionModeRow()->label()->toolTip(), QString::fromUtf8("识别模式"));
    EXPECT_EQ(combo(block->recognitionModeRow())->currentText(), QString::fromUtf8("跟随解码"));
    const auto seen = answerBox(QStringLiteral("confirmButton"));
    QTest::mouseClick(button("drawButton"), Qt::LeftButton);
    EXPECT_EQ(seen->title, QString::fromUtf8("提示"));
    EXPECT_EQ(seen->text, QString::fromUtf8("绘制字符识别ROI前，请确保条码识别成功。"));
    EXPECT_EQ(seen->buttons, QStringList({QString::fromUtf8("确定")}));
}

// The reader goes while a question is open, and with it its page. The frame drops a lost reader's page later
// (deleteLater), so a question raised by a row's combo box returns into a block that still stands and talks to a
// reader that is gone; a refusal raised by a button returns even when the block was deleted at once.
TEST_F(OcrBlock, AReaderLostWhileAQuestionIsOpen)
{
    for (const char* question : {"mode", "decode type"}) {
        make();
        const QString which = QLatin1String(question);
        followDecode(3);
        if (which == "mode") {
            open.reader.setValue("OCRROIRecognitionMode", "OCRAlone");
            block->updateWidget();
        }
        open.reader.clearLog();
        spy.clear_();
        // The callback handles the box itself: the reader goes first and Confirm is clicked
        // afterwards, so the code behind the question runs on with a "yes" but without a reader.
        // Neither the clear nor the new value may show up in the write log.
        const auto seen = answerBox(QString(), [this](QWidget* box) {
            open.reader.unplug();
            block->deleteLater();
            QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("confirmButton")), Qt::LeftButton);
        });
        if (which == "mode")
            combo(block->recognitionModeRow())->setCurrentIndex(1);
        else
            combo(block->decodeTypeRow())->setCurrentIndex(1);
        EXPECT_TRUE(seen->shown) << question;
        EXPECT_EQ(open.reader.writes(), QStringList()) << question;
        // deleteLater needs an event loop to be carried out, and none runs here after the box has
        // closed, so the pending deletion is delivered by hand.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(block.isNull()) << question;
        // The next round needs an open reader again: plugged in, found by a discovery and then
        // opened, in this order.
        open.reader.plugIn();
        open.readers.discover();
        ASSERT_EQ(manager()->open(open.device), 0);
    }

    make();
    // No decode test has passed, so Draw runs into its refusal box, where the reader is then taken
    // away.
    followDecode(3);
    const auto seen = answerBox(QString(), [this](QWidget*) {
        open.reader.unplug();
        // The block dies while its own slot is still waiting for the box. Once the box returns,
        // that slot must not touch a member, nor post a draw request.
        delete block.data();
    });
    QMetaObject::invokeMethod(block.data(), "onDrawButtonClicked");
    EXPECT_TRUE(seen->shown);
    EXPECT_TRUE(block.isNull());
    EXPECT_EQ(open.reader.writes(), QStringList());
    EXPECT_EQ(spy.posts(open.device), QStringList());
}

} // namespace
