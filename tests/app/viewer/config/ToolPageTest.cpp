// The parameter tool page family and the foldable tool page, over an in-memory reader (values through the core)
// and the in-memory node map (access modes straight from the camera).

#include "FeatureTreeFixture.h"
#include "GuiTestSupport.h"

#include "config/toolpage/CToolPage.h"
#include "config/toolpage/CustomButton.h"
#include "config/toolpage/ToolPageWidget.h"
#include "config/toolpage/ToolPageWidgetItem.h"

#include <LxCommonGUI/LxInputRefusal.h>
#include <LxCommonGUI/LxToggleSwitch.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextBrowser>
#include <QToolTip>
#include <QTranslator>

#include <climits>

namespace {

using namespace featuretreetest;
using qeltest::FeatureSpec;

// The base fixture supplies the reader, the device and the node map; this class adds one page on
// top. As a derived member the page is destroyed before the base part of the object, so it goes
// while that part still stands.
class ToolPageTest : public ReaderFixture {
protected:
    // An item of the reader's feature, shown in a page of its own.
    ToolPageWidgetItem* shownItem(const char* feature)
    {
        // setParameter() runs before the item joins the page, so the feature is already known when
        // the show triggers the first read.
        auto* item = new ToolPageWidgetItem;
        item->setParameter(device, QString::fromUtf8(feature), QStringLiteral("Label"));
        page.addWidget(item);
        page.show();
        // Qt keeps a child hidden when it is added to a parent that is already visible. A second
        // call within one test meets such a page, where page.show() does nothing more, so the item
        // needs its own show().
        item->show(); // added to a page already shown
        return item;
    }
    // Hands out a copy by value: changing a field has no effect on the reader until the copy goes
    // back through addFeature(), and that has to happen before the item under test is created.
    FeatureSpec featureOf(const char* name) { return reader.feature(QString::fromUtf8(name)); }

    // Shared by each shownItem() call of a test. Items pile up on it: the loop over three integer
    // ranges leaves three ExposureTime items here at once.
    ToolPageWidget page;
};

// Each item is built by setParameter() alone, without a page and without being shown, so the kind
// of editor must be settled there and not at the first read.
TEST_F(ToolPageTest, EditorsFollowTheNodeType)
{
    struct Case {
        const char* feature;
        const char* editorClass; // null: label only, no layout
    };
    // The class names are compared exactly through the meta object, so a subclass with its own
    // Q_OBJECT fails. AutoExposure expects a plain QWidget because its switch sits inside a
    // container.
    const Case cases[] = {
        {"AutoExposure", "QWidget"},           {"ExposureTime", "LxViewer::LxSpinBox"},
        {"Gain", "LxViewer::LxDoubleSpinBox"}, {"TriggerMode", "QComboBox"},
        {"PMChange", "QPushButton"},           {"PMName", nullptr},
        {"DeviceDiagnostics", nullptr},        {"AcquisitionControl", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feature);
        ToolPageWidgetItem item;
        item.setParameter(device, QString::fromUtf8(c.feature), QStringLiteral("Label"));
        ASSERT_NE(item.label(), nullptr);
        EXPECT_TRUE(item.label()->testAttribute(Qt::WA_TranslucentBackground));
        // Nodes without an editor must not get a layout either, and updateItem() has to cope with
        // both pointers being null.
        if (!c.editorClass) {
            EXPECT_EQ(item.editor(), nullptr);
            EXPECT_EQ(item.layout(), nullptr);
            item.updateItem(); // reads nothing
            continue;
        }
        ASSERT_NE(item.editor(), nullptr);
        EXPECT_STREQ(item.editor()->metaObject()->className(), c.editorClass);
        // The height and the margins belong together: 40 less 3 above and 3 below leaves 34
        // pixels, enough for the switch, which is 28 high.
        EXPECT_EQ(item.height(), 40);
        EXPECT_EQ(item.layout()->contentsMargins(), QMargins(30, 3, 10, 3));
    }
    ToolPageWidgetItem toggleItem;
    toggleItem.setParameter(device, QStringLiteral("AutoExposure"), QStringLiteral("Label"));
    // The switch has to be searched for below the editor, as the editor itself is just its
    // container.
    auto* toggle = toggleItem.editor()->findChild<LxViewer::LxToggleSwitch*>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->size(), QSize(60, 28));
    ToolPageWidgetItem commandItem;
    commandItem.setParameter(device, QStringLiteral("PMChange"), QStringLiteral("Label"));
    // The cast result is used without a null check because the table above has already established
    // that PMChange gets a QPushButton.
    EXPECT_EQ(qobject_cast<QPushButton*>(commandItem.editor())->text(), QStringLiteral("Execute"));
}

