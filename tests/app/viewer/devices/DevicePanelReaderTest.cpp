// The device manager panel over virtual readers in this test's own network namespace, through the camera API
// library and the core: the badge of a free reader, of one another application controls and of one on another
// subnet; the rows of a repeated refresh; a reader that goes away while closed, and one lost while open; a reader
// that stops answering leaves the list, and its details the detail area, before the panel's next refresh; the
// firmware version of an open reader that stalled at its read shows once the reader answers again; the window
// turns while a reader stalls right after its open, and the details of a reader no longer chosen or open, read
// meanwhile, are dropped.
#include "PanelTestSupport.h"

#include "devices/DeviceTimeRules.h"

#include <qeltest/ChildProcess.h>
#include <qeltest/CoreReaderFixture.h>
#include <qeltest/MessageBoxAnswer.h>
#include <vykreadersim/GevProtocol.h>

#include <QElapsedTimer>
#include <QScrollArea>
#include <QThreadPool>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <functional>

namespace {

using namespace std::chrono_literals;

using qeltest::serialOf;

class PanelOverReaders : public qeltest::CoreReaderTest {
protected:
    PanelOverReaders() : CoreReaderTest("panelreaders") {}
    void SetUp() override
    {
        CoreReaderTest::SetUp();
        if (setUpStopped())
            return;
        // The far reader's subnet lies beyond the first pair's: reached through the link, not by the adapter mask.
        // Once per namespace: a later test of the same run finds it there already.
        ASSERT_EQ(std::system("ip addr replace 10.78.0.5/24 dev qveth1b"), 0);
        deviceCloseMode = 1;
        panel = std::make_unique<DeviceManagerWidget>();
        panel->resize(1500, 600);
        ASSERT_TRUE(lxtest::showActive(*panel));
        table = panel->findChild<QTableWidget*>(QStringLiteral("tableWidget"));
    }

    void TearDown() override
    {
        if (panel)
            panel->closeOpenedDevices();
        panel.reset();
        readers.clear();
        deviceCloseMode = 0;
        CoreReaderTest::TearDown();
    }

    vykreadersim::VirtualReader& startReader(const char* serial, const char* ip, const char* mask, uint8_t last,
                                             uint32_t heartbeatTimeoutMs = 3000)
    {
        vykreadersim::ReaderConfig config;
        config.heartbeatTimeoutMs = heartbeatTimeoutMs;
        config.ip = ip;
        config.netmask = mask;
        config.identity.serial = serial;
        config.identity.mac = {0x02, 0x56, 0x59, 0x4B, 0x01, last};
        config.frameRate = 5;
        readers.push_back(std::make_unique<vykreadersim::VirtualReader>(config));
        std::string error;
        EXPECT_TRUE(readers.back()->start(&error)) << error;
        return *readers.back();
    }

    // Refreshes until the panel shows the rows of these serial numbers (the first answers may still be on their way).
    bool refreshUntilShown(const QStringList& serials)
    {
        return qeltest::waitUntil(
            [&] {
                QSignalSpy done(panel->findChild<DeviceDiscovery*>(QStringLiteral("discovery")),
                                &DeviceDiscovery::finished);
                panel->onRefreshButtonClicked();
                if (!done.wait(60000))
                    return false;
                QStringList shown;
                for (int row = 0; row < table->rowCount(); ++row)
                    shown << serialOf(deviceAt(row));
                shown.sort();
                shown.removeDuplicates();
                return shown == serials;
            },
            120s, 100ms);
    }

