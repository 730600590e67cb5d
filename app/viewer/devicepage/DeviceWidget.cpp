// The device page's structure and lifecycle: construction, pages created when their tab is first shown, the
// operations the main window calls, language changes, release before a close, and parking when the reader goes.
#include "devicepage/DeviceWidget.h"

#include "devicepage/DeviceWidgetSupport.h"
#include "devicepage/GroupNames.h"
#include "devicepage/ResultTableModel.h"
#include "devicepage/SolutionColumnWidth.h"
#include "devicepage/SolutionTabScroll.h"

#include "algorithm/AlgorithmCfgWidget.h"
#include "config/AcquisitionCfgWidget.h"
#include "ui_AcquisitionCfgWidget.h"
#include "ui_AlgorithmCfgWidget.h"
#include "config/featuretree/FeatureListWidget.h"
#include "config/QuickCfgWidget.h"
#include "ui_QuickCfgWidget.h"
#include "devicepage/CacheImageButton.h"
#include "devicepage/DisplayRecordTexts.h"
#include "imageview/Image2DWnd.h"
#include "outside/LxIOConfiguration.h"
#include "projects/ProjectManagerWidget.h"
#include "ui_DeviceWidget.h"

#include <LxCodeQualityInterface/LxCodeQualityInterface.h>
#include <LxCommonGUI/LxComboBox.h>
#include <LxCommonGUI/LxLineEdit.h>
#include <LxCommunicationConfigWdg/LxCommunicationConfigWdg.h>
#include <LxDataProcessInterface/LxDataProcessInterface.h>
#include <LxTriggerConfigWdg/LxTriggerConfigWdg.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/IParameterManager.h>
#include <lxviewercore/Singleton.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>

using devicepage::manager;
using LxViewer::CoreEventBus;
using LxViewer::IDeviceManager;
using LxViewer::IParameterManager;
using LxViewer::Singleton;

namespace {

// Despite its file name, hover.png is registered for the icon's Selected mode, not for Active, the
// mode Qt uses for a pointer over an item.
QIcon twoStateIcon(const QString& folder)
{
    QIcon icon(QStringLiteral(":/resources/icons/%1/normal.png").arg(folder));
    icon.addFile(QStringLiteral(":/resources/icons/%1/hover.png").arg(folder), QSize(), QIcon::Selected, QIcon::Off);
    return icon;
}

} // namespace

