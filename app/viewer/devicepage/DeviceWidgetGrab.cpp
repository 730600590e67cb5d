// The device page's grab control: start grab, run, stop, single run, the "StartMode" written before each start,
// the events other pages post to start and stop, and the reaction to the core's grab status.
#include "devicepage/DeviceWidget.h"
#include "devicepage/DeviceWidgetSupport.h"

#include "algorithm/AlgorithmCfgWidget.h"
#include "config/AcquisitionCfgWidget.h"
#include "ui_AcquisitionCfgWidget.h"
#include "ui_AlgorithmCfgWidget.h"
#include "config/QuickCfgWidget.h"
#include "ui_QuickCfgWidget.h"
#include "devicepage/CacheImageButton.h"
#include "devices/RunTaskWithTip.h"
#include "imageview/Image2DWnd.h"
#include "projects/ProjectManagerWidget.h"
#include "ui_DeviceWidget.h"

#include <LxCommonGUI/LxComboBox.h>
#include <LxCommonGUI/LxLineEdit.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/ILogger.h>
#include <lxviewercore/Singleton.h>

#include <QLineEdit>

#include <chrono>
#include <thread>

using devicepage::isForDevice;
using devicepage::manager;
using LxViewer::IDeviceManager;
using LxViewer::Singleton;

// Shared by the start button, the run button and the start event. The table, thumbnails and cache
// are emptied before the start is tried, so a failed start leaves them empty, with the controls
// still idle. Returns 0 on success, otherwise the code of startGrab(); callers go on only after 0.
int DeviceWidget::startRun()
{
    int limit = 1000, minimum = 0, maximum = 0, step = 0;
    // The call fills limit by reference, so the default is put back in case a failing read has
    // changed it.
    if (manager()->getParamInt(device, QStringLiteral("DisplayResultCount"), limit, minimum, maximum, step) != 0)
        limit = 1000;
    // insertResultRows() hands this limit to the model with each batch of rows, so a changed
    // DisplayResultCount takes effect at the next start.
    m_displayResultCount = limit;
    clearResultTable();
    // Buttons and cache are emptied together: a click on a blank button then finds its slot
    // outside the cache and does nothing.
    for (CacheImageButton* button : m_thumbnailButtons)
        button->resetImage();
    m_frameCache.clear();

    // The worker gets a copy of the pointer and not the page itself, so it touches no widget from
    // its thread.
    Device* reader = device;
    const int code = runTaskWithTip(
        window(), [reader] { return int(manager()->startGrab(reader, QelCamGrabStrategy(0))); }, tr("Start grab..."));
    if (code != 0)
        return code;
    setGrabbingControls();
    QString source;
    QList<QString> entries;
    manager()->getParamEnum(device, QStringLiteral("DeviceImageSource"), source, entries);
    // For the "Local" source only, the timer starts once the grab is running;
    // onStopGrabButtonClicked() stops it.
    if (source == QLatin1String("Local"))
        captureStopTimer.start();
    return 0;
}

// The counterpart of setIdleControls(): a control locked or swapped here must be given back there,
// or it stays so after the stop.
void DeviceWidget::setGrabbingControls()
{
    Image2DWnd* view = ui->imageWnd;
    view->btnStartGrab->hide();
    view->btnStopGrab->show();
    // The quick page may not exist, while the image view and the cache tab are there in either
    // case.
    if (quickPage) {
        Ui::QuickCfgWidgetClass* quick = quickPage->ui;
        quick->startGrabButton->hide();
        quick->stopGrabButton->show();
        quick->stopGrabButton->setEnabled(true);
        quick->runButton->hide();
        quick->stopRunButton->show();
        quick->stopRunButton->setEnabled(true);
        quick->characterLineEdit->setEnabled(false);
        quick->scoreLineEdit->setEnabled(false);
        quick->singleRunButton->setEnabled(false);
    }
    ui->imageCacheTab->setEnabled(false);
    view->btnTriggerOff->setEnabled(false);
    view->btnTriggerOn->setEnabled(false);
    view->btnROI->setEnabled(false);
}

