// The device page's auto focus and auto tune: the commands, the grabbing they start themselves, the status polls,
// the progress and result dialogs, the shared "FocusStatus", the tune settings popup and the capture-stop poll.
#include "devicepage/DeviceWidget.h"
#include "devicepage/DeviceWidgetSupport.h"

#include "algorithm/AlgorithmCfgWidget.h"
#include "algorithm/AutoTuneProcessWidget.h"
#include "algorithm/AutoTuneResultExWidget.h"
#include "algorithm/AutoTuneResultWidget.h"
#include "algorithm/TuneSettingRules.h"
#include "algorithm/TuneSettingStandardWidget.h"
#include "algorithm/TuneSettingWidget.h"
#include "config/AcquisitionCfgWidget.h"
#include "config/QuickCfgWidget.h"
#include "ui_QuickCfgWidget.h"
#include "imageview/Image2DWnd.h"
#include "ui_DeviceWidget.h"

#include <LxCommonGUI/LxMessageBox.h>
#include <LxCommonGUI/LxPopupWidget.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/IParameterManager.h>
#include <lxviewercore/Singleton.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QPointer>
#include <QThread>

using devicepage::manager;
using LxViewer::IDeviceManager;
using LxViewer::IParameterManager;
using LxViewer::Singleton;

namespace {

// The stop loops below keep the window alive between their reads.
void pauseAndServeEvents()
{
    // The short sleep keeps the loops from flooding the reader with reads. processEvents() then
    // delivers waiting clicks and timer ticks, so slots of this widget can run in the middle of a
    // caller's loop.
    QThread::msleep(5);
    QCoreApplication::processEvents();
}

// Indexed directly by the status that onTuneTimerOut() reads: 3 gives "Auto focusing...". Entry 0
// is null because status 0 ends the tune and has no stage text; it must not reach tr().
const char* const tuneStages[] = {
    nullptr,
    QT_TRANSLATE_NOOP("DeviceWidget", "Starting automatic tuning..."),
    QT_TRANSLATE_NOOP("DeviceWidget", "Stage 1: Brightness adjustment..."),
    QT_TRANSLATE_NOOP("DeviceWidget", "Auto focusing..."),
    QT_TRANSLATE_NOOP("DeviceWidget", "Stage 2: Brightness adjustment..."),
    QT_TRANSLATE_NOOP("DeviceWidget", "Automatic recognition..."),
    QT_TRANSLATE_NOOP("DeviceWidget", "Searching for codes..."),
    QT_TRANSLATE_NOOP("DeviceWidget", "Parameter adjustment..."),
};

} // namespace

bool DeviceWidget::isBarcodeScenario() const
{
    // Without a quick page the barcode scenario is assumed, so the page pointer is tested before
    // its member is read.
    return !quickPage || quickPage->usageScenario == QLatin1String("BarcodeReader");
}

void DeviceWidget::setFocusStatus(const QString& value)
{
    IParameterManager* parameters = Singleton<IParameterManager>::getInstance();
    // The page does not react to its own writes.
    disconnect(parameters, &IParameterManager::parameterUpdate, this, &DeviceWidget::onParameterUpdate);
    parameters->setParamterValue(device, QStringLiteral("FocusStatus"), value, acquisitionPage != nullptr);
    // While m_parked is set the signal stays disconnected after the write, so the page does not
    // answer FocusStatus changes made elsewhere.
    if (!m_parked)
        connect(parameters, &IParameterManager::parameterUpdate, this, &DeviceWidget::onParameterUpdate);
}

void DeviceWidget::beginProcedure(const QString& startCommand)
{
    // A procedure grabs for itself when the reader does not grab yet, and stops that grabbing when it ends.
    autoStartedGrab = !manager()->isGrabbing(device);
    // autoStartedGrab is taken before startRun(), since afterwards the reader could no longer tell
    // who began the grabbing. Both stop handlers rely on it to decide whether to end the grabbing
    // as well.
    if (autoStartedGrab) {
        manager()->setParamInt(device, QStringLiteral("StartMode"), 1);
        startRun();
    }
    manager()->executeCMD(device, startCommand);
}

