/*
 * Opens the panel's modal tools and sends the reboot commands. Dialogs created on the heap go
 * through execAndDelete, which blocks in a nested event loop until they close. Signal handlers are
 * connected before that call, since they have to act while it is running. The reboot box asks for
 * the current reader through a callback, whereas the other tools are given a fixed one.
 */
#include "devices/DeviceTools.h"

#include "devices/IpConfigWidget.h"
#include "devices/TimeCalibrationWidget.h"
#include "frame/ProgramGlobals.h"
#include "outside/LxFirmwareUpgrade.h"
#include "outside/LxNetworkingConfiguration.h"

#include <LxCommonGUI/LxMessageBox.h>
#include <lxviewercore/IDeviceManager.h>

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>

namespace devicetools {

namespace {

// Free functions have no tr() of their own. QT_TRANSLATE_NOOP at the call sites only marks the
// literals for extraction; the lookup happens here at run time, so the context must be the same in
// both places.
QString text(const char* source)
{
    return QCoreApplication::translate("DeviceManagerWidget", source);
}

// Runs a dialog modally and schedules it for deletion; it may have gone meanwhile with its parent.
void execAndDelete(QDialog* dialog)
{
    // The guarded pointer turns null if the dialog is destroyed during exec(), and the deletion is
    // then skipped.
    QPointer<QDialog> guard(dialog);
    dialog->exec();
    if (guard)
        guard->deleteLater();
}

} // namespace

void rebootWithConfirmation(QWidget* panel, const std::function<Device*()>& current)
{
    using LxViewer::LxMessageBox;
    // Read once, for the reader current as the box opens. It settles the wording and the buttons,
    // while the commands ask current() again on each press.
    const bool modified = deviceManager->isParamsModified(current());
    auto* box = new LxMessageBox(
        text(QT_TRANSLATE_NOOP("DeviceManagerWidget", "Info")),
        modified ? text(QT_TRANSLATE_NOOP("DeviceManagerWidget",
                                          "The device will be reboot.Please confirm that the plan has been saved."))
                 : text(QT_TRANSLATE_NOOP("DeviceManagerWidget", "Reboot the selected device? Confirm to proceed.")),
        LxMessageBox::Information, panel);
    if (modified) {
        auto* saveButton = new QPushButton(text(QT_TRANSLATE_NOOP("DeviceManagerWidget", "Reboot And Save")), box);
        saveButton->setObjectName(QStringLiteral("rebootAndSaveButton"));
        saveButton->setStyleSheet(QStringLiteral(
            "QPushButton:hover{ border: 1px solid rgb(75, 210, 149); }QPushButton{ width: 100px; height: 30px; "
            "background-color: rgba(55, 56, 58, 0.2); border-radius: 3px; }QPushButton:disabled{ "
            "background-color: #cccccc; color: #666666; }"));
        // The style's 100 px cut the text in wider fonts and longer translations: the text sets the least width.
        saveButton->setMinimumWidth(saveButton->fontMetrics().horizontalAdvance(saveButton->text()) + 16);
        // This is an extra widget beside the box's standard buttons, so it gets its own click
        // handler below.
        box->insertWidget(saveButton);
        box->setButtonText(LxMessageBox::ConfirmButton, text(QT_TRANSLATE_NOOP("DeviceManagerWidget", "Reboot")));
        QObject::connect(saveButton, &QPushButton::clicked, box, [box, current] {
            // Fetched once, so that both commands go to the same reader. The save has to be sent
            // before the reboot, which would otherwise discard the unsaved parameters.
            Device* device = current();
            deviceManager->executeCMD(device, QStringLiteral("PMSave"));
            deviceManager->executeCMD(device, QStringLiteral("DeviceReboot"));
            box->close();
        });
    } else {
        box->setButtonText(LxMessageBox::ConfirmButton, text(QT_TRANSLATE_NOOP("DeviceManagerWidget", "Confirm")));
    }
    box->setButtonText(LxMessageBox::CancelButton, text(QT_TRANSLATE_NOOP("DeviceManagerWidget", "Cancel")));
    QObject::connect(box, &LxMessageBox::buttonPress, box, [box, current](LxMessageBox::ButtonType type) {
        // A press of any other button type only closes the box.
        if (type == LxMessageBox::ConfirmButton)
            deviceManager->executeCMD(current(), QStringLiteral("DeviceReboot"));
        box->close();
    });
    execAndDelete(box);
}

void runTimeCalibration(QWidget* window, Device* device)
{
    TimeCalibrationWidget dialog(device, window);
    dialog.setAdjustDialogSizeEnable(false);
    dialog.setButtonTypes(LxViewer::LxBaseWidget::CloseButton);
    dialog.resize(430, 250);
    dialog.exec();
}

void runFirmwareUpgrade(QWidget* window, Device* device)
{
    auto* page = new LxFirmwareUpgrade(window);
    page->setIDevice(device);
    page->resize(500, 300);
    execAndDelete(page);
}

void runIpConfig(QWidget* window, Device* device, QObject* receiver, const std::function<void(Device*)>& addressChanged)
{
    auto* dialog = new IpConfigWidget(device, text(QT_TRANSLATE_NOOP("DeviceManagerWidget", "IP Config")), window);
    // With receiver as the context object, the callback is no longer called once receiver is
    // destroyed. The lambda holds its own copy of the function, so it does not depend on the
    // caller's reference.
    QObject::connect(dialog, &IpConfigWidget::addressChanged, receiver,
                     [addressChanged](IDevice changed) { addressChanged(changed); });
    dialog->resize(440, 300);
    execAndDelete(dialog);
}

void runNetConfiguration(QWidget* window, Device* device)
{
    auto* page = new LxNetworkingConfiguration(window);
    // The page is told its reader before exec() shows it.
    page->setIDevice(device);
    page->resize(440, 300);
    execAndDelete(page);
}

} // namespace devicetools