// Does more than undo setGrabbingControls(): it also brings back the auto focus and self-tuning
// buttons, each under its own condition. onRunButtonClicked() disables the self-tuning button, and
// this is where it becomes usable again.
void DeviceWidget::setIdleControls()
{
    Image2DWnd* view = ui->imageWnd;
    view->btnStartGrab->show();
    view->btnStopGrab->hide();
    if (quickPage) {
        Ui::QuickCfgWidgetClass* quick = quickPage->ui;
        quick->startGrabButton->show();
        quick->startGrabButton->setEnabled(true);
        quick->stopGrabButton->hide();
        if (quickPage->autoFocusAvailable) {
            quick->autoFocusButton->setEnabled(true);
            quick->autoFocusButton->show();
        }
        // While self-tuning is blocked, its two buttons keep the state they have.
        if (!quickPage->selfTuningBlocked) {
            quick->selfTuningButton->setEnabled(true);
            quick->selfTuningButton->show();
            quick->selfTuningRunButton->hide();
        }
        quick->autoFocusRunButton->hide();
        quick->characterLineEdit->setEnabled(true);
        quick->scoreLineEdit->setEnabled(true);
        quick->runButton->setEnabled(true);
        quick->runButton->show();
        quick->stopRunButton->hide();
        quick->singleRunButton->setEnabled(true);
    }
    ui->imageCacheTab->setEnabled(true);
    view->btnTriggerOff->setEnabled(true);
    view->btnTriggerOn->setEnabled(true);
    view->btnROI->setEnabled(true);
}

void DeviceWidget::onStartGrabButtonClicked()
{
    const int monitor = ui->imageWnd->monitorMode();
    // The mode must be on the reader before startRun() starts the grab. Any monitor mode other
    // than 0 writes 0; monitor mode 0 writes 2.
    manager()->setParamInt(device, QStringLiteral("StartMode"), monitor != 0 ? 0 : 2);
    if (startRun() != 0)
        return;
    if (quickPage) {
        quickPage->ui->startGrabButton->hide();
        quickPage->ui->stopGrabButton->show();
    }
    // Only monitor mode 1 puts the view into run mode; other values start the grab and leave the
    // view's run mode alone.
    if (monitor == 1)
        ui->imageWnd->setRunMode(1);
}

// Differs from the grab button in ignoring the monitor mode: StartMode is 0 and the view enters
// run mode after each successful start.
void DeviceWidget::onRunButtonClicked()
{
    manager()->setParamInt(device, QStringLiteral("StartMode"), 0);
    if (startRun() != 0)
        return;
    if (quickPage)
        quickPage->ui->selfTuningButton->setEnabled(false);
    ui->imageWnd->setRunMode(1);
}

// Also the way out for the stop-run button and the stop event. When stopGrab() fails, everything
// stays as it was, the grabbing controls and a running captureStopTimer included.
void DeviceWidget::onStopGrabButtonClicked()
{
    Device* reader = device;
    const int code = runTaskWithTip(
        window(), [reader] { return int(manager()->stopGrab(reader)); }, tr("Stop grab..."));
    if (code != 0)
        return;
    // Acquisition has stopped: the controls say so even when the reader refuses the new start mode, or the user
    // could not start again (a stop of a reader that does not grab fails).
    if (manager()->setParamInt(device, QStringLiteral("StartMode"), 0) != 0)
        Singleton<LxViewer::ILogger>::getInstance()->error(device, tr("Writing StartMode after the stop failed"), true);
    setIdleControls();
    ui->imageWnd->setRunMode(0);
    captureStopTimer.stop();
}

void DeviceWidget::onStopRunButtonClicked()
{
    onStopGrabButtonClicked();
}

