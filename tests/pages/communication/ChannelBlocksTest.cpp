// The output channel blocks over an in-memory reader, offscreen: rows in each block's order, instances added and
// deleted in channel order, command validators that follow the typed command format, choice rows, the fallback
// of a deleted output format, validators put on after the show, translated entries written by their raw names.
#include "CommPageTestSupport.h"

#include "ChannelRules.h"
#include "ChannelDefinition.h"
#include "ChoiceRow.h"
#include "StationNameValidator.h"
#include "UrlValidator.h"

#include "GuiTestSupport.h"

#include "paramrows/ByteLengthValidator.h"
#include "paramrows/CLabel.h"
#include "paramrows/HexValidator.h"
#include "paramrows/IpValidator.h"

#include <LxCommonGUI/LxInputRefusal.h>
#include <LxCommonGUI/LxMultiCheckTitleWidget.h>

#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTranslator>

#include <memory>

using namespace commtest;
using namespace commpage;

namespace {

// A container of a block, bound to the reader and shown, as the page's section shows it.
std::unique_ptr<ProtocolContainer> shownBlock(const ChannelDefinition& definition, Device* device)
{
    // The enable feature decides the container: a channel that can be switched on per instance
    // gets several pages, one without it gets a single page. pageOf relies on these being the two
    // possible types.
    std::unique_ptr<ProtocolContainer> block;
    if (definition.enableFeature)
        block = std::make_unique<InstanceContainer>(definition, nullptr);
    else
        block = std::make_unique<SinglePageContainer>(definition, nullptr);
    // The device has to be bound before the show, because the show is when the pages read their
    // rows, enables and output format.
    block->setLxDevice(device);
    block->resize(600, 800);
    // An ASSERT macro returns without a value and would not compile in a function that returns a
    // pointer, so a failed show is recorded and the block is still handed back.
    EXPECT_TRUE(lxtest::showAndWait(*block));
    return block;
}

// Channels are numbered from 1 and pages() from 0, so number 2 gives pages()[1]; a number beyond
// the last page makes at() throw. A single-page container ignores the number, and the result is
// null while it has no page.
ChannelSubPage* pageOf(ProtocolContainer& block, int number = 1)
{
    if (auto* instances = qobject_cast<InstanceContainer*>(&block))
        return instances->pages().at(std::size_t(number - 1));
    return qobject_cast<ChannelSubPage*>(static_cast<SinglePageContainer&>(block).page());
}

// Picks an entry by its raw name in the "valueList" property rather than by the text on screen, so
// it does not depend on the language. Choosing the entry that is already current changes no index
// and so triggers no write. A failed ASSERT leaves this helper, not the test that called it.
void chooseEntry(ParamPageWidgetItem* row, const QString& entry)
{
    auto* combo = editorOf<QComboBox>(row);
    ASSERT_NE(combo, nullptr) << row->featureName().toStdString();
    const int index = combo->property("valueList").toStringList().indexOf(entry);
    ASSERT_GE(index, 0) << entry.toStdString();
    combo->setCurrentIndex(index);
}

// Builds the eight offered flags with one format taken out. The format counts from 1:
// flagsWithout(5) clears flags[4]. Values outside 1 to 8 would index past the vector.
std::vector<bool> flagsWithout(int format)
{
    std::vector<bool> flags(8, true);
    flags[std::size_t(format - 1)] = false;
    return flags;
}

} // namespace