// Builds the widgets, connects them, and creates the quick and project pages at once; the
// remaining pages wait until their tab is chosen. The timers only get their intervals here:
// statusTimer starts in showEvent().
DeviceWidget::DeviceWidget(Device* device, QWidget* parent)
    : QWidget(parent), device(device), startAcquireEvent(QStringLiteral("StartAcquire"), nullptr),
      stopAcquireEvent(QStringLiteral("StopAcquire"), nullptr),
      userSetLoadEvent(QStringLiteral("UserSetLoad"), nullptr),
      paramChangedEvent(QStringLiteral("DeviceParamChanged"), nullptr), ui(new Ui::DeviceWidgetClass)
{
    focusTimer.setInterval(1000);
    tuneTimer.setInterval(1000);
    statusTimer.setInterval(2000);
    captureStopTimer.setInterval(2000);

    ui->setupUi(this);
    ui->solutionSplitter->setStretchFactor(0, 1);
    ui->solutionSplitter->setStretchFactor(1, 4);
    // Must exist before the tab signals are connected below, because onSolutionTabIndexChanged()
    // uses it on each call.
    m_columnWidth = new SolutionColumnWidth(ui->stackedWidget, ui->solutionTabWidget, 560);
    ui->splitter->setStretchFactor(0, 5);
    ui->splitter->setStretchFactor(1, 1);

    initResultTable();
    updateTriggerModeButtons();

    Image2DWnd* view = ui->imageWnd;
    connect(ui->mainTabWidget, &QTabWidget::currentChanged, this, &DeviceWidget::onMainTabIndexChanged);
    connect(ui->solutionTabWidget, &QTabWidget::currentChanged, this, &DeviceWidget::onSolutionTabIndexChanged);
    connect(view->btnStartGrab, &QPushButton::clicked, this, &DeviceWidget::onStartGrabButtonClicked);
    connect(view->btnStopGrab, &QPushButton::clicked, this, &DeviceWidget::onStopGrabButtonClicked);
    connect(view->btnTriggerOff, &QPushButton::clicked, this, &DeviceWidget::onTriggerModeButtonClicked);
    connect(view->btnTriggerOn, &QPushButton::clicked, this, &DeviceWidget::onTriggerModeButtonClicked);
    connect(view->btnResultShowSetting, &QPushButton::clicked, this, &DeviceWidget::onResultShowSettingButtonClicked);
    connect(&focusTimer, &QTimer::timeout, this, &DeviceWidget::onFocusTimerOut);
    connect(&tuneTimer, &QTimer::timeout, this, &DeviceWidget::onTuneTimerOut);
    connect(ui->cacheSpinBox, &QSpinBox::editingFinished, this, &DeviceWidget::onCacheImageCountChanged);

    ui->mainTabWidget->setTabIcon(0, twoStateIcon(QStringLiteral("solutionCfg")));
    ui->mainTabWidget->setTabIcon(1, twoStateIcon(QStringLiteral("ioCfg")));
    ui->mainTabWidget->setTabIcon(2, twoStateIcon(QStringLiteral("projectCfg")));
    // Listed in tab order, the same order as the cases in onSolutionTabIndexChanged(). A new tab
    // needs an entry here, a case there and a higher loop limit.
    const char* const solutionIcons[] = {"quickConfig", "acquisitionCfg", "algorithmCfg",         "triggerCfg",
                                         "dataProcess", "commConfig",     "engravingVerification"};
    for (int tab = 0; tab < 7; ++tab)
        ui->solutionTabWidget->setTabIcon(
            tab, QIcon(QStringLiteral(":/resources/icons/%1/normal.png").arg(QLatin1String(solutionIcons[tab]))));
    ui->solutionTabWidget->setIconSize(QSize(30, 30));
    new SolutionTabScroll(ui->solutionTabWidget->tabBar());

    ui->mainTabWidget->setCurrentIndex(0);
    ui->solutionTabWidget->setCurrentIndex(0);
    view->setIDevice(device);

    saveProjectCorner = new QWidget(this);
    auto* cornerLayout = new QHBoxLayout(saveProjectCorner);
    // Created without a parent; adding it to the corner layout hands it to saveProjectCorner,
    // which then owns it.
    saveProjectButton = new QPushButton(tr("Save Project"));
    saveProjectButton->setObjectName(QStringLiteral("saveProjectButton"));
    saveProjectButton->setStyleSheet(QStringLiteral(
        "QPushButton{ width: 120px; height: 30px; border-radius: 3px; background: rgba(55, 56, 58, 0.2); }"
        "QPushButton:hover{ border: 1px solid rgb(75, 210, 149); color: rgb(75, 210, 149); }"));
    cornerLayout->addWidget(saveProjectButton);
    cornerLayout->setContentsMargins(0, 0, 10, 0);
    ui->mainTabWidget->setCornerWidget(saveProjectCorner, Qt::TopRightCorner);
    saveProjectCorner->raise();
    saveProjectButton->setIcon(QIcon(QStringLiteral(":/resources/icons/saveProject/normal.png")));
    connect(saveProjectButton, &QPushButton::clicked, this, &DeviceWidget::onSaveProjectButtonClicked);

    ui->featuresWidget->setIDevice(device, 0);
    ui->stackedWidget->setCurrentIndex(0);

    CoreEventBus* bus = Singleton<CoreEventBus>::getInstance();
    // The bus receives pointers to members of this page, so they have to be unregistered before
    // the page is destroyed; park() and the destructor both do it.
    for (LxViewer::CoreEvent* event : {&startAcquireEvent, &stopAcquireEvent, &userSetLoadEvent, &paramChangedEvent})
        bus->registerEvent(event);
    connect(&startAcquireEvent, &LxViewer::CoreEvent::triggered, this, &DeviceWidget::onStartAcquireEventTrigger);
    connect(&stopAcquireEvent, &LxViewer::CoreEvent::triggered, this, &DeviceWidget::onStopAcquireEventTrigger);
    connect(&userSetLoadEvent, &LxViewer::CoreEvent::triggered, this, &DeviceWidget::onUserSetLoadEventTrigger);
    connect(&paramChangedEvent, &LxViewer::CoreEvent::triggered, this, &DeviceWidget::onParamChangedEventTrigger);

    connect(manager(), &IDeviceManager::deviceGrabStatusUpdate, this, &DeviceWidget::onDeviceGrabStatusUpdate);
    // A page whose reader closes or is lost leaves it at once (the main window parks and later deletes it, and
    // the reader's Device may be gone by then).
    connect(manager(), &IDeviceManager::deviceStatusUpdate, this, &DeviceWidget::onDeviceStatusUpdate);

    m_lastGeneral = GeneralDisplayInfo{};
    // Called directly because setCurrentIndex(0) emits nothing when tab 0 is already current. The
    // quick page has to come first: the acquisition and algorithm pages copy their group list from
    // it.
    onSolutionTabIndexChanged(0);
    // Creates the project page up front without switching to its tab, so projectPage is set from
    // the start.
    onMainTabIndexChanged(2);
    updateStatistics();

    connect(&statusTimer, &QTimer::timeout, this, &DeviceWidget::refreshGroupComboBoxes);
    // The way back from showFeaturePage(), which brings up page 1 of the same stack.
    connect(ui->closeAllAttributeButton, &QPushButton::clicked, ui->stackedWidget,
            [this] { ui->stackedWidget->setCurrentIndex(0); });
    connect(&captureStopTimer, &QTimer::timeout, this, &DeviceWidget::onCaptureStopStatusUpdateTimerOut);
}

