// Opening and closing readers from the device manager panel.
#include "devices/DeviceManagerWidget.h"

#include "ui_DeviceManagerWidget.h"

#include "devicepage/DeviceWidget.h"
#include "devices/DeviceRecordText.h"
#include "devices/DeviceStateLabel.h"
#include "devices/DeviceTimeRules.h"
#include "devices/RunTaskWithTip.h"
#include "devices/ToolsButtonWidget.h"
#include "frame/ContainWidet.h"
#include "frame/ProgramGlobals.h"

#include <LxCommonGUI/LxCheckBox.h>
#include <LxCommonGUI/LxMessageBox.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/ILogger.h>
#include <qelplatform/ResultHandOver.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>

#include <memory>

namespace {

constexpr int maximumOpenDevices = 16;

// The camera stack refuses an open that runs past its overall deadline (15 s, or VYK_OPEN_DEADLINE_MS where the
// environment sets it). A failed open that came near it was one of a device too slow to serve (a real reader
// opens in a few seconds), and the notice says so rather than only that the open failed.
qint64 slowOpenMs()
{
    bool ok = false;
    const qint64 deadline = qEnvironmentVariable("VYK_OPEN_DEADLINE_MS").toLongLong(&ok);
    return (ok && deadline > 0 ? deadline : 15000) * 9 / 10;
}

LxViewer::ILogger* logger()
{
    return LxViewer::Singleton<LxViewer::ILogger>::getInstance();
}

QString serialText(Device* device)
{
    return recordtext::fieldText(deviceManager->getDeviceInfo(device).transport.gige.serialNumber);
}

// A notice with one button, which closes it.
void showNotice(QWidget* parent, const QString& title, const QString& text, LxViewer::LxMessageBox::MessageLevel level,
                LxViewer::LxMessageBox::ButtonType button)
{
    auto* box = new LxViewer::LxMessageBox(title, text, level, parent);
    box->setButtonTypes(button);
    box->setButtonText(button, DeviceManagerWidget::tr("Confirm"));
    QObject::connect(box, &LxViewer::LxMessageBox::buttonPress, box, &QWidget::close);
    box->exec();
    box->deleteLater();
}

} // namespace

void DeviceManagerWidget::onOperationButtonClicked()
{
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!button)
        return;
    Device* device = button->property("IDevice").value<IDevice>();
    if (deviceManager->isOpen(device))
        closeDevice(button, device);
    else
        openDevice(button, device);
}

void DeviceManagerWidget::openDevice(QPushButton* pressed, Device* device)
{
    // The row may go while the open runs (the reader lost at once, a list update), and its button with it.
    QPointer<QPushButton> button(pressed);
    logger()->info(QStringLiteral("Main"), QStringLiteral("Open device ") + serialText(device), true);
    if (hasIpConflict(device)) {
        pressed->setChecked(false);
        showNotice(this, tr("Error"), tr("IP conflict."), LxViewer::LxMessageBox::Error,
                   LxViewer::LxMessageBox::CancelButton);
        return;
    }
    if (deviceManager->getOpenedDevices().size() >= maximumOpenDevices) {
        pressed->setChecked(false);
        showNotice(this, tr("Info"), tr("It supports up to 16 devices connected simultaneously."),
                   LxViewer::LxMessageBox::Information, LxViewer::LxMessageBox::ConfirmButton);
        return;
    }
    if (!abandonedOpens)
        abandonedOpens = std::make_unique<AbandonedTasks>();
    // The row's first open asks whether the reader is a USB one; the worker asks, as a reader that stalls right
    // after its open would hold the window in that read.
    const DeviceRowWidgets pressedCells = rowWidgets(rowOfOperationButton(pressed));
    const bool askType = pressedCells.tools && pressedCells.tools->property("DeviceType").toString().isEmpty();
    auto usbAnswer = std::make_shared<qelplatform::ResultHandOver<bool>>();
    QElapsedTimer clock;
    clock.start();
    // The open runs on a worker; the window keeps answering, and the user may stop waiting for a slow device. An
    // open left behind so gives the reader back unannounced should it still succeed; one that had already
    // succeeded is closed again by its worker.
    const int result = runCancellableTaskWithTip(
        window(),
        [device, askType, usbAnswer]() -> long {
            const long opened = deviceManager->open(device);
            // The reader's clock follows the PC's at every open.
            if (opened == 0)
                deviceManager->setParamInt(device, QStringLiteral("ResetDateTime"), devicetime::currentPcTime());
            bool usb = false;
            if (opened == 0 && askType && deviceManager->getParamBool(device, QStringLiteral("USBEnable"), usb) == 0)
                usbAnswer->give(usb);
            return opened;
        },
        tr("Connecting device..."), tr("Cancel"), *abandonedOpens,
        [device](int opened) {
            if (opened == 0)
                deviceManager->close(device);
        });
    if (result == kTaskCancelled) {
        deviceManager->abandonOpen(device);
        logger()->info(QStringLiteral("Main"), QStringLiteral("Open device cancelled ") + serialText(device), true);
    }
    if (result != 0) {
        if (button)
            button->setChecked(false);
        QString text = tr("Device connection failed!");
        if (result != kTaskCancelled && clock.elapsed() >= slowOpenMs())
            text +=
                QLatin1Char('\n') +
                tr("The device answered too slowly: connecting was given up after %1 s.").arg(clock.elapsed() / 1000);
        showNotice(this, tr("Error"), text, LxViewer::LxMessageBox::Error, LxViewer::LxMessageBox::CancelButton);
        return;
    }
    // Without its row the reader went again at once: the loss was reported, and the next list shows it anew.
    if (!button)
        return;
    button->setChecked(true);
    button->setText(tr("Disconnect"));
    const DeviceRowWidgets cells = rowWidgets(rowOfOperationButton(button));
    if (!cells.state)
        return;
    cells.state->setState(DeviceStateLabel::Using);
    if (cells.tools->property("DeviceType").toString().isEmpty())
        cells.tools->setProperty("DeviceType",
                                 usbAnswer->take().value_or(false) ? QStringLiteral("USB") : QStringLiteral("GEV"));
    cells.tools->ipConfigButton->setEnabled(false);
    cells.tools->netConfigButton->setEnabled(!deviceManager->isGrabbing(device) &&
                                             cells.tools->property("DeviceType").toString() == QLatin1String("GEV"));
}

