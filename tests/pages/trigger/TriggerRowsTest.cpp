// The trigger rows over an in-memory reader, offscreen: the section title by mode and source, what a mode change
// tells (the hold signal, then the marked notice, then the sections), the source notice after the sections, one
// format notice per format edit, command validators by format as the user types (also for rows that appear), a
// server address written only whole and in its canonical form, and relabelled rows and titles after a language
// change.
#include "TriggerPageTestSupport.h"

#include "TriggerConfigWdgImpl.h"
#include "TriggerFeatures.h"

#include <paramrows/ByteLengthValidator.h>
#include <paramrows/CLabel.h>
#include <paramrows/HexValidator.h>
#include <paramrows/IpValidator.h>

#include <LxCommonGUI/LxMultiCheckTitleWidget.h>
#include <qeltest/InMemoryReaderRules.h>

#include <LxCommonGUI/LxInputRefusal.h>

#include <QSignalSpy>
#include <QToolTip>

#include <memory>

using namespace triggertest;
using triggerpage::Section;

namespace {

// The caller owns the widget, which has no parent, and declares its OpenReader first so that the
// device outlives the rows. Values the first show should read must be set on the reader before
// this call. The check inside is EXPECT and not ASSERT because gtest's ASSERT macros need a
// function that returns void.
std::unique_ptr<TriggerConfigWdgImpl> shownRows(Device* device)
{
    auto rows = std::make_unique<TriggerConfigWdgImpl>(device, nullptr);
    rows->resize(500, 1400);
    EXPECT_TRUE(lxtest::showAndWait(*rows));
    return rows;
}

// The sections whose title shows.
QList<Section> shownSections(const TriggerConfigWdgImpl& rows)
{
    // isHidden() asks about the title's own hidden flag, not about whether its window is on
    // screen. The result follows the order of the list below, so a comparison with an expected
    // list depends on order too.
    QList<Section> shown;
    for (Section s : {Section::TcpServer, Section::AutoTrigger, Section::SensingTrigger, Section::TcpClient,
                      Section::Udp, Section::SerialPort})
        if (!rows.sectionTitle(s)->isHidden())
            shown << s;
    return shown;
}

// Null stands for a missing row, an editor that is not a line edit and a line edit without a
// validator alike. Callers pass the result through dynamic_cast and compare with nullptr, so each
// of these fails the check instead of crashing.
const QValidator* validatorOf(ParamPageWidgetItem* row)
{
    auto* edit = editorOf<QLineEdit>(row);
    return edit ? edit->validator() : nullptr;
}

// One source whose commands have a format: `format` and `commands` are feature names that find the
// rows, `event` is the bus notice a format edit posts, and `source` only labels failures.
// `commands` must not be empty, since the typing steps take its first entry.
struct CommandSource {
    const char* source;
    const char* format;
    QStringList commands;
    const char* event;
};

const CommandSource kCommandSources[] = {
    {"TcpServer",
     "TriggerTcpServerCMDFormat",
     {"TriggerTcpServerStartCMD", "TriggerTcpServerStorageImageCMD"},
     "tcpserverCMDFormatEvent"},
    {"TcpClient",
     "TriggerTcpClientCMDFormat",
     {"TriggerTcpClientStartCMD", "TriggerTcpClientHeartbeatCMD"},
     "tcpclientCMDFormatEvent"},
    {"Udp", "TriggerUdpCMDFormat", {"TriggerUdpStartCMD"}, "udpCMDFormatEvent"},
    {"RS-232", "TriggerSerialPortCMDFormat", {"TriggerSerialPortStartCMD"}, "serialportCMDFormatEvent"},
};

} // namespace