// Polls a status until `running` rejects it or about a second has passed, and returns true in both
// cases. False means one thing only: a read failed and the reader is offline, so callers give up
// their remaining steps.
bool DeviceWidget::waitWhileRunning(const QString& statusName, int preset, bool (*running)(int))
{
    QElapsedTimer waited;
    waited.start();
    // The limit is tested between rounds only: a round begun at 999 ms still finishes, so the wait
    // can last somewhat longer than a second.
    while (waited.elapsed() < 1000) {
        pauseAndServeEvents();
        // Declared inside the loop so that each read begins from `preset` and not from the answer
        // of the round before.
        int status = preset, minimum = 0, maximum = 0, step = 0;
        if (manager()->getParamInt(device, statusName, status, minimum, maximum, step) != 0) {
            if (!manager()->isOnline(device))
                return false;
            continue;
        }
        if (!running(status))
            break;
    }
    return true;
}

// Starts the focus run and returns at once; onFocusTimerOut() notices its end, or the run button
// ends it early. Both ways lead through onAutoFocusRunButtonClicked(), which undoes the button
// changes made here.
void DeviceWidget::onAutoFocusButtonClicked()
{
    if (!quickPage)
        return;
    beginProcedure(QStringLiteral("AutoFocusStart"));
    focusTimer.start();
    Ui::QuickCfgWidgetClass* quick = quickPage->ui;
    if (quickPage->autoFocusAvailable) {
        quick->autoFocusButton->hide();
        quick->autoFocusRunButton->show();
    }
    // Auto tune is locked out meanwhile, because both procedures share autoStartedGrab and the
    // second start would overwrite it.
    quick->selfTuningButton->setEnabled(false);
    setFocusStatus(QStringLiteral("Run"));
}

void DeviceWidget::onFocusTimerOut()
{
    int status = 1, minimum = 0, maximum = 0, step = 0;
    const long read = manager()->getParamInt(device, QStringLiteral("AutoFocusStatus"), status, minimum, maximum, step);
    // Status 1 means still focusing. A failed read is treated the same way while the reader is
    // online, so one lost answer does not end the run; only an offline reader ends the polling
    // here.
    if (read != 0 || status == 1) {
        if (!manager()->isOnline(device))
            focusTimer.stop();
        return;
    }
    // The timer stops first because the stop handler may serve events, and another tick could
    // otherwise arrive during its wait.
    focusTimer.stop();
    onAutoFocusRunButtonClicked();
}

void DeviceWidget::onAutoFocusRunButtonClicked()
{
    // The wait below serves events: a second click or a poll must not start another stop inside this one.
    if (m_stopping || !quickPage)
        return;
    m_stopping = true;
    manager()->executeCMD(device, QStringLiteral("AutoFocusStop"));
    // Grabbing that was running beforehand is left alone. Grabbing started for the focus run ends
    // only after the reader has left status 1 or the wait has timed out.
    if (autoStartedGrab) {
        focusTimer.stop();
        // False means the reader went offline. The guard is released so that a later call can get
        // in, while the buttons and autoStartedGrab keep their values.
        if (!waitWhileRunning(QStringLiteral("AutoFocusStatus"), 1, [](int status) { return status == 1; })) {
            m_stopping = false;
            return;
        }
        onStopGrabButtonClicked();
    }
    // Cleared so that a later stop does not end grabbing that the user has started since.
    autoStartedGrab = false;
    Ui::QuickCfgWidgetClass* quick = quickPage->ui;
    if (quickPage->autoFocusAvailable) {
        quick->autoFocusButton->show();
        quick->autoFocusRunButton->hide();
    }
    quick->selfTuningButton->setEnabled(ui->imageWnd->runMode() == 0);
    setFocusStatus(QStringLiteral("Normal"));
    m_stopping = false;
}

