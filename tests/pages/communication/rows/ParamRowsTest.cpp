// The parameter-row framework over an in-memory reader: editors by node type, access rules, refreshes that write
// nothing, writes that re-read their page once, hidden pages, idle refreshes, translated entries, check callbacks,
// custom rows and the elided label. This build's String rows only show (the main program's).
#include "paramrows/CLabel.h"
#include "paramrows/ParamPageWidget.h"
#include "paramrows/ParamPageWidgetItem.h"

#include "GuiTestSupport.h"
#include "RowsTestSupport.h"

#include <LxCommonGUI/LxComboBox.h>
#include <LxCommonGUI/LxDoubleSpinBox.h>
#include <LxCommonGUI/LxLineEdit.h>
#include <LxCommonGUI/LxSpinBox.h>
#include <LxCommonGUI/LxToggleSwitch.h>

#include <QIntValidator>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <cfloat>
#include <climits>
#include <limits>

using namespace rowstest;
using qeltest::FeatureSpec;

namespace {

ParamPageWidgetItem* addRow(ParamPageWidget& page, const QString& feature, const QString& label = QString())
{
    auto* row = new ParamPageWidgetItem(page.device(), label.isEmpty() ? feature : label, feature, &page);
    page.addItem(row);
    return row;
}

LxViewer::LxToggleSwitch* toggleOf(ParamPageWidgetItem* row)
{
    return row->editorWidget() ? row->editorWidget()->findChild<LxViewer::LxToggleSwitch*>() : nullptr;
}

template <typename T> T* editorOf(ParamPageWidgetItem* row)
{
    return qobject_cast<T*>(row->editorWidget());
}

// Types a new text into a spin box and leaves it with Return, as a user does.
void typeInto(QAbstractSpinBox* spin, const QString& text)
{
    spin->selectAll();
    QTest::keyClicks(spin, text);
    QTest::keyClick(spin, Qt::Key_Return);
}

} // namespace

TEST(ParamRows, EditorFollowsTheNodeTypeAndIsMadeAtTheFirstShow)
{
    OpenReader open;
    open.add("TBool", QelCam_NodeType_Bool);
    open.add("TInt", QelCam_NodeType_Int);
    open.add("TFloat", QelCam_NodeType_Float);
    open.add("TEnum", QelCam_NodeType_Enum);
    open.add("TCmd", QelCam_NodeType_Cmd, QelCam_NodeAccessMode_WO);
    open.add("TString", QelCam_NodeType_String);
    open.add("TRegister", QelCam_NodeType_Register);
    struct Case {
        const char* feature;
        int type;
        const char* editorClass;
    } const cases[] = {
        {"TBool", QelCam_NodeType_Bool, "QWidget"},
        {"TInt", QelCam_NodeType_Int, "LxViewer::LxSpinBox"},
        {"TFloat", QelCam_NodeType_Float, "LxViewer::LxDoubleSpinBox"},
        {"TEnum", QelCam_NodeType_Enum, "LxViewer::LxComboBox"},
        {"TCmd", QelCam_NodeType_Cmd, "QPushButton"},
        {"TString", QelCam_NodeType_String, "LxViewer::LxLineEdit"},
        {"TRegister", QelCam_NodeType_Register, "LxViewer::LxSpinBox"},
        {"Missing", QelCam_NodeType_Unknown, "LxViewer::LxSpinBox"},
    };
    ParamPageWidget page(open.device, nullptr);
    QList<ParamPageWidgetItem*> rows;
    for (const Case& c : cases)
        rows << addRow(page, c.feature);
    for (ParamPageWidgetItem* row : rows)
        EXPECT_EQ(row->editorWidget(), nullptr) << "no editor before the first show";
    EXPECT_TRUE(open.calls().isEmpty());

    ASSERT_TRUE(lxtest::showAndWait(page));
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(cases[i].feature);
        ParamPageWidgetItem* row = rows[i];
        ASSERT_NE(row->editorWidget(), nullptr);
        EXPECT_EQ(row->nodeType(), cases[i].type);
        EXPECT_STREQ(row->editorWidget()->metaObject()->className(), cases[i].editorClass);
        EXPECT_EQ(row->editorWidget()->height(), 30);
        EXPECT_EQ(row->height(), 35);
        if (auto* spin = qobject_cast<QAbstractSpinBox*>(row->editorWidget())) {
            EXPECT_EQ(spin->contextMenuPolicy(), Qt::NoContextMenu);
        }
    }
    ASSERT_NE(toggleOf(rows[0]), nullptr);
    EXPECT_EQ(toggleOf(rows[0])->width(), 60);
    EXPECT_EQ(editorOf<QPushButton>(rows[4])->text(), "Execute");
    EXPECT_TRUE(rows[7]->isHidden()) << "a feature the reader does not offer";

    // The inert spin box of an unknown type writes nothing.
    open.reader.clearLog();
    typeInto(editorOf<QSpinBox>(rows[6]), "7");
    EXPECT_TRUE(open.reader.writes().isEmpty());
}

