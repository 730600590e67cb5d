// The main window: construction, page switching, reader status, frames and closing the program.
#include "frame/VykLxViewer.h"

#include "devicepage/DeviceWidget.h"
#include "devicepage/ImportImageWidget.h"
#include "devicepage/LoggerWidget.h"
#include "devices/DeviceManagerWidget.h"
#include "devices/RunTaskWithTip.h"
#include "frame/CLanguageToolWidget.h"
#include "frame/CommandTool.h"
#include "frame/DeviceInfoText.h"
#include "frame/DeviceTabBar.h"
#include "frame/LxDropTabWidget.h"
#include "frame/ProgramGlobals.h"
#include "outside/LxFirmwareUpgrade.h"
#include "outside/LxSystemMonitoring.h"

#include <LxCommonGUI/LxMessageBox.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/FrameHandOver.h>
#include <lxviewercore/IDeviceManager.h>
#include <qeldata/QelImage.h>

#include <QAction>
#include <QCoreApplication>
#include <QTranslator>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

namespace {

LxViewer::CoreEventBus* bus()
{
    return LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance();
}

} // namespace

VykLxViewer::VykLxViewer(const QPixmap& icon, const QString& title, QWidget* parent)
    : LxViewer::LxBaseWidget(icon, title, parent)
    , languageChangedEvent(QStringLiteral("LanguageChanged"), nullptr)
    , monitorShowEvent(QStringLiteral("MonitorShow"), nullptr)
    , deviceUserIdChangedEvent(QStringLiteral("DeviceUserIDChanged"), nullptr)
    , writeErrorEvent(QStringLiteral("WriteError"), nullptr)
    , openFtpToolEvent(QStringLiteral("OpenFTPTool"), nullptr)
{
    // With automatic closing off, the title bar's close button leaves the decision to
    // onWidgetCloseButtonClicked, which switches it on again just before it calls close().
    setAutoCloseEnable(false);
    // The order matters: initConnections connects the widgets that initUi makes, and the slot
    // called after it uses them to bring up the device manager page as the starting state.
    initUi();
    initConnections();
    onDeviceManagerButtonClicked();

    auto* featureShortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+B")), this);
    featureShortcut->setContext(Qt::WindowShortcut);
    connect(featureShortcut, &QShortcut::activated, this, [this] {
        // Without an open tab the current widget is null, the cast gives null and the shortcut
        // does nothing.
        if (DeviceWidget* page = qobject_cast<DeviceWidget*>(dropTabWidget->currentWidget()))
            page->showFeaturePage();
    });
    auto* importShortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+I")), this);
    importShortcut->setContext(Qt::WindowShortcut);
    connect(importShortcut, &QShortcut::activated, this, [this] {
        DeviceWidget* page = qobject_cast<DeviceWidget*>(dropTabWidget->currentWidget());
        if (!page)
            return;
        auto* dialog = new ImportImageWidget(this);
        dialog->setIDevice(page->property("IDevice").value<IDevice>());
        dialog->resize(320, 200);
        // exec runs an event loop of its own, in which the reader may be closed and its page taken
        // away, so the page is not used after this call.
        dialog->exec();
        dialog->deleteLater();
    });

    // The first discovery, on the panel's worker, once the window is up.
    QTimer::singleShot(1000, deviceManagerWidget, &DeviceManagerWidget::onRefreshButtonClicked);
}

VykLxViewer::~VykLxViewer()
{
    // The page start reads end on their own (those of a reader closed meanwhile are refused at once).
    pageStartWorkers.reset();
    // First: no frame reaches a window being taken apart, and a process thread waiting with one goes on.
    frameHandOver.reset();
    // The events are members of this window, so the bus has to let go of them before they are
    // destroyed. The list must match the one registered in initConnections.
    for (LxViewer::CoreEvent* event :
         {&languageChangedEvent, &monitorShowEvent, &deviceUserIdChangedEvent, &writeErrorEvent, &openFtpToolEvent})
        bus()->unRegisterEvent(event);
    if (systemMonitor) {
        systemMonitor->close();
        systemMonitor->deleteLater();
    }
    if (appTranslator) {
        QCoreApplication::removeTranslator(appTranslator);
        delete appTranslator;
        appTranslator = nullptr;
    }
    // Deleting the panel here also takes it out of its parent's children, so it is not deleted a
    // second time when the rest of the window goes.
    delete deviceManagerWidget;
    deviceManagerWidget = nullptr;
}

