// The output-format editor and its "Format Edit" dialog over an in-memory reader, offscreen: the boxes in step with
// the text, the byte tokens of the ASCII table, the insert settings read and written (exact writes, in order), the
// size check before any write, the semiconductor scenario, the hexadecimal type and its validator, a language change,
// and the three ways an edit ends with the 50 ms close handshake.

#include "DataProcessTestSupport.h"

#include "AsciiTableInterface.h"
#include "AsciiTableWidget.h"
#include "DialogPlacement.h"
#include "FormatEditInterface.h"
#include "FormatEditWidget.h"
#include "FormatText.h"

#include <LxCommonGUI/LxComboBox.h>
#include <LxCommonGUI/LxLineEdit.h>
#include <LxCommonGUI/LxToggleSwitch.h>

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>

namespace {

using dptest::answerNextBox;

class FormatEditor : public dptest::ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        dialog = std::make_unique<FormatEditInterface>();
        dialog->setIDevice(device);
        editor = dialog->editor();
        connect();
    }
    void connect()
    {
        QObject::connect(dialog.get(), &FormatEditInterface::strFormatChangeSignal,
                         [this](int index, const QString& text) {
                             saved << QStringLiteral("%1:%2").arg(index).arg(text);
                             // What the output-format block does: the text reaches the reader first.
                             textAtSave = this->text()->toPlainText();
                         });
    }
    template <typename T> T* child(const char* name) const
    {
        auto* widget = editor->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QPlainTextEdit* text() const { return child<QPlainTextEdit>("plainTextEdit"); }
    QCheckBox* box(int number) const
    {
        return child<QCheckBox>(FormatText::tokens()[static_cast<std::size_t>(number - 1)].objectName);
    }
    // The boxes whose state differs from "the text holds my token".
    QStringList outOfStep() const
    {
        QStringList wrong;
        const QString current = text()->toPlainText();
        for (const FormatText::Token& token : FormatText::tokens())
            if (box(token.box)->isChecked() != current.contains(QLatin1String(token.text)))
                wrong << QLatin1String(token.label);
        return wrong;
    }
    // Opens format `index` as the output-format block does and starts the modal run; `body` runs inside it.
    template <typename Body> void runEdit(const QString& format, int index, Body body)
    {
        dialog->setFormatContent(format);
        dialog->setFormatIndex(index);
        dptest::whenShown(dialog.get(), body);
        dialog->exec();
    }
    QPushButton* button(const char* name) const { return child<QPushButton>(name); }

    std::unique_ptr<FormatEditInterface> dialog;
    FormatEditWidget* editor = nullptr;
    QStringList saved;
    QString textAtSave;
};

