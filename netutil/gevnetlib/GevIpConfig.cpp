#include "internal/GevIpConfig.h"

#include <qelplatform/Adapters.h>
#include <qelplatform/SocketUtil.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <list>
#include <netinet/in.h>

using namespace gvcp;

namespace {
constexpr uint32_t kNicCapability0 = 0x0010;
constexpr uint32_t kNicConfiguration0 = 0x0014;
constexpr uint32_t kPersistentIp = 0x064C;
constexpr uint32_t kPersistentMask = 0x065C;
constexpr uint32_t kPersistentGateway = 0x066C;
constexpr uint32_t kCcp = 0x0A00;
constexpr uint32_t kPersistentIpBit = 1;
constexpr uint32_t kDhcpBit = 2;

// Register values are the address's octets as GVCP carries them (the first octet most significant).
uint32_t registerValue(uint32_t networkOrderIp)
{
    return ntohl(networkOrderIp);
}
} // namespace

CIpConfig::CIpConfig(GevCameraRecord* camera, uint32_t ip, uint32_t mask, uint32_t gateway, bool persistent)
    : m_camera(camera), m_ip(ip), m_mask(mask), m_gateway(gateway), m_persistent(persistent),
      m_dhcp(ip == 0 && !persistent)
{
}

int CIpConfig::Execute()
{
    if (!m_camera)
        return -1;
    if (m_dhcp)
        return ConfigDhcp();
    // A broadcast, multicast or zero address (unreadable text gives 0) would leave the camera unreachable, and
    // persistent would keep it so: such an address is never sent.
    if (!qelplatform::isUsableHostAddress(m_ip, m_mask))
        return -6;
    return ConfigStatic();
}

bool CIpConfig::OpenForceIpSocket(CUdp& udp, uint8_t (&packet)[64], uint8_t flags, uint32_t ip, uint32_t mask,
                                  uint32_t gateway)
{
    std::memset(packet, 0, sizeof packet);
    packet[0] = kKey;
    packet[1] = flags;
    put16(packet + 2, kForceIpCmd);
    put16(packet + 4, 56);
    put16(packet + 6, 1);
    uint8_t* payload = packet + 8;
    std::memcpy(payload + 2, m_camera->mac, 6);
    std::memcpy(payload + 20, &ip, 4);
    std::memcpy(payload + 36, &mask, 4);
    std::memcpy(payload + 52, &gateway, 4);

    // Bound to no particular address, so that an acknowledge sent by broadcast is received too; the command itself
    // leaves through the camera's adapter from its address.
    GevAdapterAddress adapter;
    for (const auto& a : gevnet::adapterAddresses()) {
        if (a.ip == m_camera->adapterIp)
            adapter = a;
    }
    if (!udp.Open(INADDR_ANY, 0, INADDR_BROADCAST, htons(kPort)))
        return false;
    udp.SetEgress(adapter.ifIndex, m_camera->adapterIp);
    return true;
}

bool CIpConfig::ForceIp(uint32_t ip, uint32_t mask, uint32_t gateway, int tries)
{
    uint8_t packet[64];
    CUdp udp(true, 0, nullptr);
    if (!OpenForceIpSocket(udp, packet, kFlagAckRequired, ip, mask, gateway))
        return false;
    bool accepted = false;
    uint8_t answer[1024];
    for (int attempt = 0; attempt < tries && !accepted; ++attempt) {
        udp.Send(packet, sizeof packet);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        bool stop = false;
        while (!stop && !accepted) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                    .count();
            if (left <= 0)
                break; // next try
            const int ready = qelplatform::waitReadable(udp.Handle(), static_cast<int>(left));
            if (ready < 0) {
                stop = true;
                break;
            }
            if (ready == 0)
                break;
            uint32_t fromIp = 0;
            uint16_t fromPort = 0;
            const long n = udp.Receive(answer, sizeof answer, &fromIp, &fromPort);
            // Only the camera's FORCEIP_ACK counts: from its control port, at its old or new address.
            const bool fromCamera = fromPort == htons(kPort) && (fromIp == m_camera->ip || fromIp == ip);
            if (!fromCamera || n < 8 || get16(answer + 2) != kForceIpAck || get16(answer + 6) != 1)
                continue; // not the answer: keep waiting for it
            accepted = get16(answer) == 0;
            stop = true;
        }
        if (stop)
            break;
    }
    return accepted;
}

void CIpConfig::RestartIpConfiguration()
{
    // FORCEIP with every address 0 makes the camera drop a forced address and run its IP configuration cycle again.
    // No acknowledge is asked for: the camera would send it from an address nobody knows yet.
    uint8_t packet[64];
    CUdp udp(true, 0, nullptr);
    if (OpenForceIpSocket(udp, packet, 0, 0, 0, 0))
        udp.Send(packet, sizeof packet);
}