TEST(TriggerRows, RowsAndTitlesStandInTheReadersOrder)
{
    OpenReader open;
    // Built but not shown: the check at the end that the reader got no calls holds only as long as
    // nothing in this test shows the widget.
    TriggerConfigWdgImpl rows(open.device, nullptr);
    QStringList order;
    // Titles go into the list in brackets, so a title can't be mistaken for a feature name. An
    // item that is neither a row nor a title is skipped and would go unnoticed here.
    for (QWidget* item : rows.items()) {
        if (auto* row = qobject_cast<ParamPageWidgetItem*>(item))
            order << row->featureName();
        else if (auto* title = qobject_cast<LxViewer::LxMultiCheckTitleWidget*>(item))
            order << "[" + title->getText() + "]";
    }
    QStringList expected;
    for (const auto& row : triggerpage::kGeneralRows)
        expected << row.feature;
    // Each section names a slice of the shared row table: with firstRow 4 and rowCount 3 it would
    // own entries 4, 5 and 6.
    for (const auto& section : triggerpage::kSections) {
        expected << "[" + QString(section.title) + "]";
        for (int i = 0; i < section.rowCount; ++i)
            expected << triggerpage::kSectionRows[section.firstRow + i].feature;
    }
    EXPECT_EQ(order, expected);
    // Both lists above follow the same tables, so an entry lost from a table would still compare
    // equal. The fixed total of rows plus titles catches that, and has to change whenever a row or
    // section is added or removed.
    EXPECT_EQ(order.size(), 41);
    for (const auto& section : triggerpage::kSections) {
        LxViewer::LxMultiCheckTitleWidget* title = rows.sectionTitle(section.section);
        EXPECT_FALSE(title->isCheckBoxVisible());
        EXPECT_FALSE(title->isDeleteButtonVisible());
    }
    EXPECT_TRUE(open.calls().isEmpty()) << "nothing is read before the first show";
}

// Mode "None" hides the section whatever the source is, and the last three sources have no section
// under any mode tried. In the rest exactly one title shows.
TEST(TriggerRows, SectionTitleFollowsModeAndSource)
{
    const struct {
        const char* mode;
        const char* source;
        QList<Section> shown;
    } cases[] = {
        {"None", "TcpServer", {}},
        {"None", "Udp", {}},
        {"Hold", "TcpServer", {Section::TcpServer}},
        {"Single", "AutoTrigger", {Section::AutoTrigger}},
        {"Hold", "SensingTrigger", {Section::SensingTrigger}},
        {"Single", "TcpClient", {Section::TcpClient}},
        {"Hold", "Udp", {Section::Udp}},
        {"Hold", "RS-232", {Section::SerialPort}},
        {"Hold", "IOTrigger", {}},
        {"Single", "SoftwareTrigger", {}},
        {"Hold", "Master-Slave", {}},
    };
    OpenReader open;
    auto rows = shownRows(open.device);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " / " + c.source);
        open.reader.setValue("InputTriggerMode", c.mode);
        open.reader.setValue("InputTriggerSource", c.source);
        // A value set directly on the reader is not an edit on the page, so the page has to be
        // hidden and shown to read it again. The result is checked right after show(), with no
        // event loop in between.
        rows->hide();
        rows->show();
        EXPECT_EQ(shownSections(*rows), c.shown);
    }
    // The same by the user's edits: each edit re-reads the sections.
    open.reader.setValue("InputTriggerMode", "None");
    // The source is still "Master-Slave" from the last case, so choosing "Udp" below really
    // changes the combo box. Choosing the current entry would emit no change and write nothing.
    rows->hide();
    rows->show();
    chooseEntry(rows->row("InputTriggerSource"), "Udp");
    EXPECT_EQ(shownSections(*rows), QList<Section>());
    chooseEntry(rows->row("InputTriggerMode"), "Single");
    EXPECT_EQ(shownSections(*rows), QList<Section>({Section::Udp}));
    chooseEntry(rows->row("InputTriggerSource"), "RS-232");
    EXPECT_EQ(shownSections(*rows), QList<Section>({Section::SerialPort}));
    // Only the three edits count as writes; the values the test set on the reader itself are not
    // in this list. The first edit is written although the mode is "None" and no section shows.
    EXPECT_EQ(open.reader.writes(),
              QStringList({"InputTriggerSource=Udp", "InputTriggerMode=Single", "InputTriggerSource=RS-232"}));
}