TEST_F(ToolPageTest, ItemsReadWhenShownAndOnlyReadWriteEnables)
{
    // Set before the item exists, so that the 5000 in the box can only come from the read that
    // showing the item causes.
    reader.setValue(QStringLiteral("ExposureTime"), qint64(5000));
    ToolPageWidgetItem* item = shownItem("ExposureTime");
    auto* box = qobject_cast<QSpinBox*>(item->editor());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->value(), 5000);
    EXPECT_EQ(box->minimum(), 10);
    EXPECT_EQ(box->maximum(), 1000000);
    EXPECT_TRUE(item->isEnabled());

    struct Case {
        int access;
        bool enabled;
    };
    // Read-write comes last on purpose: three modes in a row leave the item disabled, and the
    // final one shows that an update can enable it again.
    for (const Case c : {Case{QelCam_NodeAccessMode_RO, false}, Case{QelCam_NodeAccessMode_WO, false},
                         Case{QelCam_NodeAccessMode_NA, false}, Case{QelCam_NodeAccessMode_RW, true}}) {
        SCOPED_TRACE(c.access);
        // The access mode is changed in the node map, not in the reader object, since items ask
        // the camera for it directly. The item takes it up at the next updateItem().
        map->setAccess("ExposureTime", c.access);
        item->updateItem();
        EXPECT_EQ(item->isEnabled(), c.enabled);
    }
    // An access mode that cannot be read counts as read-write; a failed value read leaves the editor.
    map->setAccess("ExposureTime", QelCam_NodeAccessMode_RO);
    // The loop above ended with the item enabled. Disabling it first makes sure that the enabled
    // state checked below comes from the failed query and is not left over.
    item->updateItem();
    map->failCalls("GetNodeAccessModeEx", "ExposureTime", 100100001, 1);
    reader.failReads(QStringLiteral("ExposureTime"), 100100031, 1);
    // 7000 differs from what the box shows, so a box still at 5000 proves that the failed read did
    // not touch it.
    reader.setValue(QStringLiteral("ExposureTime"), qint64(7000));
    item->updateItem();
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(box->value(), 5000);
}

// QSpinBox works with int while the reader's limits are 64 bit, so the item has to narrow them and
// end with a minimum not above the maximum.
TEST_F(ToolPageTest, IntegerRangesAreMadeSound)
{
    struct Case {
        qint64 min, max;
        int shownMin, shownMax;
    };
    // A maximum below the minimum has two outcomes. With 0 and -1 the -1 means no limit and the
    // box runs up to INT_MAX; with 100 and 50 the maximum is lifted to the minimum, which leaves
    // 100 as the one possible value.
    const Case cases[] = {
        {0, -1, 0, INT_MAX},          // an unbounded maximum as it arrives in an int
        {100, 50, 100, 100},          // a range turned round keeps its minimum
        {10, INT64_MAX, 10, INT_MAX}, // the core saturates
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        FeatureSpec feature = featureOf("ExposureTime");
        feature.intMin = c.min;
        feature.intMax = c.max;
        // The value sits on the minimum, so it lies inside the corrected range in each case (0,
        // 100 and 10) and the box need not clamp it.
        feature.intValue = c.min;
        // Must come before shownItem(), because the item takes range and value from the reader
        // when it is shown.
        reader.addFeature(feature);
        ToolPageWidgetItem* item = shownItem("ExposureTime");
        auto* box = qobject_cast<QSpinBox*>(item->editor());
        EXPECT_EQ(box->minimum(), c.shownMin);
        EXPECT_EQ(box->maximum(), c.shownMax);
        EXPECT_EQ(box->value(), c.shownMin);
    }

    FeatureSpec gain = featureOf("Gain");
    // With a step of 0 the arrows of the box would move nothing, so the item falls back to a step
    // of 0.01.
    gain.floatInc = 0;
    reader.addFeature(gain);
    ToolPageWidgetItem* item = shownItem("Gain");
    EXPECT_DOUBLE_EQ(qobject_cast<QDoubleSpinBox*>(item->editor())->singleStep(), 0.01);
}