TEST(ChannelBlocks, EveryBlockShowsItsRowsInOrder)
{
    OpenReader open;
    for (const ChannelDefinition* definition : outputChannels()) {
        SCOPED_TRACE(definition->context);
        // Channels with an enable feature need instance 1 switched on in the reader before the
        // show; otherwise its page stays hidden and the visibility check below fails.
        if (definition->enableFeature)
            open.reader.setValue(instanceFeature(definition->enableFeature, 1), true);
        auto block = shownBlock(*definition, open.device);
        ChannelSubPage* page = pageOf(*block);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(page->isVisible());
        // The expected names come from the definition itself, with the page's instance number
        // filled in, so a row added to a definition is covered without touching this test.
        QStringList expected;
        for (const RowDefinition& row : definition->rows)
            expected << instanceFeature(row.feature, page->instanceNumber());
        EXPECT_EQ(rowFeatures(*page), expected);
        // Compares two conditions, so it fails both when a titled block lacks its title widget at
        // the top and when an untitled block has one there.
        EXPECT_EQ(page->items().first() == page->titleWidget(), definition->title != nullptr);
        if (definition->choice) {
            ASSERT_NE(page->choiceRow(), nullptr);
            EXPECT_FALSE(page->choiceRow()->row()->isHidden()) << "a choice row is always shown";
        }
        EXPECT_FALSE(page->currentOutputFormat().isEmpty()) << "the output format is read at the show";
    }
    // The log has gathered writes over the whole loop. Values the test puts in with setValue do
    // not count as writes, so the enables set above leave it empty.
    EXPECT_TRUE(open.reader.writes().isEmpty()) << "showing the blocks writes nothing";
}

TEST(ChannelBlocks, InstancesAreAddedAndDeletedInChannelOrder)
{
    OpenReader open;
    // Channels 1 and 3 start enabled, which leaves gaps at 2, 4 and 5 for the add steps to fill.
    for (int n = 1; n <= 5; ++n)
        open.reader.setValue(QStringLiteral("TcpServer%1Enable").arg(n), n == 1 || n == 3);
    auto block = shownBlock(tcpServerChannel(), open.device);
    auto& servers = static_cast<InstanceContainer&>(*block);
    // One character per channel, '+' for shown and '-' for hidden. isHidden looks at the page's
    // own flag, so the answer does not depend on whether the surrounding container is on screen.
    const auto shown = [&] {
        QString flags;
        for (ChannelSubPage* page : servers.pages())
            flags += page->isHidden() ? '-' : '+';
        return flags;
    };
    EXPECT_EQ(shown(), "+-+--");
    EXPECT_EQ(servers.pages()[0]->titleWidget()->getText(), "TCP Server 1");
    // Channel 1 offers no delete button although it is shown, while channel 3 does.
    EXPECT_FALSE(servers.pages()[0]->titleWidget()->isDeleteButtonVisible());
    EXPECT_TRUE(servers.pages()[2]->titleWidget()->isDeleteButtonVisible());

    // Each step starts from the state the one before it left. From "+-+--" an add takes the lowest
    // hidden channel, 2, then 4; deleting 3 opens a gap in the middle, which the next add fills
    // before 5 is used. With all five shown, a further add writes nothing.
    const struct {
        const char* action; // "add" or the channel whose delete button is clicked
        const char* writes;
        const char* shown;
    } steps[] = {
        {"add", "TcpServer2Enable=1", "+++--"}, {"add", "TcpServer4Enable=1", "++++-"},
        {"3", "TcpServer3Enable=0", "++-+-"},   {"add", "TcpServer3Enable=1", "++++-"},
        {"add", "TcpServer5Enable=1", "+++++"}, {"add", "", "+++++"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.action);
        open.reader.clearLog();
        if (QString(step.action) == "add") {
            servers.addInstance();
        } else {
            ChannelSubPage* page = servers.pages()[std::size_t(QString(step.action).toInt() - 1)];
            // The signal is emitted directly, so the step tests the container's reaction and does
            // not depend on where the button lies in the title.
            emit page->titleWidget()->deleteButtonClicked();
        }
        // An empty writes text stands for no write at all. It must become an empty list, since a
        // list holding one empty string would not compare equal to it.
        EXPECT_EQ(open.reader.writes(), QString(step.writes).isEmpty() ? QStringList() : QStringList(step.writes));
        EXPECT_EQ(shown(), step.shown);
    }
    // The section shown again reads every enable: a failed read hides its channel.
    open.reader.failReads("TcpServer4Enable", qeltest::ReaderCode::NotReadable);
    // Calling show() on a widget that is already visible does nothing, so the hide is needed to
    // get a new show and with it a new read of the enables.
    block->hide();
    block->show();
    EXPECT_EQ(shown(), "+++-+");
}