void DeviceManagerWidget::closeDevice(QPushButton* pressed, Device* device)
{
    // The question and the close run event loops, in which the row may go (the reader lost meanwhile).
    QPointer<QPushButton> button(pressed);
    QPointer<DeviceWidget> page = deviceWidgetMap.value(device);
    if (deviceCloseMode == 0) {
        if (deviceManager->isParamsModified(device) && !askBeforeClose(device)) {
            // The reader stays open.
            if (button)
                button->setChecked(true);
            return;
        }
    } else if (deviceCloseMode == 2) {
        deviceManager->executeCMD(device, QStringLiteral("PMSave"));
    }
    // Only now is it sure that the reader closes: the user may keep it open at the question.
    logger()->info(QStringLiteral("Main"), QStringLiteral("Close device ") + serialText(device), true);
    if (page)
        page->releaseDevicePages();
    runTaskWithTip(
        window(),
        [device]() -> long {
            deviceManager->close(device);
            return 0;
        },
        tr("Disconnecting device..."));
    if (!button)
        return;
    button->setChecked(false);
    button->setText(tr("Connect"));
    const DeviceRowWidgets cells = rowWidgets(rowOfOperationButton(button));
    if (!cells.state)
        return;
    cells.state->setState(DeviceStateLabel::Available);
    cells.tools->ipConfigButton->setEnabled(true);
    cells.tools->netConfigButton->setEnabled(false);
}

bool DeviceManagerWidget::askBeforeClose(Device* device)
{
    auto* saveButton = new QPushButton(tr("Close And Save"), this);
    saveButton->setObjectName(QStringLiteral("closeAndSaveButton"));
    saveButton->setStyleSheet(QStringLiteral(
        "QPushButton:hover{ border: 1px solid rgb(75, 210, 149); }QPushButton{ width: 100px; height: 30px; "
        "background-color: rgba(55, 56, 58, 0.2); border-radius: 3px; }QPushButton:disabled{ background-color: "
        "#cccccc; color: #666666; }"));
    auto* box = new LxViewer::LxMessageBox(
        tr("Info"), tr("The device will be disconnected.Please confirm that the plan has been saved."),
        LxViewer::LxMessageBox::Information, this);
    box->insertWidget(saveButton);
    box->setButtonText(LxViewer::LxMessageBox::ConfirmButton, tr("Close"));
    box->setButtonText(LxViewer::LxMessageBox::CancelButton, tr("Cancel"));
    bool goOn = false;
    connect(box, &LxViewer::LxMessageBox::buttonPress, box, [&goOn, box](LxViewer::LxMessageBox::ButtonType type) {
        if (type == LxViewer::LxMessageBox::ConfirmButton)
            goOn = true;
        box->close();
    });
    connect(saveButton, &QPushButton::clicked, box, [&goOn, box, device] {
        goOn = true;
        deviceManager->executeCMD(device, QStringLiteral("PMSave"));
        box->close();
    });
    box->exec();
    box->deleteLater();
    return goOn;
}

bool DeviceManagerWidget::hasIpConflict(Device* device)
{
    const auto own = deviceManager->getDeviceInfo(device).transport.gige;
    const QString serial = recordtext::fieldText(own.serialNumber);
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        Device* other = deviceOfRow(row);
        if (!other)
            continue;
        const auto record = deviceManager->getDeviceInfo(other).transport.gige;
        if (record.currentIp == own.currentIp && recordtext::fieldText(record.serialNumber) != serial)
            return true;
    }
    return false;
}
