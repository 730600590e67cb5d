// The main window against in-memory readers: pages and tabs per reader status, frames, the close question,
// shortcuts, global clicks, bus events, language switching, side programs and the login gate.
#include "devicepage/DeviceWidget.h"
#include "devicepage/ImportImageWidget.h"
#include "devicepage/LoggerWidget.h"
#include "devices/DeviceListWidget.h"
#include "devices/DeviceManagerWidget.h"
#include "devices/DeviceMonitorWidget.h"
#include "frame/CommandTool.h"
#include "frame/DeviceTabBar.h"
#include "frame/LanguageFiles.h"
#include "frame/LoginWidget.h"
#include "frame/LxDropTabWidget.h"
#include "frame/PasswordStore.h"
#include "frame/ProgramEntry.h"
#include "frame/ProgramGlobals.h"
#include "frame/SetupMainObject.h"
#include "frame/SideProgram.h"
#include "frame/VykLxViewer.h"
#include "outside/LxSystemMonitoring.h"

#include "qeltest/InMemoryReader.h"

#include <LxCommonGUI/LxMessageBox.h>
#include <LxCommonGUI/LxOperationTipWidget.h>
#include <lxviewercore/CoreEvent.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IConfigurationManager.h>
#include <lxviewercore/IDeviceManager.h>
#include <qeldata/QelImage.h>

#include "FrameTestSupport.h"
#include "GuiTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <thread>

namespace {

using LxViewer::Singleton;

LxViewer::CoreEventBus* bus()
{
    return Singleton<LxViewer::CoreEventBus>::getInstance();
}

// Two in-memory readers and the main window, shown.
class MainWindowTest : public ::testing::Test {
protected:
    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader& first = readers.addReader(QStringLiteral("VYKSIM000001"), QStringLiteral("127.0.0.1"));
    qeltest::InMemoryReader& second = readers.addReader(QStringLiteral("VYKSIM000002"), QStringLiteral("127.0.0.2"));
    std::unique_ptr<VykLxViewer> window;
    Device* a = nullptr;
    Device* b = nullptr;

    void SetUp() override
    {
        deviceCloseMode = 0;
        window = std::make_unique<VykLxViewer>(QPixmap(QStringLiteral(":/resources/icons/title/title.png")),
                                               QStringLiteral("VykLxViewer"), nullptr);
        window->resize(1200, 600);
        ASSERT_TRUE(lxtest::showActive(*window));
        // The panel lists what the discovery finds.
        const QList<Device*> devices = readers.discover();
        ASSERT_EQ(devices.size(), 2);
        a = first.device();
        b = second.device();
    }

    void TearDown() override
    {
        for (Device* device : {a, b})
            if (deviceManager->isOpen(device))
                deviceManager->close(device);
        QApplication::processEvents();
        window.reset();
    }

    DeviceManagerWidget* panel() { return window->managerWidget(); }
    DeviceTabBar* tabs() { return window->tabBar(); }
    DeviceWidget* page(Device* device) { return panel()->deviceWidgetMap.value(device); }
    QPushButton* managerButton() { return window->findChild<QPushButton*>(QStringLiteral("deviceManagerButton")); }
    int stackPage() { return window->findChild<QStackedWidget*>(QStringLiteral("mainStackWidget"))->currentIndex(); }

    // Opens the reader on a thread of its own, as the panel's worker does, and waits for its page.
    void openOnWorker(Device* device)
    {
        std::thread([device] { deviceManager->open(device); }).join();
        ASSERT_TRUE(lxtest::waitUntil([&] { return page(device) != nullptr; }));
    }

    void closeOnWorker(Device* device)
    {
        std::thread([device] { deviceManager->close(device); }).join();
        ASSERT_TRUE(lxtest::waitUntil([&] { return page(device) == nullptr; }));
    }

