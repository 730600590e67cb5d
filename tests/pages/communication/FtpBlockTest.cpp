// The FTP block and its rule dialog over an in-memory reader, offscreen: the "Open" post, the password that is never
// read back and written only when typed, the connection test off the GUI thread and its label, the quality written
// once on release, the folder popup, the preview at a fixed clock, the rule dialog's token boxes and its refusal
// of rules the reader could not name files by.
#include "CommPageTestSupport.h"

#include "FtpNameRule.h"
#include "FtpSubWdg.h"

#include "GuiTestSupport.h"

#include <qeltest/CoreBusListener.h>
#include <qeltest/QtMessageCapture.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QThreadPool>
#include <QTimer>

#include <memory>

using namespace commtest;

namespace {

// 14:07:09.042 on 5 March 2024. The one-digit month, day, minute and second and the two-digit
// milliseconds make missing zero padding show up in the preview, which must read
// 2024-03-05_14_07_09_042.
const QDateTime kClock(QDate(2024, 3, 5), QTime(14, 7, 9, 42));

// Holds the reader and the FTP page on it. `open` has to outlive `page`, because destroying the
// page can still write to the reader, as when a typed password is pending.
struct ShownFtp {
    OpenReader open;
    std::unique_ptr<FtpSubWdg> page;
    explicit ShownFtp(const std::function<void(qeltest::InMemoryReader&)>& setUp = {})
    {
        if (setUp)
            setUp(open.reader);
        page = std::make_unique<FtpSubWdg>(open.device, nullptr);
        // Set before a test looks at the preview, so its text doesn't depend on when the test
        // runs.
        page->setClock([] { return kClock; });
        page->resize(600, 900);
        // The window must be active and not merely visible, since a widget has keyboard focus only
        // in the active window and several tests type or wait for focus.
        EXPECT_TRUE(lxtest::showActive(*page));
        open.reader.clearLog();
    }
};

// Runs `act` on the next modal dialog once it is up.
void onNextDialog(const std::function<void(QWidget*)>& act)
{
    // Armed before the blocking call that opens the dialog and run by that dialog's event loop. If
    // no dialog appears in time, QTRY_VERIFY leaves the lambda and `act` is not run.
    QTimer::singleShot(0, [act] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        act(QApplication::activeModalWidget());
    });
}

} // namespace

TEST(FtpBlock, OpenPostsTheToolEventAndWritesNothing)
{
    ShownFtp ftp;
    // The listener has to exist before the click, or the posted event would be missed.
    qeltest::BusListener tool(QStringLiteral("OpenFTPTool"));
    QTest::mouseClick(ftp.page->openButton(), Qt::LeftButton);
    ASSERT_EQ(tool.payloads.size(), 1);
    EXPECT_TRUE(tool.payloads.first().isEmpty());
    EXPECT_TRUE(ftp.open.reader.writes().isEmpty());
}