    Device* deviceAt(int row) const
    {
        QWidget* holder = table->cellWidget(row, 0);
        return holder ? holder->property("IDevice").value<IDevice>() : nullptr;
    }
    int rowOfSerial(const QString& serial) const
    {
        for (int row = 0; row < table->rowCount(); ++row)
            if (serialOf(deviceAt(row)) == serial)
                return row;
        return -1;
    }
    // A Device the core deleted has no serial any more, though its row stays until the panel takes the core's
    // queued list: only a panel whose rows all hold Devices the core still has shows what the core knows.
    bool panelHasTakenTheList() const
    {
        for (int row = 0; row < table->rowCount(); ++row)
            if (!deviceManager->isDeviceValid(deviceAt(row)))
                return false;
        return true;
    }
    template <typename T> T* cell(const QString& serial, int column) const
    {
        const int row = rowOfSerial(serial);
        return row < 0 ? nullptr : qobject_cast<T*>(table->cellWidget(row, column));
    }
    // Makes the reader's row current as a user does: a click under the pointer.
    void chooseRow(const QString& serial)
    {
        const QRect rect = table->visualRect(table->model()->index(rowOfSerial(serial), 3));
        lxtest::hover(table->viewport(), rect.center());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
        lxtest::unhover();
    }
    // The value of the detail row with this label; a null text when the details have no such row.
    QString detailValue(const QString& label) const
    {
        auto* tree = panel->findChild<QTreeWidget*>(QStringLiteral("detailTreeWidget"));
        for (int row = 0; row < tree->topLevelItemCount(); ++row)
            if (tree->topLevelItem(row)->text(0) == label)
                return tree->topLevelItem(row)->text(1);
        return QString();
    }
    static QString firmwareOf(const vykreadersim::VirtualReader& reader)
    {
        std::string firmware;
        EXPECT_TRUE(reader.featureString("DeviceFirmwareVersion", firmware));
        return QString::fromStdString(firmware);
    }

    std::vector<std::unique_ptr<vykreadersim::VirtualReader>> readers;
    std::unique_ptr<DeviceManagerWidget> panel;
    QTableWidget* table = nullptr;
};

TEST_F(PanelOverReaders, StatesRowsAndVanishedReaders)
{
    startReader("PANEL05", "127.0.0.5", "255.0.0.0", 5);
    startReader("PANEL07", "127.0.0.7", "255.0.0.0", 7).takeControl(2); // another application controls it
    startReader("PANEL78", "10.78.0.5", "255.255.255.0", 78);
    ASSERT_TRUE(refreshUntilShown({"PANEL05", "PANEL07", "PANEL78"}));
    EXPECT_EQ(cell<DeviceStateLabel>("PANEL05", 4)->state(), DeviceStateLabel::Available);
    EXPECT_EQ(cell<DeviceStateLabel>("PANEL07", 4)->state(), DeviceStateLabel::Occupied);
    EXPECT_TRUE(cell<QPushButton>("PANEL05", 7)->isEnabled());
    EXPECT_FALSE(cell<QPushButton>("PANEL07", 7)->isEnabled());
    // The far reader answers every address of the namespace: through the pair's it lies beyond the subnet, through
    // its own it does not. It is one reader and has one row, through the address that reaches it (a row per address
    // listed it up to four times, the others Unreachable).
    int far = 0;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (serialOf(deviceAt(row)) != "PANEL78")
            continue;
        ++far;
        const auto record = deviceManager->getDeviceInfo(deviceAt(row)).transport.gige;
        EXPECT_EQ(record.adapterIp, record.currentIp);
        EXPECT_EQ(qobject_cast<DeviceStateLabel*>(table->cellWidget(row, 4))->state(), DeviceStateLabel::Available);
        EXPECT_TRUE(qobject_cast<QPushButton*>(table->cellWidget(row, 7))->isEnabled());
    }
    EXPECT_EQ(far, 1);

    // Opened from its row: the reader's clock is set; a repeated refresh keeps every row and its widgets.
    ASSERT_TRUE(readers[0]->setFeatureInt("ResetDateTime", 0));
    const qint64 before = devicetime::currentPcTime();
    cell<QPushButton>("PANEL05", 7)->click();
    Device* open = deviceAt(rowOfSerial("PANEL05"));
    ASSERT_TRUE(deviceManager->isOpen(open));
    int64_t clock = 0;
    ASSERT_TRUE(readers[0]->featureInt("ResetDateTime", clock));
    EXPECT_GE(clock, before);
    EXPECT_LE(clock, devicetime::currentPcTime());
    QCheckBox* tick = table->cellWidget(rowOfSerial("PANEL05"), 0)->findChild<QCheckBox*>();
    ASSERT_TRUE(lxtest::waitUntil([&] { return tick->isEnabled(); }));
    tick->setChecked(true);
    QList<QWidget*> names;
    for (int row = 0; row < table->rowCount(); ++row)
        names << table->cellWidget(row, 2);
    ASSERT_TRUE(refreshUntilShown({"PANEL05", "PANEL07", "PANEL78"}));
    for (int row = 0; row < table->rowCount(); ++row)
        EXPECT_EQ(table->cellWidget(row, 2), names[row]) << row;
    EXPECT_TRUE(tick->isChecked());