    QTableWidget* table() { return panel()->findChild<QTableWidget*>(QStringLiteral("tableWidget")); }
    int rowOf(Device* device)
    {
        for (int row = 0; row < table()->rowCount(); ++row)
            if (QWidget* holder = table()->cellWidget(row, 0); holder && holder->property("IDevice").value<IDevice>() == device)
                return row;
        return -1;
    }
    // The reader's Connect / Disconnect button in the panel; null without a row.
    QPushButton* operation(Device* device)
    {
        const int row = rowOf(device);
        return row < 0 ? nullptr : qobject_cast<QPushButton*>(table()->cellWidget(row, 7));
    }
    // Answers the next message box with its Confirm button (the lost reader's notice) and keeps its text.
    void answerNotice(QString* text)
    {
        frametest::onNextModal<LxViewer::LxMessageBox>(window.get(), [text](LxViewer::LxMessageBox* box) {
            *text = frametest::labelTexts(box);
            box->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        });
    }
};

TEST_F(MainWindowTest, OpenedReadersGetTabsAndRunOnConnect)
{
    EXPECT_TRUE(managerButton()->isChecked());
    EXPECT_EQ(stackPage(), 0);
    openOnWorker(a);
    ASSERT_EQ(tabs()->count(), 1);
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("127.0.0.1(LxD2-M05)"));
    EXPECT_EQ(tabs()->tabToolTip(0), QStringLiteral("127.0.0.1(LxD2-M05)"));
    EXPECT_EQ(tabs()->tabButton(0, QTabBar::RightSide)->toolTip(), QStringLiteral("Close Device"));
    EXPECT_EQ(page(a)->property("IDevice").value<IDevice>(), a);
    EXPECT_EQ(page(a)->property("LxOriginTabWidget").value<QObject*>(), window->pageHost());
    // The only open reader is shown at once.
    EXPECT_EQ(stackPage(), 1);
    EXPECT_FALSE(managerButton()->isChecked());
    EXPECT_TRUE(tabs()->currentTabHighlighted());
    EXPECT_FALSE(first.isGrabbing());
    EXPECT_TRUE(CommandTool::getInstance()->commonAction->isEnabled());

    second.setValue(QStringLiteral("RunOnConnect"), true);
    openOnWorker(b);
    ASSERT_EQ(tabs()->count(), 2);
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("127.0.0.2(LxD2-M05)"));
    EXPECT_EQ(window->pageHost()->widget(0), page(b));
    // A second reader keeps the view on the first.
    EXPECT_EQ(window->pageHost()->currentWidget(), page(a));
    EXPECT_EQ(tabs()->currentIndex(), 1);
    EXPECT_TRUE(lxtest::waitUntil([&] { return second.isGrabbing(); }));

    // Tabs dragged to a new order keep the pages in step.
    tabs()->moveTab(0, 1);
    EXPECT_EQ(window->pageHost()->widget(1), page(b));
}

TEST_F(MainWindowTest, ClosedReaderLeavesQuietlyLostReaderIsReportedAndSoughtAgain)
{
    openOnWorker(a);
    openOnWorker(b);
    QPointer<DeviceWidget> closedPage = page(b);
    closeOnWorker(b);
    EXPECT_EQ(tabs()->count(), 1);
    EXPECT_TRUE(panel()->releasedDeviceWidgets.contains(closedPage.data()));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    QSignalSpy discoveries(deviceManager, &LxViewer::IDeviceManager::deviceListUpdate);
    QString lostText;
    QStringList buttons;
    frametest::onNextModal<LxViewer::LxMessageBox>(window.get(), [&](LxViewer::LxMessageBox* box) {
        lostText = frametest::labelTexts(box);
        for (QPushButton* button : box->findChildren<QPushButton*>())
            if (button->isVisible())
                buttons << button->text();
        box->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    });
    first.unplug();
    EXPECT_TRUE(lostText.contains(QStringLiteral("Device disconnected.(127.0.0.1(LxD2-M05))")))
        << lostText.toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Confirm"))) << buttons.join(',').toStdString();
    EXPECT_EQ(tabs()->count(), 0);
    EXPECT_EQ(page(a), nullptr);
    // The last tab gone: back to the device manager page.
    EXPECT_TRUE(managerButton()->isChecked());
    EXPECT_FALSE(tabs()->currentTabHighlighted());
    EXPECT_EQ(stackPage(), 0);
    EXPECT_TRUE(lxtest::waitUntil([&] { return discoveries.count() > 0; }));

    // The next opened reader frees the released pages.
    first.plugIn();
    readers.discover();
    openOnWorker(b);
    EXPECT_TRUE(lxtest::waitUntil([&] { return closedPage.isNull(); }));
    EXPECT_TRUE(panel()->releasedDeviceWidgets.isEmpty());
}

TEST_F(MainWindowTest, ClosingATabDisconnectsItsReader)
{
    openOnWorker(a);
    emit tabs()->tabCloseRequested(0);
    EXPECT_TRUE(lxtest::waitUntil([&] { return !deviceManager->isOpen(a) && tabs()->count() == 0; }));
    EXPECT_TRUE(managerButton()->isChecked());
}