// Creates the widgets and lays them out as a header, a green line and a stack of two pages. The
// widgets start as children of the window; the layouts and the stack then take them over as they
// are added.
void VykLxViewer::initUi()
{
    languageTool = new CLanguageToolWidget(this);
    commandTool = CommandTool::getInstance();

    contentsWidget = new QWidget(this);
    headerWidget = new QWidget(this);
    menuButton = new QPushButton(this);
    deviceManagerButton = new QPushButton(tr("Device Manager"), this);
    deviceTabBar = new DeviceTabBar(this);
    deviceListButton = new QPushButton(this);
    dropTabWidget = new LxDropTabWidget(this);
    mainStackWidget = new QStackedWidget(this);
    deviceManagerWidget = new DeviceManagerWidget(this);
    loggerWidget = new LoggerWidget(this);
    menuButton->setObjectName(QStringLiteral("menuButton"));
    deviceManagerButton->setObjectName(QStringLiteral("deviceManagerButton"));
    deviceListButton->setObjectName(QStringLiteral("deviceListButton"));

    deviceListButton->setFixedSize(30, 30);
    deviceListButton->setStyleSheet(
        QStringLiteral("QPushButton{ image: url(:/resources/icons/deviceList/normal.png); border: none; "
                       "}QPushButton:hover{ image: url(:/resources/icons/deviceList/hover.png); }"));
    menuButton->setFixedSize(24, 24);
    menuButton->setStyleSheet(QStringLiteral(
        "QPushButton{ border: none;image: url(:/resources/icons/menuButton/normal.png); }QPushButton::hover{ image: "
        "url(:/resources/icons/menuButton/hover.png); }"));
    deviceManagerButton->setCheckable(true);
    deviceManagerButton->setFixedSize(150, 30);
    deviceManagerButton->setStyleSheet(QStringLiteral(
        "QPushButton{ border: none; }QPushButton::hover{ background-color: rgba(154,154,154,80); "
        "}QPushButton::checked{ background-color: rgba(75,210,149,80); }"));

    mainStackWidget->setObjectName(QStringLiteral("mainStackWidget"));
    mainStackWidget->setStyleSheet(QStringLiteral("#mainStackWidget{ border: none; }"));
    // The order fixes the page numbers used elsewhere: 0 is the device manager, which
    // onDeviceManagerButtonClicked shows, and 1 is the tab pages, which onTabBarPress shows.
    mainStackWidget->addWidget(deviceManagerWidget);
    mainStackWidget->addWidget(dropTabWidget);

    // The tab widget's own bar stays hidden, as deviceTabBar in the header stands in for it. Both
    // must hold the same tabs in the same order, because an index taken from one is used on the
    // other; every insert, move and removal is therefore done on both.
    dropTabWidget->tabBar()->hide();
    // onDeviceStatusUpdate reads this property to find the visible strip that belongs to a tab
    // widget.
    dropTabWidget->setProperty("DeviceTabBar", QVariant::fromValue<QObject*>(deviceTabBar));

    auto* menuHolder = new QWidget(this);
    menuHolder->setFixedSize(66, 30);
    auto* menuLayout = new QHBoxLayout(menuHolder);
    menuLayout->addWidget(menuButton);
    menuLayout->setContentsMargins(21, 3, 24, 3);

    auto* header = new QHBoxLayout(headerWidget);
    header->addWidget(menuHolder);
    header->addWidget(deviceManagerButton);
    header->addWidget(deviceTabBar);
    // The stretch after the tab bar keeps the list button at the right edge, however few tabs are
    // open.
    header->addStretch();
    header->addWidget(deviceListButton);
    header->setContentsMargins(0, 0, 0, 2);
    header->setSpacing(0);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setLineWidth(2);
    line->setStyleSheet(QStringLiteral("QFrame { color: rgba(72, 210, 149, 1); }"));

    auto* contents = new QVBoxLayout(contentsWidget);
    contents->addWidget(headerWidget);
    contents->addWidget(line);
    contents->addWidget(mainStackWidget);
    contents->setContentsMargins(0, 0, 0, 0);
    contents->setSpacing(0);

    addTitleWidget(languageTool);
    setContentsWidget(contentsWidget);
    commandTool->commonAction->setEnabled(false);
}

