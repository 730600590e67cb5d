// The main window over a virtual reader that loses its link again and again, through the camera API library and the
// core, on the loopback of a private network namespace: the control channel taken away as when the heartbeat
// expires, and the cable pulled until the core has let the reader's Device go, each while the reader grabs or idles.
// After every loss the reader connects again at the first click, the details of the panel never act on a Device the
// reader no longer has, Time Calibration reads and sets the reader's clock, and both Disconnect and the tab's close
// button free the reader. A reader that stops answering during its open gets no tab: the user is told the connection
// failed, and the reader is free once it answers again. So is an open the user cancels, though it would have
// succeeded a moment later.
#include "devicepage/DeviceWidget.h"
#include "devices/DeviceManagerWidget.h"
#include "devices/TimeCalibrationWidget.h"
#include "frame/DeviceTabBar.h"
#include "frame/LxDropTabWidget.h"
#include "frame/ProgramGlobals.h"
#include "frame/VykLxViewer.h"

#include <LxCommonGUI/LxMessageBox.h>
#include <lxviewercore/IDeviceManager.h>
#include <qeltest/ChildProcess.h>
#include <qeltest/CoreReaderFixture.h>

#include "FrameTestSupport.h"
#include "GuiTestSupport.h"
#include "GvcpClient.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using namespace std::chrono_literals;

constexpr auto kLong = 60s; // a loss under load, a discovery, an open on a loaded machine

class MainWindowOverLosses : public qeltest::CoreReaderTest {
protected:
    MainWindowOverLosses() : CoreReaderTest("framelosses") {}

    void SetUp() override
    {
        CoreReaderTest::SetUp();
        if (setUpStopped())
            return;
        deviceCloseMode = 1;
        vykreadersim::ReaderConfig config = qeltest::coreReaderConfig(41, "LOSS41");
        config.frameRate = 20;
        sim = std::make_unique<vykreadersim::VirtualReader>(config);
        std::string error;
        ASSERT_TRUE(sim->start(&error)) << error;
        window = std::make_unique<VykLxViewer>(QPixmap(QStringLiteral(":/resources/icons/title/title.png")),
                                               QStringLiteral("VykLxViewer"), nullptr);
        window->resize(2000, 700); // the table's columns beside the details
        ASSERT_TRUE(lxtest::showActive(*window));
        table = panel()->findChild<QTableWidget*>(QStringLiteral("tableWidget"));
        details = panel()->findChild<QWidget*>(QStringLiteral("scrollArea"));
        // Every notice is answered with its one button, and kept.
        answering.setInterval(5);
        QObject::connect(&answering, &QTimer::timeout, [this] {
            auto* box = qobject_cast<LxViewer::LxMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box->property("answered").toBool())
                return;
            box->setProperty("answered", true);
            notices << frametest::labelTexts(box);
            for (const char* name : {"cancelButton", "confirmButton"})
                if (auto* button = box->findChild<QPushButton*>(QLatin1String(name));
                    button && button->isVisibleTo(box))
                    return button->click();
        });
        answering.start();
    }

    void TearDown() override
    {
        answering.stop();
        for (Device* device : deviceManager->getOpenedDevices())
            deviceManager->close(device);
        QApplication::processEvents();
        window.reset();
        sim.reset();
        deviceCloseMode = 0;
        CoreReaderTest::TearDown();
    }

    DeviceManagerWidget* panel() const { return window->managerWidget(); }
    int tabCount() const { return window->tabBar()->count(); }
    Device* rowDevice() const
    {
        QWidget* holder = table->rowCount() > 0 ? table->cellWidget(0, 0) : nullptr;
        return holder ? holder->property("IDevice").value<IDevice>() : nullptr;
    }
    QPushButton* operation() const
    {
        return table->rowCount() > 0 ? qobject_cast<QPushButton*>(table->cellWidget(0, 7)) : nullptr;
    }
    Device* tabDevice() const
    {
        QWidget* page = window->pageHost()->widget(0);
        return page ? page->property("IDevice").value<IDevice>() : nullptr;
    }
    bool noticeSaid(const QString& text) const
    {
        for (const QString& notice : notices)
            if (notice.contains(text))
                return true;
        return false;
    }
    static bool waitFor(const std::function<bool()>& done)
    {
        return qeltest::waitUntil(
            [&] {
                QApplication::processEvents();
                return done();
            },
            kLong, 10ms);
    }

    // As the user does it: a click on the reader's row makes it the panel's current reader.
    void pickRow()
    {
        const QRect cell = table->visualRect(table->model()->index(0, 3));
        lxtest::hover(table->viewport(), cell.center());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        lxtest::unhover(); // what the program changes later in the table is not the user's choice
    }

    // Connects the reader by one click on its row's Connect.
    Device* connect()
    {
        EXPECT_TRUE(waitFor([&] { return operation() && operation()->isEnabled(); }));
        QPushButton* button = operation();
        if (!button)
            return nullptr;
        const QPoint centre = button->rect().center();
        lxtest::hover(button, centre);
        QTest::mouseClick(button, Qt::LeftButton, {}, centre); // returns once the open road has ended
        lxtest::unhover();
        EXPECT_TRUE(waitFor([&] { return tabCount() == 1; })) << notices.join('|').toStdString();
        EXPECT_FALSE(noticeSaid(QStringLiteral("Device connection failed!")));
        return tabCount() == 1 ? tabDevice() : nullptr;
    }

    void grab(Device* device)
    {
        DeviceWidget* page = panel()->deviceWidgetMap.value(device);
        ASSERT_NE(page, nullptr);
        page->onRunButtonClicked();
        ASSERT_TRUE(waitFor([&] { return page->frameCount() >= 3; }));
    }

    std::unique_ptr<vykreadersim::VirtualReader> sim;
    std::unique_ptr<VykLxViewer> window;
    QTableWidget* table = nullptr;
    QWidget* details = nullptr;
    QTimer answering;
    QStringList notices;
};