TEST(ParamRows, AccessModeShowsHidesAndLocksTheRow)
{
    struct Case {
        QelCamNodeAccessMode mode;
        bool shown;
        bool enabled;
    } const cases[] = {
        {QelCam_NodeAccessMode_NI, false, false},
        {QelCam_NodeAccessMode_NA, false, false},
        {QelCam_NodeAccessMode_WO, true, true},
        {QelCam_NodeAccessMode_RO, true, false},
        {QelCam_NodeAccessMode_RW, true, true},
        {QelCam_NodeAccessMode_Unknown, false, false},
        {QelCam_NodeAccessMode_CycleDetect, false, false},
    };
    OpenReader open;
    open.add("TInt", QelCam_NodeType_Int, QelCam_NodeAccessMode_NA);
    ParamPageWidget page(open.device, nullptr);
    ParamPageWidgetItem* row = addRow(page, "TInt");
    ASSERT_TRUE(lxtest::showAndWait(page));
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        open.reader.setAccess("TInt", c.mode);
        page.updateWidget();
        EXPECT_EQ(!row->isHidden(), c.shown);
        if (c.shown) {
            EXPECT_EQ(row->editorWidget()->isEnabled(), c.enabled);
        }
    }
    // A hidden row is still asked at every refresh, so it comes back when the reader offers the feature again.
    open.reader.setAccess("TInt", QelCam_NodeAccessMode_NA);
    page.updateWidget();
    ASSERT_TRUE(row->isHidden());
    open.reader.setAccess("TInt", QelCam_NodeAccessMode_RO);
    page.updateWidget();
    EXPECT_FALSE(row->isHidden());
    EXPECT_FALSE(row->editorWidget()->isEnabled());
}

