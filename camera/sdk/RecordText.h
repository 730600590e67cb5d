#pragma once

// Texts read from a device-info record's fixed fields.

#include <QelCamDefines.h>

#include <string>

namespace qelsdk {

// A fixed field's text: up to its first zero or its end.
std::string FieldText(const char* field, size_t size);

// The serial the SDK log shows for a record, chosen by its transport type: the GigE serial, the USB3 and Camera
// Link serial, the serial-port key of a camera reached only through its serial port; empty for other types.
std::string RecordLogSerial(const _QEL_DEVICE_INFO_& record);

} // namespace qelsdk
