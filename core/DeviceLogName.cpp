#include "DeviceLogName.h"

namespace LxViewer {

QString deviceLogName(Device* device)
{
    return QStringLiteral("Device 0x%1").arg(reinterpret_cast<quintptr>(device), 0, 16);
}

} // namespace LxViewer
