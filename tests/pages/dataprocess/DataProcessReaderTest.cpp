// The data-processing page's dialogs end to end: the camera API library through the core's device manager to a
// virtual reader in this private network namespace. A multi-line expression goes to the reader and comes back byte
// for byte; a format's insert settings make the round trip; a "Semiconductor" reader gets the semiconductor row.

#include "DialogTestSupport.h"

#include "FormatEditInterface.h"
#include "FormatEditWidget.h"
#include "LxDataProcessWidget.h"
#include "RegularExpressInterface.h"
#include "RegularExpressWidget.h"

#include <LxCommonGUI/LxComboBox.h>
#include <LxCommonGUI/LxToggleSwitch.h>
#include <qeltest/CoreReaderFixture.h>

#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Each test calls start() and then checks setUpStopped() itself, because a failed or skipped step
// inside a helper returns only from that helper and not from the test body.
class DialogsOverReader : public qeltest::CoreReaderTest {
protected:
    DialogsOverReader() : CoreReaderTest("dataprocess-dialogs") {}
    // Called by the test rather than from SetUp, so that a test can hand over its own power-up
    // values before the reader starts.
    void start(vykreadersim::ReaderConfig config = {})
    {
        openReader(qeltest::coreReaderConfig(41, "DATAPROC41", std::move(config)));
        // Without an open reader no page is built, and page stays null.
        if (setUpStopped())
            return;
        page = std::make_unique<LxDataProcessWidget>();
        page->setIDevice(device);
    }
    void TearDown() override
    {
        // The page goes first, while the reader and its device still exist. The base class takes
        // those down.
        page.reset();
        CoreReaderTest::TearDown();
    }
    // Asks the virtual reader itself rather than the page, so a value the page merely remembers
    // cannot satisfy a check.
    std::string feature(const char* name) const
    {
        std::string value;
        EXPECT_TRUE(reader->featureString(name, value)) << name;
        return value;
    }

    // A Boolean feature through the core (-1 when the read fails).
    int readBool(const char* name) const
    {
        bool value = false;
        // The manager returns 0 for success. Keeping -1 for a failure matters where 0 is expected,
        // as a failed read would otherwise pass for a feature that is off.
        return dptest::manager()->getParamBool(device, QLatin1String(name), value) == 0 ? int(value) : -1;
    }

    std::unique_ptr<LxDataProcessWidget> page;
};

TEST_F(DialogsOverReader, AMultiLineExpressionReadsBackByteExact)
{
    start();
    if (setUpStopped())
        return;
    RegularExpressInterface* dialog = page->regularExpressInterface();
    auto* editor = dialog->findChild<QPlainTextEdit*>(QStringLiteral("plainTextEdit"));
    // Holds what a careless transfer would damage: backslashes, a line break, a tab, and
    // characters of two and three bytes in UTF-8.
    const QString expression = QString::fromUtf8("^(\\d{3})-[A-Z]+$\n|^\xC3\xA4\xE4\xB8\xAD\\s*(ok|OK)\t$");
    dialog->refreshWidget();
    // Has to be armed before exec(), which blocks until the dialog closes. The click both saves
    // and ends the loop, so the reader is examined only after exec() has returned.
    dptest::whenShown(dialog, [&] {
        editor->setPlainText(expression);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pushButtonB_2")), Qt::LeftButton);
    });
    dialog->exec();
    EXPECT_EQ(feature("FilterStringRegularExpressContent"), expression.toStdString());
    // Emptied first, so the text compared below can only have come from the reader.
    editor->clear();
    dialog->refreshWidget();
    EXPECT_EQ(editor->toPlainText(), expression);

    // The longest expression the camera API carries (1023 bytes) fits the reader's feature.
    const QString longest = QStringLiteral("^") + QString(1021, QLatin1Char('a')) + QStringLiteral("$");
    // One character, 1021 letters and one more make 1023, and all are ASCII, so characters and
    // bytes agree. Comparing the whole string afterwards would reveal a cut at the end.
    dptest::whenShown(dialog, [&] {
        editor->setPlainText(longest);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("pushButtonB_2")), Qt::LeftButton);
    });
    dialog->exec();
    EXPECT_EQ(feature("FilterStringRegularExpressContent"), longest.toStdString());
}