// Takes the member events off the bus while they still exist. After park() this asks the bus to
// unregister the same events a second time, so unRegisterEvent() has to accept an event it no
// longer holds.
DeviceWidget::~DeviceWidget()
{
    focusTimer.stop();
    tuneTimer.stop();
    CoreEventBus* bus = Singleton<CoreEventBus>::getInstance();
    for (LxViewer::CoreEvent* event : {&startAcquireEvent, &stopAcquireEvent, &userSetLoadEvent, &paramChangedEvent})
        bus->unRegisterEvent(event);
    // Frees only the struct of pointers; the widgets it points to are children of this page and go
    // with the QWidget base.
    delete ui;
}

void DeviceWidget::onDeviceStatusUpdate(IDevice device, int status)
{
    // The signal names the reader it concerns, so the page compares it with its own first. The
    // parameter hides the member, hence this->device.
    if (device == this->device && (status == 0 || status == 2))
        park();
}

// Detaches the page from its reader while the widget itself lives on: the timers stop, the events
// leave the bus, and the signals of both managers no longer arrive. It can run inside a slot
// called by manager(); Qt allows a connection to be cut while its signal is being delivered.
void DeviceWidget::park()
{
    if (m_parked)
        return;
    // Set first, so a second call returns at once. showEvent() reads it too and leaves the timers
    // of a parked page stopped.
    m_parked = true;
    for (QTimer* timer : {&focusTimer, &tuneTimer, &statusTimer, &captureStopTimer})
        timer->stop();
    if (projectPage)
        projectPage->paramUpdateTimer.stop();
    CoreEventBus* bus = Singleton<CoreEventBus>::getInstance();
    for (LxViewer::CoreEvent* event : {&startAcquireEvent, &stopAcquireEvent, &userSetLoadEvent, &paramChangedEvent}) {
        bus->unRegisterEvent(event);
        // Cuts only the connections from this event to this page; other receivers of the event
        // would keep theirs.
        disconnect(event, nullptr, this, nullptr);
    }
    // Drops every connection from the manager to this page in one go, so a slot connected to it
    // later needs no line here. Child widgets that connected themselves are separate receivers and
    // are not affected.
    disconnect(manager(), nullptr, this, nullptr);
    // Undoes the parameterUpdate connection made in createQuickPage().
    disconnect(Singleton<IParameterManager>::getInstance(), nullptr, this, nullptr);
}

void DeviceWidget::setDeviceTitle(const QString& title)
{
    ui->imageWnd->setDeviceTitle(title);
}

void DeviceWidget::updateImage(QelImage* image)
{
    ui->imageWnd->updateImage(image);
}

Image2DWnd* DeviceWidget::imageView() const
{
    return ui->imageWnd;
}

void DeviceWidget::insertImageView(QWidget* view)
{
    // Index 0 puts the view above whatever the layout already holds, and stretch 0 claims no share
    // of spare height. The layout also makes the view a child of its parent widget.
    ui->verticalLayout->insertWidget(0, view, 0);
}