    // Gone while closed: the row goes with the next list; an open reader's row stays.
    readers[1]->stop();
    ASSERT_TRUE(refreshUntilShown({"PANEL05", "PANEL78"}));
    EXPECT_EQ(deviceAt(rowOfSerial("PANEL05")), open);
    EXPECT_TRUE(tick->isChecked());
    // Lost while open: the core closes it, and the next list takes its row.
    readers[0]->setUnplugged(true);
    ASSERT_TRUE(qeltest::waitUntil(
        [&] {
            QApplication::processEvents();
            return !deviceManager->isOpen(open);
        },
        60s, 10ms));
    EXPECT_TRUE(lxtest::waitUntil([&] { return !tick->isEnabled() && !tick->isChecked(); }));
    ASSERT_TRUE(refreshUntilShown({"PANEL78"}));
}

// A reader on a network of its own behind a link, reached only through an adapter address whose subnet does not
// hold it: its one row is Unreachable; it cannot be opened there, and its address can be set.
TEST_F(PanelOverReaders, AReaderReachedOnlyFromBeyondItsSubnetIsUnreachable)
{
    struct Network {
        ~Network() { std::system("ip netns del panel_far 2>/dev/null"); }
    } network;
    for (const char* command :
         {"ip netns add panel_far", "ip link add qfar0a type veth peer name qfar0b",
          "ip link set qfar0b netns panel_far", "ip addr add 10.79.1.1/24 dev qfar0a",
          "echo 0 > /proc/sys/net/ipv4/conf/qfar0a/rp_filter", "ip link set qfar0a up",
          "ip -n panel_far link set lo up", "ip -n panel_far addr add 10.79.2.5/24 dev qfar0b",
          "ip -n panel_far link set qfar0b up", "ip -n panel_far route add 10.79.1.0/24 dev qfar0b"})
        ASSERT_EQ(std::system(command), 0) << command;
    ASSERT_TRUE(qeltest::waitForLinkUp("qfar0a"));
    qeltest::ChildProcess reader({"ip", "netns", "exec", "panel_far", qeltest::binPath("vykreadersim"), "--interface",
                                  "10.79.2.5", "--netmask", "255.255.255.0", "--gateway", "10.79.2.1",
                                  "--serial-prefix", "PANELFAR"});
    ASSERT_TRUE(reader.waitForOutput("ready", 30s)) << reader.output();
    ASSERT_TRUE(refreshUntilShown({"PANELFAR000001"}));
    ASSERT_EQ(table->rowCount(), 1);
    const auto record = deviceManager->getDeviceInfo(deviceAt(0)).transport.gige;
    in_addr adapter{};
    adapter.s_addr = record.adapterIp;
    EXPECT_STREQ(inet_ntoa(adapter), "10.79.1.1");
    EXPECT_EQ(qobject_cast<DeviceStateLabel*>(table->cellWidget(0, 4))->state(), DeviceStateLabel::Unreachable);
    EXPECT_FALSE(qobject_cast<QPushButton*>(table->cellWidget(0, 7))->isEnabled());
    EXPECT_TRUE(qobject_cast<ToolsButtonWidget*>(table->cellWidget(0, 8))->ipConfigButton->isEnabled());
}