TEST(ParamRows, RefreshLoadsValuesAndRangesAndWritesNothing)
{
    OpenReader open;
    FeatureSpec bounded;
    bounded.name = "TInt";
    bounded.intValue = 40;
    bounded.intMin = 10;
    bounded.intMax = 90;
    bounded.intInc = 5;
    open.reader.addFeature(bounded);
    FeatureSpec unbounded = bounded;
    unbounded.name = "TIntMinusOne";
    unbounded.intMin = -10;
    unbounded.intMax = -1; // a maximum of -1 stands for no upper limit
    unbounded.intValue = -3;
    open.reader.addFeature(unbounded);
    FeatureSpec real;
    real.name = "TFloat";
    real.type = QelCam_NodeType_Float;
    real.floatValue = 2.5;
    real.floatMin = -1e308; // beyond float: the narrowed limit is infinite
    real.floatMax = 24;
    real.floatInc = 0.5;
    open.reader.addFeature(real);
    FeatureSpec choice;
    choice.name = "TEnum";
    choice.type = QelCam_NodeType_Enum;
    choice.entries = {{0, "Internal"}, {1, "External"}, {2, "Both"}};
    choice.enumValue = 1;
    open.reader.addFeature(choice);
    FeatureSpec stray = choice;
    stray.name = "TEnumStray";
    stray.enumValue = 7; // no entry has this value
    open.reader.addFeature(stray);
    open.add("TBool", QelCam_NodeType_Bool);
    open.add("TString", QelCam_NodeType_String);

    ParamPageWidget page(open.device, nullptr);
    ParamPageWidgetItem* intRow = addRow(page, "TInt");
    ParamPageWidgetItem* minusOneRow = addRow(page, "TIntMinusOne");
    ParamPageWidgetItem* floatRow = addRow(page, "TFloat");
    ParamPageWidgetItem* enumRow = addRow(page, "TEnum");
    ParamPageWidgetItem* strayRow = addRow(page, "TEnumStray");
    ParamPageWidgetItem* boolRow = addRow(page, "TBool");
    ParamPageWidgetItem* stringRow = addRow(page, "TString");
    ASSERT_TRUE(lxtest::showAndWait(page));

    auto* spin = editorOf<QSpinBox>(intRow);
    EXPECT_EQ(spin->minimum(), 10);
    EXPECT_EQ(spin->maximum(), 90);
    EXPECT_EQ(spin->singleStep(), 5);
    EXPECT_EQ(spin->value(), 40);
    EXPECT_EQ(editorOf<QSpinBox>(minusOneRow)->maximum(), INT_MAX);
    EXPECT_EQ(editorOf<QSpinBox>(minusOneRow)->value(), -3);
    auto* real2 = editorOf<QDoubleSpinBox>(floatRow);
    EXPECT_EQ(real2->minimum(), -double(FLT_MAX));
    EXPECT_EQ(real2->maximum(), 24);
    EXPECT_EQ(real2->singleStep(), 0.5);
    EXPECT_EQ(real2->value(), 2.5);
    auto* combo = editorOf<QComboBox>(enumRow);
    EXPECT_EQ(combo->property("valueList").toStringList(), QStringList({"Internal", "External", "Both"}));
    EXPECT_EQ(combo->currentText(), "External");
    EXPECT_EQ(editorOf<QComboBox>(strayRow)->currentIndex(), 0) << "a value without entry leaves the first entry";

    open.reader.setValue("TInt", 75);
    open.reader.setValue("TFloat", 12.0);
    open.reader.setValue("TEnum", "Both");
    open.reader.setValue("TBool", true);
    open.reader.setValue("TString", "Line 3");
    page.updateWidget();
    EXPECT_EQ(spin->value(), 75);
    EXPECT_EQ(real2->value(), 12.0);
    EXPECT_EQ(combo->currentText(), "Both");
    EXPECT_EQ(combo->count(), 3) << "refilled, not appended";
    EXPECT_TRUE(toggleOf(boolRow)->getIsToggled());
    EXPECT_EQ(editorOf<QLineEdit>(stringRow)->text(), "Line 3");
    EXPECT_TRUE(open.reader.writes().isEmpty()) << "a refresh never writes back";

    // A failed read leaves every editor as it was; the row still follows its access mode.
    for (const char* feature : {"TInt", "TFloat", "TEnum", "TBool", "TString"}) {
        open.reader.failReads(feature, qeltest::ReaderCode::NotReadable);
        open.reader.setAccess(feature, QelCam_NodeAccessMode_RO);
    }
    open.reader.setValue("TInt", 20);
    open.reader.setValue("TEnum", "Internal");
    open.reader.setValue("TBool", false);
    page.updateWidget();
    EXPECT_EQ(spin->value(), 75);
    EXPECT_EQ(real2->value(), 12.0);
    EXPECT_EQ(combo->currentText(), "Both");
    EXPECT_TRUE(toggleOf(boolRow)->getIsToggled());
    EXPECT_EQ(editorOf<QLineEdit>(stringRow)->text(), "Line 3");
    EXPECT_FALSE(spin->isEnabled());
    EXPECT_FALSE(intRow->isHidden());
    EXPECT_TRUE(open.reader.writes().isEmpty());
}

TEST(ParamRows, AWriteReReadsEveryRowOfItsPageOnce)
{
    OpenReader open;
    open.add("TBool", QelCam_NodeType_Bool);
    open.add("TInt", QelCam_NodeType_Int);
    open.add("TEnum", QelCam_NodeType_Enum);
    ParamPageWidget page(open.device, nullptr);
    ParamPageWidgetItem* boolRow = addRow(page, "TBool");
    addRow(page, "TInt");
    addRow(page, "TEnum");
    auto* title = new QLabel("A title row", &page); // laid out, never refreshed
    page.addItem(title);
    ASSERT_TRUE(lxtest::showAndWait(page));
    QSignalSpy changes(boolRow, &ParamPageWidgetItem::valueChanged);

    // The reader refuses the write; the row still reports it, and the re-read shows the reader's value again.
    open.reader.failWrites("TBool", qeltest::ReaderCode::NotWritable, 1);
    open.reader.clearLog();
    QTest::mouseClick(toggleOf(boolRow), Qt::LeftButton);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_TRUE(open.reader.writes().isEmpty());
    EXPECT_FALSE(toggleOf(boolRow)->getIsToggled());

    open.reader.clearLog();
    QTest::mouseClick(toggleOf(boolRow), Qt::LeftButton);
    EXPECT_EQ(open.reader.writes(), QStringList({"TBool=1"}));
    for (const char* feature : {"TBool", "TInt", "TEnum"})
        EXPECT_EQ(open.accessReads(feature), 1) << feature;
    EXPECT_TRUE(toggleOf(boolRow)->getIsToggled());
    EXPECT_EQ(page.items().size(), 4);
    EXPECT_EQ(page.items().last(), title);
}