TEST_F(MainWindowOverLosses, AReaderLostAgainAndAgainConnectsAtOnceAndDisconnects)
{
    ASSERT_TRUE(waitFor([&] { return table->rowCount() == 1; }));
    pickRow();
    ASSERT_NE(panel()->selectedDevice, nullptr);

    const struct {
        const char* loss;
        bool unplug; // the cable pulled until the core lets the Device go; else the control channel taken away
        bool grabbing;
    } rounds[] = {{"heartbeat expired while grabbing", false, true},
                  {"cable pulled while grabbing", true, true},
                  {"heartbeat expired while idle", false, false}};
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.loss);
        notices.clear();
        Device* device = connect();
        ASSERT_NE(device, nullptr);
        if (round.grabbing)
            grab(device);
        if (round.unplug)
            sim->setUnplugged(true);
        else
            sim->dropPrivilege(); // as when the reader's heartbeat expires
        ASSERT_TRUE(waitFor([&] { return noticeSaid(QStringLiteral("Device disconnected.")) && tabCount() == 0; }));
        if (round.unplug) {
            ASSERT_TRUE(waitFor([&] { return !deviceManager->isDeviceValid(device); }));
            sim->setUnplugged(false);
        }
        ASSERT_TRUE(waitFor([&] { return rowDevice() != nullptr; }));
        // The details show the reader of the current row, or none.
        EXPECT_TRUE(!details->isVisible() || panel()->selectedDevice == rowDevice());
    }

    // Time Calibration from the details shows the reader's clock and sets it.
    notices.clear();
    Device* device = connect();
    ASSERT_NE(device, nullptr);
    grab(device);
    window->findChild<QPushButton*>(QStringLiteral("deviceManagerButton"))->click();
    if (!details->isVisible())
        pickRow();
    ASSERT_EQ(panel()->selectedDevice, device);
    QString shown;
    frametest::onNextModal<TimeCalibrationWidget>(window.get(), [&](TimeCalibrationWidget* dialog) {
        shown = dialog->findChild<QLabel*>(QStringLiteral("lbDeviceTime"))->text();
        dialog->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
    });
    ASSERT_TRUE(sim->setFeatureInt("ResetDateTime", 0));
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    panel()->findChild<QPushButton*>(QStringLiteral("timeButton"))->click(); // returns once the dialog has closed
    const QDateTime clock = QDateTime::fromString(shown, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(clock.isValid()) << shown.toStdString();
    // The reader's clock follows the PC's since its open.
    EXPECT_LT(std::abs(clock.toSecsSinceEpoch() - before), 3600) << shown.toStdString();
    int64_t set = 0;
    ASSERT_TRUE(sim->featureInt("ResetDateTime", set));
    EXPECT_GE(set, before - 60);
    EXPECT_TRUE(notices.isEmpty()) << notices.join('|').toStdString();

    // Disconnect frees the reader, and so does the close button of its tab after the next connect.
    operation()->click();
    EXPECT_TRUE(waitFor([&] { return tabCount() == 0 && sim->ccp() == 0; }));
    EXPECT_FALSE(deviceManager->isOpen(device));
    device = connect();
    ASSERT_NE(device, nullptr);
    grab(device);
    emit window->tabBar()->tabCloseRequested(0);
    EXPECT_TRUE(waitFor([&] { return tabCount() == 0 && sim->ccp() == 0; }));
    EXPECT_FALSE(deviceManager->isOpen(device));
    EXPECT_FALSE(noticeSaid(QStringLiteral("Device disconnected.")));
}

