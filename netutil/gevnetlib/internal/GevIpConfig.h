#pragma once

#include "internal/GevDiscovery.h"
#include "internal/GvcpCmd.h"

#include <cstdint>
#include <functional>

// One IP change of one camera: FORCEIP, then the persistent address or DHCP in the camera's registers.
class CIpConfig {
public:
    CIpConfig(GevCameraRecord* camera, uint32_t ip, uint32_t mask, uint32_t gateway, bool persistent);
    virtual ~CIpConfig() = default;

    // 0 success; -1 no camera (or it does not answer); -2 not given the new address; -3 socket; -4 CCP write;
    // -5 register step failed.
    int Execute();

    // The discovery wait of the follow-up searches (1 s; tests shorten it).
    void SetDiscoveryWaitUs(int waitUs) { m_discoveryWaitUs = waitUs; }

private:
    int ConfigStatic();
    int ConfigDhcp();
    // A FORCEIP packet for the camera's MAC and a broadcast socket leaving through the camera's adapter.
    bool OpenForceIpSocket(CUdp& udp, uint8_t (&packet)[64], uint8_t flags, uint32_t ip, uint32_t mask,
                           uint32_t gateway);
    bool ForceIp(uint32_t ip, uint32_t mask, uint32_t gateway, int tries);
    // Sends the FORCEIP with all addresses 0 once, without waiting for an answer.
    void RestartIpConfiguration();
    // Runs `step` on the camera at `cameraIp` while holding exclusive access (CCP).
    int RegisterRun(uint32_t cameraIp, const std::function<bool(CReadRegister&, CWriteRegister&)>& step);
    bool PersistentStep(CReadRegister& reader, CWriteRegister& writer);
    bool DhcpStep(CReadRegister& reader, CWriteRegister& writer);
    // Searches the camera by its MAC; true when it answers (its record is then in *found).
    bool FindByMac(GevCameraRecord* found);

    GevCameraRecord* m_camera;
    uint32_t m_ip;
    uint32_t m_mask;
    uint32_t m_gateway;
    bool m_persistent;
    bool m_dhcp;
    uint16_t m_requestCounter = 1;
    int m_discoveryWaitUs = 1000000;
};
