// The "Data output format" block over an in-memory reader, offscreen: the rows the reader's formats give, the format
// an add takes with its eight writes, the delete question with the channels that send the format, the event that
// tells the channels' pages, refused visibility writes that reload the rows, the Edit buttons through the page's
// format editor, and every row's two buttons on that row's own format.

#include "DataProcessTestSupport.h"

#include "FormatEditInterface.h"
#include "FormatEditWidget.h"
#include "SubDataFormatWidget.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>

namespace {

using dptest::answerNextBox;

// Per format: row container, Edit button, delete button, preview (the form's irregular names).
struct RowNames {
    const char* container;
    const char* edit;
    const char* remove;
    const char* preview;
};
const RowNames kRows[8] = {
    {"widget_3", "pushButton", nullptr, "plainTextEdit"},
    {"widget_16", "pushButton_3", "pushButton_4", "plainTextEdit_2"},
    {"widget_19", "pushButton_6", "pushButton_5", "plainTextEdit_3"},
    {"widget_22", "pushButton_10", "pushButton_9", "plainTextEdit_5"},
    {"widget_27", "pushButton_12", "pushButton_11", "plainTextEdit_6"},
    {"widget_30", "pushButton_14", "pushButton_13", "plainTextEdit_7"},
    {"widget_33", "pushButton_16", "pushButton_15", "plainTextEdit_8"},
    {"widget_36", "pushButton_18", "pushButton_17", "plainTextEdit_9"},
};

QString feature(const char* pattern, int format)
{
    return QString::fromLatin1(pattern).arg(format, 2, 10, QLatin1Char('0'));
}

class FormatList : public dptest::ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        block = std::make_unique<SubDataFormatWidget>();
        block->show();
    }
    void TearDown() override
    {
        block.reset();
        ReaderTest::TearDown();
    }
    template <typename T> T* child(const char* name)
    {
        auto* widget = block->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    bool shown(int format) { return child<QWidget>(kRows[format - 1].container)->isVisible(); }
    QString preview(int format) { return child<QPlainTextEdit>(kRows[format - 1].preview)->toPlainText(); }
    void setVisible(const QList<int>& formats)
    {
        for (int format = 1; format <= 8; ++format)
            reader->setValue(feature("EditFormat_%1_Visible", format), formats.contains(format));
    }
    std::unique_ptr<SubDataFormatWidget> block;
};

TEST_F(FormatList, RowsShowTheReadersFormatsAndFormatOneAlways)
{
    for (int format = 1; format <= 8; ++format)
        EXPECT_TRUE(shown(format)); // before a reader
    setVisible({2, 4});
    reader->setValue(feature("EditFormat_%1_Content", 1), QStringLiteral("<Code*String>"));
    reader->setValue(feature("EditFormat_%1_Content", 4), QStringLiteral("<ImageSN>"));
    block->setIDevice(device);
    for (int format = 1; format <= 8; ++format)
        EXPECT_EQ(shown(format), format == 1 || format == 2 || format == 4) << format;
    EXPECT_EQ(preview(1), QStringLiteral("<Code*String>"));
    EXPECT_EQ(preview(4), QStringLiteral("<ImageSN>"));
    EXPECT_TRUE(reader->writes().isEmpty());
    EXPECT_EQ(block->findChildren<QPushButton*>().size(), 15);
    EXPECT_EQ(child<QWidget>("pushButton_4")->parentWidget()->parentWidget(), child<QWidget>("widget_16"));

    // Another reader hides what it does not hold; a hidden row keeps its old text until an add clears it.
    setVisible({});
    block->setIDevice(device);
    EXPECT_FALSE(shown(4));
    EXPECT_EQ(preview(4), QStringLiteral("<ImageSN>"));
    EXPECT_TRUE(shown(1));
}