TEST(FtpBlock, ThePasswordIsNeverReadAndWrittenOnlyWhenTyped)
{
    // The reader holds a real value, so an empty field means the password was held back and not
    // that there was none to show.
    ShownFtp ftp([](qeltest::InMemoryReader& reader) { reader.setValue("FtpPassword", "secret-on-reader"); });
    QLineEdit* password = ftp.page->passwordEdit();
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_EQ(password->placeholderText(), "(unchanged)");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    ftp.page->updateWidget();
    EXPECT_TRUE(password->text().isEmpty());

    // Leaving the field untouched keeps the reader's password.
    password->setFocus();
    QTRY_VERIFY(password->hasFocus());
    // Return and the loss of focus both end an edit, so both are tried on the untouched field.
    QTest::keyClick(password, Qt::Key_Return);
    ftp.page->openButton()->setFocus();
    EXPECT_TRUE(ftp.open.reader.writes().isEmpty());
    // Looks through the whole call log and not just the writes, so a read of the password would
    // fail here as well.
    for (const QString& call : ftp.open.calls())
        EXPECT_FALSE(call.contains("FtpPassword")) << call.toStdString();

    // Typed: written once; reveal shows only what was typed.
    qeltest::QtMessageCapture debug;
    password->setFocus();
    QTest::keyClicks(password, "n3w");
    QTest::mouseClick(ftp.page->passwordViewButton(), Qt::LeftButton);
    EXPECT_EQ(password->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(password->displayText(), "n3w");
    QTest::keyClick(password, Qt::Key_Return);
    // The edit was already ended by Return; leaving the field afterwards must not write the
    // password a second time.
    ftp.page->openButton()->setFocus();
    EXPECT_EQ(ftp.open.reader.writes(), QStringList({"FtpPassword=n3w"}));
    QTest::mouseClick(ftp.page->passwordViewButton(), Qt::LeftButton);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);

    // Emptied by the user: the reader's password is cleared.
    ftp.open.reader.clearLog();
    password->setFocus();
    password->selectAll();
    // The field is as empty now as when it was never touched, yet here a write is due. The page
    // therefore has to go by whether the user edited the field, not by its text.
    QTest::keyClick(password, Qt::Key_Backspace);
    QTest::keyClick(password, Qt::Key_Return);
    EXPECT_EQ(ftp.open.reader.writes(), QStringList({"FtpPassword="}));
    EXPECT_FALSE(debug.text().contains("n3w")) << "a password never reaches the debug output";
}