void VykLxViewer::initConnections()
{
    // The signal is emitted on a worker thread. The queued connection moves takePageStarts to the
    // window's thread, the only one on which widgets may be built.
    connect(this, &VykLxViewer::pageStartRead, this, &VykLxViewer::takePageStarts, Qt::QueuedConnection);
    connect(deviceListButton, &QPushButton::clicked, this, &VykLxViewer::onOpenedListButtonClicked);
    connect(menuButton, &QPushButton::clicked, this, &VykLxViewer::onMenuButtonClicked);
    connect(commandTool->commonAction, &QAction::triggered, this, &VykLxViewer::onCommonActionClicked);
    connect(commandTool->saveImageAction, &QAction::triggered, this, &VykLxViewer::onSaveImageActionClicked);
    connect(commandTool->batchUpdateAction, &QAction::triggered, this, &VykLxViewer::onBatchUpdateActionClicked);
    connect(commandTool->csvServerAction, &QAction::triggered, this, &VykLxViewer::onCsvServerActionClicked);
    connect(commandTool->ftpServerAction, &QAction::triggered, this, &VykLxViewer::onFtpServerActionClicked);
    connect(commandTool->systemMonitorAction, &QAction::triggered, this, &VykLxViewer::onSystemMonitorActionClicked);
    connect(commandTool->aboutAction, &QAction::triggered, this, &VykLxViewer::onAboutActionClicked);
    connect(commandTool->jumpToAction, &QAction::triggered, this, &VykLxViewer::onJumpToActionClicked);
    connect(commandTool->allAttributeAction, &QAction::triggered, this, &VykLxViewer::onAllAttributeClicked);
    connect(commandTool->loggerAction, &QAction::triggered, this, &VykLxViewer::onLoggerActionClicked);
    connect(commandTool->passwordAction, &QAction::triggered, this, &VykLxViewer::onPasswordActionClicked);

    // The core registers the frame types by name; the queued connections below carry them.
    connect(deviceManager, &LxViewer::IDeviceManager::deviceStatusUpdate, this, &VykLxViewer::onDeviceStatusUpdate);
    connect(deviceManager, &LxViewer::IDeviceManager::imageUpdateEx, this, &VykLxViewer::onDeviceImageUpdateEx);
    // The process thread waits until the page has taken its frame.
    frameHandOver = std::make_unique<LxViewer::FrameHandOver>();
    connect(frameHandOver.get(), &LxViewer::FrameHandOver::frame, this, &VykLxViewer::onDeviceImageUpdateExxx);
    connect(deviceTabBar, &QTabBar::currentChanged, this, [this](int index) { dropTabWidget->setCurrentIndex(index); });
    // Moving the hidden bar's tab makes the tab widget move the page with it. After a drag from 0
    // to 2 in the strip, index 2 therefore names the same reader in both.
    connect(deviceTabBar, &QTabBar::tabMoved, this, [this](int from, int to) { dropTabWidget->tabBar()->moveTab(from, to); });
    connect(deviceTabBar, &QTabBar::tabCloseRequested, this, &VykLxViewer::onTabCloseButtonClicked);
    connect(deviceTabBar, &DeviceTabBar::tabBarPress, this, &VykLxViewer::onTabBarPress);
    connect(deviceManagerButton, &QPushButton::clicked, this, &VykLxViewer::onDeviceManagerButtonClicked);
    connect(this, &LxViewer::LxBaseWidget::closeButtonClicked, this, &VykLxViewer::onWidgetCloseButtonClicked);
    connect(deviceManagerWidget, &DeviceManagerWidget::deviceDoubleClicked, this, &VykLxViewer::onDeviceDoubleClicked);
    connect(deviceManagerWidget, &DeviceManagerWidget::monitorButtonClicked, this, [this] { multiDevicesMonitor(true); });
    connect(deviceManagerWidget, &DeviceManagerWidget::deviceChooseChanged, this, &VykLxViewer::onDeviceChooseChanged);
    connect(deviceManagerWidget, &DeviceManagerWidget::deviceContextMenuTrigger, this,
            &VykLxViewer::onDeviceContextMenuTrigger);

    // Registered here and unregistered in the destructor from an equal list; an event added to one
    // has to be added to the other.
    for (LxViewer::CoreEvent* event :
         {&languageChangedEvent, &monitorShowEvent, &deviceUserIdChangedEvent, &writeErrorEvent, &openFtpToolEvent})
        bus()->registerEvent(event);
    connect(&deviceUserIdChangedEvent, &LxViewer::CoreEvent::triggered, this, &VykLxViewer::onDeviceUserIDChanged);
    connect(&languageChangedEvent, &LxViewer::CoreEvent::triggered, this, &VykLxViewer::onLanguageChangedTrigger);
    connect(&monitorShowEvent, &LxViewer::CoreEvent::triggered, this, [this] { multiDevicesMonitor(false); });
    connect(&writeErrorEvent, &LxViewer::CoreEvent::triggered, this, &VykLxViewer::onWriteErrorEventTrigger);
    connect(&openFtpToolEvent, &LxViewer::CoreEvent::triggered, this, &VykLxViewer::onFtpServerActionClicked);
}

