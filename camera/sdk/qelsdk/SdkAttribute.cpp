// QELSDK::QelCameraAttribute: the device information of one camera, read from the camera's attribute object.

#include "CameraAttribute.h"
#include "FaceCall.h"

#include <QelSDK.h>

namespace QELSDK {

using qelsdk::CameraAttribute;
using qelsdk::FaceQuery;

namespace {

using Text = const char* (CameraAttribute::*)() const;

// Answers questions about one camera by calling accessors of the CameraAttribute at m_attribute.
// Text items are named by member pointer and pass through Read, which turns an empty handle, a
// null text or a throw into "", so callers get a valid string in each case. The version and the
// user-defined name first go through ReadByTransport, which picks the accessor by protocol. The
// remaining items use FaceQuery directly, with a fallback of their own type. Texts are handed on
// uncopied, so a pointer lasts only as long as the accessor's own storage.
const char* Read(CameraAttribute* attribute, Text text)
{
    return FaceQuery(attribute, "", [text](CameraAttribute& a) {
        const char* value = (a.*text)();
        return value ? value : "";
    });
}

// The accessor of the camera's transport where GigE Vision and USB3 Vision name the item apart.
const char* ReadByTransport(CameraAttribute* attribute, Text gige, Text usb3)
{
    // The outer FaceQuery covers the empty handle and a throw from ProtocolType(); Read then
    // guards the chosen accessor by itself.
    return FaceQuery(attribute, "", [&](CameraAttribute& a) {
        switch (a.ProtocolType()) {
        case QelProtocolType_GigE:
            return Read(&a, gige);
        case QelProtocolType_Usb3:
            return Read(&a, usb3);
        // Neither accessor fits another transport, so the item reads as empty there.
        default:
            return "";
        }
    });
}

} // namespace

const char* QelCameraAttribute::CameraSerialNumber()
{
    return Read(m_attribute, &CameraAttribute::CameraSerialNumber);
}

const char* QelCameraAttribute::CameraManufactureName()
{
    return Read(m_attribute, &CameraAttribute::CameraManufactureName);
}

const char* QelCameraAttribute::CameraModel()
{
    return Read(m_attribute, &CameraAttribute::CameraModel);
}

const char* QelCameraAttribute::CameraName()
{
    return Read(m_attribute, &CameraAttribute::CameraName);
}

const char* QelCameraAttribute::CameraVersion()
{
    // For a QelProtocolType_Usb3 camera this calls U3VCameraVersion, for a QelProtocolType_GigE
    // camera GigEVersion. The order of the two arguments matters: both have the same type, so the
    // compiler would accept them swapped.
    return ReadByTransport(m_attribute, &CameraAttribute::GigEVersion, &CameraAttribute::U3VCameraVersion);
}

const char* QelCameraAttribute::UserdefName()
{
    // GigE accessor first, USB3 second, as ReadByTransport expects.
    return ReadByTransport(m_attribute, &CameraAttribute::GigEUserdefName, &CameraAttribute::U3VUserdefName);
}

const char* QelCameraAttribute::CameraID()
{
    return Read(m_attribute, &CameraAttribute::CameraID);
}

const char* QelCameraAttribute::CameraIp()
{
    return Read(m_attribute, &CameraAttribute::CameraIp);
}

const char* QelCameraAttribute::CameraMac()
{
    return Read(m_attribute, &CameraAttribute::CameraMac);
}

const char* QelCameraAttribute::CameraMask()
{
    return Read(m_attribute, &CameraAttribute::CameraMask);
}

const char* QelCameraAttribute::CameraGateway()
{
    return Read(m_attribute, &CameraAttribute::CameraGateway);
}

const char* QelCameraAttribute::AdapterName()
{
    return Read(m_attribute, &CameraAttribute::AdapterName);
}

const char* QelCameraAttribute::AdapterIP()
{
    return Read(m_attribute, &CameraAttribute::AdapterIP);
}

const char* QelCameraAttribute::AdapterMask()
{
    return Read(m_attribute, &CameraAttribute::AdapterMask);
}

const char* QelCameraAttribute::DisplayName()
{
    return Read(m_attribute, &CameraAttribute::DisplayName);
}

const char* QelCameraAttribute::CameraGUID()
{
    return Read(m_attribute, &CameraAttribute::CameraGUID);
}

unsigned char QelCameraAttribute::SpeedSupport()
{
    // The fallback is cast because FaceQuery takes its result type from it; a plain 0 would make
    // that int. The inner cast keeps the low eight bits, so 0x102 would arrive as 0x02.
    return FaceQuery(m_attribute, static_cast<unsigned char>(0),
                     [](CameraAttribute& a) { return static_cast<unsigned char>(a.SpeedSupport()); });
}

const char* QelCameraAttribute::FamilyName()
{
    return "";
}

const char* QelCameraAttribute::GenCPVersion()
{
    return "";
}

const char* QelCameraAttribute::U3VVersion()
{
    return "";
}

QelProtocolType QelCameraAttribute::ProtocolType()
{
    // Unknown also stands for an empty handle or a throw. ReadByTransport does not use this member
    // but asks the attribute object itself, and answers "" for Unknown.
    return FaceQuery(m_attribute, QelProtocolType_Unknown,
                     [](CameraAttribute& a) { return static_cast<QelProtocolType>(a.ProtocolType()); });
}

QelCameraStatus QelCameraAttribute::CameraStatus()
{
    // As with the protocol, Unknown covers both a camera that reports it and a query that could
    // not be made.
    return FaceQuery(m_attribute, QelCameraStatus_Unknown,
                     [](CameraAttribute& a) { return static_cast<QelCameraStatus>(a.CameraStatus()); });
}

bool QelCameraAttribute::IsNetSegmentConsistent()
{
    // False does not prove a mismatch, since an empty handle and a failed query give it too.
    return FaceQuery(m_attribute, false, [](CameraAttribute& a) { return a.IsNetSegmentConsistent(); });
}

// Reports success as a bool and not as a code, so an empty handle, a throw and a refusal by the
// attribute object all look the same. The three texts go down unchecked, null included.
bool QelCameraAttribute::SetCameraAddress(const char* ip, const char* mask, const char* gateway, bool flag)
{
    return FaceQuery(m_attribute, false,
                     [&](CameraAttribute& a) { return a.SetCameraAddress(ip, mask, gateway, flag); });
}

} // namespace QELSDK