// A reader that loses power (it answers nothing any more) leaves the list by the panel's own watch, long before the
// panel's half-minute refresh comes round; the details the user was looking at go with it.
TEST_F(PanelOverReaders, AReaderThatStopsAnsweringLeavesTheListAndTheDetailsBeforeTheNextRefresh)
{
    vykreadersim::VirtualReader& reader = startReader("PANEL09", "127.0.0.9", "255.0.0.0", 9);
    ASSERT_TRUE(refreshUntilShown({"PANEL09"}));
    const QRect rect = table->visualRect(table->model()->index(rowOfSerial("PANEL09"), 3));
    lxtest::hover(table->viewport(), rect.center());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
    auto* details = panel->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
    auto* tree = panel->findChild<QTreeWidget*>(QStringLiteral("detailTreeWidget"));
    ASSERT_TRUE(details->isVisible());
    ASSERT_GT(tree->topLevelItemCount(), 0);
    QTimer* refresh = panel->findChild<QTimer*>(QStringLiteral("refreshTimer"));
    ASSERT_NE(refresh, nullptr);
    QSignalSpy refreshes(refresh, &QTimer::timeout);
    QSignalSpy chosen(panel.get(), &DeviceManagerWidget::deviceChooseChanged);

    reader.setUnplugged(true);
    ASSERT_TRUE(qeltest::waitUntil(
        [&] {
            QApplication::processEvents();
            return panelHasTakenTheList() && rowOfSerial("PANEL09") < 0;
        },
        120s, 10ms));
    EXPECT_EQ(refreshes.count(), 0) << "the row went with a refresh, not by the watch";
    EXPECT_EQ(panel->selectedDevice, nullptr);
    EXPECT_FALSE(details->isVisible());
    ASSERT_FALSE(chosen.isEmpty());
    EXPECT_EQ(chosen.last().first().value<IDevice>(), nullptr);

    // Back on power: the watch lists it again.
    reader.setUnplugged(false);
    EXPECT_TRUE(qeltest::waitUntil(
        [&] {
            QApplication::processEvents();
            return rowOfSerial("PANEL09") >= 0;
        },
        120s, 10ms));
    EXPECT_EQ(refreshes.count(), 0);
}

// A reader that hands its description over too slowly (each piece late, inside the acknowledge time-out): while it
// connects the panel's event loop turns and isOpen answers; the user can stop waiting; left alone, the open is
// refused at the deadline (3 s here) with a notice that says why; answering promptly again, the reader opens.
TEST_F(PanelOverReaders, ASlowReaderCanBeCancelledAndIsRefusedAtTheDeadline)
{
    ASSERT_EQ(setenv("VYK_OPEN_DEADLINE_MS", "3000", 1), 0);
    vykreadersim::VirtualReader& slow = startReader("PANEL05", "127.0.0.5", "255.0.0.0", 5);
    ASSERT_TRUE(refreshUntilShown({"PANEL05"}));
    slow.addAckRule({0x0084, vykreadersim::AckRule::kAnyAddress, vykreadersim::AckRule::Action::Late, 120, 0, -1});
    Device* device = deviceAt(rowOfSerial("PANEL05"));
    QPushButton* button = cell<QPushButton>("PANEL05", 7);
    ASSERT_NE(button, nullptr);

    // Each tick of a timer on the GUI thread while the tip is up asks whether the reader is open; the fifth
    // cancels when the case says so.
    int ticks = 0, answers = 0;
    bool cancel = true;
    QTimer ticker;
    ticker.setInterval(20);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        QWidget* tip = QApplication::activeModalWidget();
        auto* cancelButton = tip ? tip->findChild<QPushButton*>(QStringLiteral("tipCancelButton")) : nullptr;
        if (!cancelButton)
            return;
        ++ticks;
        if (!deviceManager->isOpen(device))
            ++answers;
        if (cancel && ticks == 5)
            cancelButton->click();
    });
    ticker.start();
    const auto cancelled = qeltest::answerMessageBox(QStringLiteral("cancelButton"));
    button->click(); // returns once the tip has gone
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(answers, 5);
    EXPECT_FALSE(button->isChecked());
    EXPECT_EQ(button->text(), "Connect");
    // A cancelled connect is one that failed, and the user is told so.
    ASSERT_TRUE(cancelled->shown);
    EXPECT_TRUE(cancelled->text.contains("Device connection failed!")) << cancelled->text.toStdString();
    EXPECT_FALSE(cancelled->text.contains("answered too slowly")) << cancelled->text.toStdString();

    cancel = false;
    ticks = answers = 0;
    const auto notice = qeltest::answerMessageBox(QStringLiteral("cancelButton"));
    button->click();
    EXPECT_GT(ticks, 5);
    EXPECT_EQ(answers, ticks);
    ASSERT_TRUE(notice->shown);
    EXPECT_TRUE(notice->text.contains("Device connection failed!")) << notice->text.toStdString();
    EXPECT_TRUE(notice->text.contains("answered too slowly")) << notice->text.toStdString();
    EXPECT_FALSE(deviceManager->isOpen(device));
    EXPECT_FALSE(button->isChecked());
    ticker.stop();

    slow.clearAckRules();
    ASSERT_EQ(setenv("VYK_OPEN_DEADLINE_MS", kOpenDeadlineMs, 1), 0); // the fixture's bound again
    // Busy with its late answers, the reader missed the panel's watch, which showed it unavailable; answering
    // promptly again, it is listed available by the next watch.
    ASSERT_TRUE(qeltest::waitUntil(
        [&] {
            QApplication::processEvents();
            button = rowOfSerial("PANEL05") >= 0 ? cell<QPushButton>("PANEL05", 7) : nullptr;
            return button && button->isEnabled();
        },
        60s, 10ms));
    device = deviceAt(rowOfSerial("PANEL05"));
    button->click();
    EXPECT_TRUE(deviceManager->isOpen(device));
    EXPECT_EQ(button->text(), "Disconnect");
}