void DeviceWidget::showFeaturePage()
{
    ui->stackedWidget->setCurrentIndex(1);
}

bool DeviceWidget::isTimerActive(PageTimer timer) const
{
    switch (timer) {
    case PageTimer::Focus:
        return focusTimer.isActive();
    case PageTimer::Tune:
        return tuneTimer.isActive();
    case PageTimer::Status:
        return statusTimer.isActive();
    case PageTimer::CaptureStop:
        return captureStopTimer.isActive();
    }
    return false;
}

bool DeviceWidget::featurePageShown() const
{
    return ui->stackedWidget->currentIndex() == 1;
}

int DeviceWidget::resultRowCount() const
{
    return m_resultModel->rowCount();
}

// Creates the page behind a main tab on its first visit; the null checks make later visits cheap
// and keep the page's state. Tab 0 needs nothing here. After releaseDevicePages() has cleared
// projectPage, choosing tab 2 builds a new one.
void DeviceWidget::onMainTabIndexChanged(int index)
{
    if (index == 1 && !ioPage) {
        // Made without a parent: addWidget() on the next line gives it one, and with it an owner.
        ioPage = new LxIOConfiguration(nullptr);
        ui->verticalLayout_9->addWidget(ioPage);
        ioPage->setIDevice(device);
    } else if (index == 2 && !projectPage) {
        projectPage = new ProjectManagerWidget(nullptr);
        ui->verticalLayout_10->addWidget(projectPage);
        projectPage->setIDevice(device);
        // The page can be deleted within the second before the timer fires, for instance by
        // releaseDevicePages(). The lambda has no context object that would cancel it, so the
        // guarded pointer is what prevents a call on a deleted page.
        QPointer<ProjectManagerWidget> page(projectPage);
        QTimer::singleShot(1000, [page] {
            if (page)
                page->paramUpdateTimer.start();
        });
    }
}

// Creates the page of a solution tab on its first visit; the case numbers are the tab positions.
// An index without a case, such as -1 for no tab, creates nothing.
void DeviceWidget::onSolutionTabIndexChanged(int index)
{
    switch (index) {
    case 0:
        if (!quickPage)
            createQuickPage();
        break;
    case 1:
        if (!acquisitionPage)
            createAcquisitionPage();
        break;
    case 2:
        if (!algorithmPage)
            createAlgorithmPage();
        break;
    case 3:
        if (!triggerPage)
            createTriggerPage();
        break;
    case 4:
        if (!dataProcessPage)
            createDataProcessPage();
        break;
    case 5:
        if (!communicationPage)
            createCommunicationPage();
        break;
    case 6:
        if (!codeQualityPage)
            createCodeQualityPage();
        break;
    default:
        break;
    }
    // Comes after the switch so that a page created in this call is already in its layout when the
    // tab is watched.
    m_columnWidth->watch(ui->solutionTabWidget->widget(index));
}