TEST_F(FormatEditor, BoxesFollowTheTextWhoeverChangesIt)
{
    dialog->setFormatContent(QStringLiteral("A"));
    dialog->setFormatIndex(1);
    dialog->show();
    // A box appends its token at the end, wherever the cursor stands, and never twice.
    text()->moveCursor(QTextCursor::Start);
    QTest::mouseClick(box(2), Qt::LeftButton);
    EXPECT_EQ(text()->toPlainText(), QStringLiteral("A<Code*Type>"));
    QTest::mouseClick(box(2), Qt::LeftButton);
    EXPECT_EQ(text()->toPlainText(), QStringLiteral("A"));
    QTest::mouseClick(box(2), Qt::LeftButton);
    EXPECT_EQ(text()->toPlainText(), QStringLiteral("A<Code*Type>"));

    // Typed tokens check their boxes; one character less unchecks; lower case checks nothing.
    text()->moveCursor(QTextCursor::End);
    QTest::keyClicks(text(), QStringLiteral("<ImageSN>"));
    EXPECT_TRUE(box(8)->isChecked());
    QTest::keyClick(text(), Qt::Key_Backspace);
    EXPECT_FALSE(box(8)->isChecked());
    QTest::keyClicks(text(), QStringLiteral("><imagesn>"));
    EXPECT_TRUE(box(8)->isChecked());
    EXPECT_TRUE(outOfStep().isEmpty()) << outOfStep().join(',').toStdString();

    // Unchecking removes every occurrence, also one that the removal forms.
    text()->setPlainText(QStringLiteral("x<TriggerSN>y<Trigger<TriggerSN>SN>z"));
    ASSERT_TRUE(box(7)->isChecked());
    QTest::mouseClick(box(7), Qt::LeftButton);
    EXPECT_EQ(text()->toPlainText(), QStringLiteral("xyz"));

    // The two "Code String" boxes share their token.
    QTest::mouseClick(box(1), Qt::LeftButton);
    EXPECT_TRUE(box(22)->isChecked());
    box(22)->setChecked(false);
    EXPECT_FALSE(text()->toPlainText().contains(QStringLiteral("<Code*String>")));
    EXPECT_FALSE(box(1)->isChecked());

    // A byte token of the ASCII table goes to the end; the boxes keep their states.
    text()->setPlainText(QStringLiteral("<TriggerSN>:"));
    text()->moveCursor(QTextCursor::Start);
    auto* table = editor->asciiTable()->findChild<QTableWidget*>(QStringLiteral("tableWidget"));
    emit table->cellDoubleClicked(13, 1);
    EXPECT_EQ(text()->toPlainText(), QStringLiteral("<TriggerSN>:<0X0D>"));
    EXPECT_TRUE(outOfStep().isEmpty()) << outOfStep().join(',').toStdString();
}

// What the ASCII table's hint says is what a click does: a single click only selects, a double click adds the
// code's token; and the table opens beside the format text, where the tokens are seen arriving.
TEST_F(FormatEditor, AsciiTableAddsByDoubleClickAsItsHintSaysBesideTheText)
{
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    text()->setPlainText(QStringLiteral(":"));
    AsciiTableInterface* ascii = editor->asciiTable();
    QPoint shownAt;
    QString hint, afterClick, afterDoubleClick;
    dptest::whenShown(ascii, [&] {
        shownAt = ascii->pos();
        hint = ascii->findChild<QLabel*>(QStringLiteral("label"))->text();
        auto* table = ascii->findChild<QTableWidget*>(QStringLiteral("tableWidget"));
        const QPoint cell = table->visualItemRect(table->item(1, 4)).center(); // "A"
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell);
        afterClick = text()->toPlainText();
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell);
        afterDoubleClick = text()->toPlainText();
        ascii->close();
    });
    QTest::mouseClick(child<QPushButton>("pushButtonA_4"), Qt::LeftButton);
    EXPECT_TRUE(hint.startsWith(QStringLiteral("Double-click"))) << hint.toStdString();
    EXPECT_EQ(afterClick, QStringLiteral(":"));
    EXPECT_EQ(afterDoubleClick, QStringLiteral(":<0X41>"));
    const QRect field(text()->mapToGlobal(QPoint(0, 0)), text()->size());
    EXPECT_EQ(shownAt, DialogPlacement::besideField(field, ascii->size()));
}