TEST_F(ToolPageTest, EditsAreWrittenAtOnceAndThePageReadsAgain)
{
    // The editors are all created before the first edit, so that each write has other rows on the
    // page to refresh.
    ToolPageWidgetItem* exposure = shownItem("ExposureTime");
    ToolPageWidgetItem* mode = shownItem("TriggerMode");
    ToolPageWidgetItem* flag = shownItem("AutoExposure");
    // Only read-write enables an item: a command reader-side write-only stays disabled, so this one is made RW.
    map->setAccess("ResetStatistics", QelCam_NodeAccessMode_RW);
    ToolPageWidgetItem* command = shownItem("ResetStatistics");
    auto* modeBox = qobject_cast<QComboBox*>(mode->editor());
    ASSERT_EQ(modeBox->count(), 2);
    EXPECT_EQ(modeBox->currentText(), QStringLiteral("Off"));

    // Showing the items has already read from the reader. Clearing the log here makes the counts
    // below cover the edits alone.
    reader.clearLog();
    auto* box = qobject_cast<QSpinBox*>(exposure->editor());
    box->setValue(2000);
    // setValue() does not emit editingFinished; that signal comes with Enter or the loss of focus.
    // It is emitted by hand to play the end of the user's typing.
    emit box->editingFinished();
    // The combo box needs no closing signal: the change of index from Off to On is written by
    // itself.
    modeBox->setCurrentIndex(1);
    flag->editor()->findChild<LxViewer::LxToggleSwitch*>()->setIsToggled(true);
    qobject_cast<QPushButton*>(command->editor())->click();
    // Comparing the whole list also shows that the refresh after a write does not write back. A
    // refresh sets values into the editors, and if their change signals got through, additional
    // entries would appear here.
    EXPECT_EQ(reader.writes(),
              (QStringList{"ExposureTime=2000", "TriggerMode=On", "AutoExposure=1", "ResetStatistics"}));
    // Each write but the command's refreshed the whole page: the reader's values are shown.
    int reads = 0;
    // TriggerMode stands for the page as a whole: the writes of ExposureTime, TriggerMode and
    // AutoExposure each cause a refresh that reads it, which makes 3. The check is a lower bound,
    // so further reads do no harm.
    for (const auto& call : reader.calls())
        if (call.op == QLatin1String("getEnum") && call.name == QLatin1String("TriggerMode"))
            ++reads;
    EXPECT_GE(reads, 3);
    EXPECT_EQ(modeBox->currentText(), QStringLiteral("On"));
}

// A wheel turn while the user scrolls the page leaves an enum row as it is and writes nothing to the reader.
TEST_F(ToolPageTest, TheEnumEditorIgnoresTheWheel)
{
    ToolPageWidgetItem* mode = shownItem("TriggerMode");
    auto* modeBox = qobject_cast<QComboBox*>(mode->editor());
    ASSERT_EQ(modeBox->count(), 2);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    reader.clearLog();
    // Both entries are tried with both directions because a box at its end cannot move further: at
    // index 0 only a turn down (-120, one notch) could change it, at index 1 only a turn up. A
    // single combination might pass with a working wheel.
    for (const int current : {0, 1})
        for (const int delta : {-120, 120}) {
            // Setting the index writes to the reader when it changes, so the log is cleared after
            // this step and before the wheel turn.
            modeBox->setCurrentIndex(current);
            reader.clearLog();
            lxtest::wheel(modeBox, QPoint(5, 5), QPoint(0, delta));
            EXPECT_EQ(modeBox->currentIndex(), current) << delta;
            EXPECT_TRUE(reader.writes().isEmpty()) << reader.writes().join(',').toStdString();
        }
}