// A write whose re-reads swap rows on two pages (the other page following it, as pages of the reader follow each
// other through the event bus) has laid out both pages when it returns, without an event loop: a row that appears
// where another went, the page keeping its size, has its place at once.
TEST(ParamRows, AWriteThatSwapsRowsOnTwoPagesLaysThemOutBeforeItReturns)
{
    OpenReader open;
    open.add("TInt", QelCam_NodeType_Int);
    for (const char* feature : {"TGoneFirst", "TGoneSecond"})
        open.add(feature, QelCam_NodeType_Int);
    for (const char* feature : {"TFirst", "TSecond"})
        open.add(feature, QelCam_NodeType_Int, QelCam_NodeAccessMode_NA);
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    auto* first = new ParamPageWidget(open.device, &host);
    auto* second = new ParamPageWidget(open.device, &host);
    column->addWidget(first);
    column->addWidget(second);
    column->addStretch();
    auto* intRow = new ParamPageWidgetItem(open.device, "TInt", "TInt", first);
    // The reader's answer to the write: two features go, two others come.
    QObject::connect(intRow, &ParamPageWidgetItem::valueChanged, &host, [&open] {
        for (const char* feature : {"TGoneFirst", "TGoneSecond"})
            open.reader.setAccess(feature, QelCam_NodeAccessMode_NA);
        for (const char* feature : {"TFirst", "TSecond"})
            open.reader.setAccess(feature, QelCam_NodeAccessMode_RW);
    });
    first->addItem(intRow);
    ParamPageWidgetItem* goneFirst = addRow(*first, "TGoneFirst");
    ParamPageWidgetItem* firstRow = addRow(*first, "TFirst");
    ParamPageWidgetItem* goneSecond = addRow(*second, "TGoneSecond");
    ParamPageWidgetItem* secondRow = addRow(*second, "TSecond");
    QObject::connect(intRow, &ParamPageWidgetItem::valueChanged, second, &ParamPageWidget::updateWidget);
    host.resize(400, 400);
    ASSERT_TRUE(lxtest::showAndWait(host));
    ASSERT_TRUE(firstRow->isHidden());
    ASSERT_TRUE(secondRow->isHidden());
    const QRect firstPlace = goneFirst->geometry();
    const QRect secondPlace = goneSecond->geometry();
    const QRect firstPage = first->geometry();

    // The write's whole work, with no event delivered meanwhile (a click would run the posted ones).
    auto* spin = editorOf<QSpinBox>(intRow);
    spin->setValue(spin->value() + 1);
    emit spin->editingFinished();
    ASSERT_EQ(open.reader.writes().size(), 1);
    ASSERT_TRUE(goneFirst->isHidden());
    ASSERT_TRUE(goneSecond->isHidden());
    ASSERT_TRUE(firstRow->isVisible());
    ASSERT_TRUE(secondRow->isVisible());
    EXPECT_EQ(first->geometry(), firstPage);
    EXPECT_EQ(firstRow->geometry(), firstPlace);
    EXPECT_EQ(secondRow->geometry(), secondPlace);
}

TEST(ParamRows, AHiddenPageReadsNothingAndReReadsWhenShown)
{
    OpenReader open;
    open.add("TInt", QelCam_NodeType_Int);
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* page = new ParamPageWidget(open.device, &host);
    layout->addWidget(page);
    addRow(*page, "TInt");
    page->updateWidget(); // never shown
    EXPECT_TRUE(open.calls().isEmpty());

    ASSERT_TRUE(lxtest::showAndWait(host));
    EXPECT_EQ(open.accessReads("TInt"), 1);
    page->hide(); // a collapsed block
    open.reader.clearLog();
    page->updateWidget();
    EXPECT_TRUE(open.calls().isEmpty());
    page->show();
    EXPECT_EQ(open.accessReads("TInt"), 1);
}