LxSystemMonitoring* VykLxViewer::systemMonitorPage() const
{
    return systemMonitor;
}

// Takes the index from the visible strip and the page from the tab widget, which works because
// both keep the same order. With no tab the index is -1 and the result is null.
DeviceWidget* VykLxViewer::currentDeviceWidget() const
{
    return qobject_cast<DeviceWidget*>(dropTabWidget->widget(deviceTabBar->currentIndex()));
}

// Gives -1 for null as well as for a page that is not in this tab widget, so callers can pass the
// result of a map lookup without checking it first.
int VykLxViewer::tabIndexOf(DeviceWidget* page) const
{
    if (!page)
        return -1;
    for (int i = 0; i < deviceTabBar->count(); ++i)
        if (dropTabWidget->widget(i) == page)
            return i;
    return -1;
}

void VykLxViewer::onDeviceManagerButtonClicked()
{
    // The button is checkable, so a click while its page is already in front would uncheck it;
    // setting it again keeps it lit.
    deviceManagerButton->setChecked(true);
    mainStackWidget->setCurrentIndex(0);
    deviceTabBar->setCurrentTabHighlighted(false);
    // The choice goes back from the reader of the tab to the one selected in the panel, and the
    // system monitor, if there is one, is detached from its reader below.
    onDeviceChooseChanged(deviceManagerWidget->selectedDevice);
    if (systemMonitor)
        systemMonitor->setIDevice(nullptr);
}

// The counterpart of onDeviceManagerButtonClicked. It hangs on the press and not on
// currentChanged, because pressing the current tab while the device manager is in front changes no
// index but still has to bring the tab pages forward.
void VykLxViewer::onTabBarPress(int index)
{
    deviceManagerButton->setChecked(false);
    dropTabWidget->setCurrentIndex(index);
    deviceTabBar->setCurrentIndex(index);
    deviceTabBar->setCurrentTabHighlighted(true);
    mainStackWidget->setCurrentIndex(1);
    if (DeviceWidget* page = qobject_cast<DeviceWidget*>(dropTabWidget->currentWidget())) {
        // addDevicePage stores the reader in this property, which makes the page itself enough to
        // find it.
        Device* device = page->property("IDevice").value<IDevice>();
        onDeviceChooseChanged(device);
        if (systemMonitor)
            systemMonitor->setIDevice(device);
    }
}

