// The device manager panel's detail area, group and name cells, and per-reader tools.
#include "devices/DeviceManagerWidget.h"

#include "ui_DeviceManagerWidget.h"

#include "devices/DeviceDetailFill.h"
#include "devices/DeviceGroupEdits.h"
#include "devices/DeviceGroupFile.h"
#include "devices/DeviceTools.h"
#include "devices/EditWidget.h"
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
    groupMap = devicegroups::readGroups(devicegroups::groupFilePath());
}

void DeviceManagerWidget::saveGroupMap() const
{
    devicegroups::writeGroups(devicegroups::groupFilePath(), groupMap);
}

void DeviceManagerWidget::updateDeviceDetail(Device* device)
{
    bool unanswered = false;
    roleText = devicedetail::fillDeviceDetail(device,
                                              {ui->deviceLabel, ui->detailTreeWidget, ui->groupInfoTreeWidget,
                                               ui->timeButton, ui->rebootButton, ui->upgradeButton},
                                              &unanswered);
    // A reader that stalled a moment answers again: its detail is read once more, for as long as it is current.
    if (unanswered && device == selectedDevice)
        detailRetry->start();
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
        role = devicedetail::readRoleText(device);
    }
    const int row = rowOfDevice(device);
    if (row >= 0)
        setRoleCell(rowWidgets(row).role, role);
}

void DeviceManagerWidget::onDeviceGroupWidget(const QString& text)
{
    if (auto* cell = qobject_cast<EditWidget*>(sender()))
        devicegroups::groupEdited(ui->tableWidget, 1, cell, text, groupMap);
}

void DeviceManagerWidget::onDeviceNameChanged(const QString& text)
{
    if (auto* cell = qobject_cast<EditWidget*>(sender()))
        devicegroups::renameDevice(cell, text);
}

void DeviceManagerWidget::onModifyGroupButtonClicked()
{
    QString name;
    if (!devicegroups::askGroupName(this, name))
        return;
    // Every ticked row, those the search hides too.
    QList<int> rows;
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        const DeviceRowWidgets cells = rowWidgets(row);
        if (cells.select && cells.select->getWidget()->isChecked())
            rows.append(row);
    }
    devicegroups::setGroupOfRows(ui->tableWidget, 1, rows, name, groupMap);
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
    devicetools::runTimeCalibration(window(), selectedDevice);
}

void DeviceManagerWidget::onRebootButtonClicked()
{
    devicetools::rebootWithConfirmation(this, [this] { return selectedDevice; });
}

void DeviceManagerWidget::onUpdateButtonClicked()
{
    refreshTimer->stop();
    devicetools::runFirmwareUpgrade(window(), selectedDevice);
    onRefreshButtonClicked();
}

void DeviceManagerWidget::onIpConfigButtonClicked()
{
    refreshTimer->stop();
    Device* device = sender() ? sender()->property("IDevice").value<IDevice>() : nullptr;
    // After a successful change the reader comes back under its new address at the next discovery.
    devicetools::runIpConfig(window(), device, this, [this](Device* changed) { removeDeviceRow(changed); });
    refreshTimer->start();
}

void DeviceManagerWidget::onNetConfigurationClicked()
{
    Device* device = sender() ? sender()->property("IDevice").value<IDevice>() : nullptr;
    devicetools::runNetConfiguration(window(), device);
    // The row button made the configured reader the current one first.
    updateRoleText(selectedDevice);
}
