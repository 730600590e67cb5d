/*
 * Applies edits of group and name cells to the table, the group map and the reader. Cells lead to
 * their reader through a property, and the reader's serial number is the key that ties together
 * rows and map entries. Group names stay in the table and the caller's map, while a device name is
 * written to the reader first and shown only once that succeeded.
 */
#include "devices/DeviceGroupEdits.h"

#include "algorithm/BatchModifyGroupWidget.h"
#include "devices/DeviceRecordText.h"
#include "devices/EditWidget.h"
#include "frame/ProgramGlobals.h"

#include <lxviewercore/IDeviceManager.h>

#include <QPointer>
#include <QTableWidget>
#include <QTimer>
#include <QVariant>

namespace devicegroups {

Device* deviceOf(const QObject* cell)
{
    // The property sits on the cell, or on the holder widget of the table cell around it.
    for (const QObject* object = cell; object; object = object->parent()) {
        const QVariant device = object->property("IDevice");
        // The nearest valid property ends the search, whatever pointer it holds.
        if (device.isValid())
            return device.value<IDevice>();
        // The table itself is still asked, but nothing above it, so a property on an outer widget
        // is not mistaken for the cell's reader.
        if (object->inherits("QTableWidget"))
            break;
    }
    return nullptr;
}

QString serialOf(Device* device)
{
    const _QEL_DEVICE_INFO_ info = deviceManager->getDeviceInfo(device);
    return recordtext::fieldText(info.transport.gige.serialNumber);
}

EditWidget* editCell(const QTableWidget* table, int row, int column)
{
    QWidget* widget = table->cellWidget(row, column);
    if (!widget)
        return nullptr;
    // The widget itself is tested first because findChild looks only at descendants.
    if (auto* cell = qobject_cast<EditWidget*>(widget))
        return cell;
    return widget->findChild<EditWidget*>();
}

void groupEdited(QTableWidget* table, int column, EditWidget* cell, const QString& text, QMap<QString, QString>& groups)
{
    Device* device = deviceOf(cell);
    if (!device)
        return;
    const QString serial = serialOf(device);
    cell->setText(text);
    groups.insert(serial, text);
    // Rows are compared by serial number, not by pointer, so two entries with the same serial
    // number both take the new group.
    for (int row = 0; row < table->rowCount(); ++row) {
        EditWidget* other = editCell(table, row, column);
        if (other && other != cell && deviceOf(other) && serialOf(deviceOf(other)) == serial)
            other->setText(text);
    }
}

bool renameDevice(EditWidget* cell, const QString& text)
{
    Device* device = deviceOf(cell);
    if (!device || deviceManager->setParamString(device, QStringLiteral("DeviceUserID"), text) != 0)
        return false;
    if (!text.isEmpty()) {
        cell->setText(text);
        return true;
    }
    const _QEL_DEVICE_INFO_ info = deviceManager->getDeviceInfo(device);
    const QString model = recordtext::fieldText(info.transport.gige.modelName, 32);
    cell->setText(model);
    // The cell keeps the reported (empty) text once its report returns; show the model again after that.
    QTimer::singleShot(0, cell, [cell, model] {
        // Only a still empty cell is filled, so a text set in the meantime survives. With the cell
        // as context, the call is dropped if the cell is destroyed first.
        if (cell->text().isEmpty())
            cell->setText(model);
    });
    return true;
}

bool askGroupName(QWidget* parent, QString& name)
{
    // The parent may delete the dialog while exec runs its own event loop; the QPointer then turns
    // null and the deleteLater below is skipped.
    QPointer<BatchModifyGroupWidget> dialog = new BatchModifyGroupWidget(parent);
    bool accepted = false;
    // Capturing the locals by reference works because exec keeps this function on the stack while
    // the buttons can be clicked. Every button closes the dialog, but only type 1 sets the name.
    QObject::connect(dialog, &BatchModifyGroupWidget::buttonClicked, dialog, [&accepted, &name, dialog](int type) {
        if (type == 1) {
            accepted = true;
            name = dialog->getGroupName();
        }
        dialog->close();
    });
    dialog->resize(330, 170);
    dialog->exec();
    if (dialog)
        dialog->deleteLater();
    return accepted;
}

void setGroupOfRows(QTableWidget* table, int column, const QList<int>& rows, const QString& name,
                    QMap<QString, QString>& groups)
{
    for (int row : rows) {
        EditWidget* cell = editCell(table, row, column);
        if (!cell)
            continue;
        cell->setText(name);
        // The map is updated before the signal below, so its receivers already find the new name.
        // A cell without a reader shows the name and reports it, but adds no map entry.
        if (Device* device = deviceOf(cell))
            groups.insert(serialOf(device), name);
        emit cell->editFinished(cell->text());
    }
}

} // namespace devicegroups