TEST_F(DialogsOverReader, AFormatsInsertSettingsRoundTrip)
{
    start();
    if (setUpStopped())
        return;
    FormatEditInterface* dialog = page->formatEditInterface();
    FormatEditWidget* editor = dialog->editor();
    dialog->setFormatContent(QStringLiteral("<Code*String>"));
    // The index selects the features numbered 04, which the checks below read.
    dialog->setFormatIndex(4);
    dptest::whenShown(dialog, [&] {
        editor->findChild<QComboBox*>(QStringLiteral("comboBox"))->setCurrentIndex(1);
        // Typing adds to what the field holds, so the expected "02" and "0304" also rely on both
        // fields being empty at the start. The leading zeros show that the contents travel as text
        // and not as numbers.
        QTest::keyClicks(editor->findChild<QLineEdit*>(QStringLiteral("lineEdit_2")), QStringLiteral("02"));
        QTest::keyClicks(editor->findChild<QLineEdit*>(QStringLiteral("lineEdit_3")), QStringLiteral("0304"));
        // Two switches are turned on and widget_13 is left off. The mixed result, 0 for EndEnter
        // and 1 for the other two, would expose switches wired to each other's features.
        editor->findChild<LxViewer::LxToggleSwitch*>(QStringLiteral("widget_14"))->setIsToggled(true);
        editor->findChild<LxViewer::LxToggleSwitch*>(QStringLiteral("widget_15"))->setIsToggled(true);
        QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("pushButtonA")), Qt::LeftButton);
    });
    dialog->exec();
    EXPECT_EQ(readInt("EditInsert_04_TextType"), 1);
    EXPECT_EQ(feature("EditInsert_04_StartContent"), "02");
    EXPECT_EQ(feature("EditInsert_04_EndContent"), "0304");
    EXPECT_EQ(feature("EditFormat_04_Content"), "<Code*String>");
    EXPECT_EQ(readBool("EditInsert_04_EndEnter"), 0);
    EXPECT_EQ(readBool("EditInsert_04_EndLineFeed"), 1);
    EXPECT_EQ(readBool("EditSend_04_EmptyEnable"), 1);

    // Opened again, the editor shows what the reader holds.
    dialog->setFormatContent(QStringLiteral("<Code*String>"));
    // Setting the index loads the editor by itself, so the dialog need not be shown for the checks
    // that follow.
    dialog->setFormatIndex(4);
    EXPECT_EQ(editor->findChild<QComboBox*>(QStringLiteral("comboBox"))->currentIndex(), 1);
    EXPECT_EQ(editor->findChild<QLineEdit*>(QStringLiteral("lineEdit_3"))->text(), QStringLiteral("0304"));
    EXPECT_TRUE(editor->findChild<LxViewer::LxToggleSwitch*>(QStringLiteral("widget_15"))->getIsToggled());
    EXPECT_FALSE(editor->findChild<LxViewer::LxToggleSwitch*>(QStringLiteral("widget_13"))->getIsToggled());
}

TEST_F(DialogsOverReader, ASemiconductorReaderShowsTheSemiconductorRow)
{
    vykreadersim::ReaderConfig config;
    // Set as a power-up value so that the scenario is already there when the page first binds.
    config.powerUp["DeviceUsageScenario"] = "Semiconductor";
    start(config);
    if (setUpStopped())
        return;
    FormatEditInterface* dialog = page->formatEditInterface();
    dialog->setFormatContent(QStringLiteral("<Programme*Results>"));
    dialog->setFormatIndex(1);
    EXPECT_TRUE(dialog->editor()->semiconductorMode());
    // isVisibleTo() tells whether the row would show if the dialog did, which works here because
    // the dialog is never opened. The two rows are alternatives: one must be hidden and the other
    // shown.
    EXPECT_FALSE(dialog->editor()->findChild<QWidget*>(QStringLiteral("widget"))->isVisibleTo(dialog));
    EXPECT_TRUE(dialog->editor()->findChild<QWidget*>(QStringLiteral("widget_2"))->isVisibleTo(dialog));
}

} // namespace