// The signal and the notice append to one list, which proves their order. The notice's entry also
// records whether the section showed at that moment, which proves that the sections had not been
// refreshed yet.
TEST(TriggerRows, ModeChangeSignalsHoldThenPostsTheMarkedNoticeThenRefreshesSections)
{
    const struct {
        const char* mode;
        bool failRead; // the read after the write fails: the mode counts as unknown
        bool hold;
        const char* notice;
    } cases[] = {
        {"Hold", false, true, "On"},
        {"None", false, false, "Off"},
        {"Single", false, false, "On"},
        {"Hold", true, false, "On"},
    };
    OpenReader open;
    open.reader.setValue("InputTriggerSource", "TcpServer");
    auto rows = shownRows(open.device);
    QStringList order;
    QObject::connect(rows.get(), &TriggerConfigWdgImpl::triggerModeHoldRefresh,
                     [&](bool hold) { order << QStringLiteral("hold %1").arg(hold); });
    qeltest::BusListener notices("DeviceParamChanged");
    QObject::connect(&notices.event, &LxViewer::CoreEvent::triggered, [&] {
        order << QStringLiteral("notice, section shown: %1").arg(!rows->sectionTitle(Section::TcpServer)->isHidden());
    });
    // Choosing "None" starts from "Hold", so the notice must still see the section shown; choosing
    // "Hold" or "Single" starts from "None", so it must see it hidden.
    bool before = false; // the section shows under the mode before the change
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.failRead ? ", read fails" : ""));
        // From another mode, so that the choice is a change.
        open.reader.setValue("InputTriggerMode", QString(c.mode) == "None" ? "Hold" : "None");
        rows->hide();
        rows->show();
        before = !rows->sectionTitle(Section::TcpServer)->isHidden();
        // Cleared after the page is shown again, so that only what the choice itself causes is
        // compared.
        order.clear();
        notices.payloads.clear();
        // The failure is set only now, because the show above must still read the old mode. With
        // the mode unknown, "Hold" is reported as no hold, yet the notice still says "On" and the
        // section still ends up shown.
        if (c.failRead)
            open.reader.failReads("InputTriggerMode", qeltest::ReaderCode::NotReadable);
        chooseEntry(rows->row("InputTriggerMode"), c.mode);
        open.reader.clearFailures();
        EXPECT_EQ(order, QStringList({QStringLiteral("hold %1").arg(c.hold),
                                      QStringLiteral("notice, section shown: %1").arg(before)}));
        ASSERT_EQ(notices.payloads.size(), 1);
        const QVariantMap payload = notices.payloads.first();
        EXPECT_EQ(payload.value("IDevice").value<IDevice>(), open.device);
        EXPECT_EQ(payload.value("TriggerMode").toString(), c.notice);
        // The key is present with an invalid value. Both checks are needed, since value() returns
        // an invalid QVariant for a missing key as well.
        EXPECT_TRUE(payload.contains("TriggerConfigWdgImpl"));
        EXPECT_FALSE(payload.value("TriggerConfigWdgImpl").isValid());
        EXPECT_EQ(!rows->sectionTitle(Section::TcpServer)->isHidden(), QString(c.mode) != "None")
            << "the sections follow the new mode last";
    }
}

// The order is the reverse of a mode change: whoever receives this notice already finds the new
// source's section on the page.
TEST(TriggerRows, SourceChangeRefreshesSectionsThenPostsItsNotice)
{
    OpenReader open;
    open.reader.setValue("InputTriggerMode", "Hold");
    open.reader.setValue("InputTriggerSource", "TcpServer");
    auto rows = shownRows(open.device);
    qeltest::BusListener notices("triggerSource");
    // Recorded inside the notice's handler, because after the choice returns the section would
    // show whichever of the two came first.
    bool udpShownAtPost = false;
    QObject::connect(&notices.event, &LxViewer::CoreEvent::triggered,
                     [&] { udpShownAtPost = !rows->sectionTitle(Section::Udp)->isHidden(); });
    chooseEntry(rows->row("InputTriggerSource"), "Udp");
    ASSERT_EQ(notices.payloads.size(), 1);
    EXPECT_EQ(notices.payloads.first().keys(), QStringList({"IDevice"}));
    EXPECT_EQ(notices.payloads.first().value("IDevice").value<IDevice>(), open.device);
    EXPECT_TRUE(udpShownAtPost);
}

