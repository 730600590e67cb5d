/*
 * Turns fixed-size char fields of a device record into strings and picks the field that holds the
 * serial for its transport type.
 */
#include "RecordText.h"

#include <cstring>

namespace qelsdk {

std::string FieldText(const char* field, size_t size)
{
    // strnlen bounds the scan, so a full field without a zero gives size characters.
    return std::string(field, strnlen(field, size));
}

std::string RecordLogSerial(const _QEL_DEVICE_INFO_& record)
{
    const auto& t = record.transport;
    switch (record.tlType) {
    case QelCam_TLType_Gige:
        return FieldText(t.gige.serialNumber, sizeof t.gige.serialNumber);
    case QelCam_TLType_Usb3:
    case QelCam_TLType_CL:
        return FieldText(t.usb3.serialNumber, sizeof t.usb3.serialNumber);
    case QelCam_TLType_CL_CAM_ONLY:
        return FieldText(t.cl.grabberSerialKey, sizeof t.cl.grabberSerialKey);
    default:
        return {};
    }
}

} // namespace qelsdk
