#include "internal/GevCti.h"

#include "internal/CameraInfo.h"

#include <arpa/inet.h>
#include <endian.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace VYKGENICAM {

namespace {

constexpr int32_t kGevDiscoveryRecord = 1001;

std::string field(const uint8_t* record, size_t offset, size_t size)
{
    const char* text = reinterpret_cast<const char*>(record + offset);
    return std::string(text, strnlen(text, size));
}

std::string ipText(const uint8_t* record, size_t offset)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, record + offset, text, sizeof text);
    return text;
}

} // namespace

void ApplyGevDiscoveryRecord(CCameraInfo* info, const uint8_t* r)
{
    info->SetExtInfo(InfoKey_CameraIp, ipText(r, 0));
    char mac[32];
    std::snprintf(mac, sizeof mac, "%02X:%02X:%02X:%02X:%02X:%02X", r[108], r[109], r[110], r[111], r[112], r[113]);
    info->SetExtInfo(InfoKey_CameraMac, mac);
    info->SetExtInfo(InfoKey_CameraSubnetMask, ipText(r, 116));
    info->SetExtInfo(InfoKey_CameraGateway, ipText(r, 120));
    info->SetExtInfo(InfoKey_AdapterName, field(r, 124, 260));
    info->SetExtInfo(InfoKey_AdapterIp, ipText(r, 100));
    info->SetExtInfo(InfoKey_AdapterSubnetMask, ipText(r, 104));

    const std::string model = field(r, 36, 32);
    const std::string serial = field(r, 384, 16);
    uint32_t adapter = 0;
    std::memcpy(&adapter, r + 100, sizeof adapter);
    adapter = le32toh(adapter);
    char id[1024];
    const int length =
        std::snprintf(id, sizeof id, "%s@%02X-%02X-%02X-%02X-%02X-%02X[%s]##%lu##", model.c_str(), r[108], r[109],
                      r[110], r[111], r[112], r[113], serial.c_str(), static_cast<unsigned long>(adapter));
    // A camera that these fields do not tell from another (no serial number, or another host claiming its serial
    // number and MAC) has an identifier from the producer that names it by more: it begins with this form and
    // stays, as it is the only one that opens this very camera.
    const std::string& given = info->m_deviceId;
    const bool namesMore =
        length > 0 && given.size() > static_cast<size_t>(length) && given.compare(0, length, id) == 0;
    if (!namesMore)
        info->m_deviceId = id;
    info->m_vendorName = field(r, 4, 32);
    info->m_modelName = model;
    info->m_deviceVersion = field(r, 68, 32);
    info->m_serialNumber = serial;
    info->m_userDefinedName = field(r, 400, 16);
    // The access status stays the standard one the producer reported: the record's own status byte counts its
    // states differently.
}

CGevCti::~CGevCti() = default;

void CGevCti::FillCameraInfo(CCameraInfo* info, const std::string& deviceId)
{
    CCti::FillCameraInfo(info, deviceId);
    CCtiPort* iface = info->InterfacePort();
    if (!iface)
        return;
    uint8_t record[kGevDiscoveryRecordSize];
    if (QueryDeviceInfo(iface, deviceId, kGevDiscoveryRecord, record, sizeof record) != GenTL::GC_ERR_SUCCESS)
        return;
    ApplyGevDiscoveryRecord(info, record);
}

} // namespace VYKGENICAM
