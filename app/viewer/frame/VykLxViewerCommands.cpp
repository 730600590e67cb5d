// The main window's commands: menus, the opened-device list, the settings dialogs, the side programs, the system
// monitor, the multi-device monitor and the report of a failed parameter write.
#include "frame/VykLxViewer.h"

#include "devicepage/DeviceWidget.h"
#include "devicepage/LoggerWidget.h"
#include "devices/DeviceListWidget.h"
#include "devices/DeviceManagerWidget.h"
#include "devices/DeviceMonitorWidget.h"
#include "frame/AboutWidget.h"
#include "frame/CLanguageToolWidget.h"
#include "frame/CommandTool.h"
#include "frame/CommonSettingWidget.h"
#include "frame/DeviceTabBar.h"
#include "frame/ErrorCodeText.h"
#include "frame/LanguageFiles.h"
#include "frame/LxDropTabWidget.h"
#include "frame/PermissionWidget.h"
#include "frame/ProgramGlobals.h"
#include "frame/SettingWidget.h"
#include "frame/SideProgram.h"
#include "outside/LxSystemMonitoring.h"

#include <LxCommonGUI/LxMenu.h>
#include <LxCommonGUI/LxMessageBox.h>
#include <LxCommonGUI/LxOperationTipWidget.h>
#include <LxCommonGUI/LxPopupWidget.h>
#include <lxviewercore/IDeviceManager.h>

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>

// Null until multiDevicesMonitor first runs, so code that uses it earlier has to check it.
DeviceMonitorWidget* deviceMonitorWindow = nullptr;

void VykLxViewer::onDeviceChooseChanged(IDevice device)
{
    // The menu acts on the reader in front (see onCommonActionClicked): the Device Manager's choice while its page
    // is shown, else the reader of the tab in front, whatever the panel tells of its own choice meanwhile.
    if (mainStackWidget->currentIndex() != 0) {
        DeviceWidget* page = currentDeviceWidget();
        // Each page carries its reader in the dynamic property "IDevice"; with no device page in
        // front the reader becomes null.
        device = page ? page->property("IDevice").value<IDevice>() : nullptr;
    }
    commandTool->commonAction->setEnabled(deviceManager->isOpen(device));
}

void VykLxViewer::onOpenedListButtonClicked()
{
    if (deviceTabBar->count() == 0)
        return;
    auto* list = new DeviceListWidget(this);
    for (int i = 0; i < deviceTabBar->count(); ++i)
        list->addItem(deviceTabBar->tabText(i));
    // Rows are added in tab order, so a row's index is also its tab's index, and both connections
    // below pass it on unchanged.
    list->setCurrentIndex(deviceTabBar->currentIndex());
    connect(list, &DeviceListWidget::deviceClicked, this, [this](int index) { onTabBarPress(index); });
    // A close from the list is sent as the tab bar's own close request, so it takes the same path
    // as closing the tab itself.
    connect(list, &DeviceListWidget::deviceClosed, this,
            [this](int index) { emit deviceTabBar->tabCloseRequested(index); });
    LxViewer::LxPopupWidget* popup = LxViewer::LxPopupWidget::createAutoDelete(this);
    list->setProperty("PopWidget", QVariant::fromValue<QObject*>(popup));
    popup->setContentWidget(list);
    popup->show();
    // The x offset puts the list to the left of the button: a list 200 wide starts 190 pixels left
    // of the button's left edge and 10 below its top.
    popup->move(deviceListButton->mapToGlobal(QPoint(10 - list->width(), 10)));
}

void VykLxViewer::onDeviceContextMenuTrigger(IDevice device, QPoint pos)
{
    if (!deviceManager->isOpen(device))
        return;
    // Both actions are shared by all readers, and their slots find the reader only through this
    // property, so it has to be set before the menu runs.
    commandTool->jumpToAction->setProperty("IDevice", QVariant::fromValue<IDevice>(device));
    commandTool->allAttributeAction->setProperty("IDevice", QVariant::fromValue<IDevice>(device));
    LxViewer::LxMenu menu;
    menu.addAction(commandTool->jumpToAction);
    menu.addAction(commandTool->allAttributeAction);
    menu.exec(pos);
}