TEST_F(FormatEditor, LoadingReadsTheFormatsInsertSettingsAndWritesNothing)
{
    reader->setValue(QStringLiteral("EditInsert_03_TextType"), 1);
    reader->setValue(QStringLiteral("EditInsert_03_StartContent"), QStringLiteral("4142"));
    reader->setValue(QStringLiteral("EditInsert_03_EndContent"), QStringLiteral("0D"));
    reader->setValue(QStringLiteral("EditInsert_03_EndLineFeed"), true);
    reader->setValue(QStringLiteral("EditSend_03_EmptyEnable"), true);
    reader->clearLog();
    dialog->setFormatContent(QStringLiteral("<Code*String>"));
    dialog->setFormatIndex(3);
    EXPECT_TRUE(reader->writes().isEmpty()) << reader->writes().join(' ').toStdString();
    EXPECT_EQ(child<QComboBox>("comboBox")->currentIndex(), 1);
    EXPECT_EQ(child<QLineEdit>("lineEdit_2")->text(), QStringLiteral("4142")); // as stored, not converted
    EXPECT_EQ(child<QLineEdit>("lineEdit_3")->text(), QStringLiteral("0D"));
    EXPECT_FALSE(child<LxViewer::LxToggleSwitch>("widget_13")->getIsToggled());
    EXPECT_TRUE(child<LxViewer::LxToggleSwitch>("widget_14")->getIsToggled());
    EXPECT_TRUE(child<LxViewer::LxToggleSwitch>("widget_15")->getIsToggled());
    EXPECT_TRUE(box(1)->isChecked());
    // The hexadecimal validator follows the shown type, also when it came from the reader.
    ASSERT_NE(child<QLineEdit>("lineEdit_2")->validator(), nullptr);

    // A stored type outside the list leaves the reset's "String"; a failed read leaves the defaults.
    reader->setValue(QStringLiteral("EditInsert_04_TextType"), 7);
    reader->failReads(QStringLiteral("EditInsert_04_StartContent"), qeltest::ReaderCode::NotReadable);
    dialog->setFormatContent(QString());
    dialog->setFormatIndex(4);
    EXPECT_EQ(child<QComboBox>("comboBox")->currentIndex(), 0);
    EXPECT_EQ(child<QLineEdit>("lineEdit_2")->text(), QString());
    EXPECT_EQ(child<QLineEdit>("lineEdit_2")->validator(), nullptr);
    EXPECT_TRUE(reader->writes().isEmpty());
}

TEST_F(FormatEditor, TheTypeConvertsTheInsertTextsAndGuardsHexDigits)
{
    dialog->setFormatContent(QString());
    dialog->setFormatIndex(2);
    dialog->show();
    auto* start = child<QLineEdit>("lineEdit_2");
    auto* combo = child<QComboBox>("comboBox");
    start->setText(QString::fromUtf8("AB\xE4\xB8\xAD"));
    combo->setCurrentIndex(1);
    EXPECT_EQ(start->text(), QStringLiteral("4142E4B8AD"));
    start->clear();
    QTest::keyClicks(start, QStringLiteral("41zG4"));
    EXPECT_EQ(start->text(), QStringLiteral("414"));
    combo->setCurrentIndex(0);
    EXPECT_EQ(start->text(), QStringLiteral("A")); // the odd digit dropped
    QTest::keyClicks(start, QStringLiteral("xyz"));
    EXPECT_EQ(start->text(), QStringLiteral("Axyz"));
    EXPECT_TRUE(reader->writes().isEmpty());
}

TEST_F(FormatEditor, SaveWritesTheSixInsertSettingsInOrderThenHandsTheTextOn)
{
    runEdit(QStringLiteral("<Code*String>"), 5, [this] {
        child<QComboBox>("comboBox")->setCurrentIndex(1);
        QTest::keyClicks(child<QLineEdit>("lineEdit_2"), QStringLiteral("02"));
        QTest::keyClicks(child<QLineEdit>("lineEdit_3"), QStringLiteral("03"));
        child<LxViewer::LxToggleSwitch>("widget_13")->setIsToggled(true);
        QTest::keyClicks(text(), QStringLiteral("<0X0A>"));
        QTest::mouseClick(button("pushButtonA"), Qt::LeftButton);
    });
    EXPECT_EQ(
        reader->writes(),
        QStringList({QStringLiteral("EditInsert_05_TextType=1"), QStringLiteral("EditInsert_05_StartContent=02"),
                     QStringLiteral("EditInsert_05_EndContent=03"), QStringLiteral("EditInsert_05_EndEnter=1"),
                     QStringLiteral("EditInsert_05_EndLineFeed=0"), QStringLiteral("EditSend_05_EmptyEnable=0")}));
    EXPECT_EQ(saved, QStringList(QStringLiteral("5:<Code*String><0X0A>")));
    // The receiver had the text before the editor was emptied; afterwards the editor is back between two edits.
    EXPECT_EQ(textAtSave, QStringLiteral("<Code*String><0X0A>"));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(text()->toPlainText().isEmpty());
    EXPECT_EQ(child<QComboBox>("comboBox")->currentIndex(), 0);
    EXPECT_TRUE(child<QLineEdit>("lineEdit_2")->text().isEmpty());
    EXPECT_FALSE(child<LxViewer::LxToggleSwitch>("widget_13")->getIsToggled());
}