// A reader that goes again in the middle of its reconnect from the panel (here at the open's last step, the write
// of its clock): the loss is reported and its row goes while the open road still runs, which then leaves the row
// alone, where it went on with the button of the row that had gone and the program crashed. Back, the reader
// connects from its new row and its tab disconnects it.
TEST_F(MainWindowTest, AReaderLostWhileItsOpenRunsIsReportedAndConnectsAgain)
{
    deviceCloseMode = 1; // no question at the close
    ASSERT_NE(operation(a), nullptr);
    first.onWrite(QStringLiteral("ResetDateTime"), [](qeltest::InMemoryReader& reader, const QVariant&) { reader.unplug(); });
    QString lost;
    answerNotice(&lost);
    operation(a)->click(); // returns once the open road has ended
    EXPECT_TRUE(lost.contains(QStringLiteral("Device disconnected."))) << lost.toStdString();
    EXPECT_EQ(tabs()->count(), 0);
    EXPECT_EQ(page(a), nullptr);
    EXPECT_FALSE(deviceManager->isOpen(a));

    first.onWrite(QStringLiteral("ResetDateTime"), {});
    first.plugIn();
    readers.discover();
    // A discovery of the program's own that ran while the reader was away dropped its Device: back, it has a new one.
    a = first.device();
    ASSERT_TRUE(lxtest::waitUntil([&] { return operation(a) != nullptr; }));
    operation(a)->click();
    ASSERT_NE(page(a), nullptr);
    EXPECT_EQ(operation(a)->text(), QStringLiteral("Disconnect"));
    emit tabs()->tabCloseRequested(0);
    EXPECT_TRUE(lxtest::waitUntil([&] { return !deviceManager->isOpen(a) && tabs()->count() == 0; }));
}

