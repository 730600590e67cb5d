#pragma once

#include <lxviewercore/IDevice.h>

#include <QList>
#include <QMap>
#include <QString>

class EditWidget;
class QTableWidget;
class QWidget;

// What the device manager panel does when a group or name cell of its table was edited, and the group given to
// all ticked rows at once. Cells are EditWidgets (the table's cell widget or a child of it) that carry their
// reader in the dynamic property "IDevice"; `groups` is the panel's map from serial number to group name.
namespace devicegroups {

// The reader a cell carries in its "IDevice" property, or the widget around it within the table; null when none
// does.
Device* deviceOf(const QObject* cell);
// The serial-number text of the reader's discovery record.
QString serialOf(Device* device);
// The EditWidget of a table cell, whether it is the cell widget itself or inside it; null when there is none.
EditWidget* editCell(const QTableWidget* table, int row, int column);

// A group cell reported `text`: it shows it, the reader's serial number maps to it, and every group cell (in
// `column`) of a reader with the same serial number shows it too. Nothing for a cell without a reader.
void groupEdited(QTableWidget* table, int column, EditWidget* cell, const QString& text,
                 QMap<QString, QString>& groups);

// A name cell reported `text`: writes "DeviceUserID" into the open reader; when that succeeds the cell shows the
// text, or, for an empty text, the model. A failed write changes nothing and shows nothing (false).
bool renameDevice(EditWidget* cell, const QString& text);

// Runs the group-name dialog modally with `parent`; true and the name when the user confirmed.
bool askGroupName(QWidget* parent, QString& name);

// Gives `name` to the group cells (in `column`) of the given rows: each shows it, its reader's serial number maps
// to it, and each cell then reports its text through editFinished, so rows of the same serial number follow.
void setGroupOfRows(QTableWidget* table, int column, const QList<int>& rows, const QString& name,
                    QMap<QString, QString>& groups);

} // namespace devicegroups