TEST(ChannelBlocks, CommandRowsFollowTheTypedCommandFormat)
{
    OpenReader open;
    open.reader.setValue("TcpServer1Enable", true);
    // The format is in the reader before the show, so the validator found below was picked from
    // the value read and not from a change in the combo box.
    open.reader.setValue("TcpServer1CMDFormat", "Hex");
    auto block = shownBlock(tcpServerChannel(), open.device);
    ChannelSubPage* page = pageOf(*block);
    ParamPageWidgetItem* recv = page->rowOf("TcpServer1RecvCMD");
    ParamPageWidgetItem* response = page->rowOf("TcpServer1ResponseCMD");
    auto* recvEdit = editorOf<QLineEdit>(recv);
    auto* responseEdit = editorOf<QLineEdit>(response);
    ASSERT_NE(recvEdit, nullptr);
    EXPECT_NE(dynamic_cast<const HexValidator*>(recvEdit->validator()), nullptr) << "chosen at the show";
    // Compares pointers, not types: both rows share the same validator object.
    EXPECT_EQ(recvEdit->validator(), responseEdit->validator()) << "one validator for both command rows";

    recvEdit->clear();
    // keyClicks sends one key at a time and each is validated separately. The 'x' and the space
    // are dropped and the other characters stay, giving "01Fab".
    QTest::keyClicks(recvEdit, "0x1F ab");
    EXPECT_EQ(recvEdit->text(), "01Fab");
    // Past 128 bytes the command stays as typed, refused with its limit, rather than cut unseen.
    QTest::keyClicks(recvEdit, QString(200, 'e'));
    EXPECT_EQ(recvEdit->text(), "01Fab" + QString(200, 'e'));
    EXPECT_TRUE(LxViewer::isInputRefused(recvEdit));
    EXPECT_TRUE(LxViewer::inputRefusedReason(recvEdit).contains("128"));

    // Changing the format row has to do two things: write the new format to the reader and swap
    // the validator on the command rows, which is checked here on the response row.
    chooseEntry(page->rowOf("TcpServer1CMDFormat"), "String");
    EXPECT_EQ(open.reader.value("TcpServer1CMDFormat").toString(), "String");
    EXPECT_NE(dynamic_cast<const ByteLengthValidator*>(responseEdit->validator()), nullptr);
    // Starts from an empty field so that the byte count below comes from the typed text alone.
    responseEdit->clear();
    QTest::keyClicks(responseEdit, "start 1!");
    EXPECT_EQ(responseEdit->text(), "start 1!");
    for (int i = 0; i < 50; ++i) // three bytes each, typed one by one as an input method hands them over
        responseEdit->insert(QString::fromUtf8("\xE4\xB8\xAD"));
    // Counted in UTF-8 bytes: 8 for "start 1!" plus 50 times 3 gives 158. The text has just 58
    // characters, so a limit counted in characters would not have refused it.
    EXPECT_EQ(responseEdit->text().toUtf8().size(), 158) << "kept past 128 bytes";
    EXPECT_TRUE(LxViewer::isInputRefused(responseEdit));
    // The writes are logged as "feature=value", so this looks for the refused text as it stands in
    // the field.
    EXPECT_FALSE(open.reader.writes().contains("TcpServer1ResponseCMD=" + responseEdit->text()));

    chooseEntry(page->rowOf("TcpServer1CMDFormat"), "Hex");
    EXPECT_NE(dynamic_cast<const HexValidator*>(recvEdit->validator()), nullptr);

    // The TCP client's heartbeat command follows its own format; its address rows take an IPv4 validator.
    open.reader.setValue("TcpClient1Enable", true);
    // Like the enable, the heartbeat switch is set before the block is shown, so that the rows
    // read it at the show.
    open.reader.setValue("TcpClient1HeartBeatEnable", true);
    auto clients = shownBlock(tcpClientChannel(), open.device);
    ChannelSubPage* client = pageOf(*clients);
    // The server's command format was left at "Hex" above, yet the client's command row has the
    // byte-length validator, so the two channels do not share a format.
    EXPECT_NE(dynamic_cast<const ByteLengthValidator*>(
                  editorOf<QLineEdit>(client->rowOf("TcpClient1HeartBeatCMD"))->validator()),
              nullptr);
    EXPECT_NE(dynamic_cast<const IpValidator*>(editorOf<QLineEdit>(client->rowOf("TcpClient1ServerIp"))->validator()),
              nullptr);
}