// The details of the current reader go with its row when the reader is lost, as when a list drops the row: they
// stayed with the Device of the row that had gone, so that their tools (Time Calibration, Reboot, the main window's
// Common settings) acted on a Device the core may delete meanwhile or that a reconnected reader no longer has ("--"
// for its time, "ErrorCode:-1" for a Save). No other reader is chosen in its place (the table's highlight had moved
// to the row that took the place, and that reader was chosen); back, the reader is chosen again, with its new Device.
TEST_F(MainWindowTest, TheDetailsOfALostReaderGoWithItsRow)
{
    QTableWidget* list = table();
    const QRect cell = list->visualRect(list->model()->index(rowOf(a), 3));
    lxtest::hover(list->viewport(), cell.center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(panel()->selectedDevice, a);
    auto* details = panel()->findChild<QWidget*>(QStringLiteral("scrollArea"));
    ASSERT_TRUE(details->isVisible());
    lxtest::unhover(); // the loss is the program's change of the table, not the user's
    openOnWorker(a);
    managerButton()->click();
    EXPECT_TRUE(CommandTool::getInstance()->commonAction->isEnabled());

    // Discoveries around the loss, as the panel's own may come on a busy machine: one reported from a worker just
    // before it (its list still waits in the queue), and one while the notice is shown. Neither lists the reader.
    std::thread([this] { readers.discover(); }).join();
    QString lost;
    frametest::onNextModal<LxViewer::LxMessageBox>(window.get(), [&](LxViewer::LxMessageBox* box) {
        lost = frametest::labelTexts(box);
        readers.discover();
        box->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
    });
    first.unplug();
    ASSERT_TRUE(lxtest::waitUntil([&] { return page(a) == nullptr; }));
    EXPECT_TRUE(lost.contains(QStringLiteral("Device disconnected."))) << lost.toStdString();
    EXPECT_EQ(rowOf(a), -1);
    EXPECT_EQ(list->currentRow(), -1);
    EXPECT_TRUE(list->selectionModel()->selectedRows().isEmpty());
    EXPECT_EQ(panel()->selectedDevice, nullptr);
    EXPECT_FALSE(details->isVisible());
    EXPECT_FALSE(CommandTool::getInstance()->commonAction->isEnabled());

    first.plugIn();
    readers.discover();
    a = first.device();
    ASSERT_TRUE(lxtest::waitUntil([&] { return rowOf(a) >= 0; }));
    EXPECT_EQ(list->currentRow(), rowOf(a));
    EXPECT_EQ(panel()->selectedDevice, a);
    EXPECT_TRUE(details->isVisible());
    EXPECT_FALSE(CommandTool::getInstance()->commonAction->isEnabled()); // back, but closed

    panel()->removeDeviceRow(b);
    EXPECT_EQ(panel()->selectedDevice, a);
    panel()->removeDeviceRow(a);
    EXPECT_EQ(panel()->selectedDevice, nullptr);
    EXPECT_FALSE(details->isVisible());
}

// "Common" in the menu acts on the reader in front: on an open reader's tab it stays usable whatever the Device
// Manager's chosen row does meanwhile (here a closed reader that drops out of the list and comes back, which the
// panel tells as its choice), where it followed the panel and was greyed on the open reader's tab.
TEST_F(MainWindowTest, CommonFollowsTheReaderInFront)
{
    QAction* common = CommandTool::getInstance()->commonAction;
    QTableWidget* list = table();
    const QRect cell = list->visualRect(list->model()->index(rowOf(b), 3));
    lxtest::hover(list->viewport(), cell.center());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    lxtest::unhover();
    ASSERT_EQ(panel()->selectedDevice, b);
    EXPECT_FALSE(common->isEnabled());

    openOnWorker(a);
    ASSERT_EQ(stackPage(), 1);
    EXPECT_TRUE(common->isEnabled());
    QSignalSpy chosen(panel(), &DeviceManagerWidget::deviceChooseChanged);
    second.setPresent(false);
    readers.discover();
    ASSERT_TRUE(lxtest::waitUntil([&] { return rowOf(b) < 0; }));
    EXPECT_TRUE(common->isEnabled());
    second.setPresent(true);
    readers.discover();
    b = second.device();
    ASSERT_TRUE(lxtest::waitUntil([&] { return panel()->selectedDevice == b; }));
    EXPECT_GE(chosen.count(), 2);
    EXPECT_TRUE(common->isEnabled());

    // The Device Manager in front: its choice decides, a closed reader; the tab again: its reader.
    managerButton()->click();
    EXPECT_FALSE(common->isEnabled());
    emit tabs()->tabBarPress(0);
    EXPECT_TRUE(common->isEnabled());
}

// A tab whose reader has no row in the panel closes its reader all the same, where its close button did nothing.
TEST_F(MainWindowTest, TheTabOfAReaderWithoutARowClosesIt)
{
    openOnWorker(a);
    panel()->removeDeviceRow(a);
    emit tabs()->tabCloseRequested(0);
    EXPECT_TRUE(lxtest::waitUntil([&] { return !deviceManager->isOpen(a) && tabs()->count() == 0; }));
    EXPECT_EQ(page(a), nullptr);
}

TEST_F(MainWindowTest, FramesGoToTheirReadersPage)
{
    openOnWorker(a);
    DeviceWidget* shown = page(a);
    QelImage image;
    std::vector<unsigned char> pixels(64 * 48, 128);
    image.CreateImage(pixels.data(), 64, 48, 64, 1, QelImage_8U);
    DecodeDisplayInfo code;
    std::strcpy(code.text, "VYK-0001");
    GeneralDisplayInfo general;
    general.resultFlag = 1; // the frame's results are listed
    first.deliverFrame(QSharedPointer<QelImage>::create(image), general, {code});
    first.deliverFrame(QSharedPointer<QelImage>()); // no image: the page gets an empty one
    EXPECT_EQ(shown->frameCount(), 2);
    EXPECT_EQ(shown->resultRowCount(), 1);
    // A reader without a page: ignored.
    std::thread([this] { deviceManager->open(b); }).join();
    closeOnWorker(a);
    EXPECT_TRUE(lxtest::waitUntil([&] { return page(b) != nullptr; }));
    first.deliverFrame(QSharedPointer<QelImage>::create(image));
    EXPECT_EQ(page(b)->frameCount(), 0);
}

TEST_F(MainWindowTest, CloseQuestionAnswers)
{
    const struct {
        const char* answer; // "" : no question expected
        bool modified;
        int mode;
        bool closes;
        bool saved;
    } cases[] = {
        {"", false, 1, true, false},
        {"closeAndSaveButton", true, 2, true, true},
        {"confirmButton", true, 1, true, false},
        {"cancelButton", true, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.answer ? c.answer : "unmodified");
        TearDown();
        SetUp();
        openOnWorker(a);
        first.clearLog();
        if (c.modified) {
            ASSERT_EQ(deviceManager->setParamInt(a, QStringLiteral("ExposureTime"), 2000), 0);
        }
        ASSERT_EQ(deviceManager->isParamsModified(a), c.modified);
        bool asked = false;
        frametest::onNextModal<LxViewer::LxMessageBox>(window.get(), [&](LxViewer::LxMessageBox* box) {
            asked = true;
            box->findChild<QPushButton*>(QLatin1String(*c.answer ? c.answer : "cancelButton"))->click();
        });
        emit window->closeButtonClicked();
        EXPECT_EQ(asked, c.modified);
        EXPECT_EQ(deviceCloseMode, c.mode);
        EXPECT_EQ(window->isVisible(), !c.closes);
        if (c.closes)
            EXPECT_TRUE(lxtest::waitUntil([&] { return !deviceManager->isOpen(a); }));
        else
            EXPECT_TRUE(deviceManager->isOpen(a));
        EXPECT_EQ(first.writes().contains(QStringLiteral("PMSave")), c.saved) << first.writes().join(',').toStdString();
    }
}

// Runs `act` on the next pop-up menu once it shows, then closes it.
void onNextPopup(QObject* owner, std::function<void(QMenu*)> act)
{
    auto* timer = new QTimer(owner);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()); menu && menu->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(menu);
            menu->close();
        }
    });
    timer->start();
}

