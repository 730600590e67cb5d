// The device manager panel's detail area, group and name cells, and per-reader tools.
#include "devices/DeviceManagerWidget.h"

#include "ui_DeviceManagerWidget.h"

#include "devices/EditWidget.h"
#include "devices/IpConfigWidget.h"
#include "devices/TimeCalibrationWidget.h"
#include "devices/DeviceRecordText.h"
#include "frame/ContainWidet.h"
#include "frame/ProgramGlobals.h"

#include <LxCommonGUI/LxCheckBox.h>
#include <lxviewercore/IDeviceManager.h>

#include <QLabel>
#include <QPushButton>

namespace {
// The role texts a Net Role cell may hold, translated when shown.
const char* const roleTexts[] = {QT_TRANSLATE_NOOP("DeviceManagerWidget", "-"),
                                 QT_TRANSLATE_NOOP("DeviceManagerWidget", "Master"),
                                 QT_TRANSLATE_NOOP("DeviceManagerWidget", "Slave")};
} // namespace

void DeviceManagerWidget::loadGroupMap()
{
}

void DeviceManagerWidget::saveGroupMap() const
{
}

void DeviceManagerWidget::updateDeviceDetail(Device* device)
{
    ui->detailTreeWidget->clear();
    ui->groupInfoTreeWidget->clear();
    const bool open = deviceManager->isOpen(device);
    const bool grabbing = deviceManager->isGrabbing(device);
    ui->timeButton->setEnabled(open);
    ui->rebootButton->setEnabled(open);
    ui->upgradeButton->setEnabled(open && !grabbing);
    roleText = QLatin1String(roleTexts[0]);
}

int DeviceManagerWidget::rowOfDevice(Device* device) const
{
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row)
        if (QWidget* group = ui->tableWidget->cellWidget(row, 1))
            if (group->property("IDevice").value<IDevice>() == device)
                return row;
    return -1;
}

void DeviceManagerWidget::updateRoleText(Device* device)
{
    QString role;
    if (device == selectedDevice) {
        updateDeviceDetail(device);
        role = roleText;
    } else {
        QString mode = QStringLiteral("Disable");
        QList<QString> entries;
        role = QLatin1String(roleTexts[0]);
        if (deviceManager->getParamEnum(device, QStringLiteral("NetConfigWorkingMode"), mode, entries) == 0 &&
            mode != QLatin1String("Disable")) {
            deviceManager->getParamEnum(device, QStringLiteral("NetConfigRole"), mode, entries);
            role = QLatin1String(mode == QLatin1String("Master") ? roleTexts[1] : roleTexts[2]);
        }
    }
    const int row = rowOfDevice(device);
    if (row >= 0)
        setRoleCell(rowWidgets(row).role, role);
}

void DeviceManagerWidget::onDeviceGroupWidget(const QString& text)
{
    auto* cell = qobject_cast<EditWidget*>(sender());
    if (!cell)
        return;
    Device* device = cell->property("IDevice").value<IDevice>();
    const QString serial = recordtext::fieldText(deviceManager->getDeviceInfo(device).transport.gige.serialNumber);
    cell->setText(text);
    groupMap.insert(serial, text);
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        EditWidget* group = rowWidgets(row).group;
        if (!group)
            continue;
        Device* other = group->property("IDevice").value<IDevice>();
        if (recordtext::fieldText(deviceManager->getDeviceInfo(other).transport.gige.serialNumber) == serial)
            group->setText(text);
    }
}

void DeviceManagerWidget::onDeviceNameChanged(const QString& text)
{
    auto* cell = qobject_cast<EditWidget*>(sender());
    if (!cell)
        return;
    Device* device = cell->property("IDevice").value<IDevice>();
    if (deviceManager->setParamString(device, QStringLiteral("DeviceUserID"), text) != 0)
        return;
    cell->setText(text.isEmpty() ? recordtext::fieldText(deviceManager->getDeviceInfo(device).transport.gige.modelName)
                                 : text);
}

void DeviceManagerWidget::onModifyGroupButtonClicked()
{
}

void DeviceManagerWidget::onItemButtonClicked()
{
    Device* device = sender() ? sender()->property("IDevice").value<IDevice>() : nullptr;
    const int row = rowOf(device);
    if (row >= 0)
        ui->tableWidget->selectRow(row);
}

void DeviceManagerWidget::onTimeCalibrationButtonClicked()
{
    TimeCalibrationWidget dialog(selectedDevice, window());
    dialog.setAdjustDialogSizeEnable(false);
    dialog.setButtonTypes(LxViewer::LxBaseWidget::CloseButton);
    dialog.resize(430, 250);
    dialog.exec();
}

void DeviceManagerWidget::onRebootButtonClicked()
{
}

void DeviceManagerWidget::onUpdateButtonClicked()
{
}

void DeviceManagerWidget::onIpConfigButtonClicked()
{
    refreshTimer->stop();
    Device* device = sender() ? sender()->property("IDevice").value<IDevice>() : nullptr;
    auto* dialog = new IpConfigWidget(device, tr("IP Config"), window());
    // After a successful change the reader comes back under its new address at the next discovery.
    connect(dialog, &IpConfigWidget::addressChanged, this, &DeviceManagerWidget::removeDeviceRow);
    dialog->resize(440, 300);
    dialog->exec();
    dialog->deleteLater();
    refreshTimer->start();
}

void DeviceManagerWidget::onNetConfigurationClicked()
{
}