// A reader that stops answering for seconds right after its open: the window goes on turning meanwhile (a timer of
// the GUI thread keeps firing), and once the reader answers again its details show whole, its role cell too.
TEST_F(PanelOverReaders, TheWindowKeepsTurningWhileAReaderStallsRightAfterItsOpen)
{
    // Its heartbeat timeout outlasts the stall: the reader stays the program's throughout.
    vykreadersim::VirtualReader& reader = startReader("PANEL13", "127.0.0.13", "255.0.0.0", 13, 20000);
    // A group's master: its details read the most features.
    ASSERT_TRUE(reader.setFeatureEnum("NetConfigWorkingMode", "Group"));
    ASSERT_TRUE(reader.setFeatureEnum("NetConfigRole", "Master"));
    ASSERT_TRUE(reader.setFeatureInt("NetConfigSlaveNumber", 2));
    ASSERT_TRUE(reader.setFeatureString("NetConfigSlaveIpList", "127.0.0.21;127.0.0.22"));
    ASSERT_TRUE(refreshUntilShown({"PANEL13"}));
    chooseRow("PANEL13");
    Device* device = deviceAt(rowOfSerial("PANEL13"));
    ASSERT_EQ(panel->selectedDevice, device);
    // Opened, the reader stops answering at the first read that follows its open, the panel's read of its
    // firmware, for 6 s: every command then waits that long, and each read of the details is given up in turn.
    reader.addAckRule({vykreadersim::gev::ReadMemCmd, reader.featureAddress("DeviceFirmwareVersion"),
                       vykreadersim::AckRule::Action::Stall, 6000, 0, 1});

    QElapsedTimer clock;
    qint64 lastTick = 0, longestGap = 0;
    QTimer ticker;
    ticker.setInterval(20);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, clock.elapsed() - lastTick);
        lastTick = clock.elapsed();
    });
    clock.start();
    ticker.start();
    cell<QPushButton>("PANEL13", 7)->click(); // returns once the open road has ended
    ASSERT_TRUE(deviceManager->isOpen(device));
    const QString firmware = firmwareOf(reader);
    auto* group = panel->findChild<QTreeWidget*>(QStringLiteral("groupInfoTreeWidget"));
    EXPECT_TRUE(qeltest::waitUntil(
        [&] {
            QApplication::processEvents();
            return detailValue(QStringLiteral("Device Firmware Version")) == firmware &&
                   group->topLevelItemCount() == 4;
        },
        30s, 10ms))
        << detailValue(QStringLiteral("Device Firmware Version")).toStdString() << ", " << group->topLevelItemCount()
        << " group rows";
    ticker.stop();
    // A read the reader leaves unanswered is given up after the camera stack's retries, about 1.2 s, during which
    // a thread that made it stands still; a free one turns every few tens of milliseconds.
    EXPECT_LT(longestGap, 1000) << "the GUI thread stood still for " << longestGap << " ms";
    EXPECT_EQ(panel->selectedDevice, device);
    EXPECT_TRUE(deviceManager->isOpen(device));
    EXPECT_EQ(cell<QLabel>("PANEL13", 6)->property("RoleText").toString(), "Master");
    ASSERT_EQ(group->topLevelItemCount(), 4);
    EXPECT_EQ(group->topLevelItem(1)->text(1), "2");
    EXPECT_EQ(group->topLevelItem(3)->text(1), "127.0.0.22");
    EXPECT_TRUE(panel->findChild<QPushButton*>(QStringLiteral("timeButton"))->isEnabled());
}