// Once the notice of a reader's loss has closed, the desktop gives the window its focus back, and Qt puts it on a
// widget of another reader's row (the widget that had it went with the lost reader's tab and row). That made the
// other row current: it was highlighted while the details still showed the reader chosen, or none. Two readers,
// the chosen one lost twice: by its heartbeat, the notice read until the reader, answering again, is chosen
// again; and by its cable, the notice closed at once. The highlight and the details stay on one reader, or on none.
TEST_F(MainWindowOverLosses, TheHighlightAndTheDetailsStayOnOneReaderAfterALoss)
{
    vykreadersim::VirtualReader other(qeltest::coreReaderConfig(42, "LOSS42"));
    std::string error;
    ASSERT_TRUE(other.start(&error)) << error;
    const QString lostSerial = QString::fromStdString(sim->config().identity.serial);
    const auto deviceOfRow = [&](int row) -> Device* {
        QWidget* holder = row >= 0 && row < table->rowCount() ? table->cellWidget(row, 0) : nullptr;
        return holder ? holder->property("IDevice").value<IDevice>() : nullptr;
    };
    const auto lostRow = [&] {
        for (int row = 0; row < table->rowCount(); ++row)
            if (qeltest::serialOf(deviceOfRow(row)) == lostSerial)
                return row;
        return -1;
    };
    auto* detailTree = panel()->findChild<QTreeWidget*>(QStringLiteral("detailTreeWidget"));
    const auto detailSerial = [&] {
        for (int i = 0; i < detailTree->topLevelItemCount(); ++i)
            if (detailTree->topLevelItem(i)->text(0) == QStringLiteral("Serial Number"))
                return detailTree->topLevelItem(i)->text(1);
        return QString();
    };
    const auto onOneReader = [&](const char* when) {
        SCOPED_TRACE(when);
        const QModelIndexList highlighted = table->selectionModel()->selectedRows();
        Device* chosen = panel()->selectedDevice;
        EXPECT_EQ(highlighted.isEmpty() ? nullptr : deviceOfRow(highlighted.first().row()), chosen);
        EXPECT_EQ(details->isVisible(), chosen != nullptr);
        EXPECT_EQ(detailSerial(), chosen ? qeltest::serialOf(chosen) : QString());
    };
    ASSERT_TRUE(waitFor([&] { return table->rowCount() == 2; }));

    const struct {
        const char* loss;
        bool unplug;
    } rounds[] = {{"heartbeat expired, the notice read until the reader is chosen again", false},
                  {"cable pulled, the notice closed at once", true}};
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.loss);
        ASSERT_TRUE(waitFor([&] {
            auto* button = qobject_cast<QPushButton*>(table->cellWidget(lostRow(), 7));
            return button && button->isEnabled() && sim->ccp() == 0;
        }));
        const QRect cell = table->visualRect(table->model()->index(lostRow(), 3));
        lxtest::hover(table->viewport(), cell.center());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        auto* connectButton = qobject_cast<QPushButton*>(table->cellWidget(lostRow(), 7));
        lxtest::hover(connectButton, connectButton->rect().center());
        QTest::mouseClick(connectButton, Qt::LeftButton, {}, connectButton->rect().center());
        lxtest::unhover();
        ASSERT_TRUE(waitFor([&] { return tabCount() == 1; }));
        Device* device = tabDevice();
        // Back on the Device Manager page, where the reader is the chosen one.
        QApplication::setActiveWindow(window.get());
        window->findChild<QPushButton*>(QStringLiteral("deviceManagerButton"))->click();
        ASSERT_EQ(panel()->selectedDevice, device);
        onOneReader("before the loss");

        // The notice is read until the reader is listed and chosen again (after a heartbeat loss it still answers).
        answering.stop();
        QTimer reading;
        reading.setInterval(5);
        QObject::connect(&reading, &QTimer::timeout, [&] {
            auto* box = qobject_cast<LxViewer::LxMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || (!round.unplug && lostRow() < 0))
                return;
            reading.stop();
            notices << frametest::labelTexts(box);
            box->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        });
        reading.start();
        notices.clear();
        if (round.unplug)
            sim->setUnplugged(true);
        else
            sim->dropPrivilege();
        ASSERT_TRUE(waitFor([&] { return noticeSaid(QStringLiteral("Device disconnected.")) && tabCount() == 0; }));
        answering.start();
        // The desktop gives the window its focus back.
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
        onOneReader("the notice closed");
        if (round.unplug) {
            ASSERT_TRUE(waitFor([&] { return !deviceManager->isDeviceValid(device); }));
            sim->setUnplugged(false);
        }
        ASSERT_TRUE(waitFor([&] { return lostRow() >= 0 && panel()->selectedDevice == deviceOfRow(lostRow()); }));
        onOneReader("the reader chosen again");
    }
}

