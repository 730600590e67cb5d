#pragma once

#include <QelCamDefines.h>

#include <QString>

#include <cstring>

namespace LxViewer {

// A text field of a camera record: up to its terminator, never past the field.
template <std::size_t N> QString fixedText(const char (&field)[N])
{
    return QString::fromUtf8(field, static_cast<int>(strnlen(field, N)));
}

template <std::size_t N> bool sameText(const char (&a)[N], const char (&b)[N])
{
    const std::size_t n = strnlen(a, N);
    return n == strnlen(b, N) && std::memcmp(a, b, n) == 0;
}

// Readers named by a serial number: GigE, USB3 and Camera Link.
inline bool hasSerialNumber(const _QEL_DEVICE_INFO_& info)
{
    return info.tlType == QelCam_TLType_Gige || info.tlType == QelCam_TLType_Usb3 || info.tlType == QelCam_TLType_CL;
}

inline QString serialNumber(const _QEL_DEVICE_INFO_& info)
{
    switch (info.tlType) {
    case QelCam_TLType_Gige:
        return fixedText(info.transport.gige.serialNumber);
    case QelCam_TLType_Usb3:
        return fixedText(info.transport.usb3.serialNumber);
    case QelCam_TLType_CL:
        return fixedText(info.transport.cl.serialNumber);
    default:
        return QString();
    }
}

} // namespace LxViewer
