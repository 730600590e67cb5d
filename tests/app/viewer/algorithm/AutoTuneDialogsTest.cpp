// The auto-tune dialogs offscreen over an in-memory reader: the progress dialog's spinner and its endings, the OCR
// result (lights, exposure, one command per ending), and the barcode results (values read one by one, exclusive
// save targets, the writes of "Save", nothing written on cancel, the focus column, bounded counts).
#include "AlgorithmTestSupport.h"

#include "algorithm/AutoTuneProcessWidget.h"
#include "algorithm/AutoTuneResultExWidget.h"
#include "algorithm/AutoTuneResultWidget.h"

#include <LxCommonGUI/LxComboBox.h>
#include <lxviewercore/ILogger.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>

#include <functional>
#include <memory>

using namespace algorithmtest;

namespace {

// Drives the progress dialog and the two result dialogs through clicks, close requests and slots
// invoked by name, and judges the result dialogs mainly by the reader's write log. The fixtures
// build on one another: OverReader opens a device, BarcodeResults adds tune results to it, and
// LostReader reuses those. The result dialogs take their values while being constructed, so a test
// prepares values and failures first and creates the dialog afterwards. The log is cleared shortly
// before an action wherever earlier writes could blur the result.
TEST(AutoTuneProcess, SpinnerTurnsTwentyDegreesAStepFromTheUnturnedPicture)
{
    AutoTuneProcessWidget dialog(nullptr);
    auto* icon = dialog.findChild<QLabel*>(QStringLiteral("pixLabel"));
    ASSERT_NE(icon, nullptr);
    // The first picture is one step on, so the 18 steps below make a full turn, 18 x 20 = 360, and
    // end at 20 again.
    EXPECT_EQ(dialog.rotation(), 20) << "already turned when first shown";
    ASSERT_FALSE(icon->pixmap(Qt::ReturnByValue).isNull());
    // The size at 20 degrees is the reference for the same angle one full turn later.
    const QSize atTwenty = icon->pixmap(Qt::ReturnByValue).size();
    QList<int> angles;
    for (int step = 0; step < 18; ++step) {
        // Calls the slot by name, so the test need not wait for time to pass between steps.
        QMetaObject::invokeMethod(&dialog, "rotatePixmap");
        angles << dialog.rotation();
    }
    // After 340 the angle wraps to 0; 360 is not reported.
    const QList<int> expected = {40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240, 260, 280, 300, 320, 340, 0, 20};
    EXPECT_EQ(angles, expected);
    // A picture turned from the last turned one would grow with every step.
    EXPECT_EQ(icon->pixmap(Qt::ReturnByValue).size(), atTwenty);
    // The label keeps its size although the turned picture's bounds change with the angle.
    EXPECT_EQ(icon->size(), QSize(36, 36));
    EXPECT_EQ(icon->alignment(), Qt::AlignCenter);

    dialog.setText(QStringLiteral("Auto focusing..."));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("tipTextLabel"))->text(), QStringLiteral("Auto focusing..."));
    dialog.setText(QString());
    EXPECT_TRUE(dialog.text().isEmpty());
}

// The first loop has no handler and shows what the dialog does alone: with automatic closing off,
// the cancel button still hides it, while both close requests leave it open. The second loop
// closes it from the signal's handler.
TEST(AutoTuneProcess, EachEndingEmitsOnceAndAProgrammaticCloseCloses)
{
    // As the device page runs it: automatic closing off, its handler decides.
    const struct {
        Ending ending;
        bool closedByItself;
    } cases[] = {{Ending::Button, true}, {Ending::TitleBarClose, false}, {Ending::WindowSystemClose, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.ending));
        AutoTuneProcessWidget dialog(nullptr);
        dialog.setAutoCloseEnable(false);
        // All three endings are expected to arrive through this one signal.
        QSignalSpy cancels(&dialog, &LxViewer::LxBaseWidget::closeButtonClicked);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        end(dialog, c.ending, "cancelButton");
        // The window system's request is reported once it is over.
        EXPECT_TRUE(QTest::qWaitFor([&] { return cancels.count() == 1; }));
        EXPECT_EQ(dialog.isVisible(), !c.closedByItself);
        dialog.close(); // the device page's close, after stopping the tune
        EXPECT_FALSE(dialog.isVisible());
        // Gives a late second emission the chance to arrive before the count is checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(cancels.count(), 1);
    }

    // The handler closes the dialog from its slot, as the device page does, whatever ended it; one emission each.
    for (const Ending ending : {Ending::Button, Ending::TitleBarClose, Ending::WindowSystemClose}) {
        SCOPED_TRACE(int(ending));
        AutoTuneProcessWidget dialog(nullptr);
        dialog.setAutoCloseEnable(false);
        int handled = 0;
        // close() runs while the signal is still being handled; it must not lead to a second
        // emission, or `handled` would reach 2.
        QObject::connect(&dialog, &LxViewer::LxBaseWidget::closeButtonClicked, &dialog, [&] {
            ++handled;
            dialog.close();
        });
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        end(dialog, ending, "cancelButton");
        // Waits, because the window system's close may reach the handler only after end() has
        // returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(handled, 1);
    }
}

