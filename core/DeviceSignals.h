#pragma once

#include <mutex>

namespace LxViewer {

class IDeviceManager;

// The device manager on which Devices emit their signals; null from the moment the process starts to end, so
// that threads still closing a Device do not signal through a manager that is going.
IDeviceManager* deviceSignals();

// Held while a discovery merges and reports its list, and while a Device reports its loss: a list made while a
// Device was open reaches the receivers before that Device's loss, never after it.
std::recursive_mutex& listReportMutex();

// Steps after which the camera stack may have made statics of its own: opening a camera, starting its stream,
// handing out and reading its first frame.
enum class CameraStackStep { Open, Start, Frame };
// Registers, the first time a step is done in the process, the exit handler that closes the open Devices. The
// process destroys statics in the reverse order of their making, so a handler registered after the stack's statics
// runs before they go (the manager itself is older than them).
void closeOpenDevicesAtExitAfter(CameraStackStep step);

} // namespace LxViewer