void VykLxViewer::onDeviceDoubleClicked(IDevice device)
{
    // A reader without a page gives null from the map and then -1, so a double click on one that
    // is not open does nothing here.
    const int index = tabIndexOf(deviceManagerWidget->deviceWidgetMap.value(device));
    if (index >= 0)
        onTabBarPress(index);
}

// Asks for the reader to be closed and normally leaves the tab alone; the tab goes when the closed
// status reaches onDeviceStatusUpdate.
void VykLxViewer::onTabCloseButtonClicked(int index)
{
    if (QWidget* page = dropTabWidget->widget(index)) {
        Device* device = page->property("IDevice").value<IDevice>();
        if (!deviceManagerWidget->clickOperationButton(device)) {
            // The panel lists no row for the reader: it is closed all the same. One the core no longer knows has
            // nothing left to close and reports nothing, so its tab goes as that of a closed reader.
            deviceManagerWidget->closeDeviceWithoutRow(device);
            // Status 0 is passed in by hand only when a page is still registered and the core does
            // not have the reader open. In other cases the status is left to come from the core,
            // so the page is not taken down while the reader is still open.
            if (deviceManagerWidget->deviceWidgetMap.contains(device) && !deviceManager->isOpen(device))
                onDeviceStatusUpdate(device, 0);
        }
    }
    if (deviceTabBar->count() == 0)
        onDeviceManagerButtonClicked();
}

// Puts the new page in front of the others, at index 0 of both the strip and the tab widget. With
// tabs A and B open, reader C gives C, A, B in both, so the indexes keep matching.
void VykLxViewer::addDevicePage(Device* device, const QString& text, bool runOnConnect)
{
    QMap<Device*, DeviceWidget*>& pages = deviceManagerWidget->deviceWidgetMap;
    auto* page = new DeviceWidget(device, this);
    deviceTabBar->insertTab(0, text);
    deviceTabBar->setTabToolTip(0, text);
    // The button may be missing on the right, since the style decides on which side a close button
    // sits.
    if (QWidget* close = deviceTabBar->tabButton(0, QTabBar::RightSide))
        close->setToolTip(tr("Close Device"));
    dropTabWidget->insertTab(0, page, text);
    page->setDeviceTitle(text);
    // Set before the page is shown or run: onTabBarPress and the close slot read the reader from
    // here, and onDeviceStatusUpdate reads the tab widget from the property below.
    page->setProperty("IDevice", QVariant::fromValue<IDevice>(device));
    page->setProperty("LxOriginTabWidget", QVariant::fromValue<QObject*>(dropTabWidget));
    pages.insert(device, page);
    // Pages of readers closed earlier are only parked by onDeviceStatusUpdate; they are let go
    // here, when the next page is added.
    for (DeviceWidget* released : deviceManagerWidget->releasedDeviceWidgets)
        released->deleteLater();
    deviceManagerWidget->releasedDeviceWidgets.clear();
    // Only the first page is brought to the front. Later ones are added without taking the user
    // away from the page in view.
    if (pages.size() == 1)
        onTabBarPress(0);
    // Comes last, when the page is in the map, because the frame slots look the page up there and
    // drop frames of readers they do not find.
    if (runOnConnect)
        page->onRunButtonClicked();
}

