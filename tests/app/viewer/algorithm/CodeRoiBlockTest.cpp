// The decode ROI block over an in-memory reader, offscreen: what it posts to the image view for each button, that
// its clear rows never execute the reader's commands, the in-use refusal, Draw and Add following the grab state,
// re-reads on the image view's "ShapeClicked", its texts, and a reader lost while its box is open.
#include "RoiOcrTestSupport.h"

#include "algorithm/CodeRoiCfgWidget.h"

#include <QSpinBox>

namespace {

using namespace roiocrtest;

// A fresh reader, bus spy and block for each test. The block is held by a QPointer because one
// test deletes it itself; TearDown then deletes null, which does nothing. Otherwise TearDown
// destroys the block before the reader member it works on.
struct CodeRoiBlock : ::testing::Test {
    rowstest::OpenReader open;
    BusSpy spy;
    QPointer<CodeRoiCfgWidget> block;

    void SetUp() override
    {
        block = new CodeRoiCfgWidget(open.device, nullptr);
        block->resize(400, 300);
        block->show();
        // Drops the traffic of building and showing the block, so that a test sees only what it
        // causes.
        open.reader.clearLog();
    }
    void TearDown() override { delete block.data(); }

    // Returns null for a feature without a row; the callers use the result unchecked, so a missing
    // row crashes the test instead of failing it.
    ParamPageWidgetItem* row(const char* feature) const
    {
        for (ParamPageWidgetItem* item : block->findChildren<ParamPageWidgetItem*>())
            if (item->featureName() == QLatin1String(feature))
                return item;
        return nullptr;
    }
    QPushButton* commandButton(const char* feature) const
    {
        return qobject_cast<QPushButton*>(row(feature)->editorWidget());
    }
};

TEST_F(CodeRoiBlock, ButtonsPostTheirRequestsAndTheClearRowsNeverExecute)
{
    // Character n of the string stands for ROI n, so numbers 1 and 2 are taken. Number 3 is free,
    // and 9 lies past the seven characters and counts as free too.
    open.reader.setValue("ROIInUseIndexs", "1100000");
    const struct {
        const char* name;
        int drawIndex, currentIndex;
        // Takes the fixture as an argument, since the lambdas in the table capture nothing.
        std::function<void(CodeRoiBlock&)> press;
        QStringList posts;
    } cases[] = {
        {"draw a free number",
         3,
         1,
         [](CodeRoiBlock& t) { QTest::mouseClick(t.block->drawButtonWidget(), Qt::LeftButton); },
         {"DrawCodeROI RoiType=0"}},
        {"draw beyond the in-use string",
         9,
         1,
         [](CodeRoiBlock& t) { QTest::mouseClick(t.block->drawButtonWidget(), Qt::LeftButton); },
         {"DrawCodeROI RoiType=0"}},
        {"add",
         1,
         1,
         [](CodeRoiBlock& t) { QTest::mouseClick(t.block->addButtonWidget(), Qt::LeftButton); },
         {"AddCodeMultiROI"}},
        {"clear all",
         1,
         1,
         [](CodeRoiBlock& t) { QTest::mouseClick(t.commandButton("ROIClearAll"), Qt::LeftButton); },
         {"ClearCodeROI ClearType=0 RoiType=0"}},
        {"clear current",
         1,
         3,
         [](CodeRoiBlock& t) { QTest::mouseClick(t.commandButton("ROIClearCurrent"), Qt::LeftButton); },
         {"ClearCodeROI ClearType=1 CurrentIndex=3 RoiType=0"}},
    };
    for (const auto& c : cases) {
        open.reader.setValue("ROIDrawIndex", c.drawIndex);
        open.reader.setValue("ROICurrentIndex", c.currentIndex);
        // Brings the rows up to the new reader values first; the spy and the log are cleared after
        // that, so only the press itself is judged.
        block->updateWidget();
        spy.clear_();
        open.reader.clearLog();
        c.press(*this);
        EXPECT_EQ(spy.posts(open.device), c.posts) << c.name;
        // The clear rows carry command features of the reader, yet pressing them must only post to
        // the image view. A write here would mean the command had gone to the reader as well.
        EXPECT_EQ(open.reader.writes(), QStringList()) << c.name;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.name;
    }
    // A clear re-reads the rows, so they show the numbers the image view left in the reader.
    open.reader.setValue("ROICurrentIndex", 4);
    QTest::mouseClick(commandButton("ROIClearAll"), Qt::LeftButton);
    // The last case left 3 in this row, so 4 can only come from the re-read.
    EXPECT_EQ(qobject_cast<QSpinBox*>(row("ROICurrentIndex")->editorWidget())->value(), 4);
}

TEST_F(CodeRoiBlock, ATakenDrawNumberIsRefusedWithABox)
{
    open.reader.setValue("ROIInUseIndexs", "1100000");
    // 2 hits the second "1" of the string; both numbers must give the box and no post.
    for (int index : {2, 0}) { // 0 names no ROI
        open.reader.setValue("ROIDrawIndex", index);
        spy.clear_();
        // Has to be armed before the click, because the click returns only when the box has ended.
        const auto seen = answerBox(QStringLiteral("confirmButton"));
        QTest::mouseClick(block->drawButtonWidget(), Qt::LeftButton);
        EXPECT_TRUE(seen->shown) << index;
        EXPECT_EQ(seen->title, "Info");
        EXPECT_EQ(seen->text, "Current draw number is already in use.");
        EXPECT_EQ(seen->buttons, QStringList({"Confirm"}));
        EXPECT_EQ(spy.posts(open.device), QStringList()) << index;
    }
    // The title bar's close button ends the box as well.
    const auto closed = answerBox(QString(), [](QWidget* box) { box->close(); });
    QTest::mouseClick(block->drawButtonWidget(), Qt::LeftButton);
    EXPECT_TRUE(closed->shown);
    EXPECT_EQ(spy.posts(open.device), QStringList());
}

TEST_F(CodeRoiBlock, DrawAndAddFollowTheGrabState)
{
    EXPECT_TRUE(block->drawButtonWidget()->isEnabled());
    ASSERT_EQ(manager()->startGrab(open.device, QelCam_GrabStrategy_OneByOne), 0);
    // The grab is started and stopped through the core, so the block is told to refresh after each
    // change before its buttons are checked.
    block->updateWidget();
    EXPECT_FALSE(block->drawButtonWidget()->isEnabled());
    EXPECT_FALSE(block->addButtonWidget()->isEnabled());
    ASSERT_EQ(manager()->stopGrab(open.device), 0);
    block->updateWidget();
    EXPECT_TRUE(block->drawButtonWidget()->isEnabled());
    EXPECT_TRUE(block->addButtonWidget()->isEnabled());
}

TEST_F(CodeRoiBlock, ShapeClickedOfItsOwnReaderOnlyWhileShown)
{
    // A second open reader proves that the block compares the device in the message and not just
    // the topic.
    Device* other = open.openAnother();
    auto* current = qobject_cast<QSpinBox*>(row("ROICurrentIndex")->editorWidget());
    open.reader.setValue("ROICurrentIndex", 5);
    open.reader.clearLog();

    post(QStringLiteral("ShapeClicked"), other);
    post(QStringLiteral("ShapeClicked"), nullptr);
    // This post carries no device at all, unlike the one above, which carries a null one. Neither
    // may cause as much as a read.
    LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->post(QStringLiteral("ShapeClicked"), {});
    EXPECT_EQ(open.calls(), QStringList());

    // While hidden the block ignores even its own reader. Showing it catches up: the 5 stored
    // earlier appears without any post.
    block->hide();
    post(QStringLiteral("ShapeClicked"), open.device);
    EXPECT_EQ(open.calls(), QStringList());

    block->show();
    EXPECT_EQ(current->value(), 5);
    open.reader.setValue("ROICurrentIndex", 2);
    post(QStringLiteral("ShapeClicked"), open.device);
    // Checked straight after the post with no event processing between, so the re-read has to
    // happen within the post.
    EXPECT_EQ(current->value(), 2);
}

TEST_F(CodeRoiBlock, ALanguageChangeKeepsDrawAndAdd)
{
    // One translator per context: "T:" marks texts looked up by the block, "R:" those looked up by
    // its rows. The prefixes show that retranslate() reaches both and that each button keeps its
    // own text.
    rowstest::ScopedTranslator language("CodeRoiCfgWidget", QStringLiteral("T:"));
    rowstest::ScopedTranslator rows("ParamPageWidgetItem", QStringLiteral("R:"));
    block->retranslate();
    EXPECT_EQ(block->drawButtonWidget()->text(), "T:Draw");
    EXPECT_EQ(block->addButtonWidget()->text(), "T:Add");
    EXPECT_EQ(commandButton("ROIClearAll")->text(), "R:Execute");
    EXPECT_EQ(commandButton("ROIClearCurrent")->text(), "R:Execute");
    EXPECT_EQ(row("ROIDrawIndex")->label()->toolTip(), "R:ROI Draw Index");
}

TEST_F(CodeRoiBlock, ChineseTexts)
{
    ProgramLanguage chinese("zh_CN");
    // Without the catalogue every text below would stay English, so a failed load is reported here
    // as the cause.
    ASSERT_TRUE(chinese.loaded);
    block->retranslate();
    EXPECT_EQ(block->drawButtonWidget()->text(), QString::fromUtf8("绘制"));
    EXPECT_EQ(block->addButtonWidget()->text(), QString::fromUtf8("添加"));
    EXPECT_EQ(row("ROIDrawIndex")->label()->toolTip(), QString::fromUtf8("ROI绘制序号"));
    EXPECT_EQ(commandButton("ROIClearAll")->text(), QString::fromUtf8("执行"));
}

// The reader goes while the refusal is open, and its page with the block (as the frame drops a lost reader's
// page): the box's end returns into nothing of the block.
TEST_F(CodeRoiBlock, AReaderLostWhileTheBoxIsOpen)
{
    // ROI 1 is taken in the one-character string, so drawing it is certain to open the refusal.
    open.reader.setValue("ROIDrawIndex", 1);
    open.reader.setValue("ROIInUseIndexs", "1");
    QPointer<CodeRoiCfgWidget> watched = block;
    // Runs inside the box's modal loop, while onDrawButtonClicked is still on the stack, and
    // deletes the very block that called it. After the loop the slot may not touch any member.
    const auto seen = answerBox(QString(), [this](QWidget*) {
        open.reader.unplug();
        delete block.data();
    });
    // Calls the slot by name instead of clicking: a click would have the button's own event
    // handling on the stack while the button is deleted along with the block.
    QMetaObject::invokeMethod(block.data(), "onDrawButtonClicked");
    EXPECT_TRUE(seen->shown);
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(spy.posts(open.device), QStringList());
    // Delivers what is still queued, so that an event left behind for the deleted block would show
    // up in this test.
    QApplication::processEvents();
}

} // namespace
