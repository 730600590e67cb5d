/*
 * Entry points of the library for finding cameras and changing a camera's address. Both first make
 * sure the settings are loaded, then run a one-second CDiscovery that fills a local list of
 * records. SearchCamera converts the records to the packed public layout, while SetCameraIP
 * searches by serial and hands the camera record to CIpConfig.
 */
#include "GevNetLib.h"

#include "internal/GevDiscovery.h"
#include "internal/GevIpConfig.h"
#include "internal/GevSettings.h"

#include <cstring>

namespace {

// Clears the whole struct first so that the reserved bytes leave the library as zero. The adapter
// name is cut to the first 240 of the record's 260 bytes.
GevCameraInfo toInfo(const GevCameraRecord& r)
{
    GevCameraInfo info;
    std::memset(&info, 0, sizeof info);
    std::memcpy(info.adapterName, r.adapterName, sizeof info.adapterName);
    info.status = r.status;
    std::memcpy(info.userName, r.userName, sizeof info.userName);
    info.adapterIp = r.adapterIp;
    info.adapterMask = r.adapterMask;
    std::memcpy(info.model, r.model, sizeof info.model);
    std::memcpy(info.manufacturer, r.manufacturer, sizeof info.manufacturer);
    std::memcpy(info.serial, r.serial, sizeof info.serial);
    std::memcpy(info.deviceVersion, r.deviceVersion, sizeof info.deviceVersion);
    std::memcpy(info.mac, r.mac, sizeof info.mac);
    info.ip = r.ip;
    info.mask = r.mask;
    info.gateway = r.gateway;
    return info;
}

} // namespace

void SearchCamera(std::list<GevCameraInfo>& cameras)
{
    gevNetSettings();
    std::list<GevCameraRecord> found;
    CDiscovery discovery(&found, 1000000, 0, nullptr);
    discovery.Run();
    for (const auto& record : found)
        cameras.push_back(toInfo(record));
}

int SetCameraIP(const char* serial, const char* ip, const char* mask, const char* gateway, int persistent)
{
    gevNetSettings();
    GevCameraRecord camera;
    // The zero fill pads a serial shorter than 16 characters.
    std::memset(&camera, 0, sizeof camera);
    if (serial)
        std::memcpy(camera.serial, serial, strnlen(serial, sizeof camera.serial)); // at most its first 16 characters
    std::list<GevCameraRecord> found;
    CDiscovery discovery(&found, 1000000, gevnet::kFilterSerial, &camera);
    discovery.Run();
    if (found.empty())
        return GEV_SETIP_NOT_FOUND;

    CIpConfig config(&camera, gevnet::parseIpv4Text(ip), gevnet::parseIpv4Text(mask), gevnet::parseIpv4Text(gateway),
                     persistent != 0);
    // A camera that stops answering after the search above makes Execute return -1, which becomes
    // GEV_SETIP_FAILED and not GEV_SETIP_NOT_FOUND.
    switch (config.Execute()) {
    case 0:
        return GEV_SETIP_OK;
    case -2:
        return GEV_SETIP_NOT_CHANGED;
    default:
        return GEV_SETIP_FAILED;
    }
}