class OcrResult : public OverReader {};

TEST_F(OcrResult, ShowsOkTheLightsInUseAndTheExposure)
{
    // Lights in use are listed one per line, bar light first, and an exposure that cannot be read
    // shows as -1.
    const struct {
        bool bar, coaxial;
        bool exposureReadable;
        const char* light;
        const char* exposure;
    } cases[] = {
        {false, true, true, "CoaxialLight:Blue", "1500"},
        {true, true, true, "BarLight:Red\nCoaxialLight:Blue", "1500"},
        {false, false, true, "", "1500"},
        {true, false, false, "BarLight:Red", "-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.light);
        // One reader serves all the cases, so every value is set anew in each round.
        reader->setValue(QStringLiteral("Channel0Enable"), c.bar);
        reader->setValue(QStringLiteral("Channel0Color"), QStringLiteral("Red"));
        reader->setValue(QStringLiteral("Channel1Enable"), c.coaxial);
        reader->setValue(QStringLiteral("Channel1Color"), QStringLiteral("Blue"));
        reader->setValue(QStringLiteral("ExposureTime"), 1500);
        // Lifts the failure set by an earlier case before this one decides whether it needs its
        // own.
        reader->clearFailures();
        if (!c.exposureReadable)
            reader->failReads(QStringLiteral("ExposureTime"), qeltest::ReaderCode::NotOpen);
        AutoTuneResultWidget dialog(device, nullptr);
        auto* table = dialog.findChild<QTableWidget*>(QStringLiteral("tableWidget"));
        ASSERT_EQ(table->rowCount(), 1);
        EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("OK"));
        EXPECT_EQ(table->item(0, 0)->foreground().color(), QColor(75, 210, 149));
        EXPECT_EQ(table->item(0, 1)->text(), QLatin1String(c.light));
        EXPECT_EQ(table->item(0, 2)->text(), QLatin1String(c.exposure));
    }
    EXPECT_TRUE(reader->writes().isEmpty()) << "showing the result writes nothing";
}