TEST(ChannelBlocks, ValidatorsArePutOnAfterTheShow)
{
    OpenReader open;
    // dynamic_cast needs its type at compile time, so each case brings its own test as a lambda
    // without captures, which converts to the plain function pointer. A row with no validator
    // fails too, as the cast of a null pointer gives null.
    const struct {
        const ChannelDefinition& definition;
        const char* feature;
        bool (*fits)(const QValidator*);
    } cases[] = {
        {udpChannel(), "Udp1TargetIp",
         [](const QValidator* v) { return dynamic_cast<const IpValidator*>(v) != nullptr; }},
        {modbusTcpChannel(), "ModbusTCPMasterDstIP",
         [](const QValidator* v) { return dynamic_cast<const IpValidator*>(v) != nullptr; }},
        {finsChannel(), "FinsDstIp",
         [](const QValidator* v) { return dynamic_cast<const IpValidator*>(v) != nullptr; }},
        {mcChannel(), "MCDstIp", [](const QValidator* v) { return dynamic_cast<const IpValidator*>(v) != nullptr; }},
        {profinetChannel(), "ProfinetDeviceName",
         [](const QValidator* v) { return dynamic_cast<const StationNameValidator*>(v) != nullptr; }},
        {httpChannel(), "HttpURL", [](const QValidator* v) { return dynamic_cast<const UrlValidator*>(v) != nullptr; }},
    };
    // UDP is a channel with instances, so its first page needs its enable. The Modbus TCP role is
    // set to "Master" because the row under test is the master's address.
    open.reader.setValue("Udp1Enable", true);
    open.reader.setValue("ModbusTCPRole", "Master");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feature);
        // The block lives for one pass of the loop and owns the line edit, so edit must not be
        // kept beyond it.
        auto block = shownBlock(c.definition, open.device);
        auto* edit = editorOf<QLineEdit>(pageOf(*block)->rowOf(c.feature));
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(c.fits(edit->validator()));
    }
}

// A station name or URL typed past its byte limit stays as typed, refused with the limit, and is never written,
// as the command rows do: the keystrokes were dropped unseen.
TEST(ChannelBlocks, LimitedTextRowsKeepALongTextRefused)
{
    OpenReader open;
    const struct {
        const ChannelDefinition& definition;
        const char* feature;
        int limit;
    } cases[] = {
        {profinetChannel(), "ProfinetDeviceName", 32},
        {httpChannel(), "HttpURL", 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.feature);
        auto block = shownBlock(c.definition, open.device);
        auto* edit = editorOf<QLineEdit>(pageOf(*block)->rowOf(c.feature));
        ASSERT_NE(edit, nullptr);
        // Clears the log before the field is emptied, so the writes examined below are those
        // caused by the editing and not by the show.
        open.reader.clearLog();
        edit->clear();
        // Five characters over the limit: 37 for the station name and 133 for the URL. All of them
        // are valid characters, so length is the one reason left to refuse the text.
        const QString text(c.limit + 5, 'a');
        QTest::keyClicks(edit, text);
        EXPECT_EQ(edit->text(), text);
        // Return is the key that would commit the field. QLineEdit does not signal it while the
        // validator finds the text unacceptable, so the refused text must not reach the reader
        // this way either.
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(LxViewer::isInputRefused(edit));
        EXPECT_TRUE(LxViewer::inputRefusedReason(edit).contains(QString::number(c.limit)))
            << LxViewer::inputRefusedReason(edit).toStdString();
        // Matches on the feature name and "=" alone, so a text cut down to the limit and then
        // written would be caught as well.
        for (const QString& write : open.reader.writes())
            EXPECT_FALSE(write.startsWith(QString(c.feature) + "=")) << write.toStdString();
        // Beyond the limit the validator answers Intermediate for length, which keeps the text,
        // but still Invalid for a wrong character, which makes the line edit drop the key.
        QTest::keyClick(edit, Qt::Key_Space); // a character the row does not take is still not typed
        EXPECT_EQ(edit->text(), text);
    }
}

