#pragma once

// A protocol engine with scripted cameras, installed through the engine seam for the lifetime of the object.

#include "GevEngineLink.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace gentltest {

struct FakeCamera {
    std::string model = "M1";
    std::string vendor = "Vendor";
    std::string serial = "S123";
    std::string version = "1.0";
    std::string userName;
    uint8_t mac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    std::string ip = "192.168.1.20";
    std::string mask = "255.255.255.0";
    std::string gateway = "192.168.1.1";
    std::string adapterIp = "192.168.1.10";
    std::string adapterMask = "255.255.255.0";
    std::string adapterName = "eth0";
    uint8_t status = 0; // engine status byte: 0 free, 1 exclusive, 2 other subnet, 3 control, 4 check failed
};

// Two cameras on one adapter: M1 (serial S123) at .20 and M2 (serial S456) at .21.
std::vector<FakeCamera> TwoCameras();

// The text of the exception a call throws; empty when it throws none.
std::string ErrorText(const std::function<void()>& call);

// A network-order address from dotted text.
uint32_t NetAddress(const std::string& dotted);
GEVDiscoveryParam MakeRecord(const FakeCamera& camera);

class FakeGevEngine : public GenTL::IGevEngine {
public:
    FakeGevEngine();
    ~FakeGevEngine() override;

    GEV_STATUS GEVDiscovery(GEVDiscoveryList* list, uint32_t reserved, uint32_t timeout, uint32_t ignoreSubnet,
                            uint16_t checkPort) override;
    GEV_STATUS GEVInit(uint8_t camera, const GEVConnectParam* param, GEVTextCallback textCallback, uint8_t reserved,
                       uint8_t openMode) override;
    GEV_STATUS GEVClose(uint8_t camera) override;
    GEV_STATUS GEVReadRegister(uint8_t camera, uint32_t address, uint32_t count, uint32_t* values) override;
    GEV_STATUS GEVInitWinsock(uint32_t ip, uint32_t mask, uint32_t gateway, const uint8_t* mac,
                              uint32_t adapterIp) override;

    struct InitCall {
        uint8_t camera;
        GEVConnectParam param;
        uint8_t openMode;
    };
    struct ForceIpCall {
        uint32_t ip, mask, gateway, adapterIp;
        uint8_t mac[6];
    };

    std::mutex mutex;
    std::vector<FakeCamera> cameras;
    GEV_STATUS discoveryStatus = GEV_STATUS_SUCCESS;
    GEV_STATUS initStatus = GEV_STATUS_SUCCESS;
    GEV_STATUS forceIpStatus = GEV_STATUS_SUCCESS;
    std::map<uint8_t, uint32_t> versionRegister; // register 0x0000 per camera number; absent: the read fails
    int discoveries = 0;
    uint32_t lastDiscoveryTimeout = 0;
    std::vector<InitCall> inits;
    std::vector<uint8_t> closes;
    std::vector<ForceIpCall> forceIps;
    std::map<uint8_t, bool> open; // camera numbers open in the engine
};

} // namespace gentltest