TEST(ParamRows, IdleRefreshSparesRowsTheUserCanEdit)
{
    OpenReader open;
    open.add("TInt", QelCam_NodeType_Int);
    ParamPageWidget page(open.device, nullptr);
    ParamPageWidgetItem* row = addRow(page, "TInt");
    row->updateItemIfIdle(); // no editor yet: nothing to read
    EXPECT_TRUE(open.calls().isEmpty());

    ASSERT_TRUE(lxtest::showAndWait(page));
    open.reader.setValue("TInt", 9);
    open.reader.clearLog();
    row->updateItemIfIdle();
    EXPECT_TRUE(open.calls().isEmpty()) << "an editable row is left alone";
    EXPECT_NE(editorOf<QSpinBox>(row)->value(), 9);

    open.reader.setAccess("TInt", QelCam_NodeAccessMode_RO);
    page.updateWidget();
    open.reader.setValue("TInt", 11);
    open.reader.clearLog();
    row->updateItemIfIdle();
    EXPECT_EQ(open.accessReads("TInt"), 1);
    EXPECT_EQ(editorOf<QSpinBox>(row)->value(), 11) << "a read-only row follows the reader";
}

TEST(ParamRows, EntriesShowTranslatedAndAreWrittenUntranslated)
{
    OpenReader open;
    FeatureSpec colour;
    colour.name = "TEnum";
    colour.type = QelCam_NodeType_Enum;
    colour.entries = {{0, "White"}, {1, "Red"}, {2, "Blue"}};
    open.reader.addFeature(colour);
    open.add("TCmd", QelCam_NodeType_Cmd, QelCam_NodeAccessMode_WO);
    ParamPageWidget page(open.device, nullptr);
    ParamPageWidgetItem* enumRow = addRow(page, "TEnum", "Colour");
    ParamPageWidgetItem* cmdRow = addRow(page, "TCmd", "Reset");
    ASSERT_TRUE(lxtest::showAndWait(page));
    auto* combo = editorOf<QComboBox>(enumRow);
    {
        ScopedTranslator language("ParamPageWidgetItem", "zh:");
        page.updateWidget();
        EXPECT_EQ(combo->itemText(1), "zh:Red");
        combo->setCurrentIndex(2);
        EXPECT_EQ(open.reader.writes(), QStringList({"TEnum=Blue"}));
        EXPECT_EQ(combo->currentText(), "zh:Blue");
        page.retranslate();
        EXPECT_EQ(enumRow->label()->fullText(), "zh:Colour");
        EXPECT_EQ(editorOf<QPushButton>(cmdRow)->text(), "zh:Execute");
    }
    // Back in the source language: relabelled from the kept entry names, the choice kept, the reader not asked.
    open.reader.clearLog();
    page.retranslate();
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_EQ(combo->itemText(2), "Blue");
    EXPECT_EQ(enumRow->label()->fullText(), "Colour");
    EXPECT_EQ(editorOf<QPushButton>(cmdRow)->text(), "Execute");
    EXPECT_TRUE(open.calls().isEmpty());
}

TEST(ParamRows, ARefusingCheckCallbackWritesNothing)
{
    OpenReader open;
    FeatureSpec mode;
    mode.name = "TEnum";
    mode.type = QelCam_NodeType_Enum;
    mode.entries = {{0, "OCRAlone"}, {1, "OCRFollowDecode"}, {2, "Third"}};
    open.reader.addFeature(mode);
    open.add("TCmd", QelCam_NodeType_Cmd, QelCam_NodeAccessMode_WO);
    open.add("TBool", QelCam_NodeType_Bool);
    ParamPageWidget page(open.device, nullptr);
    ParamPageWidgetItem* enumRow = addRow(page, "TEnum");
    ParamPageWidgetItem* cmdRow = addRow(page, "TCmd");
    ParamPageWidgetItem* boolRow = addRow(page, "TBool");
    ASSERT_TRUE(lxtest::showAndWait(page));
    bool answer = false;
    int asked = 0;
    for (ParamPageWidgetItem* row : {enumRow, cmdRow, boolRow})
        row->setCheckFunc([&] { return ++asked, answer; });
    QSignalSpy enumChanges(enumRow, &ParamPageWidgetItem::valueChanged);
    auto* combo = editorOf<QComboBox>(enumRow);

    combo->setCurrentIndex(1);
    QTest::mouseClick(editorOf<QPushButton>(cmdRow), Qt::LeftButton);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(open.reader.writes().isEmpty());
    EXPECT_EQ(enumChanges.count(), 0);
    EXPECT_EQ(combo->currentIndex(), 1) << "the user's choice stays until the next refresh";
    page.updateWidget();
    EXPECT_EQ(combo->currentIndex(), 0);

    // A callback that moves the choice (signals blocked) decides what is written; a Bool row never asks.
    enumRow->setCheckFunc([&] {
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(1);
        return true;
    });
    answer = true;
    asked = 0;
    combo->setCurrentIndex(2);
    QTest::mouseClick(editorOf<QPushButton>(cmdRow), Qt::LeftButton);
    QTest::mouseClick(toggleOf(boolRow), Qt::LeftButton);
    EXPECT_EQ(open.reader.writes(), QStringList({"TEnum=OCRFollowDecode", "TCmd", "TBool=1"}));
    EXPECT_EQ(asked, 1);
}