// A number out of the reader's range stays in the item as typed, refused with the reason, and is not written
// (the stock boxes dropped the keystroke or put the last value back without a word).
TEST_F(ToolPageTest, NumbersOutOfRangeAreRefusedAsTypedAndNotWritten)
{
    // A range of 0 to 20 is given to the reader so that 25 and -3 fall outside it on either side.
    FeatureSpec gain = featureOf("Gain");
    gain.floatMin = 0;
    gain.floatMax = 20;
    gain.floatValue = 1;
    reader.addFeature(gain);
    // The cases mix both ways of ending an edit, Enter and loss of focus. ExposureTime runs from
    // 10 to 1000000, so 5 and 2000000 are refused, as is an empty text. The last case is valid and
    // shows that the same steps do write a number when it is in range.
    const struct {
        const char* feature;
        const char* typed;
        bool byEnter;
        bool refused;
    } cases[] = {
        {"ExposureTime", "5", true, true}, {"ExposureTime", "2000000", false, true},
        {"ExposureTime", "", true, true},  {"Gain", "25", true, true},
        {"Gain", "-3", false, true},       {"ExposureTime", "2000", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.feature) + " " + c.typed);
        // A new item for each case, so that no refusal carries over from the one before.
        ToolPageWidgetItem* item = shownItem(c.feature);
        auto* box = qobject_cast<QAbstractSpinBox*>(item->editor());
        ASSERT_NE(box, nullptr);
        // Key clicks and focus changes need an active window; without it the wait for the focus
        // below would fail.
        ASSERT_TRUE(lxtest::showActive(page));
        reader.clearLog();
        box->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(lxtest::waitUntil([&] { return box->hasFocus(); }));
        // The typed keys replace the selected text instead of being inserted into the value shown.
        box->selectAll();
        // An empty text cannot be typed, since keyClicks() would send nothing and the old value
        // would stay. Delete removes the selection instead.
        if (*c.typed)
            QTest::keyClicks(box, QLatin1String(c.typed));
        else
            QTest::keyClick(box, Qt::Key_Delete);
        if (c.byEnter)
            QTest::keyClick(box, Qt::Key_Return);
        else
            page.setFocus(Qt::MouseFocusReason);
        const QStringList writes = reader.writes();
        EXPECT_EQ(LxViewer::isInputRefused(box), c.refused);
        if (c.refused) {
            EXPECT_EQ(box->text(), QLatin1String(c.typed));
            EXPECT_TRUE(writes.isEmpty()) << qPrintable(writes.join(' '));
            EXPECT_FALSE(LxViewer::inputRefusedReason(box).isEmpty());
            // The reason has to be on screen at once, not just stored with the box.
            EXPECT_EQ(QToolTip::text(), LxViewer::inputRefusedReason(box));
        } else {
            EXPECT_TRUE(writes.contains(QStringLiteral("%1=%2").arg(c.feature, c.typed)))
                << qPrintable(writes.join(' '));
        }
        // Qt has one tool tip for the whole application. It is hidden so that the next case cannot
        // find the text of this one.
        QToolTip::hideText();
        page.setFocus(Qt::MouseFocusReason);
    }
}

TEST_F(ToolPageTest, HiddenItemsAreReadWhenThePageShows)
{
    auto* item = new ToolPageWidgetItem;
    item->setParameter(device, QStringLiteral("ExposureTime"), QStringLiteral("Label"));
    page.addWidget(item);
    // An item hidden explicitly stays hidden when its parent is shown and gets no show event of
    // its own. The value read below must therefore come from the page, which updates hidden items
    // too.
    item->hide();
    // Set after setParameter(), so a value picked up while the editor was being built would not be
    // 4321.
    reader.setValue(QStringLiteral("ExposureTime"), qint64(4321));
    page.show();
    EXPECT_EQ(qobject_cast<QSpinBox*>(item->editor())->value(), 4321);

    auto* custom = new ToolPageWidgetItem;
    auto* edit = new QLabel(QStringLiteral("x"));
    // setWidget() makes a row around a foreign widget with no feature behind it, so updateItem()
    // must leave the reader alone.
    custom->setWidget(QStringLiteral("Custom"), edit);
    page.addWidget(custom);
    EXPECT_EQ(custom->editor(), edit);
    EXPECT_EQ(custom->height(), 40);
    reader.clearLog();
    custom->updateItem();
    EXPECT_TRUE(reader.calls().isEmpty());
}