// Only "Save" confirms; the cancel button and both ways of closing the window send the cancel
// command.
TEST_F(OcrResult, EveryEndingSendsOneCommandAndCloses)
{
    const struct {
        Ending ending;
        const char* button;
        const char* command;
    } cases[] = {
        {Ending::Button, "saveButton", "OCRAutotuneConfirm"},
        {Ending::Button, "cancelButton", "OCRAutotuneCancel"},
        {Ending::TitleBarClose, nullptr, "OCRAutotuneCancel"},
        {Ending::WindowSystemClose, nullptr, "OCRAutotuneCancel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        AutoTuneResultWidget dialog(device, nullptr);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Cleared after showing, so the log holds only what the ending sends.
        reader->clearLog();
        end(dialog, c.ending, c.button);
        // Compares the whole log: a confirm followed by a cancel from the closing window would
        // fail here.
        EXPECT_EQ(reader->writes(), QStringList{QLatin1String(c.command)});
        EXPECT_FALSE(dialog.isVisible());
    }
    // A refused command is not reported: the dialog closes all the same.
    reader->failWrites(QStringLiteral("OCRAutotuneConfirm"), qeltest::ReaderCode::NotOpen);
    AutoTuneResultWidget dialog(device, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("saveButton")), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}

// Three results of a tune on a reader with four parameter groups, group 2 in use.
class BarcodeResults : public OverReader {
protected:
    // The base SetUp comes first, since it creates the reader that the values go into.
    void SetUp() override
    {
        OverReader::SetUp();
        reader->setValue(QStringLiteral("AutotuneResultNum"), 3);
        reader->setValue(QStringLiteral("CurrentParamGroup"), QStringLiteral("Group2"));
        reader->setValue(QStringLiteral("LensType"), QStringLiteral("Liquid"));
        // The second value is small enough to be shown in exponent form, as 1.25e-05. Feature
        // names count from 1, hence the index n - 1 below.
        const double gammas[] = {1.5, 0.0000125, 0.8};
        for (int n = 1; n <= 3; ++n) {
            const QString i = QString::number(n);
            reader->setValue("ExposureResult" + i, 1000 * n);
            reader->setValue("GainResult" + i, 2 * n);
            reader->setValue("GammaResult" + i, gammas[n - 1]);
            reader->setValue("FocusResult" + i, 500 + n);
        }
        // The tests count on groups 1 to 4, and the dialog's offer follows this maximum, so a
        // changed default should stop them here.
        ASSERT_EQ(reader->feature(QStringLiteral("ParamGroupResult1")).intMax, 4);
        reader->clearLog();
    }
    QTableWidget* table(AutoTuneResultExWidget& dialog) const
    {
        return dialog.findChild<QTableWidget*>(QStringLiteral("tableWidget"));
    }
    LxViewer::LxComboBox* box(AutoTuneResultExWidget& dialog, int row) const
    {
        // Column 4 holds the box with the save target; the four columns before it are plain items.
        return qobject_cast<LxViewer::LxComboBox*>(table(dialog)->cellWidget(row, 4));
    }
    // The numbers a row's box offers, "Discard" (0) first.
    QList<int> offered(AutoTuneResultExWidget& dialog, int row) const
    {
        QList<int> numbers;
        LxViewer::LxComboBox* b = box(dialog, row);
        // Reads the group number stored with each item, not its position. The two differ once a
        // group is left out: in {0, 1, 3, 4} group 3 is at index 2.
        for (int i = 0; i < b->count(); ++i)
            numbers << b->itemData(i, 1000).toInt();
        return numbers;
    }
    // The user picks group `group` (0: "Discard") in a row.
    void pick(AutoTuneResultExWidget& dialog, int row, int group) const
    {
        LxViewer::LxComboBox* b = box(dialog, row);
        // The group must be on offer in that row; otherwise findData() gives -1 and the box is
        // left without a choice.
        b->setCurrentIndex(b->findData(group, 1000));
    }
};

TEST_F(BarcodeResults, RowsShowTheReadersValuesEachReadOnItsOwn)
{
    // The two failures are in different rows and columns, so the table must show "N/A" in exactly
    // those cells and keep the neighbours' values.
    reader->failReads(QStringLiteral("GainResult2"), qeltest::ReaderCode::NotOpen);
    reader->failReads(QStringLiteral("GammaResult3"), qeltest::ReaderCode::NotOpen);
    AutoTuneResultExWidget dialog(device, nullptr);
    QTableWidget* t = table(dialog);
    ASSERT_EQ(t->rowCount(), 3);
    const QStringList rows[] = {
        {"1000", "2", "1.5", "501"}, {"2000", "N/A", "1.25e-05", "502"}, {"3000", "6", "N/A", "503"}};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(t->item(row, column)->text(), rows[row][column]) << row << "," << column;
    // The first row starts on the group in use, the others on "Discard".
    EXPECT_EQ(box(dialog, 0)->currentText(), QStringLiteral("Group2"));
    EXPECT_EQ(box(dialog, 1)->itemText(0), QStringLiteral("Discard"));
    EXPECT_FALSE(t->isColumnHidden(3));
    EXPECT_TRUE(reader->writes().isEmpty()) << "showing the results writes nothing";
}

TEST_F(BarcodeResults, AGroupTakenInOneRowLeavesTheOthers)
{
    AutoTuneResultExWidget dialog(device, nullptr);
    EXPECT_EQ(dialog.offeredGroupCount(), 4);
    // Group 2 is in use and goes to the first row, so it is missing from the other two rows'
    // offers below.
    EXPECT_EQ(dialog.saveTargets(), QList<int>({2, 0, 0}));
    EXPECT_EQ(offered(dialog, 0), QList<int>({0, 1, 2, 3, 4}));
    EXPECT_EQ(offered(dialog, 1), QList<int>({0, 1, 3, 4}));
    EXPECT_EQ(offered(dialog, 2), QList<int>({0, 1, 3, 4}));

    // The second row takes group 3. It keeps 3 in its own box, the first row loses 3 but keeps its
    // own 2, and the third row loses both.
    pick(dialog, 1, 3);
    EXPECT_EQ(offered(dialog, 0), QList<int>({0, 1, 2, 4}));
    EXPECT_EQ(offered(dialog, 1), QList<int>({0, 1, 3, 4}));
    EXPECT_EQ(offered(dialog, 2), QList<int>({0, 1, 4}));

    // Discarding the first row frees group 2 for the others. "Discard" is not exclusive, so
    // several rows can hold 0 at once.
    pick(dialog, 0, 0);
    EXPECT_EQ(offered(dialog, 1), QList<int>({0, 1, 2, 3, 4}));
    EXPECT_EQ(offered(dialog, 2), QList<int>({0, 1, 2, 4}));
    EXPECT_EQ(dialog.saveTargets(), QList<int>({0, 3, 0})) << "rebuilding keeps every choice";
}

TEST_F(BarcodeResults, SaveWritesEachRowsTargetInOrderThenConfirms)
{
    AutoTuneResultExWidget dialog(device, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Row index 2 is the third result. The second stays on "Discard", which is still written, as
    // 0.
    pick(dialog, 2, 3);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("saveButton")), Qt::LeftButton);
    // The order matters to this check: the targets by row, then the confirm command last.
    EXPECT_EQ(reader->writes(),
              QStringList({"ParamGroupResult1=2", "ParamGroupResult2=0", "ParamGroupResult3=3", "AutotuneConfirm"}));
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(BarcodeResults, CancelAndTheCloseRejectAndWriteNothing)
{
    const struct {
        Ending ending;
        const char* button;
    } cases[] = {
        {Ending::Button, "cancelButton"}, {Ending::TitleBarClose, nullptr}, {Ending::WindowSystemClose, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.ending));
        AutoTuneResultExWidget dialog(device, nullptr);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Makes a choice first, so there is a changed target that a cancel could wrongly write.
        pick(dialog, 1, 4);
        reader->clearLog();
        end(dialog, c.ending, c.button);
        // The cancel command is the only entry allowed; no ParamGroupResult may be written.
        EXPECT_EQ(reader->writes(), QStringList{"AutotuneCancel"});
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST_F(BarcodeResults, FixedLensesHideTheFocusColumn)
{
    for (const char* lens : {"C Port", "Fixed", "Manual", "Liquid"}) {
        SCOPED_TRACE(lens);
        reader->setValue(QStringLiteral("LensType"), QLatin1String(lens));
        AutoTuneResultExWidget dialog(device, nullptr);
        // Of these four lens types only "Liquid" keeps the column visible.
        EXPECT_EQ(table(dialog)->isColumnHidden(3), QLatin1String(lens) != QLatin1String("Liquid"));
        EXPECT_EQ(table(dialog)->item(0, 3)->text(), QStringLiteral("501")) << "still read and placed";
    }
}

TEST_F(BarcodeResults, UnreadableOrBogusCounts)
{
    // The group in use is not among the offered groups: row 1 stays on "Discard".
    qeltest::FeatureSpec target = reader->feature(QStringLiteral("ParamGroupResult1"));
    // With a maximum of 1 the boxes offer 0 and 1, so group 2, the one in use, cannot be
    // preselected.
    target.intMax = 1;
    reader->addFeature(target);
    {
        AutoTuneResultExWidget dialog(device, nullptr);
        EXPECT_EQ(dialog.saveTargets(), QList<int>({0, 0, 0}));
    }

    // Without a readable group count only "Discard" is offered and "Save" stores 0 for every row.
    reader->failReads(QStringLiteral("ParamGroupResult1"), qeltest::ReaderCode::NotOpen);
    {
        AutoTuneResultExWidget dialog(device, nullptr);
        EXPECT_EQ(offered(dialog, 0), QList<int>({0}));
        reader->clearLog();
        // The dialog is never shown here, so its slot is invoked by name instead of clicking the
        // button.
        QMetaObject::invokeMethod(&dialog, "onConfirmButtonClicked");
        EXPECT_EQ(reader->writes(), QStringList({"ParamGroupResult1=0", "ParamGroupResult2=0", "ParamGroupResult3=0",
                                                 "AutotuneConfirm"}));
    }
    // Failures stay in force until cleared; the next block needs only its own.
    reader->clearFailures();

    // Without a readable number of results the table is empty and "Save" only confirms.
    reader->failReads(QStringLiteral("AutotuneResultNum"), qeltest::ReaderCode::NotOpen);
    {
        AutoTuneResultExWidget dialog(device, nullptr);
        EXPECT_EQ(table(dialog)->rowCount(), 0);
        reader->clearLog();
        QMetaObject::invokeMethod(&dialog, "onConfirmButtonClicked");
        EXPECT_EQ(reader->writes(), QStringList{"AutotuneConfirm"});
    }
    reader->clearFailures();

    // Counts beyond reason are bounded, and the bound is logged.
    reader->setValue(QStringLiteral("AutotuneResultNum"), 100000);
    target.intMax = 2000000;
    reader->addFeature(target);
    // Must exist before the dialog, since the bounds are logged during construction.
    QSignalSpy logged(LxViewer::Singleton<LxViewer::ILogger>::getInstance(), &LxViewer::ILogger::loggerUpdateEx);
    AutoTuneResultExWidget dialog(device, nullptr);
    EXPECT_EQ(table(dialog)->rowCount(), 64);
    EXPECT_EQ(dialog.offeredGroupCount(), 64);
    // The last row offers "Discard" and 64 - 1 = 63 groups, because group 2 is taken by the first
    // row.
    EXPECT_EQ(offered(dialog, 63).size(), 1 + 63) << "row 1 holds the group in use";
    // One entry for each bound, the number of results first and the number of groups second; each
    // text names the count before it was bounded.
    ASSERT_EQ(logged.count(), 2);
    EXPECT_TRUE(logged.at(0).at(2).toString().contains(QStringLiteral("100000")));
    EXPECT_TRUE(logged.at(1).at(2).toString().contains(QStringLiteral("2000000")));
}

} // namespace

// The reader goes while a result dialog waits for the user: its commands fail, nothing else happens, it closes.
class LostReader : public BarcodeResults {};

TEST_F(LostReader, ResultDialogsCloseQuietly)
{
    const struct {
        const char* what;
        // A factory and not a finished dialog, because the dialog has to be built while the reader
        // is open, and that is restored only inside the loop.
        std::function<LxViewer::LxBaseWidget*()> make;
        const char* button;
    } cases[] = {
        {"barcode save", [&] { return new AutoTuneResultExWidget(device, nullptr); }, "saveButton"},
        {"barcode cancel", [&] { return new AutoTuneResultExWidget(device, nullptr); }, "cancelButton"},
        {"OCR save", [&] { return new AutoTuneResultWidget(device, nullptr); }, "saveButton"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case unplugged the reader. Discovery must return the same Device object,
        // since the fixture and the factories keep using that pointer.
        if (!manager()->isOpen(device)) {
            reader->plugIn();
            ASSERT_EQ(readers.discover().value(0), device);
            ASSERT_EQ(manager()->open(device), 0);
        }
        // The dialogs are made without a parent, so this pointer owns them.
        std::unique_ptr<LxViewer::LxBaseWidget> dialog(c.make());
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // Unplugged only after the dialog is up, so its values were read normally and just the
        // closing command meets the loss.
        reader->unplug();
        reader->clearLog();
        QTest::mouseClick(dialog->findChild<QPushButton*>(QLatin1String(c.button)), Qt::LeftButton);
        // A command that fails on the lost reader leaves no entry in the log.
        EXPECT_TRUE(reader->writes().isEmpty());
        EXPECT_FALSE(dialog->isVisible());
    }
}
