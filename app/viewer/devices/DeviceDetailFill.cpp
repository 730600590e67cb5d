/*
 * Collects what the device manager's detail area shows of a reader into a plain value, then puts
 * that value into widgets. Reading goes through the global deviceManager and touches no widget,
 * which lets DetailReads call it on a worker thread; showing touches only widgets and asks the
 * reader nothing. Labels are translated while the rows are read, whereas the role stays an
 * untranslated key until a label displays it. Failed feature reads do not stop the fill: they
 * leave empty texts or presets in their rows.
 */
#include "devices/DeviceDetailFill.h"

#include "devices/DeviceRecordText.h"
#include "devices/IpAddressRules.h"
#include "frame/ProgramGlobals.h"

#include <lxviewercore/IDeviceManager.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QTreeWidget>

#include <algorithm>

namespace devicedetail {

namespace {

// Lookups use this constant, but the QT_TRANSLATE_NOOP marks below must repeat the literal because
// lupdate reads the source text. If the two differ, the labels are shown untranslated.
const char kContext[] = "DeviceManagerWidget";
// The roles as the Net Role cells show them, translated where they are shown.
[[maybe_unused]] const char* const kRoleTexts[] = {QT_TRANSLATE_NOOP("DeviceManagerWidget", "Master"),
                                                   QT_TRANSLATE_NOOP("DeviceManagerWidget", "Slave")};

// Looks the text up at the moment of the call, so rows already built keep the old language until
// they are read again.
QString text(const char* source)
{
    return QCoreApplication::translate(kContext, source);
}

// The result code is not looked at: `preset` goes in as the starting value, and whatever the call
// leaves in `current` is the answer.
QString enumEntry(Device* device, const char* name, const QString& preset)
{
    QString current = preset;
    QList<QString> entries;
    deviceManager->getParamEnum(device, QLatin1String(name), current, entries);
    return current;
}

QString stringFeature(Device* device, const char* name)
{
    QString value;
    // Zero means success. On failure an empty text is returned, whatever the call may have put
    // into `value`.
    if (deviceManager->getParamString(device, QLatin1String(name), value) != 0)
        return QString();
    return value;
}

int intFeature(Device* device, const char* name, int preset)
{
    int value = preset, minimum = 0, maximum = 0, increment = 0;
    if (deviceManager->getParamInt(device, QLatin1String(name), value, minimum, maximum, increment) != 0)
        return preset;
    return value;
}

// Role and rows of the reader's networked group; nothing while it works alone.
void readGroup(Device* device, DeviceDetail& detail)
{
    // Leaving here keeps roleText at its default "-" and the group rows empty, and spares a reader
    // that works alone the remaining reads.
    if (enumEntry(device, "NetConfigWorkingMode", QStringLiteral("Disable")) == QLatin1String("Disable"))
        return;
    detail.groupRows.append({text(QT_TRANSLATE_NOOP("DeviceManagerWidget", "Mater-Group ID")),
                             QString::number(intFeature(device, "NetConfigMasterGroupID", 1))});
    // With an empty preset, any answer other than "Master" leads to the slave rows below.
    if (enumEntry(device, "NetConfigRole", QString()) == QLatin1String("Master")) {
        // Kept as the untranslated key, since showRoleText stores it and translates it for
        // display.
        detail.roleText = QStringLiteral("Master");
        detail.groupRows.append({text(QT_TRANSLATE_NOOP("DeviceManagerWidget", "Slave Number")),
                                 QString::number(intFeature(device, "NetConfigSlaveNumber", 0))});
        // The slave's number is joined straight onto the translated label, so number 2 gives
        // "Connected Slave2" in English.
        for (const auto& slave : recordtext::slaveRows(stringFeature(device, "NetConfigSlaveIpList")))
            detail.groupRows.append(
                {text(QT_TRANSLATE_NOOP("DeviceManagerWidget", "Connected Slave")) + QString::number(slave.first),
                 slave.second});
        return;
    }
    detail.roleText = QStringLiteral("Slave");
    // Starts as false and the read's result is ignored, so a call that leaves it alone shows
    // "Disconnected".
    bool connected = false;
    deviceManager->getParamBool(device, QStringLiteral("NetConfigMasterConnectStatus"), connected);
    detail.groupRows.append(
        {text(QT_TRANSLATE_NOOP("DeviceManagerWidget", "Master Ip")), stringFeature(device, "NetConfigMasterIp")});
    detail.groupRows.append({text(QT_TRANSLATE_NOOP("DeviceManagerWidget", "Master Connection State")),
                             connected ? text(QT_TRANSLATE_NOOP("DeviceManagerWidget", "Connected"))
                                       : text(QT_TRANSLATE_NOOP("DeviceManagerWidget", "Disconnected"))});
    detail.groupRows.append({text(QT_TRANSLATE_NOOP("DeviceManagerWidget", "Master Model")),
                             stringFeature(device, "NetConfigMasterModel")});
    detail.groupRows.append({text(QT_TRANSLATE_NOOP("DeviceManagerWidget", "Master Device Name")),
                             stringFeature(device, "NetConfigMasterDeviceName")});
    detail.groupRows.append({text(QT_TRANSLATE_NOOP("DeviceManagerWidget", "Master SN")),
                             stringFeature(device, "NetConfigMasterDeviceSN")});
}

void fillTree(QTreeWidget* tree, const QList<Row>& rows)
{
    if (!tree)
        return;
    tree->clear();
    for (const Row& row : rows) {
        auto* item = new QTreeWidgetItem(tree, QStringList{row.label, row.value});
        item->setToolTip(1, row.value);
    }
    // The tree shows every row (the detail area scrolls as a whole), never less than its form's least height.
    const QVariant formLeast = tree->property("formLeastHeight");
    // The form's own minimum height is saved on the first fill only, because the last line here
    // overwrites minimumHeight. Without the saved value the tree could grow but not shrink again.
    // With a form height of 100, a frame of 1 and rows of 20, ten rows give 2 + 200 = 202; three
    // rows later give 62, so the height returns to 100.
    if (!formLeast.isValid())
        tree->setProperty("formLeastHeight", tree->minimumHeight());
    int rowsHeight = 2 * tree->frameWidth();
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        rowsHeight += tree->sizeHintForRow(i);
    tree->setMinimumHeight(std::max(tree->property("formLeastHeight").toInt(), rowsHeight));
}

void showPicture(QLabel* label, const QString& path)
{
    if (!label)
        return;
    QPixmap picture;
    // A missing or unreadable file also clears the label, otherwise the picture of the previously
    // shown reader would remain.
    if (path.isEmpty() || !picture.load(path)) {
        label->clear();
        return;
    }
    // A label not laid out yet (its area hidden until a row is current) still has its least size to fill.
    const QSize room = label->contentsRect().size().expandedTo(label->minimumSize());
    // Pictures are only scaled down: 400 x 300 in a room of 200 x 100 becomes 133 x 100, while a
    // smaller one keeps its size. An empty room skips scaling, because scaling to an empty size
    // would give a null pixmap.
    if (room.width() > 0 && room.height() > 0 && (picture.width() > room.width() || picture.height() > room.height()))
        picture = picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    label->setPixmap(picture);
}

void enable(QAbstractButton* button, bool enabled)
{
    if (button)
        button->setEnabled(enabled);
}

} // namespace

QString pictureFolder()
{
    return programFolder() + QStringLiteral("/icons");
}

DeviceDetail readDeviceDetail(Device* device, const QString& pictureFolder, bool readFeatures)
{
    DeviceDetail detail;
    const bool open = deviceManager->isOpen(device);
    detail.timeEnabled = detail.rebootEnabled = open;
    detail.upgradeEnabled = open && !deviceManager->isGrabbing(device);
    if (!device)
        return detail;

    // `gige` below refers into this local record, so nothing taken from it by reference may
    // outlive the function.
    const _QEL_DEVICE_INFO_ info = deviceManager->getDeviceInfo(device);
    const _QEL_GIGE_DEVICE_INFO_& gige = info.transport.gige;
    const QString model = recordtext::fieldText(gige.modelName, 32);
    QString name = recordtext::fieldText(gige.userDefinedName, 16);
    // A reader without a name of its own is listed under its model, the same fallback renameDevice
    // uses after an empty name.
    if (name.isEmpty())
        name = model;
    const QString version = recordtext::fieldText(gige.deviceVersion);
    // The version text comes from the network: only a plain file name inside the picture folder is looked at.
    const QString picture = recordtext::versionPictureName(version);
    // Without a picture name the path stays empty, which showPicture takes as the order to clear
    // the label.
    if (!picture.isEmpty())
        detail.picturePath = QDir(pictureFolder).filePath(picture);

    QList<Row>& rows = detail.detailRows;
    rows.append({text(QT_TRANSLATE_NOOP("DeviceManagerWidget", "Model")), model});
    rows.append({text(QT_TRANSLATE_NOOP("DeviceManagerWidget", "Device Name")), name});
    rows.append({text(QT_TRANSLATE_NOOP("DeviceManagerWidget", "Manufacture Name")),
                 recordtext::fieldText(gige.manufacturerName)});
    rows.append(
        {text(QT_TRANSLATE_NOOP("DeviceManagerWidget", "Serial Number")), recordtext::fieldText(gige.serialNumber)});
    rows.append({text(QT_TRANSLATE_NOOP("DeviceManagerWidget", "Device Software Version")), version});
    // Any open reader gets the firmware row, even when its features are not read, so a later full
    // read fills it in without moving the rows below. This read alone decides `unanswered`;
    // failures in the group reads do not set it.
    if (open) {
        QString firmware;
        if (readFeatures)
            detail.unanswered =
                deviceManager->getParamString(device, QStringLiteral("DeviceFirmwareVersion"), firmware) != 0;
        rows.append({text(QT_TRANSLATE_NOOP("DeviceManagerWidget", "Device Firmware Version")), firmware});
    }
    rows.append({text(QT_TRANSLATE_NOOP("DeviceManagerWidget", "Mac")), recordtext::macText(gige.macAddress)});
    rows.append(
        {text(QT_TRANSLATE_NOOP("DeviceManagerWidget", "Adapter IP")), ipaddr::dottedFromNetworkWord(gige.adapterIp)});
    rows.append(
        {text(QT_TRANSLATE_NOOP("DeviceManagerWidget", "Device IP")), ipaddr::dottedFromNetworkWord(gige.currentIp)});
    rows.append({text(QT_TRANSLATE_NOOP("DeviceManagerWidget", "Device Mask")),
                 ipaddr::dottedFromNetworkWord(gige.currentSubnetMask)});
    rows.append({text(QT_TRANSLATE_NOOP("DeviceManagerWidget", "Device Gateway")),
                 ipaddr::dottedFromNetworkWord(gige.defaultGateway)});

    // Left to the end because it makes several more feature reads; the rows above, firmware aside,
    // come from the discovery record.
    if (open && readFeatures)
        readGroup(device, detail);
    return detail;
}

void showDeviceDetail(const DeviceDetail& detail, const DetailWidgets& widgets)
{
    fillTree(widgets.detailTree, detail.detailRows);
    fillTree(widgets.groupTree, detail.groupRows);
    enable(widgets.timeButton, detail.timeEnabled);
    enable(widgets.rebootButton, detail.rebootEnabled);
    enable(widgets.upgradeButton, detail.upgradeEnabled);
    showPicture(widgets.picture, detail.picturePath);
}

// DetailReads calls this when only the role is wanted and otherwise takes roleText from
// readDeviceDetail, so the rule here must stay equal to the one in readGroup. The role itself is
// asked for only when the working mode is not "Disable".
QString readRoleText(Device* device)
{
    const QString mode = enumEntry(device, "NetConfigWorkingMode", QStringLiteral("Disable"));
    if (mode == QLatin1String("Disable"))
        return QStringLiteral("-");
    return enumEntry(device, "NetConfigRole", mode) == QLatin1String("Master") ? QStringLiteral("Master")
                                                                               : QStringLiteral("Slave");
}

void showRoleText(QLabel* label, const QString& role)
{
    if (!label)
        return;
    // The key is kept beside the shown text so that the cell can be translated again after a
    // language change; the translated text could not serve as a lookup key.
    label->setProperty("RoleText", role);
    // The temporary byte array lives until the end of this statement, long enough for the
    // translate call that reads its pointer.
    label->setText(QCoreApplication::translate(kContext, role.toUtf8().constData()));
}

} // namespace devicedetail