// Starts the grab, waits for one frame or the time limit, and stops again, all inside one worker
// task. It does not go through startRun(), so the table and the cache keep their contents and the
// controls are not switched.
void DeviceWidget::onSingleRunButtonClicked()
{
    manager()->setParamInt(device, QStringLiteral("StartMode"), 3);
    Device* reader = device;
    // The counter is atomic because updateImageResult() raises it while the worker reads it.
    std::atomic<int>* frames = &m_frameCounter;
    // Elapsed time from a steady clock: a change of the computer's time cannot cut the wait short or stretch it.
    Clock clock = m_singleRunClock ? m_singleRunClock : [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    };
    runTaskWithTip(
        window(),
        [reader, frames, clock] {
            const long started = manager()->startGrab(reader, QelCamGrabStrategy(0));
            // A start that failed has nothing to wait for or to stop, so its code is returned at
            // once.
            if (started != 0)
                return int(started);
            const int seen = frames->load();
            const std::chrono::milliseconds since = clock();
            // Looks every 10 ms. With 41 seen, the loop ends as soon as the counter reads 42, or
            // at the first look after singleRunFrameWait has passed. Both ways lead to stopGrab(),
            // so a reader that sends no frame is still stopped.
            while (frames->load() == seen) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                if (clock() - since >= singleRunFrameWait)
                    break;
            }
            return int(manager()->stopGrab(reader));
        },
        tr("Single Grabbing..."));
}

// Goes straight to startRun(), so the grab runs with the StartMode the reader already has.
void DeviceWidget::onStartAcquireEventTrigger(QMap<QString, QVariant> data)
{
    if (isForDevice(data, device))
        startRun();
}

// Takes the full path of the stop button, including the write of StartMode and the switch to idle
// controls.
void DeviceWidget::onStopAcquireEventTrigger(QMap<QString, QVariant> data)
{
    if (isForDevice(data, device))
        onStopGrabButtonClicked();
}

void DeviceWidget::onDeviceGrabStatusUpdate(IDevice device, int status)
{
    // The parameter hides the member of the same name, hence this->device. A status of another
    // reader must not lock this page.
    if (device != this->device)
        return;
    const bool grabbing = status != 0;
    if (grabbing && quickPage) {
        QString mode;
        QList<QString> entries;
        manager()->getParamEnum(device, QStringLiteral("InputTriggerMode"), mode, entries);
        // The texts are set again only when the mode differs from the remembered one. The new mode
        // is stored first because updateStatistics() picks its labels from it.
        if (mode != quickPage->inputTriggerMode) {
            quickPage->inputTriggerMode = mode;
            const bool hold = mode == QLatin1String("Hold");
            quickPage->ui->decodeNumLabel->setText(hold ? tr("Trigger OK Num") : tr("Decoded Image Num"));
            quickPage->ui->undecodeNumLabel->setText(hold ? tr("Trigger NG Num") : tr("Undecoded Image Num"));
            updateStatistics();
        }
    }
    // The parameter group cannot be switched or polled during a grab. The same lock is set on each
    // of the three pages that exists.
    if (quickPage) {
        quickPage->ui->currentGroupComboBox->setEnabled(!grabbing);
        quickPage->ui->pollingButton->setEnabled(!grabbing);
    }
    if (acquisitionPage) {
        acquisitionPage->ui->currentGroupComboBox->setEnabled(!grabbing);
        acquisitionPage->ui->pollingButton->setEnabled(!grabbing);
        acquisitionPage->updateWidget();
    }
    if (algorithmPage) {
        algorithmPage->ui->currentGroupComboBox->setEnabled(!grabbing);
        algorithmPage->ui->pollingButton->setEnabled(!grabbing);
        algorithmPage->updateWidget();
    }
    m_exportButton->setEnabled(!grabbing);
    if (projectPage)
        projectPage->setGrabbing(grabbing);
}
