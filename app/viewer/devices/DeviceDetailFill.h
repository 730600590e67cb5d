#pragma once

#include <lxviewercore/IDevice.h>

#include <QList>
#include <QString>

class QAbstractButton;
class QLabel;
class QTreeWidget;

// The detail view of the device manager panel: what it shows of the current reader (model picture, identity and
// network rows from the discovery record, and, for an open reader in a networked group, its role with its master
// or slaves), which tools the reader allows, and its role text ("-", "Master" or "Slave"). Labels are translated
// in the panel's context, "DeviceManagerWidget", so a language change refills them.
namespace devicedetail {

struct Row {
    QString label; // translated
    QString value;
};

struct DeviceDetail {
    bool timeEnabled = false;    // open
    bool rebootEnabled = false;  // open
    bool upgradeEnabled = false; // open and not grabbing
    QString roleText = QStringLiteral("-");
    QString picturePath; // empty: no picture for this version text
    QList<Row> detailRows;
    QList<Row> groupRows;
    bool unanswered = false; // the open reader did not answer the read of its firmware version
};

// The folder of the model pictures: "icons" in the program's folder.
QString pictureFolder();

// What the view shows for the reader (null: nothing, tools off). Features are read only from an open reader, and
// only with `readFeatures`; without, an open reader's firmware row is empty and its group rows are left out, which
// costs no round trip to the reader.
DeviceDetail readDeviceDetail(Device* device, const QString& pictureFolder, bool readFeatures = true);

// The widgets the detail fill sets; any of them may be null.
struct DetailWidgets {
    QLabel* picture = nullptr;
    QTreeWidget* detailTree = nullptr;
    QTreeWidget* groupTree = nullptr;
    QAbstractButton* timeButton = nullptr;
    QAbstractButton* rebootButton = nullptr;
    QAbstractButton* upgradeButton = nullptr;
};

// Shows the detail: both trees rebuilt (label, value; the value also as tool tip), the picture loaded from its
// file as a pixmap (scaled down into the label, kept in proportion; none when the file is missing or no
// picture), the three tools enabled as the detail says.
void showDeviceDetail(const DeviceDetail& detail, const DetailWidgets& widgets);

// The role of a reader from its group features: "-" when "NetConfigWorkingMode" is "Disable" or cannot be read,
// else "Master" when "NetConfigRole" is "Master", else "Slave".
QString readRoleText(Device* device);

// A Net Role cell: keeps the untranslated role in its "RoleText" property and shows it translated.
void showRoleText(QLabel* label, const QString& role);

} // namespace devicedetail