TEST(ParamRows, SpinBoxesWriteOnlyValuesTheUserChanged)
{
    OpenReader open;
    FeatureSpec gain;
    gain.name = "TFloat";
    gain.type = QelCam_NodeType_Float;
    gain.floatValue = 0.125; // shown with two decimals as 0.13
    gain.floatMin = 0;
    gain.floatMax = 24;
    open.reader.addFeature(gain);
    FeatureSpec exposure;
    exposure.name = "TInt";
    exposure.intValue = 1000;
    exposure.intMax = 100000;
    open.reader.addFeature(exposure);
    ParamPageWidget page(open.device, nullptr);
    ParamPageWidgetItem* floatRow = addRow(page, "TFloat");
    ParamPageWidgetItem* intRow = addRow(page, "TInt");
    ASSERT_TRUE(lxtest::showAndWait(page));
    auto* real = editorOf<QDoubleSpinBox>(floatRow);
    auto* whole = editorOf<QSpinBox>(intRow);
    ASSERT_EQ(real->text(), "0.13");
    QSignalSpy floatChanges(floatRow, &ParamPageWidgetItem::valueChanged);

    // Leaving without a change (focus moves on, or Return) writes nothing.
    emit real->editingFinished();
    QTest::keyClick(whole, Qt::Key_Return);
    EXPECT_TRUE(open.reader.writes().isEmpty());
    EXPECT_EQ(floatChanges.count(), 0);
    EXPECT_EQ(open.reader.value("TFloat").toDouble(), 0.125);

    typeInto(real, "3.5");
    typeInto(whole, "2500");
    EXPECT_EQ(open.reader.writes(), QStringList({"TFloat=3.5", "TInt=2500"}));
    EXPECT_EQ(floatChanges.count(), 1);
    // The re-read after the write takes the new value as the editor's own: leaving again writes nothing.
    open.reader.clearLog();
    emit real->editingFinished();
    emit whole->editingFinished();
    EXPECT_TRUE(open.reader.writes().isEmpty());
}

TEST(ParamRows, ClosingAPageWhileTheUserEditsKeepsTheEditAndReadsNothing)
{
    OpenReader open;
    open.add("TInt", QelCam_NodeType_Int);
    auto* page = new ParamPageWidget(open.device, nullptr);
    ParamPageWidgetItem* row = addRow(*page, "TInt");
    ASSERT_TRUE(lxtest::showActive(*page));
    auto* spin = editorOf<QSpinBox>(row);
    spin->setFocus();
    ASSERT_TRUE(lxtest::waitUntil([&] { return spin->hasFocus(); }));
    spin->selectAll();
    QTest::keyClicks(spin, "42");
    open.reader.clearLog();
    delete page; // the editor loses the focus on the way and ends its editing
    EXPECT_EQ(open.reader.writes(), QStringList({"TInt=42"}));
    EXPECT_EQ(open.accessReads("TInt"), 0);
}

TEST(ParamRows, StringRowsOnlyShowTheReadersText)
{
    OpenReader open;
    open.add("TString", QelCam_NodeType_String);
    open.reader.setValue("TString", "Line 1");
    open.add("TInt", QelCam_NodeType_Int);
    ParamPageWidget page(open.device, nullptr);
    ParamPageWidgetItem* stringRow = addRow(page, "TString");
    ParamPageWidgetItem* intRow = addRow(page, "TInt");
    QIntValidator digits(0, 9);
    stringRow->setValidator(&digits); // before the first show: no editor, no effect
    ASSERT_TRUE(lxtest::showAndWait(page));
    auto* edit = editorOf<QLineEdit>(stringRow);
    EXPECT_EQ(edit->validator(), nullptr);
    EXPECT_EQ(edit->text(), "Line 1");
    intRow->setValidator(&digits); // not a String row
    stringRow->setValidator(&digits);
    EXPECT_EQ(edit->validator(), &digits);

    edit->setValidator(nullptr);
    edit->selectAll();
    QTest::keyClicks(edit, "Line 2");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(open.reader.writes().isEmpty());
    EXPECT_EQ(open.reader.value("TString").toString(), "Line 1");
}