// Builds the pages whose start reads have been answered. It looks at all waiting readers, so one
// call may serve several answers and a later signal may find nothing left to do.
void VykLxViewer::takePageStarts()
{
    // Building a page may run event loops, in which statuses of other readers come: the list is taken first.
    struct Ready {
        Device* device;
        QString text;
        bool runOnConnect;
    };
    QList<Ready> ready;
    for (auto it = pendingPages.begin(); it != pendingPages.end();) {
        // One closed or lost meanwhile keeps its entry for the status that tells it, on its way here.
        const std::optional<devicepage::PageStart> start =
            deviceManager->isOpen(it.key()) ? it->answer->take() : std::nullopt;
        // No answer yet, or the reader is not open: the entry stays, and a later signal or status
        // deals with it.
        if (!start) {
            ++it;
            continue;
        }
        // The text is copied before the entry is erased, as the erase destroys it; erase then
        // returns the next entry to look at.
        ready.append({it.key(), it->text, start->runOnConnect});
        it = pendingPages.erase(it);
    }
    // Both conditions are tested again for each reader, because building the page before it may
    // have let a status in that closed this one or changed the map.
    for (const Ready& page : ready)
        if (!deviceManagerWidget->deviceWidgetMap.contains(page.device) && deviceManager->isOpen(page.device))
            addDevicePage(page.device, page.text, page.runOnConnect);
}

// Runs a reader's page through its life: status 1 starts the reads that lead to a page, 0 is a
// close and 2 a loss. For the last two it takes the page out of its tabs and the map, or drops the
// entry of a page not yet built, and only a loss is told to the user.
void VykLxViewer::onDeviceStatusUpdate(IDevice device, int status)
{
    QMap<Device*, DeviceWidget*>& pages = deviceManagerWidget->deviceWidgetMap;
    if (status == 1) {
        // The page reads the reader while it is built. Those reads are made first on a worker, so that a reader
        // that stops answering right after its open holds that worker, not the window; the page follows once the
        // reader has answered them or has been lost.
        PendingPage& pending = pendingPages[device];
        pending.text = deviceTabText(deviceManager->getDeviceInfo(device));
        // A new hand-over for each opening: if the reader is opened again while an older read
        // still runs, that read answers into its own object, which the entry no longer holds.
        pending.answer = std::make_shared<qelplatform::ResultHandOver<devicepage::PageStart>>();
        // What the read brings goes through the hand-over; the signal only says that it is there.
        auto finished = std::make_shared<std::atomic<bool>>(false);
        // The worker gets its own share of the hand-over and never touches pendingPages, which
        // belongs to the window's thread and may lose the entry meanwhile.
        std::thread worker([this, device, answer = pending.answer, finished] {
            // The answer has to be there before the signal. In the other order takePageStarts
            // could find nothing, and no further signal would come for this reader.
            answer->give(devicepage::readPageStart(device));
            emit pageStartRead();
            // Set last, because until the line above is done the thread still uses this window.
            finished->store(true);
        });
        if (!pageStartWorkers)
            pageStartWorkers = std::make_unique<AbandonedTasks>();
        // A std::thread destroyed while joinable ends the program, so it is moved to a keeper that
        // outlives this call.
        pageStartWorkers->keep(std::move(worker), finished);
        return;
    }

    DeviceWidget* page = pages.value(device);
    if (!page) {
        // Closed or lost before its page was built: no tab ever came, but a loss is told all the same, as the
        // panel had shown the reader connected.
        const auto pending = pendingPages.find(device);
        // Neither a page nor a waiting entry: a second report for the same reader ends here, as
        // the first one removed both.
        if (pending == pendingPages.end())
            return;
        // Copied because the erase destroys the entry, while the message below still needs the
        // text.
        const QString text = pending->text;
        pendingPages.erase(pending);
        if (status == 2) {
            deviceManagerWidget->removeDeviceRow(device);
            QTimer::singleShot(1500, deviceManagerWidget, &DeviceManagerWidget::onRefreshButtonClicked);
            showDisconnected(text);
        } else if (!findChildren<LxFirmwareUpgrade*>().isEmpty()) {
            deviceManagerWidget->removeDeviceRow(device);
        }
        return;
    }
    // A waiting entry must not outlive the close, or it would stay behind for a reader that is no
    // longer open.
    pendingPages.remove(device);
    // The tab widget is read from the page and not assumed to be dropTabWidget. One without a
    // strip of its own is handled too; the text then comes from its own tab.
    auto* home = qobject_cast<QTabWidget*>(page->property("LxOriginTabWidget").value<QObject*>());
    auto* strip = home ? qobject_cast<QTabBar*>(home->property("DeviceTabBar").value<QObject*>()) : nullptr;
    QString tabText;
    if (home) {
        const int index = home->indexOf(page);
        if (index >= 0) {
            tabText = strip ? strip->tabText(index) : home->tabText(index);
            // The tab widget goes first. Removing the strip's tab may emit currentChanged, which
            // passes the strip's new index to the tab widget, and by then both have to hold the
            // same tabs. removeTab does not delete the page, and the text was read before it.
            home->removeTab(index);
            if (strip)
                strip->removeTab(index);
        }
    }
    // From here on the frame slots no longer find the page, so frames still on their way are
    // dropped.
    pages.remove(device);
    page->setUpdatesEnabled(false);
    page->blockSignals(true);
    // The page is parked, silent and without repaints, and not deleted at once; addDevicePage lets
    // it go later.
    deviceManagerWidget->releasedDeviceWidgets.append(page);
    if (deviceTabBar->count() == 0)
        onDeviceManagerButtonClicked();

    // A close is not reported to the user. The row stays in the panel unless a firmware upgrade
    // window is open, in which case it is removed.
    if (status == 0) {
        if (!findChildren<LxFirmwareUpgrade*>().isEmpty())
            deviceManagerWidget->removeDeviceRow(device);
        return;
    }
    deviceManagerWidget->removeDeviceRow(device);
    // Started before the message, which blocks in its own event loop: the timer fires there, so
    // the new search does not wait for the user to close the box.
    QTimer::singleShot(1500, deviceManagerWidget, &DeviceManagerWidget::onRefreshButtonClicked);
    showDisconnected(tabText);
}