QStringList actionTexts(const QMenu* menu)
{
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << action->text();
    return texts;
}

TEST_F(MainWindowTest, MenusListTheCommandsAndTheOpenReaders)
{
    QStringList mainEntries, toolEntries, helpEntries;
    onNextPopup(window.get(), [&](QMenu* menu) {
        mainEntries = actionTexts(menu);
        for (QAction* action : menu->actions())
            if (action->menu() && action->text() == QStringLiteral("Tools"))
                toolEntries = actionTexts(action->menu());
            else if (action->menu())
                helpEntries = actionTexts(action->menu());
    });
    window->findChild<QPushButton*>(QStringLiteral("menuButton"))->click();
    EXPECT_EQ(mainEntries, QStringList({"Common", "Save Image", "Tools", "Log", "Password", "Help", "About"}));
    EXPECT_EQ(toolEntries, QStringList({"BatchUpgradeTool", "CSV Sever", "FTP Server", "System Monitor"}));
    EXPECT_TRUE(helpEntries.isEmpty()) << "the test program's folder has no help documents";

    // The device context menu: only for an open reader; it jumps to the reader's tab.
    bool shown = false;
    {
        QObject watch;
        onNextPopup(&watch, [&](QMenu*) { shown = true; });
        emit panel()->deviceContextMenuTrigger(a, QPoint(100, 100));
        QApplication::processEvents();
        EXPECT_FALSE(shown);
    }
    openOnWorker(a);
    openOnWorker(b);
    QStringList contextEntries;
    onNextPopup(window.get(), [&](QMenu* menu) {
        contextEntries = actionTexts(menu);
        EXPECT_EQ(menu->actions().first()->property("IDevice").value<IDevice>(), b);
    });
    emit panel()->deviceContextMenuTrigger(b, QPoint(100, 100));
    EXPECT_EQ(contextEntries, QStringList({"Jump To Tab", "All Attribute"}));
    EXPECT_EQ(window->pageHost()->currentWidget(), page(a));
    CommandTool::getInstance()->jumpToAction->trigger();
    EXPECT_EQ(window->pageHost()->currentWidget(), page(b));
    CommandTool::getInstance()->allAttributeAction->trigger();
    EXPECT_EQ(page(b)->featurePageShown(), 1);

    // The opened-device list: one entry per tab; choosing one shows its page.
    window->findChild<QPushButton*>(QStringLiteral("deviceListButton"))->click();
    auto* list = window->findChild<DeviceListWidget*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 2);
    emit list->deviceClicked(1);
    EXPECT_EQ(window->pageHost()->currentWidget(), page(a));
}

TEST_F(MainWindowTest, MonitorTakesTheTickedOpenReadersAndGivesTheWindowBack)
{
    openOnWorker(a);
    // The row widgets carry their reader in the property "IDevice".
    for (QCheckBox* tick : panel()->findChildren<QCheckBox*>())
        if (tick->property("IDevice").value<IDevice>() == a)
            tick->setChecked(true);
    ASSERT_EQ(panel()->getSelectedDevices(), QList<Device*>({a}));
    emit panel()->monitorButtonClicked();
    ASSERT_NE(deviceMonitorWindow, nullptr);
    EXPECT_TRUE(deviceMonitorWindow->isVisible());
    EXPECT_FALSE(window->isVisible());
    emit deviceMonitorWindow->closeButtonClicked();
    EXPECT_TRUE(window->isVisible());
    // Reopened by the bus event, it keeps its place.
    deviceMonitorWindow->move(deviceMonitorWindow->pos() + QPoint(7, 5));
    const QPoint place = deviceMonitorWindow->pos();
    bus()->post(QStringLiteral("MonitorShow"), {});
    EXPECT_EQ(deviceMonitorWindow->pos(), place);
    EXPECT_FALSE(window->isVisible());
    emit deviceMonitorWindow->closeButtonClicked();
    deviceMonitorWindow->hide();
}

