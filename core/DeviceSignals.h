#pragma once

namespace LxViewer {

class IDeviceManager;

// The device manager on which Devices emit their signals; null from the moment the process starts to end, so
// that threads still closing a Device do not signal through a manager that is going.
IDeviceManager* deviceSignals();

// Steps after which the camera stack may have made statics of its own: opening a camera, starting its stream,
// handing out and reading its first frame.
enum class CameraStackStep { Open, Start, Frame };
// Registers, the first time a step is done in the process, the exit handler that closes the open Devices. The
// process destroys statics in the reverse order of their making, so a handler registered after the stack's statics
// runs before they go (the manager itself is older than them).
void closeOpenDevicesAtExitAfter(CameraStackStep step);

} // namespace LxViewer
