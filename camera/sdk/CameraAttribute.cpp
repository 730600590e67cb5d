/*
 * Answers questions about one camera by reading its current ICameraInfo under a shared lock, and
 * converts between IPv4 texts and numbers. The text getters go through Text or Key, which turn a
 * missing information, a wrong transport or a null text into an empty one. Status and segment
 * checks combine several of these values, and SetCameraAddress hands normalised addresses to the
 * owning camera. Bind swaps owner and information under the exclusive lock.
 */
#include "CameraAttribute.h"

#include "LogicCamera.h"
#include "ModelSeries.h"

#include <QelCamDefines.h>

#include <cctype>
#include <vector>

using namespace VYKGENICAM;

namespace qelsdk {

namespace {

constexpr int32_t kAnyTransport = -1;

// C's decimal conversion of one part, saturating far outside the byte range.
int64_t LenientDecimal(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    // The cap keeps value * 10 from overflowing on long digit runs, while a capped value still
    // fails the caller's test against 255.
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), 1000000);
    return negative ? -value : value;
}

} // namespace

bool ParseIPv4(const char* text, uint32_t& value)
{
    if (!text)
        return false;
    // Starts with one part and adds one for each dot, so exactly three dots are needed; "10.0.0"
    // gives three parts and is refused.
    std::vector<std::string> parts(1);
    for (const char* c = text; *c; ++c) {
        if (*c == '.')
            parts.emplace_back();
        else
            parts.back() += *c;
    }
    if (parts.size() != 4)
        return false;
    uint32_t result = 0;
    for (size_t i = 0; i < 4; ++i) {
        const int64_t octet = LenientDecimal(parts[i]);
        if (octet < 0 || octet > 255)
            return false;
        result |= static_cast<uint32_t>(octet) << (8 * i);
    }
    value = result;
    return true;
}

std::string FormatIPv4(uint32_t value)
{
    return std::to_string(value & 0xff) + "." + std::to_string((value >> 8) & 0xff) + "." +
           std::to_string((value >> 16) & 0xff) + "." + std::to_string(value >> 24);
}

namespace {

bool SegmentConsistent(ICameraInfo* info)
{
    if (!info || info->GetTLType() != TLType_GEV)
        return false;
    uint32_t adapterIp, adapterMask, cameraIp, cameraMask;
    if (!ParseIPv4(info->GetExtInfo(InfoKey_AdapterIp), adapterIp) ||
        !ParseIPv4(info->GetExtInfo(InfoKey_AdapterSubnetMask), adapterMask) ||
        !ParseIPv4(info->GetExtInfo(InfoKey_CameraIp), cameraIp) ||
        !ParseIPv4(info->GetExtInfo(InfoKey_CameraSubnetMask), cameraMask))
        return false;
    return (cameraIp & cameraMask) == (adapterIp & adapterMask);
}

} // namespace

void CameraAttribute::Bind(LogicCamera* owner, ICameraInfo* info)
{
    // Waits for the readers that hold the lock shared, then replaces both pointers together, so
    // that a reader never pairs the new owner with the old information.
    std::unique_lock<std::shared_mutex> lock(m_use);
    m_owner = owner;
    m_info = info;
}

const char* CameraAttribute::Text(const char* (ICameraInfo::*getter)(), int32_t transport) const
{
    // The transport is tested before the getter runs, so a getter bound to one transport gives an
    // empty text for cameras of another. The lock ends on return, while the pointer still refers
    // to the information's own text.
    return WithInfo([&](ICameraInfo* info) {
        if (!info || (transport != kAnyTransport && info->GetTLType() != transport))
            return "";
        const char* text = (info->*getter)();
        return text ? text : "";
    });
}

const char* CameraAttribute::Key(int32_t key, int32_t transport) const
{
    return WithInfo([&](ICameraInfo* info) {
        if (!info || info->GetTLType() != transport)
            return "";
        const char* text = info->GetExtInfo(key);
        return text ? text : "";
    });
}