TEST_F(MainWindowTest, ShortcutsActOnTheCurrentTabsPage)
{
    auto press = [this](Qt::Key key) { QTest::keyClick(window.get(), key, Qt::ControlModifier | Qt::AltModifier); };
    {
        QObject watch;
        bool importShown = false;
        frametest::onNextModal<ImportImageWidget>(&watch, [&](ImportImageWidget* dialog) {
            importShown = true;
            dialog->close();
        });
        press(Qt::Key_B);
        press(Qt::Key_I);
        QApplication::processEvents();
        EXPECT_FALSE(importShown);
    }

    openOnWorker(a);
    window->findChild<QPushButton*>(QStringLiteral("deviceManagerButton"))->click();
    EXPECT_EQ(stackPage(), 0);
    press(Qt::Key_B);
    EXPECT_EQ(page(a)->featurePageShown(), 1);
    Device* importDevice = nullptr;
    QSize importSize;
    frametest::onNextModal<ImportImageWidget>(window.get(), [&](ImportImageWidget* dialog) {
        importDevice = dialog->device();
        importSize = dialog->size();
        dialog->close();
    });
    press(Qt::Key_I);
    EXPECT_EQ(importDevice, a);
    EXPECT_EQ(importSize, QSize(320, 200));
}

TEST_F(MainWindowTest, GlobalClicksOnlyFromTheMainWindow)
{
    frametest::BusListener clicks(QStringLiteral("GlobalMouseClicked"));
    QWidget* header = managerButton()->parentWidget();
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(400, 10));
    QTest::mouseClick(header, Qt::RightButton, {}, QPoint(400, 10));
    QTest::mouseClick(header, Qt::MiddleButton, {}, QPoint(400, 10));
    EXPECT_EQ(clicks.payloads.size(), 2);
    EXPECT_TRUE(clicks.payloads.first().isEmpty());

    QWidget other;
    other.resize(200, 100);
    ASSERT_TRUE(lxtest::showAndWait(other));
    QTest::mouseClick(&other, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(clicks.payloads.size(), 2);
}

TEST_F(MainWindowTest, UserNameChangeRetitlesTheTab)
{
    openOnWorker(a);
    _QEL_DEVICE_INFO_ info = first.info();
    std::memcpy(info.transport.gige.userDefinedName, "Line3", 6);
    first.setInfo(info);
    bus()->post(QStringLiteral("DeviceUserIDChanged"), {{QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(a)}});
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("127.0.0.1(Line3)"));
    EXPECT_EQ(tabs()->tabToolTip(0), QStringLiteral("127.0.0.1(Line3)"));
    // A reader without a tab: nothing.
    bus()->post(QStringLiteral("DeviceUserIDChanged"), {{QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(b)}});
    EXPECT_EQ(tabs()->count(), 1);
}

// No combo box of the window or of a reader's page takes the wheel: a turn while the user scrolls changes no
// choice and writes nothing to the reader.
TEST_F(MainWindowTest, NoComboBoxTakesTheWheel)
{
    openOnWorker(a);
    QList<QComboBox*> boxes = window->findChildren<QComboBox*>();
    ASSERT_TRUE(window->findChild<QComboBox*>(QStringLiteral("languageBox")));
    first.clearLog();
    int tried = 0;
    for (QComboBox* box : boxes) {
        if (box->count() < 2 || !box->isEnabled())
            continue;
        ++tried;
        const int current = box->currentIndex();
        // Towards the next item and back: at either end one of them would move it.
        for (const int delta : {-120, 120}) {
            lxtest::wheel(box, QPoint(5, 5), QPoint(0, delta));
            EXPECT_EQ(box->currentIndex(), current)
                << box->metaObject()->className() << " " << box->objectName().toStdString();
        }
    }
    EXPECT_GE(tried, 3);
    EXPECT_TRUE(first.writes().isEmpty()) << first.writes().join(',').toStdString();
}

// Copies of the program's language files in a folder of the test's own.
class MainWindowLanguageTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        const QString built = qEnvironmentVariable("QEL_BIN_DIR") + QStringLiteral("/translations/");
        for (const char* name : {"VykLxViewer_en.qm", "VykLxViewer_zh_CN.qm", "VykLxViewer_zh_Hans.qm"})
            ASSERT_TRUE(QFile::copy(built + QLatin1String(name), m_folder.filePath(QLatin1String(name))));
        setTranslationFolder(m_folder.path());
        Singleton<LxViewer::IConfigurationManager>::getInstance()->setConfigurationValue(QStringLiteral("Language"),
                                                                                         QStringLiteral("0"), false);
        MainWindowTest::SetUp();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        setTranslationFolder(QString());
        if (appTranslator) {
            QCoreApplication::removeTranslator(appTranslator);
            delete appTranslator;
            appTranslator = nullptr;
        }
        CommandTool::getInstance()->retranslate();
    }
    QString storedLanguageText()
    {
        return Singleton<LxViewer::IConfigurationManager>::getInstance()
            ->getConfigurationValue(QStringLiteral("Language"))
            .toString();
    }
    QTemporaryDir m_folder;
};

