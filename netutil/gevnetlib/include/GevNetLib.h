#pragma once

#include <qel/Export.h>

#include <cstdint>
#include <list>

// GigE Vision discovery and IP assignment over GVCP (UDP 3956) for the camera SDK.

// One camera found by SearchCamera. The layout crosses the library boundary: 400 bytes, addresses as 32-bit values
// whose bytes are the address's octets in network order.
#pragma pack(push, 1)
struct GevCameraInfo {
    char adapterName[240];
    uint8_t reserved0;
    uint8_t status; // 0 free, 1 exclusive access (or refused), 3 control access, 2 not asked, 5 no answer
    uint8_t reserved1;
    char userName[16];
    uint8_t reserved2;
    uint32_t adapterIp;
    uint32_t adapterMask;
    char model[32];
    char manufacturer[32];
    char serial[16];
    char deviceVersion[32];
    uint8_t mac[6];
    uint8_t reserved3[2];
    uint32_t ip;
    uint32_t mask;
    uint32_t gateway;
};
#pragma pack(pop)
static_assert(sizeof(GevCameraInfo) == 400, "GevCameraInfo crosses the library boundary");

// Results of SetCameraIP.
enum GevSetIpResult : int {
    GEV_SETIP_OK = 0,
    GEV_SETIP_NOT_FOUND = -1,   // no camera with that serial answered
    GEV_SETIP_NOT_CHANGED = -2, // the camera was not given the new address
    GEV_SETIP_FAILED = -4,      // any other failure
};

// Finds the cameras on every IPv4 address of every adapter (1 s) and appends one record per camera, ordered by
// address with the last octet most significant.
QEL_C_EXPORT void SearchCamera(std::list<GevCameraInfo>& cameras);

// Gives the camera with this serial (its first 16 characters) new settings: a static address (persistent when
// `persistent` is set, with the address stored in the camera) or, with ip "0.0.0.0" and persistent 0, DHCP (the
// camera restarts its IP configuration with it at once).
QEL_C_EXPORT int SetCameraIP(const char* serial, const char* ip, const char* mask, const char* gateway, int persistent);