void VykLxViewer::showDisconnected(const QString& tabText)
{
    auto* box =
        new LxViewer::LxMessageBox(tr("Error"), QStringLiteral("%1(%2)").arg(tr("Device disconnected."), tabText),
                                   LxViewer::LxMessageBox::Error, this);
    // A single button is wanted, so only the cancel button is kept and labelled as the
    // confirmation.
    box->setButtonTypes(LxViewer::LxMessageBox::CancelButton);
    box->setButtonText(LxViewer::LxMessageBox::CancelButton, tr("Confirm"));
    connect(box, &LxViewer::LxMessageBox::buttonPress, box, &QWidget::close);
    box->exec();
    box->deleteLater();
}

// Renames the tab, its tooltip and the page title together, the same three places addDevicePage
// fills. A reader without a tab is passed over.
void VykLxViewer::onDeviceUserIDChanged(QVariantMap data)
{
    Device* device = data.value(QStringLiteral("IDevice")).value<IDevice>();
    DeviceWidget* page = deviceManagerWidget->deviceWidgetMap.value(device);
    const int index = tabIndexOf(page);
    if (index < 0)
        return;
    const QString text = deviceTabText(deviceManager->getDeviceInfo(device));
    deviceTabBar->setTabText(index, text);
    deviceTabBar->setTabToolTip(index, text);
    page->setDeviceTitle(text);
}

// The shared pointer keeps the image alive for the length of this call only, so the raw pointer
// handed to the page is good just until updateImage returns.
void VykLxViewer::onDeviceImageUpdateEx(IDevice device, QSharedPointer<QelImage> image)
{
    if (DeviceWidget* page = deviceManagerWidget->deviceWidgetMap.value(device))
        page->updateImage(image.data());
}