// Builds the page the others lean on: its group combo is the source that the acquisition and
// algorithm pages copy, and it is the first entry of groupComboBoxes.
void DeviceWidget::createQuickPage()
{
    quickPage = new QuickCfgWidget(nullptr);
    ui->verticalLayout_2->addWidget(quickPage);
    quickPage->setIDevice(device);
    Ui::QuickCfgWidgetClass* quick = quickPage->ui;
    groupComboBoxes.append(quick->currentGroupComboBox);
    // Written before parameterUpdate is connected below, so a signal raised by this write does not
    // reach onParameterUpdate() through that connection.
    Singleton<IParameterManager>::getInstance()->setParamterValue(device, QStringLiteral("FocusStatus"),
                                                                  QStringLiteral("Normal"), false);
    connect(quick->currentGroupComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DeviceWidget::onGroupIndexChanged);
    connect(quick->pollingButton, &QPushButton::clicked, this, &DeviceWidget::onPollingButtonClicked);
    connect(quick->startGrabButton, &QPushButton::clicked, this, &DeviceWidget::onStartGrabButtonClicked);
    connect(quick->stopGrabButton, &QPushButton::clicked, this, &DeviceWidget::onStopGrabButtonClicked);
    connect(quick->autoFocusButton, &QPushButton::clicked, this, &DeviceWidget::onAutoFocusButtonClicked);
    connect(quick->autoFocusRunButton, &QPushButton::clicked, this, &DeviceWidget::onAutoFocusRunButtonClicked);
    connect(quick->selfTuningButton, &QPushButton::clicked, this, &DeviceWidget::onAutoTuneButtonClicked);
    connect(quick->selfTuningRunButton, &QPushButton::clicked, this, &DeviceWidget::onAutoTuneRunButtonClicked);
    connect(quick->runButton, &QPushButton::clicked, this, &DeviceWidget::onRunButtonClicked);
    // Shares its slot with stopGrabButton, so ending a run and stopping a grab are one action on
    // this page.
    connect(quick->stopRunButton, &QPushButton::clicked, this, &DeviceWidget::onStopGrabButtonClicked);
    connect(quick->singleRunButton, &QPushButton::clicked, this, &DeviceWidget::onSingleRunButtonClicked);
    connect(quick->tuneSettingButton, &QPushButton::clicked, this, &DeviceWidget::onTuneSettingButtonClicked);
    connect(quick->clearButton, &QPushButton::clicked, this, &DeviceWidget::onClearButtonClicked);
    connect(quick->characterLineEdit, &QLineEdit::editingFinished, this, &DeviceWidget::onCharacterTextChanged);
    connect(quick->scoreLineEdit, &QLineEdit::editingFinished, this, &DeviceWidget::onScoreTextChanged);
    connect(Singleton<IParameterManager>::getInstance(), &IParameterManager::parameterUpdate, this,
            &DeviceWidget::onParameterUpdate);
    // Brings the combo to the reader's groups now; otherwise it would wait for the first tick of
    // statusTimer, 2 s after the page is shown.
    refreshGroupComboBoxes();
}

namespace {

// The acquisition and algorithm pages start with the quick page's group list and its enabled states.
template <typename Page> void wireGroupStrip(DeviceWidget* owner, Page* page, QuickCfgWidget* quick)
{
    // The states are copied once, as they are at this moment. isEnabled() reports the effective
    // state, so a disabled parent of the quick page's combo also makes the new combo start
    // disabled.
    page->ui->currentGroupComboBox->setEnabled(quick->ui->currentGroupComboBox->isEnabled());
    page->ui->pollingButton->setEnabled(quick->ui->pollingButton->isEnabled());
    QObject::connect(page->ui->currentGroupComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), owner,
                     &DeviceWidget::onGroupIndexChanged);
    QObject::connect(page->ui->pollingButton, &QPushButton::clicked, owner, &DeviceWidget::onPollingButtonClicked);
}

} // namespace

// Needs quickPage, which the constructor creates before it returns. It can run more than once in
// the page's life, because releaseDevicePages() deletes the page and clears the pointer.
void DeviceWidget::createAcquisitionPage()
{
    acquisitionPage = new AcquisitionCfgWidget(nullptr);
    ui->verticalLayout_3->addWidget(acquisitionPage);
    acquisitionPage->setIDevice(device);
    // From here on retranslate() rebuilds this combo with the others, so whoever deletes the page
    // must take the combo off the list first.
    groupComboBoxes.append(acquisitionPage->ui->currentGroupComboBox);
    wireGroupStrip(this, acquisitionPage, quickPage);
    // The combo is already connected to onGroupIndexChanged() at this point; copyComboBox() blocks
    // its signals, so the copy is not taken for a choice by the user.
    copyComboBox(quickPage->ui->currentGroupComboBox, acquisitionPage->ui->currentGroupComboBox);
}

void DeviceWidget::createAlgorithmPage()
{
    algorithmPage = new AlgorithmCfgWidget(nullptr);
    ui->verticalLayout_5->addWidget(algorithmPage);
    algorithmPage->setIDevice(device);
    groupComboBoxes.append(algorithmPage->ui->currentGroupComboBox);
    wireGroupStrip(this, algorithmPage, quickPage);
    copyComboBox(quickPage->ui->currentGroupComboBox, algorithmPage->ui->currentGroupComboBox);
}

void DeviceWidget::createTriggerPage()
{
    triggerPage = new LxTriggerConfigWdg(nullptr);
    ui->verticalLayout_4->addWidget(triggerPage);
    triggerPage->setLxDevice(device);
}