void VykLxViewer::onMenuButtonClicked()
{
    // The menu is built anew for each click and lives only for this call; the actions come from
    // commandTool and are reused the next time.
    LxViewer::LxMenu menu;
    menu.setObjectName(QStringLiteral("mainMenu"));
    menu.addAction(commandTool->commonAction);
    menu.addAction(commandTool->saveImageAction);
    LxViewer::LxMenu* tools = menu.addMenu(tr("Tools"));
    tools->addAction(commandTool->batchUpdateAction);
    tools->addAction(commandTool->csvServerAction);
    tools->addAction(commandTool->ftpServerAction);
    tools->addAction(commandTool->systemMonitorAction);
    menu.addAction(commandTool->loggerAction);
    menu.addAction(commandTool->passwordAction);
    LxViewer::LxMenu* help = menu.addMenu(tr("Help"));
    // Language number 0 gets the English documents, every other number the Chinese ones.
    for (QAction* document :
         languageTool->currentLanguage() == 0 ? commandTool->englishHelpActions : commandTool->chineseHelpActions)
        help->addAction(document);
    menu.addAction(commandTool->aboutAction);
    menu.exec(menuButton->mapToGlobal(menuButton->pos()));
}

void VykLxViewer::onCommonActionClicked()
{
    // Stays null when nothing is chosen in the manager or the current tab holds no device page;
    // the dialog opens all the same.
    Device* device = nullptr;
    if (mainStackWidget->currentIndex() == 0) {
        device = deviceManagerWidget->selectedDevice;
    } else if (DeviceWidget* page = currentDeviceWidget()) {
        device = page->property("IDevice").value<IDevice>();
    }
    CommonSettingWidget dialog(device, this);
    dialog.resize(400, 250);
    dialog.exec();
}

void VykLxViewer::onSaveImageActionClicked()
{
    SettingWidget dialog(tr("Save Setting"), this);
    dialog.resize(740, 610);
    dialog.exec();
}

void VykLxViewer::onBatchUpdateActionClicked()
{
    startProcess(QStringLiteral("Lx MultiUpdate Tool"));
}

void VykLxViewer::onCsvServerActionClicked()
{
    startProcess(QStringLiteral("Csv Host Tool"));
}

void VykLxViewer::onFtpServerActionClicked()
{
    startProcess(QStringLiteral("Ftp Host Tool"));
}

// The tool commands pass a bare program name, which is appended to the program folder as it
// stands. A start that reports false ends in the error tip.
void VykLxViewer::startProcess(const QString& programFile)
{
    // In the language the window shows, which the stored setting need not name (see shownLanguage).
    if (!startSideProgram(programFolder() + QLatin1Char('/') + programFile, shownLanguage()))
        showErrorTip(tr("Start process failed!"));
}

void VykLxViewer::showErrorTip(const QString& text)
{
    auto* tip = new LxViewer::LxOperationTipWidget(window());
    tip->setObjectName(QStringLiteral("errorTip"));
    tip->setPixmap(QPixmap(QStringLiteral(":/resources/icons/status/error.png")));
    tip->setText(text);
    tip->show();
    // The tip closes itself after two seconds. As it is also the timer's context, a tip destroyed
    // earlier just cancels the call.
    QTimer::singleShot(2000, tip, &LxViewer::LxOperationTipWidget::closeTip);
}

void VykLxViewer::onSystemMonitorActionClicked()
{
    // One system monitor at a time: while it exists, the command does nothing.
    if (systemMonitor)
        return;
    systemMonitor = new LxSystemMonitoring(this);
    LxSystemMonitoring* page = systemMonitor;
    // The lambda runs inside a signal of the page itself, so the page is deleted later rather than
    // at once. Clearing systemMonitor right away lets the command open a new monitor before the
    // old one is really gone.
    connect(page, &LxViewer::LxBaseWidget::closeButtonClicked, this, [this, page] {
        page->close();
        page->deleteLater();
        systemMonitor = nullptr;
    });
    DeviceWidget* current = currentDeviceWidget();
    page->setIDevice(current ? current->property("IDevice").value<IDevice>() : nullptr);
    page->show();
}