int CIpConfig::RegisterRun(uint32_t cameraIp, const std::function<bool(CReadRegister&, CWriteRegister&)>& step)
{
    CUdp udp(false, 0, nullptr);
    if (!udp.Open(m_camera->adapterIp, 0, cameraIp, htons(kPort)))
        return -3;
    m_requestCounter = 1;
    CReadRegister reader(&udp, 3000, 3);
    CWriteRegister writer(&udp, 3000, 3);
    const uint32_t ccp = kCcp;
    uint32_t exclusive = 1;
    if (writer.Write(&ccp, &exclusive, nullptr, 1, m_requestCounter) != 1)
        return -4;
    const int result = step(reader, writer) ? 0 : -5;
    uint32_t release = 0;
    writer.Write(&ccp, &release, nullptr, 1, m_requestCounter);
    return result;
}

bool CIpConfig::PersistentStep(CReadRegister& reader, CWriteRegister& writer)
{
    const uint32_t addresses[2] = {kNicCapability0, kNicConfiguration0};
    uint32_t values[2] = {};
    if (reader.Read(addresses, values, nullptr, 2, m_requestCounter) != 2 || !(values[0] & kPersistentIpBit))
        return false;
    const uint32_t targets[4] = {kNicConfiguration0, kPersistentIp, kPersistentMask, kPersistentGateway};
    const uint32_t settings[4] = {(values[1] & ~kDhcpBit) | kPersistentIpBit, registerValue(m_ip),
                                  registerValue(m_mask), registerValue(m_gateway)};
    return writer.Write(targets, settings, nullptr, 4, m_requestCounter) == 4;
}

bool CIpConfig::DhcpStep(CReadRegister& reader, CWriteRegister& writer)
{
    const uint32_t addresses[2] = {kNicCapability0, kNicConfiguration0};
    uint32_t values[2] = {};
    if (reader.Read(addresses, values, nullptr, 2, m_requestCounter) != 2 || !(values[0] & kDhcpBit))
        return false;
    const uint32_t configuration = (values[1] & ~kPersistentIpBit) | kDhcpBit;
    return writer.Write(&kNicConfiguration0, &configuration, nullptr, 1, m_requestCounter) == 1;
}

bool CIpConfig::FindByMac(GevCameraRecord* found)
{
    std::list<GevCameraRecord> results;
    GevCameraRecord target = *m_camera;
    CDiscovery discovery(&results, m_discoveryWaitUs, gevnet::kFilterMac, &target);
    discovery.Run();
    if (results.empty())
        return false;
    *found = target;
    return true;
}

int CIpConfig::ConfigStatic()
{
    // The persistent setting goes over the PC's adapter: an address outside the adapter's subnet is out of reach
    // once the camera has taken it, so for such a move the setting is written first, while the camera still
    // answers at its old address.
    const uint32_t adapterNet = m_camera->adapterIp & m_camera->adapterMask;
    const bool reachableNow = (m_camera->ip & m_camera->adapterMask) == adapterNet;
    const bool reachableAfter = (m_ip & m_camera->adapterMask) == adapterNet;
    const bool persistFirst = m_persistent && reachableNow && !reachableAfter;
    const auto persist = [this](CReadRegister& r, CWriteRegister& w) { return PersistentStep(r, w); };
    if (persistFirst) {
        const int written = RegisterRun(m_camera->ip, persist);
        if (written != 0)
            return written;
    }
    bool accepted = ForceIp(m_ip, m_mask, m_gateway, 3);
    if (!accepted) {
        // An unanswered FORCEIP may still have taken effect: the camera answering at its new address says so.
        GevCameraRecord found{};
        if (!FindByMac(&found) || found.ip != m_ip)
            return -2;
        accepted = true;
    }
    if (!m_persistent || persistFirst)
        return 0;
    return RegisterRun(m_ip, persist);
}

int CIpConfig::ConfigDhcp()
{
    std::list<GevCameraRecord> results;
    CDiscovery discovery(&results, m_discoveryWaitUs, gevnet::kFilterSerial, m_camera);
    discovery.Run();
    if (results.empty())
        return -1;
    std::printf("ConfigDhcp ok: %u; %u\n", m_camera->adapterIp, m_camera->ip);
    const uint32_t adapterNet = m_camera->adapterIp & m_camera->adapterMask;
    const uint32_t cameraNet = m_camera->ip & m_camera->mask;
    if (adapterNet != 0 && cameraNet != 0 &&
        ((adapterNet & cameraNet) == adapterNet || (adapterNet & cameraNet) == cameraNet)) {
        const int result =
            RegisterRun(m_camera->ip, [this](CReadRegister& r, CWriteRegister& w) { return DhcpStep(r, w); });
        // The configuration register counts from the camera's next IP configuration cycle: start that cycle now, so
        // the camera gives up its fixed address at once instead of at its next power-up.
        if (result == 0)
            RestartIpConfiguration();
        return result;
    }

    // The camera sits in another subnet: make it restart its IP configuration, then look where it went.
    uint32_t gateway = adapterNet;
    reinterpret_cast<uint8_t*>(&gateway)[3] |= 1;
    if (ForceIp(0, m_camera->adapterMask, gateway, 1))
        return 0;
    GevCameraRecord found{};
    if (!FindByMac(&found) || (found.ip & adapterNet) != adapterNet)
        return -2;
    return 0;
}