// A read of a reader's details still under way when the user chooses another reader, when the reader's row goes,
// or when the reader is closed: its answer, which comes later, is dropped; the details show what the panel shows
// now, never the first reader's.
TEST_F(PanelOverReaders, TheDetailsOfAReaderNoLongerChosenOrOpenAreDropped)
{
    vykreadersim::VirtualReader& first = startReader("PANEL15", "127.0.0.15", "255.0.0.0", 15);
    vykreadersim::VirtualReader& second = startReader("PANEL17", "127.0.0.17", "255.0.0.0", 17);
    ASSERT_TRUE(first.setFeatureString("DeviceFirmwareVersion", "V9.9.15"));
    ASSERT_TRUE(refreshUntilShown({"PANEL15", "PANEL17"}));
    Device* device = deviceAt(rowOfSerial("PANEL15"));
    Device* other = deviceAt(rowOfSerial("PANEL17"));
    cell<QPushButton>("PANEL15", 7)->click();
    cell<QPushButton>("PANEL17", 7)->click();
    ASSERT_TRUE(deviceManager->isOpen(device));
    ASSERT_TRUE(deviceManager->isOpen(other));
    const QString otherFirmware = firmwareOf(second);
    ASSERT_NE(otherFirmware, "V9.9.15");
    // Chooses the first reader while it stalls at the read of its firmware, then does what the case says and
    // waits until every read under way has ended and its answer has been taken.
    const auto whileItsReadIsUnderWay = [&](const std::function<void()>& act) {
        chooseRow("PANEL17");
        first.addAckRule({vykreadersim::gev::ReadMemCmd, first.featureAddress("DeviceFirmwareVersion"),
                          vykreadersim::AckRule::Action::Stall, 1500, 0, 1});
        chooseRow("PANEL15");
        ASSERT_EQ(panel->selectedDevice, device);
        act();
        ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(60000));
        QApplication::processEvents();
        QApplication::processEvents();
    };
    const QString serial = QStringLiteral("Serial Number");

    // Another reader chosen.
    whileItsReadIsUnderWay([&] { chooseRow("PANEL17"); });
    EXPECT_EQ(panel->selectedDevice, other);
    EXPECT_EQ(detailValue(serial), "PANEL17");
    EXPECT_TRUE(qeltest::waitUntil(
        [&] {
            QApplication::processEvents();
            return detailValue(QStringLiteral("Device Firmware Version")) == otherFirmware;
        },
        30s, 10ms))
        << detailValue(QStringLiteral("Device Firmware Version")).toStdString();

    // The reader's row gone (as after an address change): nothing of it stays chosen or shown. The panel's own
    // discovery may bring the row back while a slow build waits for the read; the choice then returns with the
    // reader, and its details are read afresh.
    Device* chosenOnceGone = device;
    whileItsReadIsUnderWay([&] {
        panel->removeDeviceRow(device);
        chosenOnceGone = panel->selectedDevice;
    });
    EXPECT_NE(chosenOnceGone, device);
    if (panel->selectedDevice != device) {
        if (panel->selectedDevice) {
            EXPECT_EQ(detailValue(serial), serialOf(panel->selectedDevice));
        }
        EXPECT_NE(detailValue(QStringLiteral("Device Firmware Version")), "V9.9.15");
    }
    ASSERT_TRUE(refreshUntilShown({"PANEL15", "PANEL17"}));
    ASSERT_EQ(deviceAt(rowOfSerial("PANEL15")), device);

    // The reader closed: its details are those of a closed reader, without the firmware it was reading.
    whileItsReadIsUnderWay([&] { cell<QPushButton>("PANEL15", 7)->click(); });
    EXPECT_FALSE(deviceManager->isOpen(device));
    EXPECT_EQ(panel->selectedDevice, device);
    EXPECT_EQ(detailValue(serial), "PANEL15");
    EXPECT_TRUE(detailValue(QStringLiteral("Device Firmware Version")).isNull());
    EXPECT_EQ(panel->findChild<QTreeWidget*>(QStringLiteral("groupInfoTreeWidget"))->topLevelItemCount(), 0);
    EXPECT_EQ(cell<QLabel>("PANEL15", 6)->property("RoleText").toString(), "-");
    EXPECT_FALSE(panel->findChild<QPushButton*>(QStringLiteral("timeButton"))->isEnabled());

    // The panel gone while a read is under way: it goes at once, leaving the read to end on its worker, whose
    // answer reaches nothing. The reader asks the host to wait for its answer for seconds, so the read is surely
    // still under way when the panel has gone, however slowly a sanitizer build takes the panel down.
    second.addAckRule({vykreadersim::gev::ReadMemCmd, second.featureAddress("DeviceFirmwareVersion"),
                       vykreadersim::AckRule::Action::Pending, 5000, 6000, 1});
    chooseRow("PANEL17");
    ASSERT_EQ(panel->selectedDevice, other);
    panel.reset();
    EXPECT_GT(QThreadPool::globalInstance()->activeThreadCount(), 0) << "the read was waited for";
    ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(60000));
    QApplication::processEvents();
    deviceManager->close(other);
}

} // namespace