void VykLxViewer::onLoggerActionClicked()
{
    // Also brings back a minimized logger window, which a plain show would leave minimized.
    loggerWidget->showNormal();
    // Shown already, it may lie behind the main window: it comes to the front.
    loggerWidget->raise();
    loggerWidget->activateWindow();
}

void VykLxViewer::onPasswordActionClicked()
{
    auto* dialog = new PermissionWidget(window());
    dialog->resize(360, 160);
    dialog->exec();
    dialog->deleteLater();
}

void VykLxViewer::onAboutActionClicked()
{
    AboutWidget about(nullptr);
    about.resize(440, 365);
    about.exec();
}

void VykLxViewer::onJumpToActionClicked()
{
    // Works only as a slot of the action, since sender() is null in a direct call. The reader is
    // the one onDeviceContextMenuTrigger stored there.
    if (auto* action = qobject_cast<QAction*>(sender()))
        onDeviceDoubleClicked(action->property("IDevice").value<IDevice>());
}

void VykLxViewer::onAllAttributeClicked()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    Device* device = action->property("IDevice").value<IDevice>();
    // The reader may have lost its page since the menu was opened; then nothing happens, not even
    // the jump.
    DeviceWidget* page = deviceManagerWidget->deviceWidgetMap.value(device);
    if (!page)
        return;
    // Takes the same way as the jump command first, then switches the page to its features.
    onDeviceDoubleClicked(device);
    page->showFeaturePage();
}

// Swaps this window for the monitor showing the selected readers. The monitor is created once and
// given a new set of pages on each call; with centerShow false it keeps its position and its batch
// buttons as they are.
void VykLxViewer::multiDevicesMonitor(bool centerShow)
{
    QMap<Device*, DeviceWidget*> pages;
    // Selected readers without a page are left out, so the map holds no null pages.
    for (Device* device : deviceManagerWidget->getSelectedDevices())
        if (DeviceWidget* page = deviceManagerWidget->deviceWidgetMap.value(device))
            pages.insert(device, page);
    if (!deviceMonitorWindow) {
        deviceMonitorWindow = new DeviceMonitorWidget(nullptr);
        deviceMonitorWindow->resize(1200, 700);
        // Connected only at creation, so repeated calls add no further connections. It brings back
        // this window, which is hidden below.
        connect(deviceMonitorWindow, &LxViewer::LxBaseWidget::closeButtonClicked, this, [this] { show(); });
    }
    deviceMonitorWindow->setDeviceWidgets(pages);
    if (centerShow) {
        // No screen is found when the cursor lies outside all of them; the primary screen then
        // serves.
        QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        // Centre minus half the window gives its top left corner: on an available area of 1920 x
        // 1040 at the origin, a 1200 x 700 window goes to (959 - 599, 519 - 349) = (360, 170).
        deviceMonitorWindow->move(screen->availableGeometry().center() - deviceMonitorWindow->rect().center());
        deviceMonitorWindow->resetBatchButtons();
    }
    // The monitor is made visible before this window hides, so the program is not without a
    // visible window in between.
    deviceMonitorWindow->setVisible(true);
    hide();
    deviceMonitorWindow->show();
}

void VykLxViewer::onWriteErrorEventTrigger(QVariantMap data)
{
    // An event without "ErrorCode" yields 0, and the text for code 0 is shown.
    const QString text = errorCodeText(data.value(QStringLiteral("ErrorCode")).toLongLong());
    auto* box = new LxViewer::LxMessageBox(tr("Error"), text, LxViewer::LxMessageBox::Error, this);
    box->setObjectName(QStringLiteral("writeErrorBox"));
    box->setButtonTypes(LxViewer::LxMessageBox::ConfirmButton);
    box->setButtonText(LxViewer::LxMessageBox::ConfirmButton, tr("Confirm"));
    // Closing the box is what ends exec below; only then is the box handed over for deletion.
    connect(box, &LxViewer::LxMessageBox::buttonPress, box, &QWidget::close);
    box->exec();
    box->deleteLater();
}
