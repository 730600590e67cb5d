#pragma once

#include <lxviewercore/DeviceManagerBackend.h>

#include <qel/Export.h>

namespace LxViewer::Testing {

// Puts `backend` behind Singleton<IDeviceManager>::getInstance(): every call of the device manager goes to it
// until another is installed; null puts the core's own back. The caller keeps the backend alive meanwhile.
// Meant for tests, before the code under test uses the manager.
QEL_EXPORT void installDeviceManager(DeviceManagerBackend* backend);

} // namespace LxViewer::Testing