TEST_F(MainWindowLanguageTest, ChoosingALanguageRetranslatesAndStoresIt)
{
    openOnWorker(a);
    auto* selector = window->findChild<QComboBox*>(QStringLiteral("languageBox"));
    ASSERT_NE(selector, nullptr);
    selector->setCurrentIndex(1);
    EXPECT_EQ(managerButton()->text(), QString::fromUtf8("设备管理"));
    EXPECT_EQ(CommandTool::getInstance()->commonAction->text(), QString::fromUtf8("通用"));
    EXPECT_EQ(tabs()->tabButton(0, QTabBar::RightSide)->toolTip(), QString::fromUtf8("关闭设备"));
    EXPECT_EQ(storedLanguageText(), QStringLiteral("1"));

    // A language whose file is missing: the texts stay, the number is stored all the same.
    ASSERT_TRUE(QFile::remove(m_folder.filePath(QStringLiteral("VykLxViewer_zh_Hans.qm"))));
    selector->setCurrentIndex(2);
    EXPECT_EQ(managerButton()->text(), QString::fromUtf8("设备管理"));
    EXPECT_EQ(storedLanguageText(), QStringLiteral("2"));
    selector->setCurrentIndex(0);
    EXPECT_EQ(managerButton()->text(), QStringLiteral("Device Manager"));
}

// A side program starts in the language the window shows, which the stored number need not name: one without a file
// (the window stays English) gave the update tool a number it does not take, and it kept its own Chinese.
TEST_F(MainWindowLanguageTest, SideProgramsStartInTheLanguageTheWindowShows)
{
    QTemporaryDir records;
    const QString program = programFolder() + QStringLiteral("/Lx MultiUpdate Tool");
    ASSERT_FALSE(QFile::exists(program));
    const QString record = records.filePath(QStringLiteral("arguments"));
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s|' \"$@\" > \"" + record.toUtf8() + ".tmp\" && mv \"" + record.toUtf8() +
                     ".tmp\" \"" + record.toUtf8() + "\"\n");
    }
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const std::unique_ptr<void, std::function<void(void*)>> removeProgram(this, [&](void*) { QFile::remove(program); });
    auto argumentOfAStart = [&]() -> QByteArray {
        QFile::remove(record);
        CommandTool::getInstance()->batchUpdateAction->trigger();
        if (!lxtest::waitUntil([&] { return QFile::exists(record); }))
            return "(not started)";
        QFile file(record);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    auto* selector = window->findChild<QComboBox*>(QStringLiteral("languageBox"));
    ASSERT_NE(selector, nullptr);

    // Stored numbers that name no file: the start-up installs nothing and the window shows English.
    for (const char* stored : {"5", "-1"}) {
        SCOPED_TRACE(stored);
        Singleton<LxViewer::IConfigurationManager>::getInstance()->setConfigurationValue(
            QStringLiteral("Language"), QString::fromLatin1(stored), false);
        installTranslation(storedLanguage());
        EXPECT_EQ(managerButton()->text(), QStringLiteral("Device Manager"));
        EXPECT_EQ(argumentOfAStart(), "0|");
    }
    selector->setCurrentIndex(1);
    EXPECT_EQ(argumentOfAStart(), "1|");
    // A language whose file is missing leaves the texts, and the side programs, in the one before.
    ASSERT_TRUE(QFile::remove(m_folder.filePath(QStringLiteral("VykLxViewer_zh_Hans.qm"))));
    selector->setCurrentIndex(2);
    EXPECT_EQ(storedLanguageText(), QStringLiteral("2"));
    EXPECT_EQ(argumentOfAStart(), "1|");
    selector->setCurrentIndex(0);
    EXPECT_EQ(argumentOfAStart(), "0|");
}

TEST_F(MainWindowLanguageTest, WriteErrorNamesTheCodeOrItsText)
{
    ASSERT_TRUE(installTranslation(0));
    const struct {
        qint64 code;
        const char* text;
    } cases[] = {{5, "ErrorCode:5"}, {100100043, "Node is forbidden to write"}, {0, "ErrorCode:0"}};
    for (const auto& c : cases) {
        QString shown;
        frametest::onNextModal<LxViewer::LxMessageBox>(window.get(), [&](LxViewer::LxMessageBox* box) {
            shown = frametest::labelTexts(box);
            box->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
        });
        bus()->post(QStringLiteral("WriteError"), {{QStringLiteral("ErrorCode"), QVariant::fromValue<qint64>(c.code)}});
        EXPECT_TRUE(shown.contains(QLatin1String(c.text))) << shown.toStdString();
    }
    installTranslation(1);
    QString chinese;
    frametest::onNextModal<LxViewer::LxMessageBox>(window.get(), [&](LxViewer::LxMessageBox* box) {
        chinese = frametest::labelTexts(box);
        box->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
    });
    bus()->post(QStringLiteral("WriteError"), {{QStringLiteral("ErrorCode"), QVariant::fromValue<qint64>(5)}});
    EXPECT_TRUE(chinese.contains(QString::fromUtf8("错误码:5"))) << chinese.toStdString();
}