TEST(ParamRows, CustomRowRunsItsUpdateFunctionAndIgnoresAccessModes)
{
    OpenReader open;
    ParamPageWidget page(open.device, nullptr);
    auto* button = new QPushButton("Go");
    auto* custom = new ParamPageWidgetItem("Auto Focus", button, &page);
    EXPECT_EQ(custom->editorWidget(), button);
    EXPECT_EQ(button->parentWidget(), custom);
    EXPECT_EQ(custom->label()->width(), 160);
    EXPECT_EQ(custom->height(), 35);
    page.addItem(custom);
    ASSERT_TRUE(lxtest::showAndWait(page));
    EXPECT_FALSE(custom->isHidden());
    int runs = 0;
    custom->setUpdateFunc([&] { ++runs; });
    page.updateWidget();
    page.updateWidget();
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(open.calls().isEmpty()) << "no access mode asked for a row without feature";
    page.resize(400, page.height());
    QApplication::processEvents();
    EXPECT_EQ(custom->label()->width(), custom->width() / 2);
    custom->retranslate();
    EXPECT_EQ(button->text(), "Execute") << "a push button of a custom row is relabelled too";
}

TEST(CLabel, ElidesItsFullTextAndShowsMarkupAsText)
{
    CLabel label;
    label.resize(80, 20);
    ASSERT_TRUE(lxtest::showAndWait(label));
    const QString name = "A project name far longer than the label";
    label.setFullText(name);
    EXPECT_EQ(label.fullText(), name);
    EXPECT_EQ(label.toolTip(), name);
    EXPECT_EQ(label.text(), label.fontMetrics().elidedText(name, Qt::ElideRight, 75));
    EXPECT_TRUE(label.text().endsWith(QChar(0x2026)));
    label.resize(1000, 20);
    EXPECT_EQ(label.text(), name);

    // Reader texts may hold markup: it is shown as written and nothing is loaded.
    const QString markup = "<img src=\"/etc/passwd\"><b>Line</b>";
    label.setFullText(markup);
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(label.text(), markup);
    EXPECT_FALSE(label.toolTip().contains("<img")) << "the tool tip shows the markup escaped";
    EXPECT_TRUE(label.toolTip().contains("&lt;img"));
    label.resize(0, 20);
    EXPECT_TRUE(label.text().isEmpty());
}

TEST(ParamRows, ARowWithoutTypeAsksAgainAndBuildsItsEditorOnceAnswered)
{
    OpenReader open;
    open.add("TRegister", QelCam_NodeType_Register);
    ParamPageWidget page(open.device, nullptr);
    ParamPageWidgetItem* late = addRow(page, "TLate"); // not offered by the reader yet
    ParamPageWidgetItem* other = addRow(page, "TRegister");
    ASSERT_TRUE(lxtest::showAndWait(page));
    EXPECT_EQ(late->nodeType(), QelCam_NodeType_Unknown);
    EXPECT_TRUE(late->isHidden());

    open.add("TLate", QelCam_NodeType_Bool);
    open.reader.setValue("TLate", true);
    open.reader.clearLog();
    page.updateWidget();
    EXPECT_EQ(late->nodeType(), QelCam_NodeType_Bool);
    ASSERT_NE(toggleOf(late), nullptr);
    EXPECT_TRUE(toggleOf(late)->getIsToggled());
    EXPECT_FALSE(late->isHidden());
    EXPECT_EQ(late->findChildren<QSpinBox*>().size(), 0) << "the inert editor is gone";
    EXPECT_EQ(open.calls().count("getNodeType TRegister"), 0) << "a known type is never asked again";
    EXPECT_TRUE(open.reader.writes().isEmpty());

    QTest::mouseClick(toggleOf(late), Qt::LeftButton);
    EXPECT_EQ(open.reader.writes(), QStringList({"TLate=0"}));
    open.reader.clearLog();
    page.updateWidget();
    EXPECT_EQ(open.calls().count("getNodeType TLate"), 0);
    EXPECT_EQ(other->nodeType(), QelCam_NodeType_Register);
}

