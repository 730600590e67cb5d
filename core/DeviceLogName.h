#pragma once

#include <QString>

class Device;

namespace LxViewer {

// How a Device is named in log file lines: its serial number while the device manager holds it, else its address.
QString deviceLogName(Device* device);

} // namespace LxViewer