TEST_F(MainWindowTest, SystemMonitorOpensOnceAndFollowsTheShownReader)
{
    openOnWorker(a);
    CommandTool::getInstance()->systemMonitorAction->trigger();
    LxSystemMonitoring* monitor = window->systemMonitorPage();
    ASSERT_NE(monitor, nullptr);
    EXPECT_EQ(monitor->device(), a);
    CommandTool::getInstance()->systemMonitorAction->trigger();
    EXPECT_EQ(window->systemMonitorPage(), monitor);
    EXPECT_EQ(window->findChildren<LxSystemMonitoring*>().size(), 1);
    managerButton()->click();
    EXPECT_EQ(monitor->device(), nullptr);
    emit tabs()->tabBarPress(0);
    EXPECT_EQ(monitor->device(), a);
    emit monitor->closeButtonClicked();
    EXPECT_EQ(window->systemMonitorPage(), nullptr);
}

TEST_F(MainWindowTest, MissingSideProgramShowsATip)
{
    // The test program's folder holds no side program.
    CommandTool::getInstance()->csvServerAction->trigger();
    auto* tip = window->findChild<LxViewer::LxOperationTipWidget*>(QStringLiteral("errorTip"));
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(frametest::labelTexts(tip).contains(QStringLiteral("Start process failed!")));
    EXPECT_TRUE(lxtest::waitUntil([&] { return window->findChild<LxViewer::LxOperationTipWidget*>() == nullptr; }));
}

TEST(SideProgram, GetsTheLanguageAsItsArgumentFromAFolderWithBlanks)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("Vyk Suite; $(x)"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/Csv Host Tool");
    const QString record = root.filePath(QStringLiteral("arguments"));
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > \"$0.args.tmp\" && mv \"$0.args.tmp\" \"" +
                     record.toUtf8() + "\"\n");
    }
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(startSideProgram(program, 2));
    ASSERT_TRUE(lxtest::waitUntil([&] { return QFile::exists(record); }));
    QFile file(record);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("1|2|"));
    EXPECT_FALSE(startSideProgram(folder + QStringLiteral("/Ftp Host Tool"), 0));
}

TEST(ProgramEntry, LoginComesFirstOnlyWhenAPasswordIsSet)
{
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(settings.path()));
    qeltest::InMemoryDeviceManager readers;
    {
        SetupMainObject setup;
        const std::unique_ptr<LoginWidget> login = openFirstWindow(setup);
        EXPECT_EQ(login, nullptr);
        ASSERT_NE(setup.mainWidget(), nullptr);
        EXPECT_TRUE(setup.mainWidget()->isVisible());
        EXPECT_EQ(setup.mainWidget()->size(), QSize(1200, 600));
        EXPECT_EQ(setup.mainWidget()->minimumSize(), QSize(1200, 600));
    }
    writeLoginPassword(QStringLiteral("abc123"));
    SetupMainObject setup;
    const std::unique_ptr<LoginWidget> login = openFirstWindow(setup);
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->isVisible());
    EXPECT_TRUE(login->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(setup.mainWidget(), nullptr);
    auto* field = login->findChild<QLineEdit*>(QStringLiteral("passwordEdit"));
    field->setText(QStringLiteral("abc123"));
    login->onLoginButtonClicked();
    ASSERT_NE(setup.mainWidget(), nullptr);
    EXPECT_TRUE(setup.mainWidget()->isVisible());
    EXPECT_FALSE(login->isVisible());
}

} // namespace

// Menu → Log brings the log window to the front, also when it is shown already and the main window, clicked since,
// lies over it.
TEST_F(MainWindowTest, TheLogCommandBringsTheLogWindowToTheFront)
{
    auto* log = window->findChild<LoggerWidget*>();
    ASSERT_NE(log, nullptr);
    for (const char* when : {"hidden", "behind the main window"}) {
        SCOPED_TRACE(when);
        CommandTool::getInstance()->loggerAction->trigger();
        EXPECT_TRUE(log->isVisible());
        EXPECT_TRUE(lxtest::waitUntil([&] { return QApplication::activeWindow() == log; }));
        // The user clicks the main window, which comes over the log window.
        window->activateWindow();
        ASSERT_TRUE(lxtest::waitUntil([&] { return QApplication::activeWindow() == window.get(); }));
    }
    log->close();
}