TEST_F(FormatEditor, ATextOverTheLimitIsRefusedBeforeAnyWrite)
{
    const QString threeBytes = QString::fromUtf8("\xE4\xB8\xAD");
    struct Case {
        QString text;
        bool accepted;
    };
    const Case cases[] = {
        {QString(511, QLatin1Char('a')), true},
        {QString(512, QLatin1Char('a')), false},
        {threeBytes.repeated(171), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toUtf8().size());
        reader->clearLog();
        saved.clear();
        std::shared_ptr<dptest::BoxSeen> box;
        runEdit(c.text, 2, [this, &box, &c] {
            if (!c.accepted)
                box = answerNextBox();
            QTest::mouseClick(button("pushButtonA"), Qt::LeftButton);
            if (!c.accepted) {
                // Refused: the editor stays open with its text; closing it by its title bar ends the run.
                EXPECT_TRUE(dialog->isVisible());
                EXPECT_EQ(text()->toPlainText(), c.text);
                QTest::mouseClick(dptest::titleCloseButton(*dialog), Qt::LeftButton);
            }
        });
        if (c.accepted) {
            EXPECT_EQ(saved.size(), 1);
            EXPECT_EQ(reader->writes().size(), 6);
        } else {
            ASSERT_TRUE(box && box->shown);
            EXPECT_EQ(box->text, QStringLiteral("The content format exceeds the limit, saving failed."));
            EXPECT_EQ(box->buttons, QStringList(QStringLiteral("Confirm")));
            EXPECT_TRUE(saved.isEmpty());
            EXPECT_TRUE(reader->writes().isEmpty()) << reader->writes().join(' ').toStdString();
        }
    }
}

TEST_F(FormatEditor, SemiconductorScenarioShowsItsRowAndSavesTheEditedFormatWithoutInserts)
{
    reader->setValue(QStringLiteral("DeviceUsageScenario"), QStringLiteral("Semiconductor"));
    runEdit(QStringLiteral("<Image*Name>"), 3, [this] {
        EXPECT_FALSE(child<QWidget>("widget")->isVisible());
        EXPECT_TRUE(child<QWidget>("widget_2")->isVisible());
        EXPECT_TRUE(box(23)->isChecked());
        QTest::mouseClick(box(20), Qt::LeftButton);
        QTest::mouseClick(button("pushButtonA"), Qt::LeftButton);
    });
    // The text goes to the format that was edited (3), not to format 1; no insert setting is read or written.
    EXPECT_EQ(saved, QStringList(QStringLiteral("3:<Image*Name><Programme*Results>")));
    EXPECT_TRUE(reader->writes().isEmpty());
    EXPECT_TRUE(callsOn(QStringLiteral("EditInsert_03_TextType")).isEmpty());

    reader->setValue(QStringLiteral("DeviceUsageScenario"), QStringLiteral("BarcodeReader"));
    dialog->setFormatIndex(3);
    EXPECT_TRUE(child<QWidget>("widget")->isVisibleTo(dialog.get()));
    EXPECT_FALSE(child<QWidget>("widget_2")->isVisibleTo(dialog.get()));
}

