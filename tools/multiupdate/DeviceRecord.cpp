/*
 * Brings readers' discovery answers and GigE cameras' device information into one record form, and
 * works on maps that group such records by device type. Both builders take the group from
 * deviceTypeKey, so readers and cameras of one type share a list. The map functions then merge a
 * camera in, pick out the free devices or list the keys; the maps belong to the caller and no
 * state is kept here.
 */
#include "DeviceRecord.h"

#include "SubnetTest.h"

#include <QelCamDefines.h>

#include <arpa/inet.h>
#include <cstring>

namespace multiupdate {

QString deviceTypeKey(const QString& modelText)
{
    const QStringList parts = modelText.split(QLatin1Char('-'));
    if (parts.size() != 6)
        return QString();
    QString key = parts[1];
    const QString& letters = parts[5];
    // The fixed order of the letters makes the key independent of theirs: "F-K1-S-L-T-WU" and
    // "F-K1-S-L-T-UW" both give "K1_U_W".
    for (const char* letter : {"U", "E", "B", "W"}) {
        if (letters.contains(QLatin1String(letter)))
            key += QLatin1Char('_') + QLatin1String(letter);
    }
    return key;
}

bool isListedSerial(const QString& serial)
{
    return serial.startsWith(QLatin1Char('E'));
}

DeviceRecord readerRecord(const QELBASE::QelScanDevices::DeviceInfo2_t& info)
{
    DeviceRecord r;
    r.fullType = QString::fromStdString(info.producttype);
    r.deviceType = deviceTypeKey(r.fullType);
    r.mac = QString::fromStdString(info.macaddress);
    r.sn = QString::fromStdString(info.sn);
    r.imageWidth = info.ImageW;
    r.imageHeight = info.ImageH;
    r.ip = QString::fromStdString(info.ipv4);
    r.mask = QString::fromStdString(info.netmask);
    r.gateway = QString::fromStdString(info.gateway);
    r.adapterIp = QString::fromStdString(info.adapter);
    r.adapterMask = QString::fromStdString(info.adapternetmask);
    r.adapterGateway = QString::fromStdString(info.adaptergateway);
    // The subnet test comes before the busy flag, so a busy reader outside its adapter's subnet
    // gets '2', not '1'.
    if (!isSameSubnet(r.ip, r.mask, r.adapterIp, r.adapterMask))
        r.status = '2';
    else
        r.status = info.busy ? '1' : '0';
    r.isGige = false;
    return r;
}

namespace {

// A fixed text field that may fill its whole size without a terminator.
QString fieldText(const char* field, std::size_t size)
{
    return QString::fromLatin1(field, static_cast<int>(strnlen(field, size)));
}

QString dotted(uint32_t networkOrder)
{
    // The octets arrive in network order; ntohl turns them into the host-order number that
    // formatIpv4 is given.
    return formatIpv4(ntohl(networkOrder));
}

} // namespace

QString cameraSerial(const _QEL_DEVICE_INFO_& info)
{
    return fieldText(info.transport.gige.serialNumber, sizeof info.transport.gige.serialNumber);
}

QString cameraModel(const _QEL_DEVICE_INFO_& info)
{
    return fieldText(info.transport.gige.modelName, sizeof info.transport.gige.modelName);
}

QString cameraIp(const _QEL_DEVICE_INFO_& info)
{
    return dotted(info.transport.gige.currentIp);
}

DeviceRecord cameraRecord(const _QEL_DEVICE_INFO_& info)
{
    // Image size and adapter gateway are not filled for a camera and keep their defaults, 0 and
    // empty.
    const auto& g = info.transport.gige;
    DeviceRecord r;
    r.fullType = cameraModel(info);
    r.deviceType = deviceTypeKey(r.fullType);
    r.mac = QString::asprintf("%02X:%02X:%02X:%02X:%02X:%02X", g.macAddress[0], g.macAddress[1], g.macAddress[2],
                              g.macAddress[3], g.macAddress[4], g.macAddress[5]);
    r.sn = cameraSerial(info);
    r.ip = dotted(g.currentIp);
    r.mask = dotted(g.currentSubnetMask);
    r.gateway = dotted(g.defaultGateway);
    r.adapterIp = dotted(g.adapterIp);
    r.adapterMask = dotted(g.adapterMask);
    r.status = g.accessStatus;
    r.isGige = true;
    return r;
}

void mergeCameraRecord(DevicesTypeMap& map, const DeviceRecord& camera)
{
    // Creates the group when the map lacks it, so the first camera of a type needs no special
    // case.
    QList<DeviceRecord>& list = map[camera.deviceType];
    bool replaced = false;
    for (DeviceRecord& r : list) {
        // The camera's own address is not compared, so one that changed its IP replaces its old
        // record instead of appearing twice.
        if (r.sn == camera.sn && r.adapterIp == camera.adapterIp) {
            r = camera;
            replaced = true;
        }
    }
    if (!replaced)
        list.append(camera);
}

DevicesTypeMap connectableDevices(const DevicesTypeMap& all)
{
    DevicesTypeMap connectable;
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        for (const DeviceRecord& r : it.value()) {
            // The group is created only once a free record turns up, which keeps empty groups out.
            if (r.status == '0')
                connectable[it.key()].append(r);
        }
    }
    return connectable;
}

QStringList deviceKeys(const DevicesTypeMap& map)
{
    QStringList keys;
    for (const QList<DeviceRecord>& list : map) {
        for (const DeviceRecord& r : list) {
            // One device seen through two adapters has two records but the same key, listed at its
            // first place.
            if (!keys.contains(r.key()))
                keys.append(r.key());
        }
    }
    return keys;
}

} // namespace multiupdate