void DeviceWidget::onAutoTuneButtonClicked()
{
    if (!quickPage || m_progressDialog)
        return;
    // The command and the poll timer come before exec(), which blocks this method: the ticks that
    // update and close the dialog are served by the dialog's own event loop.
    beginProcedure(isBarcodeScenario() ? QStringLiteral("AutotuneStart") : QStringLiteral("OCRAutotuneStart"));
    tuneTimer.start();
    showTuning(true);

    m_progressDialog = new AutoTuneProcessWidget(this);
    m_progressDialog->setText(tr("Starting automatic tuning..."));
    m_progressDialog->setAutoCloseEnable(false);
    // The stop handler below serves events, so the dialog may be gone when it returns. The
    // QPointer then reads null, where the raw pointer would dangle.
    QPointer<AutoTuneProcessWidget> dialog(m_progressDialog);
    connect(m_progressDialog, &LxViewer::LxBaseWidget::closeButtonClicked, this, [this, dialog] {
        // The user cancels: stop the tune, discard it (barcode only), close.
        onAutoTuneRunButtonClicked();
        if (isBarcodeScenario())
            manager()->executeCMD(device, QStringLiteral("AutotuneCancel"));
        if (dialog)
            dialog->close();
    });
    m_progressDialog->resize(250, 180);
    m_progressDialog->exec();
    if (dialog)
        dialog->deleteLater();
    // Reset only after exec() has returned. When onTuneTimerOut() closes the dialog it goes on to
    // show its result box from within that loop, so until then the test at the top still refuses a
    // second tune.
    m_progressDialog = nullptr;
}

// Switches the quick page between its tuning and idle looks and publishes the matching
// FocusStatus. It uses quickPage unchecked, so callers must have tested it, as both do.
void DeviceWidget::showTuning(bool tuning)
{
    Ui::QuickCfgWidgetClass* quick = quickPage->ui;
    if (quickPage->autoFocusAvailable) {
        quick->autoFocusButton->setEnabled(!tuning);
        quick->autoFocusRunButton->setEnabled(!tuning);
    }
    setFocusStatus(tuning ? QStringLiteral("Disable") : QStringLiteral("Normal"));
    quick->selfTuningButton->setVisible(!tuning);
    quick->selfTuningRunButton->setVisible(tuning);
}

void DeviceWidget::onTuneTimerOut()
{
    int status = 8, minimum = 0, maximum = 0, step = 0;
    const long read = manager()->getParamInt(
        device, isBarcodeScenario() ? QStringLiteral("AutotuneStatus") : QStringLiteral("OCRAutotuneStatus"), status,
        minimum, maximum, step);
    // 0 and 8 both end the tune: 0 leads to the result dialog, 8 to the failure box. The values 1
    // to 7 are stages in progress.
    if (read == 0 && (status == 0 || status == 8)) {
        tuneTimer.stop();
        if (m_progressDialog)
            m_progressDialog->close();
        // The stop runs before the result or failure box opens, so the tune is wound down and the
        // buttons are restored while the user reads it. The local `status` keeps the value that
        // ended the tune.
        onAutoTuneRunButtonClicked();
        if (status == 8) {
            showFailureBox(isBarcodeScenario() ? QStringLiteral("AutotuneCancel")
                                               : QStringLiteral("OCRAutotuneCancel"));
            return;
        }
        LxViewer::LxBaseWidget* result = nullptr;
        if (isBarcodeScenario()) {
            result = new AutoTuneResultExWidget(device, this);
            result->resize(500, 280);
        } else {
            result = new AutoTuneResultWidget(device, this);
            result->resize(500, 220);
        }
        result->setButtonTypes(LxViewer::LxBaseWidget::CloseButton);
        result->setAdjustDialogSizeEnable(false);
        result->exec();
        result->deleteLater();
        // Reached on success only, and after the result dialog has closed; a failed tune returns
        // earlier without refreshing the pages.
        refreshConfigPages();
        return;
    }
    if (read != 0) {
        if (!manager()->isOnline(device))
            tuneTimer.stop();
        return;
    }
    if (!m_progressDialog)
        return;
    // The range test guards the array access: an unlisted status such as 9 leaves the previous
    // stage text in place.
    if (status >= 1 && status <= 7)
        m_progressDialog->setText(tr(tuneStages[status]));
}