TEST(ChannelBlocks, ChoiceRowsWriteEveryClickAndShowTheReadersRole)
{
    OpenReader open;
    // "Slave" is the second entry, so the second button must be checked from the value read at the
    // show.
    open.reader.setValue("ModbusRTURole", "Slave");
    auto block = shownBlock(modbusRtuChannel(), open.device);
    ChannelSubPage* page = pageOf(*block);
    ChoiceRow* choice = page->choiceRow();
    EXPECT_TRUE(choice->secondButton()->isChecked());
    ParamPageWidgetItem* slaveId = page->rowOf("ModbusRTUSlaveID");

    // A click on the button already checked writes again and re-reads every row.
    open.reader.clearLog();
    QTest::mouseClick(choice->secondButton(), Qt::LeftButton);
    EXPECT_EQ(open.reader.writes(), QStringList({"ModbusRTURole=Slave"}));
    EXPECT_EQ(open.accessReads("ModbusRTUSlaveID"), 1);

    // The reader decides which rows a role shows, through their access modes.
    open.reader.onWrite("ModbusRTURole", [](qeltest::InMemoryReader& reader, const QVariant& value) {
        reader.setAccess("ModbusRTUSlaveID",
                         value.toString() == "Master" ? QelCam_NodeAccessMode_RW : QelCam_NodeAccessMode_NA);
    });
    // The handler runs on a write, and none has happened since it was installed, so the starting
    // access mode is set by hand and picked up by updateWidget.
    open.reader.setAccess("ModbusRTUSlaveID", QelCam_NodeAccessMode_NA);
    page->updateWidget();
    EXPECT_TRUE(slaveId->isHidden());
    // The order inside the click matters: the role is written first, the handler then opens the
    // slave ID, and the rows are read after that. Read before the write, the row would stay
    // hidden.
    QTest::mouseClick(choice->firstButton(), Qt::LeftButton);
    EXPECT_EQ(open.reader.value("ModbusRTURole").toString(), "Master");
    EXPECT_TRUE(choice->firstButton()->isChecked());
    EXPECT_FALSE(slaveId->isHidden());

    // Anything but the first entry, a failed read included, checks the second button.
    open.reader.failReads("ModbusRTURole", qeltest::ReaderCode::NotReadable);
    page->updateWidget();
    // The first button was checked by the click above, so this shows that the failed read moved
    // the choice and did not just leave it alone.
    EXPECT_TRUE(choice->secondButton()->isChecked());
}

