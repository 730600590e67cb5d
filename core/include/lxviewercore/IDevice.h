#pragma once

#include <QList>
#include <QMetaType>

// One reader as the core holds it. The GUI modules only keep, compare and hand back pointers to it; the core owns
// every Device, and its insides are the core's own.
class Device;

// The name under which a Device pointer travels in signals and QVariants.
typedef Device* IDevice;

Q_DECLARE_OPAQUE_POINTER(IDevice)
Q_DECLARE_METATYPE(IDevice)
// QList<IDevice> is known to Qt through the element type, under the name "QList<IDevice>".
