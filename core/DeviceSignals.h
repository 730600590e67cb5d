#pragma once

namespace LxViewer {

class IDeviceManager;

// The device manager on which Devices emit their signals; null from the moment the process starts to end, so
// that threads still closing a Device do not signal through a manager that is going.
IDeviceManager* deviceSignals();

} // namespace LxViewer