TEST(ChannelBlocks, ALanguageChangeRetitlesAndRelabelsWithoutWriting)
{
    OpenReader open;
    open.reader.setValue("TcpServer1Enable", true);
    auto servers = shownBlock(tcpServerChannel(), open.device);
    auto rtu = shownBlock(modbusRtuChannel(), open.device);
    auto fins = shownBlock(finsChannel(), open.device);
    // The three shows are over, so the log from here on covers the language change alone.
    open.reader.clearLog();
    {
        rowstest::ScopedTranslator language("TcpServerSubWdg", "zh:");
        rowstest::ScopedTranslator roles("ModbusComSubWdg", "zh:");
        rowstest::ScopedTranslator transports("FinsSubWdg", "zh:");
        // QApplication passes a language change on to the top-level widgets as posted events, so
        // the texts do not change until the event loop has run.
        QApplication::processEvents();
        EXPECT_EQ(pageOf(*servers)->titleWidget()->getText(), "zh:TCP Server 1");
        EXPECT_EQ(pageOf(*rtu)->choiceRow()->firstButton()->text(), "zh:Master");
        // A translator for this block's context is installed as well, so the unchanged "TCP" is
        // not due to a missing translation.
        EXPECT_EQ(pageOf(*fins)->choiceRow()->firstButton()->text(), "TCP") << "transports keep their texts";
    }
    EXPECT_TRUE(open.reader.writes().isEmpty());
}

TEST(ChannelBlocks, ADeletedOutputFormatFallsBackToTheFirst)
{
    OpenReader open;
    open.reader.setValue("TcpServer1Enable", true);
    // The formats are stored before the blocks are shown. Channels 2 and 4 hold a format but no
    // enable, so their pages stay hidden and do not know their format yet, as the empty value
    // below shows for channel 2.
    open.reader.setValue("TcpServer1OutputFormat", "Format 5");
    open.reader.setValue("TcpServer2OutputFormat", "Format 5"); // instance 2 is never shown
    open.reader.setValue("TcpServer4OutputFormat", "Format 5"); // nor 4, whose format cannot be read
    open.reader.failReads("TcpServer4OutputFormat", qeltest::ReaderCode::NotReadable);
    open.reader.setValue("SerialPortOutputFormat", "Format 3");
    auto servers = shownBlock(tcpServerChannel(), open.device);
    auto serial = shownBlock(serialPortChannel(), open.device);
    ChannelSubPage* first = pageOf(*servers, 1);
    EXPECT_EQ(first->currentOutputFormat(), "Format 5");
    EXPECT_TRUE(pageOf(*servers, 2)->currentOutputFormat().isEmpty());

    // All eight offered: nothing is written.
    open.reader.clearLog();
    servers->checkOutputFormat(std::vector<bool>(8, true));
    serial->checkOutputFormat(std::vector<bool>(8, true));
    EXPECT_TRUE(open.reader.writes().isEmpty());

    // Format 5 goes: the channels that use it fall back, a hidden one after reading its value first (one whose
    // value cannot be read keeps it); only the format row of a shown page is re-read.
    open.reader.clearLog();
    servers->checkOutputFormat(flagsWithout(5));
    serial->checkOutputFormat(flagsWithout(5));
    // The exact list also shows that the serial port wrote nothing: it uses "Format 3", which is
    // still offered. For channel 4 the failed read gives no format to compare, so it is left
    // alone.
    EXPECT_EQ(open.reader.writes(),
              QStringList({"TcpServer1OutputFormat=Format 1", "TcpServer2OutputFormat=Format 1"}));
    EXPECT_EQ(first->currentOutputFormat(), "Format 1");
    EXPECT_TRUE(pageOf(*servers, 4)->currentOutputFormat().isEmpty());
    EXPECT_EQ(editorOf<QComboBox>(first->outputFormatItem())->currentText(), "Format 1");
    EXPECT_EQ(open.accessReads("TcpServer1Port"), 0);
    EXPECT_EQ(open.accessReads("TcpServer1OutputFormat"), 1);

    // No write while "Format 1" itself is not offered.
    std::vector<bool> noFirst = flagsWithout(3);
    noFirst[0] = false;
    open.reader.clearLog();
    serial->checkOutputFormat(noFirst);
    EXPECT_TRUE(open.reader.writes().isEmpty());

    // A format changed in its row is known before the other rows are read again.
    chooseEntry(first->outputFormatItem(), "Format 7");
    EXPECT_EQ(first->currentOutputFormat(), "Format 7");
    // Drops the write made by choosing "Format 7", leaving the fallback write as the one expected
    // below. Channel 2 does not appear again because it already moved to "Format 1".
    open.reader.clearLog();
    servers->checkOutputFormat(flagsWithout(7));
    EXPECT_EQ(open.reader.writes(), QStringList({"TcpServer1OutputFormat=Format 1"}));
}