TEST_F(MainWindowOverLosses, AReaderThatStopsAnsweringDuringItsOpenGetsNoTab)
{
    ASSERT_TRUE(waitFor([&] { return operation() && operation()->isEnabled(); }));
    const uint32_t heartbeat = sim->readRegister(0x0938);
    // Stopped for longer than the open waits, right after it answered the last piece of the description.
    sim->addAckRule({vykreadersim::gev::ReadMemCmd, simtest::lastDescriptionByte(*sim),
                     vykreadersim::AckRule::Action::StallAfter, 8000, 0, 1});
    Device* device = rowDevice();
    operation()->click(); // returns once the open road has ended
    EXPECT_TRUE(noticeSaid(QStringLiteral("Device connection failed!"))) << notices.join('|').toStdString();
    EXPECT_FALSE(deviceManager->isOpen(device));
    EXPECT_FALSE(operation()->isChecked());
    EXPECT_EQ(operation()->text(), QStringLiteral("Connect"));

    // Once the reader answers again, nothing of the open is left on it, and no tab and no loss came meanwhile.
    simtest::GvcpClient other(sim->ip());
    ASSERT_TRUE(waitFor([&] { return other.readReg(0x0A00).has_value(); }));
    EXPECT_EQ(sim->ccp(), 0u);
    EXPECT_EQ(sim->readRegister(0x0938), heartbeat);
    QApplication::processEvents();
    EXPECT_EQ(tabCount(), 0);
    EXPECT_FALSE(noticeSaid(QStringLiteral("Device disconnected."))) << notices.join('|').toStdString();

    // The next click connects.
    notices.clear();
    EXPECT_NE(connect(), nullptr);
}

