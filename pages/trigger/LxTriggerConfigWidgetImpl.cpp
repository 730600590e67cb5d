/*
 * Builds the trigger page's two blocks and keeps them in step with one reader. The constructor
 * sets up blocks and listeners without a reader; setLxDevice then adds the configuration rows, and
 * the grab and show handling relies on both having happened. Grab reports come from the device
 * manager, parameter notices from the event bus. A notice that concerns this reader hides and
 * shows the page, so showEvent derives the lock and the stop block's visibility from the reader
 * again.
 */
#include "LxTriggerConfigWidgetImpl.h"

#include "BusEvents.h"
#include "TriggerConfigWdgImpl.h"
#include "TriggerRules.h"
#include "TriggerStopConfigContainerWdg.h"

#include "ui_LxTriggerConfigWidgetImpl.h"

#include <LxCommonGUI/LxBlockWidget.h>
#include <lxviewercore/CoreEvent.h>
#include <lxviewercore/IDeviceManager.h>

#include <QEvent>

using namespace triggerpage;

namespace {

LxViewer::IDeviceManager* devices()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

} // namespace

LxTriggerConfigWidgetImpl::LxTriggerConfigWidgetImpl(QWidget* parent)
    : QWidget(parent), ui(new Ui::LxTriggerConfigWidgetImpl)
{
    ui->setupUi(this);
    triggerConfigBlock = new LxViewer::LxBlockWidget(this);
    triggerConfigBlock->setExpanded(true);
    triggerStopBlock = new LxViewer::LxBlockWidget(this);
    retitle();
    triggerStopContainer = new TriggerStopConfigContainerWdg(this);
    triggerStopBlock->setAddButtonVisible(true);
    triggerStopBlock->setContentsWidget(triggerStopContainer);
    // A condition added to a collapsed block shows at once.
    connect(triggerStopBlock, &LxViewer::LxBlockWidget::addButtonClicked, triggerStopBlock,
            [block = triggerStopBlock] { block->setExpanded(true); });
    connect(triggerStopBlock, &LxViewer::LxBlockWidget::addButtonClicked, triggerStopContainer,
            &TriggerStopConfigContainerWdg::addStopConfig);
    // On the contents themselves: the library's scroll area keeps a rule set on it from reaching its widget.
    ui->scrollAreaWidgetContents->setStyleSheet(QStringLiteral("#scrollAreaWidgetContents { background: white; }"));
    ui->gridLayout->addWidget(triggerConfigBlock, 0, 0);
    ui->gridLayout->addWidget(triggerStopBlock, 1, 0);
    // Hidden until the reader's mode is known: showEvent and holdTriggerRefresh decide from then
    // on.
    triggerStopBlock->hide();

    // The core may report a grab change from a worker thread: the slot then runs queued on this thread, and a
    // report still queued when the page goes is dropped with it.
    connect(devices(), &LxViewer::IDeviceManager::deviceGrabStatusUpdate, this,
            &LxTriggerConfigWidgetImpl::onUpdateDeviceGrabStatus, Qt::UniqueConnection);
    userSetLoadEvent = registerBusEvent(QStringLiteral("UserSetLoad"));
    connect(userSetLoadEvent, &LxViewer::CoreEvent::triggered, this, &LxTriggerConfigWidgetImpl::onChangeProj,
            Qt::UniqueConnection);
    deviceParamChangedEvent = registerBusEvent(QStringLiteral("DeviceParamChanged"));
    connect(deviceParamChangedEvent, &LxViewer::CoreEvent::triggered, this,
            &LxTriggerConfigWidgetImpl::onDeviceParamChanged, Qt::UniqueConnection);
}

// The form object is no QObject child and is deleted by hand. The bus events have no parent
// either, so without the release they would stay registered after the page is gone.
LxTriggerConfigWidgetImpl::~LxTriggerConfigWidgetImpl()
{
    delete ui;
    releaseBusEvent(userSetLoadEvent);
    releaseBusEvent(deviceParamChangedEvent);
}

void LxTriggerConfigWidgetImpl::setLxDevice(Device* device)
{
    // The rows are built for one reader, so a second call must not build them again; null leaves
    // the page unbound and a later call can still bind it.
    if (this->device || !device)
        return;
    this->device = device;
    triggerConfigWdg = new TriggerConfigWdgImpl(device, this);
    triggerConfigBlock->setContentsWidget(triggerConfigWdg);
    connect(triggerConfigWdg, &TriggerConfigWdgImpl::triggerModeHoldRefresh, this,
            &LxTriggerConfigWidgetImpl::holdTriggerRefresh);
    triggerStopContainer->setLxDevice(device);
}

void LxTriggerConfigWidgetImpl::holdTriggerRefresh(bool en)
{
    triggerStopBlock->setVisible(en);
}

void LxTriggerConfigWidgetImpl::onUpdateDeviceGrabStatus(IDevice dev, int status)
{
    // Reports about other readers are dropped. The null check also protects triggerConfigWdg,
    // which exists only once a reader is bound.
    if (!device || dev != device)
        return;
    // Any status other than 0 counts as grabbing.
    const bool grabbing = status != 0;
    // While grabbing the add button adds nothing.
    triggerStopBlock->blockSignals(grabbing);
    triggerConfigWdg->updateWidget();
    triggerStopContainer->updateConfigs();
    triggerStopContainer->setConfigsEnabled(!grabbing);
}

void LxTriggerConfigWidgetImpl::showEvent(QShowEvent* event)
{
    if (device) {
        // No grab status is asked for here: the mode feature being writable stands for an idle
        // reader. Read-write access gives status 0 and unlocks; any other access mode gives 1 and
        // locks.
        const bool idle =
            devices()->getNodeAccessMode(device, QStringLiteral("InputTriggerMode")) == QelCam_NodeAccessMode_RW;
        onUpdateDeviceGrabStatus(device, idle ? 0 : 1);
        QString mode;
        QList<QString> entries;
        // The mode may have changed while the page was hidden, so the stop block follows a fresh
        // read and not the last signal.
        devices()->getParamEnum(device, QStringLiteral("InputTriggerMode"), mode, entries);
        triggerStopBlock->setVisible(isHoldMode(mode));
    }
    QWidget::showEvent(event);
}

void LxTriggerConfigWidgetImpl::refreshAll()
{
    hide();
    show();
}

void LxTriggerConfigWidgetImpl::onChangeProj(QMap<QString, QVariant> data)
{
    if (concerns(data, device))
        refreshAll();
}

// Acts only on a notice that is about this reader, carries a "TriggerMode" entry and was not
// posted by this page; changes of other parameters cause no refresh.
void LxTriggerConfigWidgetImpl::onDeviceParamChanged(QMap<QString, QVariant> data)
{
    // The page's own rows post the mode changes they made, marked: those need no refresh here.
    if (concerns(data, device) && data.contains(QStringLiteral("TriggerMode")) && !isOwnModeChange(data))
        refreshAll();
}

void LxTriggerConfigWidgetImpl::retitle()
{
    triggerConfigBlock->setTitleText(tr("Trigger Config"));
    triggerStopBlock->setTitleText(tr("Trigger Stop Config"));
}

void LxTriggerConfigWidgetImpl::changeEvent(QEvent* event)
{
    // retranslateUi covers only the texts of the form; the block titles are set in code and need
    // retitle.
    if (event->type() == QEvent::LanguageChange) {
        ui->retranslateUi(this);
        retitle();
    }
    QWidget::changeEvent(event);
}