TEST(ChannelBlocks, ContainersBeforeTheirReaderDoNothing)
{
    OpenReader open;
    // Built directly instead of through shownBlock, which would bind the device at once. The
    // reader is declared first and is therefore destroyed after both containers.
    InstanceContainer servers(tcpServerChannel(), nullptr);
    SinglePageContainer http(httpChannel(), nullptr);
    servers.refresh();
    servers.checkOutputFormat(flagsWithout(1));
    servers.addInstance();
    http.refresh();
    http.checkOutputFormat(flagsWithout(2));
    EXPECT_TRUE(open.calls().isEmpty());
    // The page is created when a device is bound, so callers must expect null before that.
    EXPECT_EQ(http.page(), nullptr);

    // Bound once: a second reader changes nothing.
    http.setLxDevice(open.device);
    // Kept to compare identities: binding a second device must not replace the page that the first
    // one created.
    ParamPageWidget* page = http.page();
    http.setLxDevice(open.openAnother());
    EXPECT_EQ(http.page(), page);
    // Hidden pages read nothing on a refresh.
    open.reader.clearLog();
    // This binding comes after the log was cleared, so the check below covers it too: binding a
    // container that is not shown makes no reader call.
    servers.setLxDevice(open.device);
    servers.refresh();
    http.refresh();
    EXPECT_TRUE(open.calls().isEmpty());
}

TEST(ChannelBlocks, TranslatedEntriesAreWrittenByTheirReaderNames)
{
    QTranslator chinese;
    // Without the translation file the comparisons below mean nothing, so the test stops here if
    // it cannot be loaded.
    ASSERT_TRUE(chinese.load(QStringLiteral("LxCommunicationConfigWdg_zh_CN.qm"),
                             qEnvironmentVariable("QEL_BIN_DIR") + QStringLiteral("/translations")));
    OpenReader open;
    open.reader.setValue("TcpServer1Enable", true);
    open.reader.setValue("TcpServer1CMDFormat", "String");
    // Installed before the block exists, so the rows are built in Chinese from the start and not
    // relabelled by a later language change.
    QApplication::installTranslator(&chinese);
    auto block = shownBlock(tcpServerChannel(), open.device);
    ChannelSubPage* page = pageOf(*block);
    auto* combo = editorOf<QComboBox>(page->rowOf("TcpServer1CMDFormat"));
    EXPECT_EQ(combo->currentText(), QString::fromUtf8("字符串"));
    EXPECT_EQ(page->titleWidget()->getText(), QString::fromUtf8("TCP服务器 1"));
    EXPECT_EQ(page->rowOf("TcpServer1Port")->label()->fullText(), QString::fromUtf8("TCP端口"));
    // The entry at index 1 is chosen through its position, and the write must carry the reader's
    // name "Hex" and not the text shown in the list.
    combo->setCurrentIndex(1);
    EXPECT_EQ(open.reader.writes(), QStringList({"TcpServer1CMDFormat=Hex"}));

    // Back in English: the rows relabel from the names they kept, the choice stays, the reader is not asked.
    open.reader.clearLog();
    QApplication::removeTranslator(&chinese);
    QApplication::processEvents();
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(combo->currentText(), "Hex");
    EXPECT_EQ(page->titleWidget()->getText(), "TCP Server 1");
    // The log includes reads as well as writes. Relabelling the entries must therefore neither
    // fetch them again nor pass for a new choice, which would write the format once more.
    EXPECT_TRUE(open.calls().isEmpty());
}
