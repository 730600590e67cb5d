// The detail view over in-memory readers: the rows of a closed and an open reader, names cut as the panel shows
// them, the group rows and role of a master, a slave and a reader working alone, which tools the reader allows,
// and the model picture, loaded as a pixmap from the picture folder only.
#include "devices/DeviceDetailFill.h"

#include "DevicesTestSupport.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstring>

using devicedetail::DeviceDetail;
using devicedetail::readDeviceDetail;
using devicestest::OpenReader;

namespace {

using Rows = QList<QPair<QString, QString>>;

Rows rowsOf(const QList<devicedetail::Row>& rows)
{
    // Turned into plain pairs, the rows compare with an expected list in one check that covers
    // labels, values and order.
    Rows pairs;
    for (const auto& row : rows)
        pairs.append({row.label, row.value});
    return pairs;
}

// N comes from the array itself, so the copy cannot run past the field. Shorter text is padded
// with zeros; text of N bytes or more fills the field and leaves no terminating zero, which the
// tests for cut names rely on.
template <std::size_t N> void putField(char (&field)[N], const QByteArray& bytes)
{
    std::memset(field, 0, N);
    std::memcpy(field, bytes.constData(), std::min<std::size_t>(std::size_t(bytes.size()), N));
}

// A reader with a known record: MAC 00:0A:1B:FF:20:3C, device 192.168.1.20/24 via .1, adapter 192.168.1.10.
struct Reader : OpenReader {
    Reader()
    {
        // Starts from the record that the reader already has and replaces only the fields below,
        // so model, maker and serial number keep their values.
        _QEL_DEVICE_INFO_ info = reader.info();
        auto& g = info.transport.gige;
        const uint8_t mac[6] = {0x00, 0x0A, 0x1B, 0xFF, 0x20, 0x3C};
        std::memcpy(g.macAddress, mac, 6);
        // inet_addr returns the address in network byte order, which is how the record holds it.
        g.currentIp = inet_addr("192.168.1.20");
        g.currentSubnetMask = inet_addr("255.255.255.0");
        g.defaultGateway = inet_addr("192.168.1.1");
        g.adapterIp = inet_addr("192.168.1.10");
        // The part after the underscore names the picture: ABC leads to ABC.png in the picture
        // folder.
        putField(g.deviceVersion, "V1.0_ABC");
        reader.setInfo(info);
        // Follows each change of the record, so that the device the tests read carries the new
        // values.
        readers.discover();
    }
    // Writes both names anew. putField clears each field first, so nothing of a longer earlier
    // name remains.
    void setNames(const QByteArray& model, const QByteArray& user)
    {
        _QEL_DEVICE_INFO_ info = reader.info();
        putField(info.transport.gige.modelName, model);
        putField(info.transport.gige.userDefinedName, user);
        reader.setInfo(info);
        readers.discover();
    }
    // Sets features that are read from the open reader, not from its record, so no new discovery
    // is needed.
    void setGroup(const QString& mode, const QString& role)
    {
        reader.setValue(QStringLiteral("NetConfigWorkingMode"), mode);
        reader.setValue(QStringLiteral("NetConfigRole"), role);
    }
};

TEST(DeviceDetail, ClosedReaderShowsItsRecordOnly)
{
    Reader r;
    deviceManager->close(r.device);
    // Forgets the calls made by opening and closing, so the last check sees only what reading the
    // detail caused.
    r.reader.clearLog();
    const DeviceDetail detail = readDeviceDetail(r.device, QStringLiteral("/pictures"));
    // No firmware row, since that value must be asked from an open reader. The device name repeats
    // the model because no user name is set.
    const Rows expected{{"Model", "LxD2-M05"},
                        {"Device Name", "LxD2-M05"},
                        {"Manufacture Name", "VYK"},
                        {"Serial Number", "VYKSIM000001"},
                        {"Device Software Version", "V1.0_ABC"},
                        {"Mac", "00:0A:1B:FF:20:3C"},
                        {"Adapter IP", "192.168.1.10"},
                        {"Device IP", "192.168.1.20"},
                        {"Device Mask", "255.255.255.0"},
                        {"Device Gateway", "192.168.1.1"}};
    EXPECT_EQ(rowsOf(detail.detailRows), expected);
    EXPECT_TRUE(detail.groupRows.isEmpty());
    EXPECT_EQ(detail.roleText, "-");
    EXPECT_EQ(detail.picturePath, "/pictures/ABC.png");
    EXPECT_FALSE(detail.timeEnabled || detail.rebootEnabled || detail.upgradeEnabled);
    EXPECT_TRUE(r.reader.calls().isEmpty()); // a closed reader is not asked anything
}

TEST(DeviceDetail, OpenReaderAddsFirmwareAndTools)
{
    Reader r;
    r.reader.setValue(QStringLiteral("DeviceFirmwareVersion"), QStringLiteral("V2.0.1"));
    DeviceDetail detail = readDeviceDetail(r.device, QString());
    // The ten rows of the record plus the firmware version, which is inserted at index 5, right
    // after the software version.
    ASSERT_EQ(detail.detailRows.size(), 11);
    EXPECT_EQ(detail.detailRows.at(5).label, "Device Firmware Version");
    EXPECT_EQ(detail.detailRows.at(5).value, "V2.0.1");
    EXPECT_TRUE(detail.timeEnabled && detail.rebootEnabled && detail.upgradeEnabled);

    // While the reader grabs, only the upgrade is refused; setting the time and rebooting stay
    // allowed.
    ASSERT_EQ(deviceManager->startGrab(r.device, QelCamGrabStrategy(0)), 0);
    detail = readDeviceDetail(r.device, QString());
    EXPECT_TRUE(detail.timeEnabled && detail.rebootEnabled);
    EXPECT_FALSE(detail.upgradeEnabled);
    deviceManager->stopGrab(r.device);

    r.reader.failReads(QStringLiteral("DeviceFirmwareVersion"), qeltest::ReaderCode::NotReadable);
    // A failed read keeps the row with an empty value, so the rows after it do not move.
    EXPECT_EQ(readDeviceDetail(r.device, QString()).detailRows.at(5).value, "");

    // Without a device the detail is empty and every tool is disabled.
    detail = readDeviceDetail(nullptr, QString());
    EXPECT_TRUE(detail.detailRows.isEmpty());
    EXPECT_FALSE(detail.timeEnabled || detail.rebootEnabled || detail.upgradeEnabled);
}

TEST(DeviceDetail, NamesAreCutAsTheTableShowsThem)
{
    // The model field holds 32 bytes and the user name 16. Six characters of 3 bytes are 18 bytes,
    // cut to 16: five whole characters and one stray byte, which must not be shown. An empty user
    // name falls back to the model.
    const struct {
        QByteArray model, user;
        QString shownModel, shownName;
    } cases[] = {
        {QByteArray(40, 'M'), "Line3", QString(32, 'M'), "Line3"},
        {"LxD2-M05", QByteArray(20, 'n'), "LxD2-M05", QString(16, 'n')},
        {"LxD2-M05", "", "LxD2-M05", "LxD2-M05"},
        // 11 characters of 3 bytes fill the 32-byte field with a broken last one, which is left out.
        {QString(11, QChar(0x7EBF)).toUtf8(), QString(6, QChar(0x7EBF)).toUtf8(), QString(10, QChar(0x7EBF)),
         QString(5, QChar(0x7EBF))},
    };
    Reader r;
    for (const auto& c : cases) {
        r.setNames(c.model, c.user);
        const DeviceDetail detail = readDeviceDetail(r.device, QString());
        EXPECT_EQ(detail.detailRows.at(0).value, c.shownModel);
        EXPECT_EQ(detail.detailRows.at(1).value, c.shownName);
    }
}

TEST(DeviceDetail, GroupRowsAndRoleFollowTheReadersGroupFeatures)
{
    Reader r;
    // Master and slave features are all set once and stay readable in every case, so the rows must
    // be chosen by mode and role and not by which features answer.
    r.reader.setValue(QStringLiteral("NetConfigSlaveNumber"), qint64(2));
    // The empty middle entry gets no row but keeps its place in the numbering, so the third entry
    // appears as Slave3. The slave number 2 comes from its own feature, not from counting this
    // list.
    r.reader.setValue(QStringLiteral("NetConfigSlaveIpList"), QStringLiteral("10.0.0.2;;10.0.0.4"));
    r.reader.setValue(QStringLiteral("NetConfigMasterGroupID"), qint64(3));
    r.reader.setValue(QStringLiteral("NetConfigMasterIp"), QStringLiteral("10.0.0.1"));
    r.reader.setValue(QStringLiteral("NetConfigMasterConnectStatus"), true);
    r.reader.setValue(QStringLiteral("NetConfigMasterModel"), QStringLiteral("LxD2-M05"));
    r.reader.setValue(QStringLiteral("NetConfigMasterDeviceName"), QStringLiteral("Head"));
    r.reader.setValue(QStringLiteral("NetConfigMasterDeviceSN"), QStringLiteral("VYK9"));
    const struct {
        const char* what;
        QString mode, role;
        // When the mode cannot be read, the reader is treated like one working alone, even though
        // its role still says Master.
        bool failModeRead;
        QString roleText;
        Rows rows;
    } cases[] = {
        {"master",
         "Group",
         "Master",
         false,
         "Master",
         {{"Mater-Group ID", "3"},
          {"Slave Number", "2"},
          {"Connected Slave1", "10.0.0.2"},
          {"Connected Slave3", "10.0.0.4"}}},
        {"slave",
         "Group",
         "Slave",
         false,
         "Slave",
         {{"Mater-Group ID", "3"},
          {"Master Ip", "10.0.0.1"},
          {"Master Connection State", "Connected"},
          {"Master Model", "LxD2-M05"},
          {"Master Device Name", "Head"},
          {"Master SN", "VYK9"}}},
        {"alone", "Disable", "Master", false, "-", {}},
        {"mode unreadable", "Group", "Master", true, "-", {}},
    };
    for (const auto& c : cases) {
        r.setGroup(c.mode, c.role);
        // Clears failures set by an earlier case before this case adds its own.
        r.reader.clearFailures();
        if (c.failModeRead)
            r.reader.failReads(QStringLiteral("NetConfigWorkingMode"), qeltest::ReaderCode::NotReadable);
        const DeviceDetail detail = readDeviceDetail(r.device, QString());
        EXPECT_EQ(rowsOf(detail.groupRows), c.rows) << c.what;
        EXPECT_EQ(detail.roleText, c.roleText) << c.what;
        // The role read on its own must agree with the one in the full detail.
        EXPECT_EQ(devicedetail::readRoleText(r.device), c.roleText) << c.what;
    }
    // A slave whose master link state cannot be read counts as disconnected.
    r.reader.clearFailures();
    r.setGroup("Group", "Slave");
    r.reader.failReads(QStringLiteral("NetConfigMasterConnectStatus"), qeltest::ReaderCode::NotReadable);
    // Index 2 is the connection state in the slave rows, after the group ID and the master's
    // address.
    EXPECT_EQ(readDeviceDetail(r.device, QString()).groupRows.at(2).value, "Disconnected");
}

TEST(DeviceDetail, WidgetsShowTheDetailAndThePictureFromItsFolderOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("icons")));
    QImage(8, 6, QImage::Format_RGB32).save(dir.filePath(QStringLiteral("icons/ABC.png")));
    // A real picture one level above the folder. Without it the "../outside" version below would
    // find no file anyway and the check would prove nothing.
    QImage(8, 6, QImage::Format_RGB32).save(dir.filePath(QStringLiteral("outside.png")));
    const QString folder = dir.filePath(QStringLiteral("icons"));

    Reader r;
    QLabel picture;
    picture.resize(100, 100);
    QTreeWidget detailTree, groupTree;
    detailTree.setColumnCount(2);
    groupTree.setColumnCount(2);
    QPushButton time, reboot, upgrade;
    // Holds only pointers to the widgets above, which must outlive it.
    const devicedetail::DetailWidgets widgets{&picture, &detailTree, &groupTree, &time, &reboot, &upgrade};

    r.setGroup("Group", "Master");
    devicedetail::showDeviceDetail(readDeviceDetail(r.device, folder), widgets);
    EXPECT_EQ(detailTree.topLevelItemCount(), 11);
    // The device address is at index 7 for a closed reader and moves to 8 with the firmware row.
    EXPECT_EQ(detailTree.topLevelItem(8)->text(1), "192.168.1.20");
    EXPECT_EQ(detailTree.topLevelItem(8)->toolTip(1), "192.168.1.20");
    EXPECT_GT(groupTree.topLevelItemCount(), 0);
    // The pixmap keeps its own 8 x 6 size in the 100 x 100 label; it is not scaled up.
    EXPECT_EQ(picture.pixmap(Qt::ReturnByValue).size(), QSize(8, 6));
    // The picture is set as a pixmap, so no text from the reader ends up in a style sheet.
    EXPECT_TRUE(picture.styleSheet().isEmpty());
    EXPECT_TRUE(time.isEnabled() && reboot.isEnabled() && upgrade.isEnabled());

    // Version texts that would reach outside the folder, or name no file there, show no picture.
    for (const char* version : {"V1.0_../outside", "V1.0_..", "V1.0_missing"}) {
        _QEL_DEVICE_INFO_ info = r.reader.info();
        putField(info.transport.gige.deviceVersion, version);
        r.reader.setInfo(info);
        r.readers.discover();
        devicedetail::showDeviceDetail(readDeviceDetail(r.device, folder), widgets);
        // The label still held the picture from the call before the loop, so this also shows that
        // an old picture is cleared.
        EXPECT_TRUE(picture.pixmap(Qt::ReturnByValue).isNull()) << version;
    }

    deviceManager->close(r.device);
    devicedetail::showDeviceDetail(readDeviceDetail(r.device, folder), widgets);
    // Down from 11: filling replaces the old rows instead of adding to them, and a closed reader
    // has no firmware row.
    EXPECT_EQ(detailTree.topLevelItemCount(), 10);
    // The reader is still set to Group and Master, but a closed one is not asked, so its group
    // rows go away.
    EXPECT_EQ(groupTree.topLevelItemCount(), 0);
    EXPECT_FALSE(time.isEnabled() || reboot.isEnabled() || upgrade.isEnabled());
}

TEST(DeviceDetail, RoleCellKeepsTheUntranslatedRole)
{
    QLabel cell;
    for (const char* role : {"Master", "Slave", "-"}) {
        devicedetail::showRoleText(&cell, QLatin1String(role));
        // The property holds the role as read, so code can compare it even when the visible text
        // is translated.
        EXPECT_EQ(cell.property("RoleText").toString(), role);
        EXPECT_EQ(cell.text(), role); // no translator installed
    }
}

} // namespace