void DeviceWidget::createDataProcessPage()
{
    dataProcessPage = new LxDataProcessInterface(nullptr);
    ui->verticalLayout_6->addWidget(dataProcessPage);
    dataProcessPage->setIDevice(device);
}

void DeviceWidget::createCommunicationPage()
{
    communicationPage = new LxCommunicationConfigWdg(nullptr);
    ui->verticalLayout_7->addWidget(communicationPage);
    communicationPage->setLxDevice(device);
}

void DeviceWidget::createCodeQualityPage()
{
    codeQualityPage = new LxCodeQualityInterface(nullptr);
    ui->verticalLayout_8->addWidget(codeQualityPage);
    codeQualityPage->setIDevice(device);
}

// Makes target show the same entries and selection as source. Only the item texts and the dynamic
// properties are carried over, not item data or icons.
void DeviceWidget::copyComboBox(const QComboBox* source, QComboBox* target)
{
    // clear(), the first addItem() and setCurrentIndex() can each change the index, and each
    // change would otherwise call onGroupIndexChanged().
    const QSignalBlocker blocker(target);
    target->clear();
    for (int i = 0; i < source->count(); ++i)
        target->addItem(source->itemText(i));
    // Among these is "valueList", from which retranslate() rebuilds the entries; a copy without it
    // would come out empty after a language change.
    for (const QByteArray& name : source->dynamicPropertyNames())
        target->setProperty(name.constData(), source->property(name.constData()));
    // Has to follow the items: an index that does not exist yet would select nothing.
    target->setCurrentIndex(source->currentIndex());
}

// Applies a new language to the widgets that exist now, skipping pages not yet created. Texts set
// from code are renewed by hand after retranslateUi(), which knows only the widgets of the form.
void DeviceWidget::retranslate()
{
    ui->retranslateUi(this);
    saveProjectButton->setText(tr("Save Project"));
    if (quickPage)
        quickPage->retranslate();
    if (acquisitionPage)
        acquisitionPage->retranslate();
    if (algorithmPage)
        algorithmPage->retranslate();
    if (projectPage)
        projectPage->retranslate();
    ui->imageWnd->retranslate();
    for (QComboBox* combo : groupComboBoxes) {
        const QSignalBlocker blocker(combo);
        // Remembered because rebuilding loses it: with entry 2 selected, clear() gives -1, the
        // first addItem() makes it 0, and only the last line brings back 2. The blocker hides
        // these steps from onGroupIndexChanged().
        const int index = combo->currentIndex();
        combo->clear();
        // Built from the stored names, not from the shown texts, which are already in the previous
        // language.
        for (const QString& entry : combo->property("valueList").toStringList())
            combo->addItem(groupDisplayName(entry));
        combo->setCurrentIndex(index);
    }
    setHeaderLabels();
    updateStatistics();
}

// Lets go of two pages ahead of the rest of the widget. Both pointers are cleared at once,
// although deleteLater() leaves the objects alive until the event loop runs, so the null checks
// elsewhere already treat the pages as gone.
void DeviceWidget::releaseDevicePages()
{
    statusTimer.stop();
    if (projectPage) {
        // Stopped explicitly because the page outlives this call and its timer could still tick
        // before the deletion.
        projectPage->paramUpdateTimer.stop();
        projectPage->deleteLater();
        projectPage = nullptr;
    }
    if (acquisitionPage) {
        // Must come before the page goes: retranslate() walks this list and would otherwise use a
        // deleted combo.
        groupComboBoxes.removeAll(acquisitionPage->ui->currentGroupComboBox);
        acquisitionPage->deleteLater();
        acquisitionPage = nullptr;
    }
}

// Polling runs only while the page is visible: this starts the status and project timers, and
// hideEvent() stops them. The project page may be missing after releaseDevicePages(), hence the
// check.
void DeviceWidget::showEvent(QShowEvent* event)
{
    if (!m_parked) {
        statusTimer.start();
        if (projectPage)
            projectPage->paramUpdateTimer.start();
    }
    QWidget::showEvent(event);
}

void DeviceWidget::hideEvent(QHideEvent* event)
{
    // Needs no check of m_parked, since stopping a stopped timer does nothing. The focus, tune and
    // capture-stop timers are left alone, so hiding the page does not halt them.
    statusTimer.stop();
    if (projectPage)
        projectPage->paramUpdateTimer.stop();
    QWidget::hideEvent(event);
}