TEST(ParamRows, FloatRowsShowTheDecimalsOfTheirIncrement)
{
    OpenReader open;
    FeatureSpec fine;
    fine.name = "TFloat";
    fine.type = QelCam_NodeType_Float;
    fine.floatValue = 0.125;
    fine.floatMin = 0;
    fine.floatMax = 24;
    fine.floatInc = 0.001;
    open.reader.addFeature(fine);
    ParamPageWidget page(open.device, nullptr);
    ParamPageWidgetItem* row = addRow(page, "TFloat");
    ASSERT_TRUE(lxtest::showAndWait(page));
    auto* spin = editorOf<QDoubleSpinBox>(row);
    EXPECT_EQ(spin->decimals(), 3);
    EXPECT_EQ(spin->text(), "0.125");
    emit spin->editingFinished();
    EXPECT_TRUE(open.reader.writes().isEmpty()) << "the value read is not written back";
    typeInto(spin, "0.126");
    ASSERT_EQ(open.reader.writes().size(), 1);
    EXPECT_NEAR(open.reader.value("TFloat").toDouble(), 0.126, 1e-6);
}

TEST(ParamRows, HostileAnswersNeitherCrashNorWrite)
{
    OpenReader open;
    FeatureSpec inverted;
    inverted.name = "TInt";
    inverted.intValue = 7;
    inverted.intMin = 100;
    inverted.intMax = 10;
    inverted.intInc = 0;
    open.reader.addFeature(inverted);
    FeatureSpec real;
    real.name = "TFloat";
    real.type = QelCam_NodeType_Float;
    real.floatValue = 2.5;
    real.floatMin = 10;
    real.floatMax = -10;
    real.floatInc = -1;
    open.reader.addFeature(real);
    FeatureSpec crowded;
    crowded.name = "TEnum";
    crowded.type = QelCam_NodeType_Enum;
    for (int i = 0; i < 10000; ++i)
        crowded.entries << qMakePair(qint64(i), QStringLiteral("E%1").arg(i));
    crowded.enumValue = 9999;
    open.reader.addFeature(crowded);
    // Types the rows do not edit; 15 is the largest value the core's enumeration can carry (the plain rules
    // take any int, 99 included).
    for (int type : {7, 8, 15}) {
        FeatureSpec odd;
        odd.name = QStringLiteral("TType%1").arg(type);
        odd.type = QelCamNodeType(type);
        open.reader.addFeature(odd);
    }
    ParamPageWidget page(open.device, nullptr);
    ParamPageWidgetItem* intRow = addRow(page, "TInt");
    ParamPageWidgetItem* floatRow = addRow(page, "TFloat");
    ParamPageWidgetItem* enumRow = addRow(page, "TEnum");
    QList<ParamPageWidgetItem*> oddRows;
    for (int type : {7, 8, 15})
        oddRows << addRow(page, QStringLiteral("TType%1").arg(type));
    ASSERT_TRUE(lxtest::showAndWait(page));

    auto* whole = editorOf<QSpinBox>(intRow);
    EXPECT_EQ(whole->value(), 7);
    EXPECT_EQ(whole->minimum(), 7);
    EXPECT_EQ(whole->maximum(), 7);
    auto* real2 = editorOf<QDoubleSpinBox>(floatRow);
    const double shown = real2->value();
    EXPECT_EQ(real2->minimum(), shown) << "an inverted range leaves the value alone";
    EXPECT_EQ(real2->maximum(), shown);
    auto* combo = editorOf<QComboBox>(enumRow);
    EXPECT_EQ(combo->count(), 256);
    EXPECT_EQ(combo->currentIndex(), 0) << "a current entry beyond the list leaves the first";
    for (ParamPageWidgetItem* row : oddRows)
        EXPECT_STREQ(row->editorWidget()->metaObject()->className(), "LxViewer::LxSpinBox");

    // A NaN keeps the value shown; nothing of this is written back when the user leaves the editors.
    open.reader.setValue("TFloat", std::numeric_limits<double>::quiet_NaN());
    page.updateWidget();
    EXPECT_EQ(real2->value(), shown);
    emit whole->editingFinished();
    emit real2->editingFinished();
    for (ParamPageWidgetItem* row : oddRows)
        emit editorOf<QSpinBox>(row)->editingFinished();
    EXPECT_TRUE(open.reader.writes().isEmpty());
}