void DeviceWidget::onAutoTuneRunButtonClicked()
{
    if (m_stopping || !quickPage)
        return;
    m_stopping = true;
    tuneTimer.stop();
    const bool barcode = isBarcodeScenario();
    manager()->executeCMD(device, barcode ? QStringLiteral("AutotuneStop") : QStringLiteral("OCRAutotuneStop"));
    // Any status but 0 and 8 counts as running, so 5 keeps waiting and 0 ends the wait. Unlike the
    // focus stop, this one waits even if the reader was grabbing beforehand.
    if (!waitWhileRunning(barcode ? QStringLiteral("AutotuneStatus") : QStringLiteral("OCRAutotuneStatus"), 8,
                          [](int status) { return status != 0 && status != 8; })) {
        m_stopping = false;
        return;
    }
    if (autoStartedGrab)
        onStopGrabButtonClicked();
    autoStartedGrab = false;
    showTuning(false);
    m_stopping = false;
}

void DeviceWidget::showFailureBox(const QString& cancelCommand)
{
    auto* box = new LxViewer::LxMessageBox(tr("Info"), tr("Auto tune failed."), LxViewer::LxMessageBox::Error, this);
    box->setAdjustDialogSizeEnable(false);
    box->setAutoCloseEnable(false);
    box->setButtonTypes(LxViewer::LxMessageBox::ConfirmButton);
    box->setButtonText(LxViewer::LxMessageBox::ConfirmButton, tr("Confirm"));
    box->resize(200, 190);
    Device* reader = device;
    // Confirm and the close button share this handler, so the cancel command goes to the reader
    // whichever of them dismisses the box.
    auto cancel = [box, reader, cancelCommand] {
        manager()->executeCMD(reader, cancelCommand);
        box->accept();
    };
    connect(box, &LxViewer::LxMessageBox::buttonPress, box, cancel);
    connect(box, &LxViewer::LxBaseWidget::closeButtonClicked, box, cancel);
    box->exec();
    box->deleteLater();
}

void DeviceWidget::onParameterUpdate(IDevice device, QString name, QVariant value)
{
    if (device != this->device || name != QLatin1String("FocusStatus"))
        return;
    IParameterManager* parameters = Singleton<IParameterManager>::getInstance();
    // Keeps the FocusStatus writes of the handlers below from being signalled to other listeners
    // while this update is still being handled.
    const QSignalBlocker blocker(parameters);
    // Only "Run" starts focusing; every other value, "Disable" and "Normal" alike, goes to the
    // stop handler.
    if (value.toString() == QLatin1String("Run"))
        onAutoFocusButtonClicked();
    else
        onAutoFocusRunButtonClicked();
}

void DeviceWidget::onTuneSettingButtonClicked()
{
    if (!quickPage)
        return;
    LxViewer::LxPopupWidget* popup = LxViewer::LxPopupWidget::createAutoDelete(this);
    if (isBarcodeScenario())
        popup->setContentWidget(new TuneSettingStandardWidget(device, this));
    else
        popup->setContentWidget(new TuneSettingWidget(device, this));
    // Beside the button, but whole on its screen (the button may sit at a screen's edge).
    QWidget* button = quickPage->ui->tuneSettingButton;
    const QSize size(350, 266);
    // 20 to the right of the button's top-left corner and 20 above it: a button at (500, 300) asks
    // for (520, 280) before clamping. The same `size` must serve the clamping and the resize, or
    // the popup could overhang the screen.
    const QPoint wanted = button->mapToGlobal(QPoint(20, -20));
    QScreen* screen = QGuiApplication::screenAt(button->mapToGlobal(QPoint(0, 0)));
    if (!screen)
        screen = button->screen();
    popup->move(tunesetting::clampPopup(wanted, size, screen ? screen->availableGeometry() : QRect()));
    popup->resize(size);
    popup->show();
}

void DeviceWidget::onCaptureStopStatusUpdateTimerOut()
{
    bool stopped = false;
    if (manager()->getParamBool(device, QStringLiteral("CaptureStopStatus"), stopped) != 0)
        stopped = false;
    // A failed read counts as not stopped. isHidden() looks at the button's own state, so a button
    // that is merely covered by a hidden parent still qualifies, and click() takes the same route
    // as the user's press.
    if (stopped && !ui->imageWnd->btnStopGrab->isHidden())
        ui->imageWnd->btnStopGrab->click();
}
