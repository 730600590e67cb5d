#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <QelScanDevices.h>

#include <cstdint>

struct _QEL_DEVICE_INFO_;

namespace multiupdate {

// One listed reader or GigE camera, a plain value copied into the device maps.
struct DeviceRecord {
    QString fullType;   // reader: its product type; camera: its model name
    QString deviceType; // the group key (deviceTypeKey)
    QString mac;
    QString sn;
    int32_t imageWidth = 0;
    int32_t imageHeight = 0;
    QString ip;
    QString mask;
    QString gateway;
    QString adapterIp;
    QString adapterMask;
    QString adapterGateway;
    // '0' reachable and free, '1' held by another host, '2' not reachable from its adapter, '3' a camera in use.
    char status = '0';
    bool isGige = false;

    // Names one device across the window's lists: serial number, colon, address.
    QString key() const { return sn + QLatin1Char(':') + ip; }
};

// Device type text -> its records; ordered by the key's UTF-16 code units, lists in insertion order.
using DevicesTypeMap = QMap<QString, QList<DeviceRecord>>;

// The group key of a six-part model text ("Family-Key-Sensor-Lens-Light-Letters"): the second part, then "_U",
// "_E", "_B", "_W" for each of those letters the sixth part holds. Any other number of parts gives "".
QString deviceTypeKey(const QString& modelText);

// Only serial numbers that begin with "E" belong to devices this program updates.
bool isListedSerial(const QString& serial);

// A reader's record from its discovery answer; its status from the subnet test and its busy flag.
DeviceRecord readerRecord(const QELBASE::QelScanDevices::DeviceInfo2_t& info);

// A camera's record from the core's device information: addresses in dotted form, the access character as status.
DeviceRecord cameraRecord(const _QEL_DEVICE_INFO_& info);
// The camera's serial number and model name as the record shows them (Latin-1, at most the field's length).
QString cameraSerial(const _QEL_DEVICE_INFO_& info);
QString cameraModel(const _QEL_DEVICE_INFO_& info);
QString cameraIp(const _QEL_DEVICE_INFO_& info);

// Puts a camera's record into its group: in place of every record with the same serial number and adapter
// address, or at the end when there is none.
void mergeCameraRecord(DevicesTypeMap& map, const DeviceRecord& camera);

// The records with status '0', same keys and order; groups without such a record are left out.
DevicesTypeMap connectableDevices(const DevicesTypeMap& all);

// Every record's device key once, in map order.
QStringList deviceKeys(const DevicesTypeMap& map);

} // namespace multiupdate