// No source is chosen in this test. Without the reader rules that the next test applies, the
// command rows of all four sources can be edited one after another.
TEST(TriggerRows, FormatEditPostsOneNoticeAndSetsTheCommandValidators)
{
    OpenReader open;
    open.reader.setValue("InputTriggerMode", "Hold");
    auto rows = shownRows(open.device);
    for (const CommandSource& s : kCommandSources) {
        SCOPED_TRACE(s.source);
        // A new listener for each source, so its count starts at zero: one notice after the change
        // to "Hex", two after the change back to "String".
        qeltest::BusListener notices(s.event);
        chooseEntry(rows->row(s.format), "Hex");
        ASSERT_EQ(notices.payloads.size(), 1) << "one notice per format edit";
        EXPECT_EQ(notices.payloads.first().keys(), QStringList({"IDevice"}));
        for (const QString& command : s.commands) {
            SCOPED_TRACE(command.toStdString());
            EXPECT_NE(dynamic_cast<const HexValidator*>(validatorOf(rows->row(command))), nullptr);
        }
        // Typed as the user types: digits only under "Hex", then any text of at most 128 bytes. (The last source's
        // row, left with the focus, writes its text once more as it loses it.) A longer text stays as typed,
        // refused with the limit, and nothing is written.
        if (QWidget* focused = QApplication::focusWidget())
            focused->clearFocus();
        // Drops the write of the format itself, so that the list below holds only the command.
        open.reader.clearLog();
        ParamPageWidgetItem* start = rows->row(s.commands.first());
        // The keys z, T and x are no hexadecimal digits and are dropped one by one; 5, 4, 0 and d
        // remain, which gives "540d".
        typeText(start, "zT54x0d");
        EXPECT_EQ(open.reader.writes(), QStringList(s.commands.first() + "=540d"));
        chooseEntry(rows->row(s.format), "String");
        EXPECT_EQ(notices.payloads.size(), 2);
        EXPECT_NE(dynamic_cast<const ByteLengthValidator*>(validatorOf(start)), nullptr);
        open.reader.clearLog();
        // Exactly at the limit: "T" and 127 times "x" are 128 bytes, one per ASCII character. The
        // next text has 141 and is refused.
        typeText(start, "T" + QString(127, 'x'));
        EXPECT_EQ(open.reader.writes(), QStringList(s.commands.first() + "=T" + QString(127, 'x')));
        open.reader.clearLog();
        typeText(start, "T" + QString(140, 'x'));
        EXPECT_EQ(editorOf<QLineEdit>(start)->text(), "T" + QString(140, 'x'));
        EXPECT_TRUE(LxViewer::isInputRefused(editorOf<QLineEdit>(start)));
        EXPECT_TRUE(LxViewer::inputRefusedReason(editorOf<QLineEdit>(start)).contains("128"));
        EXPECT_EQ(QToolTip::text(), LxViewer::inputRefusedReason(editorOf<QLineEdit>(start))) << "shown at Enter";
        // The tooltip is shared by the whole application, so it is hidden before the next source
        // is checked and can't pass for that one's.
        QToolTip::hideText();
        EXPECT_TRUE(open.reader.writes().isEmpty());
    }
}

TEST(TriggerRows, CommandRowsThatAppearTakeTheirFormatsValidator)
{
    OpenReader open;
    qeltest::InMemoryReaderRules rules(open.reader);
    open.reader.setValue("InputTriggerMode", "Hold");
    open.reader.setValue("InputTriggerSource", "TcpServer");
    open.reader.setValue("TriggerUdpCMDFormat", "Hex");
    // The rules act on the values set above, so they are applied after them. The log is cleared
    // next, which leaves only the page's own calls to check.
    rules.apply();
    open.reader.clearLog();
    auto rows = shownRows(open.device);
    EXPECT_TRUE(rows->row("TriggerUdpStartCMD")->isHidden());
    EXPECT_FALSE(open.calls().contains("getEnum TriggerUdpCMDFormat"))
        << "the format of a source whose rows the reader does not offer is not read";

    // The source edit alone makes the UDP rows appear. Their format was not read at the first
    // show, so it has to be read now for the command to get the right validator.
    chooseEntry(rows->row("InputTriggerSource"), "Udp");
    ParamPageWidgetItem* start = rows->row("TriggerUdpStartCMD");
    ASSERT_FALSE(start->isHidden());
    EXPECT_NE(dynamic_cast<const HexValidator*>(validatorOf(start)), nullptr) << "at once, not only at the next show";
}

TEST(TriggerRows, ServerAddressIsWrittenOnlyWhole)
{
    OpenReader open;
    open.reader.setValue("InputTriggerMode", "Hold");
    open.reader.setValue("InputTriggerSource", "TcpClient");
    auto rows = shownRows(open.device);
    ParamPageWidgetItem* address = rows->row("TriggerTcpClientServerIp");
    EXPECT_NE(dynamic_cast<const IpValidator*>(validatorOf(address)), nullptr);
    open.reader.clearLog();
    typeText(address, "192.168.");
    EXPECT_TRUE(open.reader.writes().isEmpty()) << "a partial address";
    typeText(address, "1.256", false);
    // An octet above 255 stays as typed, refused, and no other address is written in its place.
    EXPECT_TRUE(open.reader.writes().isEmpty()) << "no octet above 255";
    EXPECT_EQ(editorOf<QLineEdit>(address)->text(), "192.168.1.256");
    // Past its byte limit too: kept as typed and refused, not cut to another text.
    typeText(address, QString(40, '1'));
    EXPECT_EQ(editorOf<QLineEdit>(address)->text(), QString(40, '1'));
    EXPECT_TRUE(LxViewer::isInputRefused(editorOf<QLineEdit>(address)));
    EXPECT_TRUE(open.reader.writes().isEmpty());
    QToolTip::hideText();
    // Leading zeros are dropped and the octets stay decimal: 001 becomes 1 and 020 becomes 20, not
    // the octal 16. The editor takes over the written form too.
    typeText(address, "192.168.001.020");
    EXPECT_EQ(open.reader.writes(), QStringList("TriggerTcpClientServerIp=192.168.1.20")) << "in its canonical form";
    EXPECT_EQ(editorOf<QLineEdit>(address)->text(), "192.168.1.20");
}