TEST_F(PanelOverReaders, TheFirmwareVersionOfAReaderThatStalledAtItsReadShowsOnceItAnswers)
{
    vykreadersim::VirtualReader& reader = startReader("PANEL11", "127.0.0.11", "255.0.0.0", 11);
    ASSERT_TRUE(refreshUntilShown({"PANEL11"}));
    const QRect rect = table->visualRect(table->model()->index(rowOfSerial("PANEL11"), 3));
    lxtest::hover(table->viewport(), rect.center());
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, rect.center());
    lxtest::unhover();
    Device* device = deviceAt(rowOfSerial("PANEL11"));
    ASSERT_EQ(panel->selectedDevice, device);

    // Opened, the reader stops answering, for less than its heartbeat timeout, when the details ask for its
    // firmware.
    reader.addAckRule({vykreadersim::gev::ReadMemCmd, reader.featureAddress("DeviceFirmwareVersion"),
                       vykreadersim::AckRule::Action::Stall, 1500, 0, 1});
    QPushButton* button = cell<QPushButton>("PANEL11", 7);
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_TRUE(deviceManager->isOpen(device));
    auto* tree = panel->findChild<QTreeWidget*>(QStringLiteral("detailTreeWidget"));
    const auto firmwareShown = [&] {
        for (int row = 0; row < tree->topLevelItemCount(); ++row)
            if (tree->topLevelItem(row)->text(0) == QStringLiteral("Device Firmware Version"))
                return tree->topLevelItem(row)->text(1);
        return QString();
    };
    std::string firmware;
    ASSERT_TRUE(reader.featureString("DeviceFirmwareVersion", firmware));
    // Well before the panel's next refresh.
    EXPECT_TRUE(qeltest::waitUntil(
        [&] {
            QApplication::processEvents();
            return firmwareShown() == QString::fromStdString(firmware);
        },
        10s, 10ms))
        << firmwareShown().toStdString();
    EXPECT_EQ(panel->selectedDevice, device);
    EXPECT_TRUE(deviceManager->isOpen(device));
}