TEST_F(FormatEditor, CancelAndTheTitleBarEndTheEditWithoutWritingAndCloseLater)
{
    for (const char* way : {"cancel", "title bar"}) {
        SCOPED_TRACE(way);
        reader->clearLog();
        QElapsedTimer clock;
        bool emptiedAtOnce = false;
        runEdit(QStringLiteral("<TriggerTime>"), 2, [&] {
            QTest::keyClicks(child<QLineEdit>("lineEdit_2"), QStringLiteral("ST"));
            QTest::keyClicks(text(), QStringLiteral("more"));
            clock.start();
            if (QLatin1String(way) == QLatin1String("cancel"))
                QTest::mouseClick(button("pushButtonA_2"), Qt::LeftButton);
            else
                QTest::mouseClick(dptest::titleCloseButton(*dialog), Qt::LeftButton);
            // The editor goes at once, the window a little later.
            emptiedAtOnce = !editor->isVisible() && text()->toPlainText().isEmpty() &&
                            child<QLineEdit>("lineEdit_2")->text().isEmpty() && dialog->isVisible();
        });
        EXPECT_TRUE(emptiedAtOnce);
        EXPECT_GE(clock.elapsed(), 45);
        EXPECT_TRUE(saved.isEmpty());
        EXPECT_TRUE(reader->writes().isEmpty());
        EXPECT_TRUE(dialog->closeEnabled());
    }
    // Reopening shows the block's text and the reader's stored settings again.
    reader->setValue(QStringLiteral("EditInsert_02_StartContent"), QStringLiteral("S2"));
    dialog->setFormatContent(QStringLiteral("<TriggerTime>"));
    dialog->setFormatIndex(2);
    EXPECT_EQ(text()->toPlainText(), QStringLiteral("<TriggerTime>"));
    EXPECT_EQ(child<QLineEdit>("lineEdit_2")->text(), QStringLiteral("S2"));
}

TEST_F(FormatEditor, EscapeAndReturnNeitherCloseNorSave)
{
    runEdit(QStringLiteral("x"), 1, [this] {
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QTest::keyClick(dialog.get(), Qt::Key_Return);
        EXPECT_TRUE(dialog->isVisible());
        QTest::mouseClick(dptest::titleCloseButton(*dialog), Qt::LeftButton);
        // A second click within the 50 ms closes it once.
        QTest::mouseClick(dptest::titleCloseButton(*dialog), Qt::LeftButton);
    });
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_TRUE(reader->writes().isEmpty());
    EXPECT_GE(dialog->minimumWidth(), 681);
    EXPECT_GE(dialog->minimumHeight(), 687);
}

TEST_F(FormatEditor, ALanguageChangeKeepsTheTypeAndConvertsNothing)
{
    reader->setValue(QStringLiteral("EditInsert_06_TextType"), 1);
    reader->setValue(QStringLiteral("EditInsert_06_StartContent"), QStringLiteral("0D0A"));
    dialog->setFormatContent(QString());
    dialog->setFormatIndex(6);
    QSignalSpy typeChanges(child<QComboBox>("comboBox"), QOverload<int>::of(&QComboBox::currentIndexChanged));
    dialog->languageChangeSlot();
    EXPECT_EQ(child<QComboBox>("comboBox")->currentIndex(), 1);
    EXPECT_EQ(child<QComboBox>("comboBox")->count(), 2);
    EXPECT_EQ(child<QLineEdit>("lineEdit_2")->text(), QStringLiteral("0D0A"));
    EXPECT_EQ(typeChanges.count(), 0);
    EXPECT_TRUE(reader->writes().isEmpty());
}

TEST_F(FormatEditor, DestroyingTheDialogWhileItsCloseIsPendingIsSafe)
{
    dialog->setFormatContent(QStringLiteral("x"));
    dialog->setFormatIndex(1);
    dialog->show();
    QTest::mouseClick(dptest::titleCloseButton(*dialog), Qt::LeftButton);
    QTest::mouseClick(button("pushButtonA_2"), Qt::LeftButton);
    dialog.reset(); // both 50 ms timers are bound to objects that are gone
    QTest::qWait(120);
    SUCCEED();
}

} // namespace