// A start command typed past 128 bytes, then Tab (into the storage command's row) and a click back into the row
// to correct it: the text is still there as typed, refused, and nothing of it was written.
TEST(TriggerRows, ARefusedCommandStaysForTheUserToCorrect)
{
    OpenReader open;
    open.reader.setValue("InputTriggerMode", "Hold");
    open.reader.setValue("InputTriggerSource", "TcpServer");
    open.reader.setValue("TriggerTcpServerStartCMD", "start");
    TriggerConfigWdgImpl rows(open.device, nullptr);
    rows.resize(500, 1400);
    // This test moves the focus by mouse and Tab, so the window must be active and not merely
    // shown. That is why it builds the rows itself instead of calling shownRows().
    ASSERT_TRUE(lxtest::showActive(rows));
    auto* start = editorOf<QLineEdit>(rows.row("TriggerTcpServerStartCMD"));
    auto* storage = editorOf<QLineEdit>(rows.row("TriggerTcpServerStorageImageCMD"));
    ASSERT_TRUE(start && storage);
    open.reader.clearLog();

    const QString typed = "T" + QString(140, 'x');
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(lxtest::waitUntil([&] { return start->hasFocus(); }));
    // Selects the "start" read from the reader, so that the typed text replaces it and is not
    // added to it.
    start->selectAll();
    QTest::keyClicks(start, typed);
    QTest::keyClick(start, Qt::Key_Tab);
    ASSERT_TRUE(lxtest::waitUntil([&] { return storage->hasFocus(); }));
    QToolTip::hideText();
    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(lxtest::waitUntil([&] { return start->hasFocus(); }));
    EXPECT_EQ(start->text(), typed);
    EXPECT_TRUE(LxViewer::isInputRefused(start));
    EXPECT_TRUE(LxViewer::inputRefusedReason(start).contains("128"));
    // Only writes of the start command are ruled out; another row may write its own text as the
    // focus passes through it.
    for (const QString& write : open.reader.writes())
        EXPECT_FALSE(write.startsWith("TriggerTcpServerStartCMD=")) << write.toStdString();
    QToolTip::hideText();
}

// Titles and row labels are translated in separate contexts, and the prefixes "T:" and "L:" show
// which one supplied a text. At most one section shows at a time, so the two titles checked also
// cover a hidden one.
TEST(TriggerRows, LanguageChangeRetitlesSectionsAndRelabelsRows)
{
    OpenReader open;
    open.reader.setValue("InputTriggerMode", "Hold");
    auto rows = shownRows(open.device);
    {
        rowstest::ScopedTranslator titles("TriggerConfigWdgImpl", "T:");
        rowstest::ScopedTranslator labels("ParamPageWidgetItem", "L:");
        // Qt delivers a language change to widgets as events, so they must be processed before the
        // texts are read, and again after the translators are removed at the end of the block.
        QApplication::processEvents();
        EXPECT_EQ(rows->sectionTitle(Section::TcpServer)->getText(), "T:TCP Server");
        EXPECT_EQ(rows->sectionTitle(Section::SerialPort)->getText(), "T:RS-232");
        EXPECT_EQ(rows->row("InputTriggerMode")->label()->fullText(), "L:Trigger Mode");
        // The combo box shows the translated entry, while chooseEntry() looks entries up in the
        // "valueList" property and not in the displayed text.
        EXPECT_EQ(editorOf<QComboBox>(rows->row("InputTriggerMode"))->currentText(), "L:Hold");
    }
    QApplication::processEvents();
    EXPECT_EQ(rows->sectionTitle(Section::TcpServer)->getText(), "TCP Server");
}