void VykLxViewer::onDeviceImageUpdateExxx(IDevice device, QSharedPointer<QelImage> image,
                                          GeneralDisplayInfo generalInfo, QList<DecodeDisplayInfo> decodeInfo)
{
    DeviceWidget* page = deviceManagerWidget->deviceWidgetMap.value(device);
    if (!page)
        return;
    // A result may come without an image; the page then gets this empty one in place of a null
    // pointer. It lives on the stack and ends with the call.
    QelImage empty;
    page->updateImageResult(image ? image.data() : &empty, generalInfo, decodeInfo);
}

// The filter is installed here and not in the constructor because windowHandle() is null until the
// native window exists. The flag keeps later shows from installing it again.
void VykLxViewer::showEvent(QShowEvent* event)
{
    LxViewer::LxBaseWidget::showEvent(event);
    // Presses in the main window's own window tell the image views to close their popups; those in other
    // windows (dialogs, the log window) do not.
    if (!m_windowFilterInstalled && windowHandle()) {
        windowHandle()->installEventFilter(this);
        m_windowFilterInstalled = true;
    }
}

bool VykLxViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::MouseButtonPress) {
        const auto button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::LeftButton || button == Qt::RightButton)
            bus()->post(QStringLiteral("GlobalMouseClicked"), {});
        // False lets the press go on to the widget under the cursor; the filter only listens.
        return false;
    }
    return LxViewer::LxBaseWidget::eventFilter(watched, event);
}

// Closes the program, asking first if an open reader has modified parameters. Each way that goes
// on sets deviceCloseMode before closeOpenedDevices is called: 2 for "Close And Save", 1 for a
// plain close or when nothing was modified.
void VykLxViewer::onWidgetCloseButtonClicked()
{
    bool modified = false;
    for (auto it = deviceManagerWidget->deviceWidgetMap.cbegin(); it != deviceManagerWidget->deviceWidgetMap.cend(); ++it)
        if (deviceManager->isParamsModified(it.key())) {
            modified = true;
            break;
        }
    if (!modified) {
        deviceCloseMode = 1;
    } else {
        auto* saveButton = new QPushButton(tr("Close And Save"), this);
        saveButton->setObjectName(QStringLiteral("closeAndSaveButton"));
        saveButton->setStyleSheet(QStringLiteral(
            "QPushButton:hover{ border: 1px solid rgb(75, 210, 149); }QPushButton{ width: 100px; height: 30px; "
            "background-color: rgba(55, 56, 58, 0.2); border-radius: 3px; }QPushButton:disabled{ background-color: "
            "#cccccc; color: #666666; }"));
        auto* box = new LxViewer::LxMessageBox(
            tr("Info"), tr("The device will be disconnected.Please confirm that the plan has been saved."),
            LxViewer::LxMessageBox::Information, this);
        box->setObjectName(QStringLiteral("closeQuestion"));
        box->insertWidget(saveButton);
        box->setButtonText(LxViewer::LxMessageBox::ConfirmButton, tr("Close"));
        box->setButtonText(LxViewer::LxMessageBox::CancelButton, tr("Cancel"));
        // The lambdas below write to this local by reference, which holds because exec returns
        // only after the box is closed.
        bool confirmed = false;
        connect(saveButton, &QPushButton::clicked, box, [&confirmed, box] {
            deviceCloseMode = 2;
            confirmed = true;
            box->close();
        });
        connect(box, &LxViewer::LxMessageBox::buttonPress, box, [&confirmed, box](LxViewer::LxMessageBox::ButtonType type) {
            if (type == LxViewer::LxMessageBox::ConfirmButton) {
                deviceCloseMode = 1;
                confirmed = true;
            }
            box->close();
        });
        box->exec();
        box->deleteLater();
        // Cancel, or closing the box in another way, leaves the flag false: the readers stay open,
        // the window stays and deviceCloseMode keeps its value.
        if (!confirmed)
            return;
    }
    // The readers are closed while the window and its panel still stand; only then is automatic
    // closing allowed again, so that close() ends the window.
    deviceManagerWidget->closeOpenedDevices();
    setAutoCloseEnable(true);
    close();
}