TEST(FtpBlock, TheConnectionTestRunsOffTheGuiThreadAndShowsItsAnswer)
{
    ShownFtp ftp;
    QSignalSpy shown(ftp.page.get(), &FtpSubWdg::connectionTestShown);
    EXPECT_TRUE(ftp.page->testResultLabel()->text().isEmpty()) << "no verdict before a test";
    EXPECT_TRUE(ftp.page->testResultLabel()->styleSheet().isEmpty());
    const struct {
        bool commandFails;
        bool result;
        // The third case makes the command itself fail while the stored result is true: the label
        // must still say "Exception", so a stale result can't pass for success.
        const char* label;
    } cases[] = {{false, true, "Normal"}, {false, false, "Exception"}, {true, true, "Exception"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Failures set in one round would otherwise carry over to the next.
        ftp.open.reader.clearFailures();
        ftp.open.reader.setValue("FtpConnectTestResult", c.result);
        if (c.commandFails)
            ftp.open.reader.failWrites("FtpConnectTest", qeltest::ReaderCode::NotWritable);
        ftp.open.reader.clearLog();
        ftp.page->testButton()->click();
        // No events are processed between the click and these checks, so they see the page while
        // the answer is still outstanding.
        EXPECT_FALSE(ftp.page->testButton()->isEnabled()) << "the button waits for the answer";
        // From the second round on the label held the previous verdict, such as "Normal" after the
        // first, so the click itself must have cleared it.
        EXPECT_TRUE(ftp.page->testResultLabel()->text().isEmpty()) << "no earlier verdict while the test runs";
        EXPECT_TRUE(ftp.page->testResultLabel()->styleSheet().isEmpty());
        // Runs the event loop until the answer has been shown; the spy is then emptied for the
        // next round.
        ASSERT_TRUE(shown.wait(10000));
        shown.clear();
        EXPECT_TRUE(ftp.page->testButton()->isEnabled());
        EXPECT_EQ(ftp.page->testResultLabel()->text(), c.label);
        EXPECT_TRUE(
            ftp.page->testResultLabel()->styleSheet().contains(c.label == QString("Normal") ? "succeed" : "failed"));
        // Compares two booleans: the result is read exactly when the command went through.
        EXPECT_EQ(ftp.open.calls().contains("getBool FtpConnectTestResult"), !c.commandFails);
    }
}

TEST(FtpBlock, QualityIsWrittenOnceWhenTheSliderIsReleased)
{
    ShownFtp ftp;
    QSlider* slider = ftp.page->qualitySlider();
    QSpinBox* spin = ftp.page->qualitySpinBox();
    EXPECT_EQ(slider->minimum(), 10);
    EXPECT_EQ(slider->maximum(), 100);
    EXPECT_EQ(slider->singleStep(), 5);
    EXPECT_EQ(spin->value(), 90);

    // Moved by keys: the number follows, nothing is written.
    slider->setFocus();
    // One single step of 5 down from 90 gives 85.
    QTest::keyClick(slider, Qt::Key_Left);
    EXPECT_EQ(spin->value(), 85);
    EXPECT_TRUE(ftp.open.reader.writes().isEmpty());
    // Dragged: one write on release.
    slider->setSliderDown(true);
    // The slider counts as held down here, so 40 and 50 only move the number. Letting go writes
    // the last position, and 40 never reaches the reader.
    slider->setSliderPosition(40);
    slider->setSliderPosition(50);
    EXPECT_EQ(spin->value(), 50);
    EXPECT_TRUE(ftp.open.reader.writes().isEmpty());
    slider->setSliderDown(false);
    EXPECT_EQ(ftp.open.reader.writes(), QStringList({"FtpImageQuality=50"}));
}

TEST(FtpBlock, FolderPopupAndPreview)
{
    ShownFtp ftp([](qeltest::InMemoryReader& reader) {
        reader.setValue("TriggerNumber", true);
        reader.setValue("FtpImageNameRule", "<currentTime>_<triggerCount>_<DetectionResult>_<CodeType>");
    });
    EXPECT_EQ(ftp.page->folderFormatEdit()->text(), "/TriggerNumber");
    // The tokens in turn become the fixed clock's time, 0, NG and QR, joined by the underscores of
    // the rule.
    EXPECT_EQ(ftp.page->previewLabel()->text(), "2024-03-05_14_07_09_042_0_NG_QR");

    QTest::mouseClick(ftp.page->folderFormatButton(), Qt::LeftButton);
    QWidget* popup = ftp.page->folderFormatButton()->findChild<QWidget*>("folderFormatPopup");
    ASSERT_NE(popup, nullptr);
    QTRY_VERIFY(popup->isVisible());
    const QList<QCheckBox*> boxes = popup->findChildren<QCheckBox*>();
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_TRUE(boxes[2]->isChecked());
    // A tick in the popup takes effect at once, with no save step, and writes only its own
    // feature.
    QTest::mouseClick(boxes[0], Qt::LeftButton);
    EXPECT_EQ(ftp.open.reader.writes(), QStringList({"FtpDeviceID=1"}));
    // The path follows the order of the boxes and not that of the ticks: DeviceID was ticked last
    // but comes first.
    EXPECT_EQ(ftp.page->folderFormatEdit()->text(), "/DeviceID/TriggerNumber");
    popup->close();
}

TEST(FtpBlock, TheRuleDialogEditsTokensAndRefusesUnsafeRules)
{
    ShownFtp ftp(
        [](qeltest::InMemoryReader& reader) { reader.setValue("FtpImageNameRule", "IMG<FrameNumber>_<CodeType>"); });

    // Cancel changes nothing, on screen or reader.
    onNextDialog([](QWidget* dialog) {
        auto* rule = static_cast<FtpNameRule*>(dialog);
        // Box 4 belongs to <FrameNumber>, box 8 to <CodeType> and box 0 to <currentTime>. The
        // first two are ticked because the rule contains their tokens, with or without an
        // underscore in front.
        EXPECT_TRUE(rule->tokenBox(4)->isChecked());
        EXPECT_TRUE(rule->tokenBox(8)->isChecked());
        EXPECT_FALSE(rule->tokenBox(0)->isChecked());
        rule->tokenBox(8)->click();
        rule->cancelButton()->click();
    });
    ftp.page->onImageNameFormatButtonClicked();
    EXPECT_EQ(ftp.page->imageNameRuleEdit()->text(), "IMG<FrameNumber>_<CodeType>");
    EXPECT_TRUE(ftp.open.reader.writes().isEmpty());

    // A rule with a line break or a path is refused, saying why; made safe, it is saved, shown and written.
    QString refusal;
    // Capturing by reference is sound because this test is still waiting in
    // onImageNameFormatButtonClicked() when the lambda runs.
    onNextDialog([&](QWidget* dialog) {
        auto* rule = static_cast<FtpNameRule*>(dialog);
        rule->tokenBox(8)->click(); // unticked: every "_<CodeType>" goes
        EXPECT_EQ(rule->nameRule(), "IMG<FrameNumber>");
        rule->ruleEdit()->moveCursor(QTextCursor::End);
        rule->ruleEdit()->insertPlainText("\r\nDELE x/../");
        rule->saveButton()->click();
        // Copied out while the dialog exists, so it can be checked after the dialog has closed.
        refusal = rule->problemText();
        EXPECT_TRUE(rule->isVisible());
        rule->ruleEdit()->setPlainText("IMG");
        // setPlainText() leaves the cursor at the start, so it is moved to the end before the tick
        // adds the token, giving "IMG_<currentTime>".
        rule->ruleEdit()->moveCursor(QTextCursor::End);
        rule->tokenBox(0)->click();
        rule->saveButton()->click();
    });
    ftp.page->onImageNameFormatButtonClicked();
    EXPECT_FALSE(refusal.isEmpty());
    EXPECT_EQ(ftp.page->imageNameRuleEdit()->text(), "IMG_<currentTime>");
    EXPECT_EQ(ftp.page->previewLabel()->text(), "IMG_2024-03-05_14_07_09_042");
    // A single write shows that the refused rule never got to the reader.
    EXPECT_EQ(ftp.open.reader.writes(), QStringList({"FtpImageNameRule=IMG_<currentTime>"}));
}

TEST(FtpBlock, ALanguageChangeRelabelsTheBlock)
{
    ShownFtp ftp;
    {
        rowstest::ScopedTranslator language("FtpSubWdg", "zh:");
        // The language change reaches the widgets as an event, so the new texts appear only once
        // events are processed.
        QApplication::processEvents();
        EXPECT_EQ(ftp.page->openButton()->text(), "zh:Open");
        EXPECT_EQ(ftp.page->testButton()->text(), "zh:Excute");
        EXPECT_EQ(ftp.page->resultCheckBox()->text(), "zh:Result");
        EXPECT_EQ(ftp.page->roiCheckBox()->text(), "ROI") << "kept as built";
    }
    // Setting new texts, and the old ones again when the translator goes, must not be taken for
    // user input and written.
    EXPECT_TRUE(ftp.open.reader.writes().isEmpty());
}

TEST(FtpBlock, AClosedPageDropsTheTestsAnswer)
{
    ShownFtp ftp;
    ftp.open.reader.setValue("FtpConnectTestResult", true);
    ftp.page->testButton()->click();
    ftp.page.reset(); // closed while the reader is still asked
    // Lets the running test finish after its page is gone. Processing events next delivers
    // whatever it queued, which must not touch the destroyed page.
    QThreadPool::globalInstance()->waitForDone();
    QApplication::processEvents();
    // Confirms that the command really ran, so there was an answer to drop.
    EXPECT_TRUE(ftp.open.calls().contains("execute FtpConnectTest"));
}

TEST(FtpBlock, ClosingThePageWhileAPasswordIsTypedWritesIt)
{
    ShownFtp ftp;
    QLineEdit* password = ftp.page->passwordEdit();
    password->setFocus();
    // The focus must have arrived first, since losing it is what writes the password here; Return
    // is never pressed.
    QTRY_VERIFY(password->hasFocus());
    QTest::keyClicks(password, "typed");
    ftp.page.reset(); // the field loses the focus on the way
    EXPECT_EQ(ftp.open.reader.writes(), QStringList({"FtpPassword=typed"}));
}