TEST_F(ToolPageTest, ItemsPaintHoverAndPress)
{
    ToolPageWidgetItem* item = shownItem("ExposureTime");
    page.resize(400, 100);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QSignalSpy clicked(item, &ToolPageWidgetItem::itemClicked);
    EXPECT_EQ(item->currentColor(), QColor(230, 230, 230));
    // Enter and leave are sent as events, which keeps the test independent of where the real
    // cursor is.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(item, &enter);
    EXPECT_EQ(item->currentColor(), QColor(216, 216, 216));
    // The point lies in the margins of the item (30 on the left, 3 on top), so the press reaches
    // the item itself and not its label or editor.
    QTest::mousePress(item, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(item->currentColor(), QColor(191, 231, 213));
    // The signal belongs to the press: it has been counted before the button is released.
    EXPECT_EQ(clicked.count(), 1);
    QTest::mouseRelease(item, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(item->currentColor(), QColor(191, 231, 213)) << "the pressed colour stays until the cursor leaves";
    // Pixel 2,2 also lies in the margins, where no child covers the background that the item
    // paints.
    EXPECT_EQ(item->grab().toImage().pixelColor(2, 2), QColor(191, 231, 213));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(item, &leave);
    EXPECT_EQ(item->currentColor(), QColor(230, 230, 230));
    item->setBackgroundColor(Qt::white);
    EXPECT_EQ(item->grab().toImage().pixelColor(2, 2), QColor(Qt::white));
    // The label takes half the width less 20, so an item 400 wide gives it 180.
    EXPECT_EQ(item->label()->width(), item->width() / 2 - 20);
}

TEST(CustomButtonTest, EachClickSwitchesItsIconSet)
{
    CustomButton button(QStringLiteral(":/a.png"), QStringLiteral(":/b.png"), QStringLiteral(":/c.png"));
    // Takes the first image address out of the style sheet, which is the one for the resting
    // state. 11 is the length of the searched text, so the cut starts right behind the bracket and
    // ends before the closing one.
    auto resting = [&] {
        const QString sheet = button.styleSheet();
        const int start = sheet.indexOf(QLatin1String("image: url(")) + 11;
        return sheet.mid(start, sheet.indexOf(QLatin1Char(')'), start) - start);
    };
    EXPECT_EQ(resting(), QStringLiteral(":/a.png"));
    EXPECT_TRUE(button.styleSheet().contains(QLatin1String("QPushButton:disabled{image: url(:/c.png);}")));
    button.click();
    EXPECT_EQ(resting(), QStringLiteral(":/b.png"));
    EXPECT_TRUE(button.buttonState());
    button.click();
    EXPECT_EQ(resting(), QStringLiteral(":/a.png"));
    // The two states are kept by the button itself; Qt's checkable state is not used, so
    // isChecked() says nothing about them.
    EXPECT_FALSE(button.isCheckable());
    CustomButton plain;
    EXPECT_TRUE(plain.styleSheet().isEmpty());
}

QImage iconPicture(const char* path)
{
    // Repeats the scaling of the page step by step, because showsIcon() compares whole images. If
    // the page changes the size, the aspect mode or the smoothing of its icon, this has to change
    // with it.
    return QPixmap(QLatin1String(path)).scaled(20, 20, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).toImage();
}

bool showsIcon(CToolPage& page, const char* path)
{
    return page.iconLabelWidget()->pixmap(Qt::ReturnByValue).toImage() == iconPicture(path);
}

TEST(CToolPageTest, FoldingFollowsTheHeaderAndMovesTheSpacer)
{
    const char* folded = ":/resources/icons/operation/fold.png";
    const char* unfolded = ":/resources/icons/operation/unfold.png";
    // Guards the icon checks: without the resources both sides of the comparison could be null
    // images, which are equal, and showsIcon() would hold for either icon.
    ASSERT_FALSE(QPixmap(QLatin1String(folded)).isNull());

    // Without content: folded icon, the area not hidden; the first click unfolds.
    CToolPage empty;
    empty.show();
    QWidget* area = empty.findChild<QWidget*>(QStringLiteral("widgetContext"));
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(empty.isExpanded());
    EXPECT_TRUE(showsIcon(empty, folded));
    EXPECT_TRUE(area->isVisible());
    EXPECT_EQ(empty.bottomSpacer()->sizeHint(), QSize(0, 0));
    // Goes through the real button of the header once, which covers its connection; the cases
    // below call the slot directly.
    QTest::mouseClick(empty.findChild<QPushButton*>(QStringLiteral("pushButtonFold")), Qt::LeftButton);
    EXPECT_TRUE(empty.isExpanded());
    EXPECT_TRUE(showsIcon(empty, unfolded));
    EXPECT_TRUE(area->isVisible());
    EXPECT_EQ(empty.objectName(), QStringLiteral("CToolPage"));

    struct Case {
        bool follows;
        QSize foldedSpacer, unfoldedSpacer;
        QSizePolicy::Policy foldedPolicy;
    };
    // When the spacer follows the fold, it takes 20 by 40 while folded and shrinks to nothing
    // while unfolded, leaving the room to the content. Otherwise it keeps 20 by 40 in both states.
    for (const Case c : {Case{true, QSize(20, 40), QSize(0, 0), QSizePolicy::Expanding},
                         Case{false, QSize(20, 40), QSize(20, 40), QSizePolicy::Expanding}}) {
        SCOPED_TRACE(c.follows);
        CToolPage page;
        page.setSpacerExpanding(true);
        page.setSpacerFollowsFold(c.follows);
        auto* content = new QTextBrowser;
        // Adding content is enough to unfold the page, with no click, unlike the page without
        // content above.
        page.addWidget(QStringLiteral("Parameter Description"), QString(), content);
        page.show();
        EXPECT_TRUE(page.isExpanded());
        EXPECT_TRUE(showsIcon(page, unfolded));
        EXPECT_TRUE(content->isVisible());
        EXPECT_EQ(page.bottomSpacer()->sizeHint(), c.unfoldedSpacer);
        page.onPushButtonFoldClicked();
        EXPECT_FALSE(page.isExpanded());
        EXPECT_FALSE(content->isVisible());
        EXPECT_TRUE(showsIcon(page, folded));
        EXPECT_EQ(page.bottomSpacer()->sizeHint(), c.foldedSpacer);
        EXPECT_EQ(page.bottomSpacer()->sizePolicy().verticalPolicy(), c.foldedPolicy);
        // The second call must restore the first state in full, including the spacer size, so that
        // folding can be repeated.
        page.onPushButtonFoldClicked();
        EXPECT_TRUE(page.isExpanded());
        EXPECT_TRUE(content->isVisible());
        EXPECT_EQ(page.bottomSpacer()->sizeHint(), c.unfoldedSpacer);
    }
}

TEST_F(ToolPageTest, TitlesAndLabelsAreTranslatedAgainOnALanguageChange)
{
    QTranslator chinese;
    // The path depends on the environment variable QEL_BIN_DIR. If it is unset or the file is
    // missing, the test stops here.
    ASSERT_TRUE(
        chinese.load(qEnvironmentVariable("QEL_BIN_DIR") + QStringLiteral("/translations/VykLxViewer_zh_CN.qm")));
    CToolPage pane;
    auto* tools = new ToolPageWidget;
    auto* item = new ToolPageWidgetItem;
    item->setParameter(device, QStringLiteral("ExposureTime"), QStringLiteral("Parameter Description"));
    tools->addWidget(item);
    // The item is nested two levels down, in a tool page inside the pane, so its label changes
    // only if pane.retranslate() passes the call on.
    pane.addWidget(QStringLiteral("Parameter Description"), QString(), tools);
    EXPECT_EQ(pane.titleLabelWidget()->text(), QStringLiteral("Parameter Description"));
    QCoreApplication::installTranslator(&chinese);
    // Installing a translator does not alter text already set on a label; it has to be looked up
    // and set again.
    pane.retranslate();
    EXPECT_EQ(pane.titleLabelWidget()->text(), QStringLiteral("参数描述")) << "the title's context is QObject";
    EXPECT_EQ(item->label()->text(), QStringLiteral("参数描述"));
    QCoreApplication::removeTranslator(&chinese);
    // Getting the English text back proves that the source text is kept and looked up afresh.
    // Looking up the translated text would leave it Chinese.
    pane.retranslate();
    EXPECT_EQ(pane.titleLabelWidget()->text(), QStringLiteral("Parameter Description"));
}

} // namespace
