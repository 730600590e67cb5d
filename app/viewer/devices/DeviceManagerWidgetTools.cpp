// The device manager panel's detail area, group and name cells, and per-reader tools.
#include "devices/DeviceManagerWidget.h"

#include "ui_DeviceManagerWidget.h"

#include "devices/DeviceDetailFill.h"
#include "devices/DeviceDetailReads.h"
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

void DeviceManagerWidget::updateDeviceDetail(Device* device, bool roleCell)
{
    // A reader that stalls leaves its reads unanswered for seconds: they run on a worker, never here.
    const devicedetail::DeviceDetail known =
        devicedetail::readDeviceDetail(device, devicedetail::pictureFolder(), false);
    if (!deviceManager->isOpen(device)) {
        // Nothing to read: the record is the whole detail, and a read under way of an open reader says no more.
        detailReads->forget(device);
        showDetail(device, known);
        roleText = known.roleText;
        if (roleCell)
            setRoleCell(rowWidgets(rowOfDevice(device)).role, roleText);
        return;
    }
    // Until the reader's answer comes the view keeps that reader's last detail, or shows its record with an empty
    // firmware row, never another reader's; the tools follow the reader's state at once.
    if (shownDetail == device)
        devicedetail::showDeviceDetail(
            known, {nullptr, nullptr, nullptr, ui->timeButton, ui->rebootButton, ui->upgradeButton});
    else
        showDetail(device, known);
    detailReads->read(device, true, roleCell);
}

void DeviceManagerWidget::showDetail(Device* device, const devicedetail::DeviceDetail& detail)
{
    devicedetail::showDeviceDetail(detail, {ui->deviceLabel, ui->detailTreeWidget, ui->groupInfoTreeWidget,
                                            ui->timeButton, ui->rebootButton, ui->upgradeButton});
    shownDetail = device;
}

void DeviceManagerWidget::takeDetailAnswer(const devicedetail::DetailAnswer& answer)
{
    Device* device = answer.device;
    // Closed, lost or gone from the core meanwhile: the report of that has filled what stands for it now.
    if (!deviceManager->isOpen(device))
        return;
    if (answer.detail && device == selectedDevice) {
        showDetail(device, answer.value);
        roleText = answer.value.roleText;
        // A reader that stalled a moment answers again: its detail is read once more, for as long as it is current.
        if (answer.value.unanswered) {
            retryRoleCell = retryRoleCell || answer.role;
            detailRetry->start();
        }
    }
    if (answer.role)
        setRoleCell(rowWidgets(rowOfDevice(device)).role, answer.value.roleText);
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
    if (device == selectedDevice) {
        updateDeviceDetail(device, true);
        return;
    }
    // Features are read only from an open reader; a closed one works alone.
    if (!deviceManager->isOpen(device)) {
        setRoleCell(rowWidgets(rowOfDevice(device)).role, QStringLiteral("-"));
        return;
    }
    detailReads->read(device, false, true);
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
