/*
 * Builds a log name from the device manager's record for the pointer, which is not dereferenced
 * here; a record without serial text yields the address in hex.
 */
#include "DeviceLogName.h"

#include "lxviewercore/IDeviceManager.h"

#include "DeviceInfoText.h"

namespace LxViewer {

QString deviceLogName(Device* device)
{
    const _QEL_DEVICE_INFO_ info = Singleton<IDeviceManager>::getInstance()->getDeviceInfo(device);
    if (hasSerialNumber(info)) {
        const QString serial = serialNumber(info);
        if (!serial.isEmpty())
            return serial;
    }
    return QStringLiteral("Device 0x%1").arg(reinterpret_cast<quintptr>(device), 0, 16);
}

} // namespace LxViewer