const char* CameraAttribute::CameraManufactureName() const
{
    return Text(&ICameraInfo::GetVendorName, kAnyTransport);
}
const char* CameraAttribute::CameraModel() const
{
    return Text(&ICameraInfo::GetModelName, kAnyTransport);
}
const char* CameraAttribute::CameraName() const
{
    return Text(&ICameraInfo::GetDisplayName, kAnyTransport);
}
const char* CameraAttribute::CameraSerialNumber() const
{
    return Text(&ICameraInfo::GetSerialNumber, kAnyTransport);
}
const char* CameraAttribute::CameraID() const
{
    return Text(&ICameraInfo::GetDeviceIdentifier, TLType_GEV);
}
const char* CameraAttribute::CameraIp() const
{
    return Key(InfoKey_CameraIp, TLType_GEV);
}
const char* CameraAttribute::CameraMac() const
{
    return Key(InfoKey_CameraMac, TLType_GEV);
}
const char* CameraAttribute::CameraMask() const
{
    return Key(InfoKey_CameraSubnetMask, TLType_GEV);
}
const char* CameraAttribute::CameraGateway() const
{
    return Key(InfoKey_CameraGateway, TLType_GEV);
}
const char* CameraAttribute::AdapterName() const
{
    return Key(InfoKey_AdapterName, TLType_GEV);
}
const char* CameraAttribute::AdapterIP() const
{
    return Key(InfoKey_AdapterIp, TLType_GEV);
}
const char* CameraAttribute::AdapterMask() const
{
    return Key(InfoKey_AdapterSubnetMask, TLType_GEV);
}
const char* CameraAttribute::GigEVersion() const
{
    // Reads the same field as U3VCameraVersion; the transport decides which of the two has a text.
    return Text(&ICameraInfo::GetDeviceVersion, TLType_GEV);
}
const char* CameraAttribute::GigEUserdefName() const
{
    return Text(&ICameraInfo::GetUserDefinedName, TLType_GEV);
}
const char* CameraAttribute::U3VCameraVersion() const
{
    return Text(&ICameraInfo::GetDeviceVersion, TLType_U3V);
}
const char* CameraAttribute::U3VUserdefName() const
{
    return Text(&ICameraInfo::GetUserDefinedName, TLType_U3V);
}
// The same text as CameraName, but empty unless the camera is on U3V.
const char* CameraAttribute::DisplayName() const
{
    return Text(&ICameraInfo::GetDisplayName, TLType_U3V);
}
const char* CameraAttribute::CameraGUID() const
{
    return Key(InfoKey_U3VGuid, TLType_U3V);
}

int32_t CameraAttribute::ProtocolType() const
{
    return WithInfo([](ICameraInfo* info) { return info ? info->GetTLType() : 0; });
}

int32_t CameraAttribute::CameraStatus() const
{
    return WithInfo([](ICameraInfo* info) {
        if (!info)
            return 3;
        switch (info->GetAccessStatus()) {
        case 1: // read-write
        case 2: // read-only
            // The segment matters only for GigE Vision cameras that could be opened. Addresses
            // that are missing or do not parse also count as inconsistent and give 2.
            return info->GetTLType() == TLType_GEV && !SegmentConsistent(info) ? 2 : 0;
        case 4: // busy
        case 5: // open read-write
        case 6: // open read-only
            return 1;
        default:
            return 3;
        }
    });
}

bool CameraAttribute::IsNetSegmentConsistent() const
{
    return WithInfo([](ICameraInfo* info) { return SegmentConsistent(info); });
}

bool CameraAttribute::SetCameraAddress(const char* ip, const char* mask, const char* gateway, bool flag) const
{
    // Held until the owner's call returns, so that a Bind on another thread cannot replace the
    // information while it is in use.
    std::shared_lock<std::shared_mutex> lock(m_use);
    ICameraInfo* info = m_info.load();
    LogicCamera* owner = m_owner.load();
    if (!info || !owner || info->GetTLType() != TLType_GEV)
        return false;
    uint32_t ipValue, maskValue, gatewayValue;
    if (!ParseIPv4(ip, ipValue))
        return false;
    // A null mask means the adapter's, whereas an empty text is parsed and refused. If the
    // adapter's mask is null too, ParseIPv4 returns false.
    if (!ParseIPv4(mask ? mask : info->GetExtInfo(InfoKey_AdapterSubnetMask), maskValue))
        return false;
    if (gateway) {
        if (!ParseIPv4(gateway, gatewayValue))
            return false;
    } else {
        // The network's first host: the lowest bit of the fourth octet, which is the value's highest byte.
        gatewayValue = (ipValue & maskValue) | 0x01000000u;
    }
    try {
        // The values are formatted anew, so the owner gets plain dotted texts whatever blanks or
        // leading zeros the caller passed.
        return owner->SetCameraAddress(info, FormatIPv4(ipValue).c_str(), FormatIPv4(maskValue).c_str(),
                                       FormatIPv4(gatewayValue).c_str(), flag);
    } catch (...) {
        return false;
    }
}

int32_t CameraAttribute::DeviceType() const
{
    // Without information the series lookup gets an empty model name; IsThreeD and IsFpOrLsSeries
    // then follow from its answer.
    return WithInfo([](ICameraInfo* info) { return ModelSeriesDeviceType(info ? info->GetModelName() : ""); });
}

bool CameraAttribute::IsThreeD() const
{
    return DeviceType() != QelCam_DeviceType_2D;
}

bool CameraAttribute::IsFpOrLsSeries() const
{
    const int32_t type = DeviceType();
    return type == QelCam_DeviceType_3DFP || type == QelCam_DeviceType_3DLS;
}

uint8_t CameraAttribute::SpeedSupport() const
{
    std::shared_lock<std::shared_mutex> lock(m_use);
    ICameraInfo* info = m_info.load();
    if (!info || info->GetTLType() != TLType_U3V)
        return 0;
    const char* text = info->GetExtInfo(InfoKey_U3VSpeedSupport);
    if (!text)
        return 0;
    // The producer's number kept to its low 8 bits; read as C's decimal conversion reads it.
    uint64_t value = 0;
    size_t i = 0;
    while (std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    // Unsigned arithmetic wraps modulo 2^64, which leaves the low 8 bits right even for very long
    // numbers; "258" gives 2. A text that starts with a sign gives 0.
    for (; std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
    return static_cast<uint8_t>(value & 0xff);
}

} // namespace qelsdk