TEST_F(FormatList, AddTakesTheLowestFreeFormatWithEightWrites)
{
    setVisible({1, 2, 4, 6, 7, 8}); // 3 and 5 free; format 1's flag plays no part
    block->setIDevice(device);
    reader->clearLog();
    block->add_format_clicked();
    EXPECT_TRUE(shown(3));
    EXPECT_EQ(
        reader->writes(),
        QStringList({QStringLiteral("EditFormat_03_Content="), QStringLiteral("EditFormat_03_Visible=1"),
                     QStringLiteral("EditInsert_03_TextType=0"), QStringLiteral("EditInsert_03_StartContent="),
                     QStringLiteral("EditInsert_03_EndContent="), QStringLiteral("EditInsert_03_EndEnter=0"),
                     QStringLiteral("EditInsert_03_EndLineFeed=0"), QStringLiteral("EditSend_03_EmptyEnable=0")}));
    reader->clearLog();
    block->add_format_clicked();
    EXPECT_TRUE(shown(5));
    EXPECT_EQ(reader->writes().size(), 8);

    // A format whose flag cannot be read counts as taken; with all taken, the block says so and writes nothing.
    reader->failReads(feature("EditFormat_%1_Visible", 2), qeltest::ReaderCode::NotReadable);
    setVisible({1, 3, 4, 5, 6, 7, 8});
    reader->clearLog();
    auto box = answerNextBox();
    block->add_format_clicked();
    ASSERT_TRUE(box->shown);
    EXPECT_EQ(box->text, QStringLiteral("The space is full and cannot add more."));
    EXPECT_EQ(box->buttons, QStringList(QStringLiteral("Confirm")));
    EXPECT_TRUE(reader->writes().isEmpty());

    // The semiconductor scenario adds nothing and shows nothing.
    reader->clearFailures();
    setVisible({});
    reader->setValue(QStringLiteral("DeviceUsageScenario"), QStringLiteral("Semiconductor"));
    block->setIDevice(device);
    reader->clearLog();
    block->add_format_clicked();
    EXPECT_TRUE(reader->writes().isEmpty());
    EXPECT_FALSE(shown(2));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(FormatList, ARefusedVisibilityWriteReloadsTheRows)
{
    setVisible({});
    block->setIDevice(device);
    reader->failWrites(feature("EditFormat_%1_Visible", 2), qeltest::ReaderCode::NotWritable);
    dptest::LogSpy log;
    block->add_format_clicked();
    EXPECT_FALSE(shown(2)); // the reader did not take it
    EXPECT_EQ(log.messages().size(), 1);

    reader->clearFailures();
    setVisible({3});
    block->setIDevice(device);
    reader->failWrites(feature("EditFormat_%1_Visible", 3), qeltest::ReaderCode::NotWritable);
    QTest::mouseClick(child<QPushButton>("pushButton_5"), Qt::LeftButton);
    EXPECT_TRUE(shown(3)); // the reader kept it
}

TEST_F(FormatList, UsageTextReadsAllTwentyThreeChannelsEveryTime)
{
    reader->setValue(QStringLiteral("EditFormat_04_Visible"), true);
    const struct {
        const char* enable;
        const char* format;
        bool on;
        const char* entry;
    } channels[] = {
        {"TcpServer2Enable", "TcpServer2OutputFormat", true, "Format 4"},
        {"Udp1Enable", "Udp1OutputFormat", true, "Format 4"},
        {"Udp2Enable", "Udp2OutputFormat", false, "Format 4"},
        {"HttpEnable", "HttpOutputFormat", true, "Format 4"},
        {"EIPEnable", "EIPOutputDataFormat", true, "Format 4"},
        {"FinsEnable", "FinsOutputFormat", true, "Format 1"},
    };
    for (const auto& c : channels) {
        reader->setValue(QLatin1String(c.enable), c.on);
        reader->setValue(QLatin1String(c.format), QLatin1String(c.entry));
    }
    reader->failReads(QStringLiteral("EIPOutputDataFormat"), qeltest::ReaderCode::NotReadable);
    block->setIDevice(device);
    for (int round = 0; round < 2; ++round) {
        reader->clearLog();
        EXPECT_EQ(block->formatUsageText(4), QStringLiteral("TCP Server 2,UDP 1,HTTP "));
        EXPECT_EQ(reader->calls().size(), 46);
        // Group by group: the five TCP servers' enables before their formats.
        EXPECT_EQ(reader->calls().at(4).name, QStringLiteral("TcpServer5Enable"));
        EXPECT_EQ(reader->calls().at(5).name, QStringLiteral("TcpServer1OutputFormat"));
    }
    EXPECT_EQ(block->formatUsageText(5), QString());
}

TEST_F(FormatList, DeleteAsksWhenAChannelSendsTheFormatAndTellsTheChannelsPages)
{
    qeltest::BusListener changed(QStringLiteral("EditFormatVisibleChanged"));
    setVisible({2, 3});
    reader->setValue(QStringLiteral("TcpServer1Enable"), true);
    reader->setValue(QStringLiteral("TcpServer1OutputFormat"), QStringLiteral("Format 2"));
    block->setIDevice(device);

    // Cancel: nothing changes.
    reader->clearLog();
    auto cancel = answerNextBox(QStringLiteral("cancelButton"));
    QTest::mouseClick(child<QPushButton>("pushButton_4"), Qt::LeftButton);
    ASSERT_TRUE(cancel->shown);
    EXPECT_EQ(cancel->text, QStringLiteral("format 2 has been communication TCP Server 1 used. After deletion, the "
                                           "format of this communication will revert to Format 1."));
    EXPECT_EQ(cancel->buttons, QStringList({QStringLiteral("Confirm"), QStringLiteral("Cancel")}));
    EXPECT_TRUE(shown(2));
    EXPECT_TRUE(reader->writes().isEmpty());
    EXPECT_TRUE(changed.payloads.isEmpty());

    // Confirm: hidden, written, and the event has reached its listeners before the click returns.
    auto confirm = answerNextBox();
    QTest::mouseClick(child<QPushButton>("pushButton_4"), Qt::LeftButton);
    EXPECT_TRUE(confirm->shown);
    EXPECT_FALSE(shown(2));
    EXPECT_EQ(reader->writes(), QStringList(QStringLiteral("EditFormat_02_Visible=0")));
    ASSERT_EQ(changed.payloads.size(), 1);
    EXPECT_EQ(changed.payloads.first().value(QStringLiteral("IDevice")).value<IDevice>(), device);
    EXPECT_EQ(changed.payloads.first().value(QStringLiteral("IDevice")).userType(), qMetaTypeId<IDevice>());

    // A format nobody sends goes without a question.
    reader->clearLog();
    QTest::mouseClick(child<QPushButton>("pushButton_5"), Qt::LeftButton);
    EXPECT_FALSE(shown(3));
    EXPECT_EQ(reader->writes(), QStringList(QStringLiteral("EditFormat_03_Visible=0")));
    EXPECT_EQ(changed.payloads.size(), 2);
}

TEST_F(FormatList, EditOpensThePagesEditorOnTheRowsTextAndTakesTheSavedText)
{
    FormatEditInterface editor;
    block->setFormatEditInterface(&editor);
    setVisible({5});
    reader->setValue(feature("EditFormat_%1_Content", 5), QStringLiteral("stored"));
    block->setIDevice(device);
    child<QPlainTextEdit>("plainTextEdit_6")->setPlainText(QStringLiteral("<TriggerTime>")); // the row's text counts
    reader->clearLog();
    QCursor::setPos(100, 100);
    dptest::whenShown(&editor, [&] {
        EXPECT_EQ(editor.editor()->formatIndex(), 5);
        auto* text = editor.editor()->findChild<QPlainTextEdit*>(QStringLiteral("plainTextEdit"));
        EXPECT_EQ(text->toPlainText(), QStringLiteral("<TriggerTime>"));
        // Beside the cursor, whole on the screen under it.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        EXPECT_LE(editor.x(), QCursor::pos().x() + 120);
        if (editor.width() <= screen.width() && editor.height() <= screen.height()) {
            EXPECT_TRUE(screen.contains(editor.geometry())) << editor.x() << "," << editor.y();
        }
        text->setPlainText(QStringLiteral("<TriggerTime>;"));
        QTest::mouseClick(editor.editor()->findChild<QPushButton*>(QStringLiteral("pushButtonA")), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>("pushButton_12"), Qt::LeftButton);
    EXPECT_EQ(preview(5), QStringLiteral("<TriggerTime>;"));
    EXPECT_EQ(reader->value(feature("EditFormat_%1_Content", 5)).toString(), QStringLiteral("<TriggerTime>;"));

    // Saved texts for numbers outside 1 to 8 change nothing.
    reader->clearLog();
    block->strFormatChangeSlot(0, QStringLiteral("x"));
    block->strFormatChangeSlot(9, QStringLiteral("x"));
    EXPECT_TRUE(reader->writes().isEmpty());
    block->strFormatChangeSlot(1, QStringLiteral("first"));
    EXPECT_EQ(reader->writes(), QStringList(QStringLiteral("EditFormat_01_Content=first")));
    EXPECT_EQ(preview(1), QStringLiteral("first"));
}

TEST_F(FormatList, EveryRowsButtonsActOnTheirOwnFormat)
{
    // The buttons reach their slots by object name, and the names do not run in row order: each button must open
    // or delete its own row's format, none a neighbour's.
    FormatEditInterface editor;
    block->setFormatEditInterface(&editor);
    setVisible({1, 2, 3, 4, 5, 6, 7, 8});
    for (int format = 1; format <= 8; ++format)
        reader->setValue(feature("EditFormat_%1_Content", format), QStringLiteral("text %1").arg(format));
    block->setIDevice(device);
    for (int format = 1; format <= 8; ++format) {
        SCOPED_TRACE(format);
        int opened = 0;
        QString text;
        dptest::whenShown(&editor, [&] {
            opened = editor.editor()->formatIndex();
            text = editor.editor()->findChild<QPlainTextEdit*>(QStringLiteral("plainTextEdit"))->toPlainText();
            QTest::mouseClick(dptest::titleCloseButton(editor), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(kRows[format - 1].edit), Qt::LeftButton);
        EXPECT_EQ(opened, format);
        EXPECT_EQ(text, QStringLiteral("text %1").arg(format));
    }
    EXPECT_TRUE(reader->writes().isEmpty());

    // No channel sends formats 2 to 8, so each delete goes without a question.
    for (int format = 8; format >= 2; --format) {
        SCOPED_TRACE(format);
        reader->clearLog();
        QTest::mouseClick(child<QPushButton>(kRows[format - 1].remove), Qt::LeftButton);
        EXPECT_EQ(reader->writes(), QStringList(feature("EditFormat_%1_Visible", format) + QStringLiteral("=0")));
        for (int other = 1; other <= 8; ++other)
            EXPECT_EQ(shown(other), other < format) << other;
    }
}

TEST_F(FormatList, LanguageChangesRetextEveryRowAndWriteNothing)
{
    setVisible({2});
    block->setIDevice(device);
    reader->clearLog();
    block->languageChangeSlot();
    EXPECT_TRUE(reader->calls().isEmpty());
    EXPECT_TRUE(shown(2));
    EXPECT_FALSE(shown(3));
    EXPECT_TRUE(child<QPushButton>("pushButton_17")->text().isEmpty());
    EXPECT_EQ(child<QPushButton>("pushButton_18")->text(), QStringLiteral("Edit"));
}

} // namespace