// Every read of its control channel privilege answered too late once the open has put the heartbeat timeout back,
// everything else at once: the open ends by its deadline, the window keeps turning meanwhile, the user is told the
// connection failed, no tab comes, and the reader is free at once.
TEST_F(MainWindowOverLosses, AReaderThatAnswersItsPrivilegeTooLateGetsNoTabAndIsFreeAtOnce)
{
    ASSERT_EQ(unsetenv("VYK_OPEN_DEADLINE_MS"), 0); // the camera stack's own bound, which this test is about
    ASSERT_TRUE(waitFor([&] { return operation() && operation()->isEnabled(); }));
    const uint32_t heartbeat = sim->readRegister(0x0938);
    vykreadersim::AckRule late;
    late.command = vykreadersim::gev::ReadRegCmd;
    late.address = 0x0A00;
    late.action = vykreadersim::AckRule::Action::Late;
    late.delayMs = 700;
    late.afterAddress = 0x0938;
    late.afterValue = heartbeat;
    sim->addAckRule(late);
    Device* device = rowDevice();
    bool tabShown = false;
    QObject watching;
    QObject::connect(window->tabBar(), &QTabBar::currentChanged, &watching,
                     [&] { tabShown = tabShown || tabCount() > 0; });
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticking;
    ticking.setInterval(20);
    QObject::connect(&ticking, &QTimer::timeout, [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    sinceTick.start();
    ticking.start();
    QElapsedTimer took;
    took.start();
    operation()->click(); // returns once the open road has ended
    const qint64 openMs = took.elapsed();
    ticking.stop();

    EXPECT_TRUE(noticeSaid(QStringLiteral("Device connection failed!"))) << notices.join('|').toStdString();
    // The open's 15 s bound, with room for a loaded machine; before, such an open took minutes or never ended.
    EXPECT_LT(openMs, 20000);
    // The open runs off the GUI thread; a stall of the window would be as long as the device's lateness or more.
    EXPECT_LT(longestGap, 3000);
    EXPECT_FALSE(deviceManager->isOpen(device));
    EXPECT_EQ(operation()->text(), QStringLiteral("Connect"));
    EXPECT_EQ(sim->ccp(), 0u) << "given back by the refused open, not at the reader's heartbeat timeout";
    simtest::GvcpClient other(sim->ip());
    EXPECT_EQ(other.writeReg(0x0A00, 2), 0) << "another host takes the reader at once";
    EXPECT_EQ(other.writeReg(0x0A00, 0), 0);
    EXPECT_EQ(sim->readRegister(0x0938), heartbeat);
    QApplication::processEvents();
    EXPECT_EQ(tabCount(), 0);
    EXPECT_FALSE(tabShown);
    EXPECT_FALSE(noticeSaid(QStringLiteral("Device disconnected."))) << notices.join('|').toStdString();

    // A reader that behaves again connects at the next click.
    sim->clearAckRules();
    notices.clear();
    EXPECT_NE(connect(), nullptr);
}

TEST_F(MainWindowOverLosses, AnOpenTheUserCancelsIsRefusedWithoutATabAndLeavesTheReaderFree)
{
    ASSERT_TRUE(waitFor([&] { return operation() && operation()->isEnabled(); }));
    // Stopped for a while right after it answered the last piece of the description, but not for as long as the
    // open waits: the open left behind goes on to succeed after the user stopped waiting for it.
    sim->addAckRule({vykreadersim::gev::ReadMemCmd, simtest::lastDescriptionByte(*sim),
                     vykreadersim::AckRule::Action::StallAfter, 2000, 0, 1});
    Device* device = rowDevice();
    QList<int> statuses;
    bool tabShown = false;
    QObject watching; // goes before what the watchers write to: the close at the fixture's end removes a tab
    QObject::connect(deviceManager, &LxViewer::IDeviceManager::deviceStatusUpdate, &watching,
                     [&](IDevice from, int status) {
                         if (from == device)
                             statuses << status;
                     });
    QObject::connect(window->tabBar(), &QTabBar::currentChanged, &watching,
                     [&] { tabShown = tabShown || tabCount() > 0; });
    QTimer cancelling;
    cancelling.setInterval(5);
    QObject::connect(&cancelling, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* cancel = modal ? modal->findChild<QPushButton*>(QStringLiteral("tipCancelButton")) : nullptr;
        if (cancel && cancel->isVisible()) {
            cancelling.stop();
            cancel->click();
        }
    });
    cancelling.start();
    operation()->click(); // returns once the open road has ended
    cancelling.stop();
    EXPECT_TRUE(noticeSaid(QStringLiteral("Device connection failed!"))) << notices.join('|').toStdString();
    EXPECT_FALSE(operation()->isChecked());
    EXPECT_EQ(operation()->text(), QStringLiteral("Connect"));

    // The open that went on gives the reader back once it has taken it, and nobody hears of it: no tab, ever.
    const auto released = [&] {
        bool taken = false;
        for (const vykreadersim::WriteRecord& write : sim->writes()) {
            if (write.address != 0x0A00 || write.status != 0)
                continue;
            const bool zero = std::all_of(write.data.begin(), write.data.end(), [](uint8_t b) { return b == 0; });
            if (taken && zero)
                return true;
            taken = taken || !zero;
        }
        return false;
    };
    ASSERT_TRUE(waitFor(released));
    EXPECT_EQ(sim->ccp(), 0u);
    EXPECT_FALSE(deviceManager->isOpen(device));
    QApplication::processEvents();
    EXPECT_FALSE(statuses.contains(1)) << statuses.size();
    EXPECT_EQ(tabCount(), 0);
    EXPECT_FALSE(tabShown);
    EXPECT_FALSE(noticeSaid(QStringLiteral("Device disconnected."))) << notices.join('|').toStdString();

    // The next click connects.
    notices.clear();
    EXPECT_NE(connect(), nullptr);
}

// A reader that stops answering at the first read after its open, that of its page's start: the window goes on
// turning meanwhile (a timer of the GUI thread keeps firing). A reader that answers again before its heartbeat
// expires gets its tab then, and it works; one lost meanwhile gets none, only the notice of its loss, and is
// free again once it answers.
TEST_F(MainWindowOverLosses, TheWindowKeepsTurningWhileAReaderStallsRightAfterItsOpen)
{
    const struct {
        const char* stall;
        uint32_t heartbeatMs; // the reader's own heartbeat timeout, which the open keeps
        uint32_t stallMs;
        bool lost;
    } rounds[] = {{"answering again before its heartbeat expires", 20000, 4000, false},
                  {"lost while it stands still", 3000, 8000, true}};
    for (const auto& round : rounds) {
        SCOPED_TRACE(round.stall);
        notices.clear();
        ASSERT_TRUE(waitFor([&] { return operation() && operation()->isEnabled() && sim->ccp() == 0; }));
        sim->writeRegister(0x0938, round.heartbeatMs);
        sim->addAckRule(
            {0, sim->featureAddress("TriggerMode"), vykreadersim::AckRule::Action::Stall, round.stallMs, 0, 1});
        bool tabShown = false;
        QObject watching;
        QObject::connect(window->tabBar(), &QTabBar::currentChanged, &watching,
                         [&] { tabShown = tabShown || tabCount() > 0; });
        QElapsedTimer clock;
        qint64 lastTick = 0, longestGap = 0;
        QTimer ticker;
        ticker.setInterval(20);
        // Only while the reader stands still: building the page once it answers again is the window's own work.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            if (lastTick < round.stallMs)
                longestGap = std::max(longestGap, clock.elapsed() - lastTick);
            lastTick = clock.elapsed();
        });
        Device* device = rowDevice();
        clock.start();
        ticker.start();
        operation()->click(); // returns once the open road has ended
        ASSERT_FALSE(noticeSaid(QStringLiteral("Device connection failed!"))) << notices.join('|').toStdString();
        if (round.lost) {
            ASSERT_TRUE(waitFor([&] { return noticeSaid(QStringLiteral("Device disconnected.")); }));
            EXPECT_FALSE(deviceManager->isOpen(device));
        } else {
            ASSERT_TRUE(waitFor([&] { return tabCount() == 1; })) << notices.join('|').toStdString();
        }
        ticker.stop();
        // A read the reader leaves unanswered is given up after the camera stack's retries, about 1.2 s, during
        // which a thread that made it stands still; a free one turns every few tens of milliseconds.
        EXPECT_LT(longestGap, 1000) << "the GUI thread stood still for " << longestGap << " ms";
        if (round.lost) {
            EXPECT_EQ(tabCount(), 0);
            EXPECT_FALSE(tabShown);
            // Once the reader answers again it is free, and listed again.
            simtest::GvcpClient other(sim->ip());
            ASSERT_TRUE(waitFor([&] { return other.readReg(0x0A00).has_value() && sim->ccp() == 0; }));
            ASSERT_TRUE(waitFor([&] { return rowDevice() != nullptr; }));
        } else {
            EXPECT_FALSE(noticeSaid(QStringLiteral("Device disconnected."))) << notices.join('|').toStdString();
            ASSERT_EQ(tabDevice(), device);
            grab(device);
            operation()->click();
            ASSERT_TRUE(waitFor([&] { return tabCount() == 0 && sim->ccp() == 0; }));
        }
    }
    // The next click connects.
    notices.clear();
    EXPECT_NE(connect(), nullptr);
}

} // namespace
