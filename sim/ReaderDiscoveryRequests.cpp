// Requests of the reader discovery: finding the reader, setting its address or DHCP, and the answer it gives.
#include "VirtualReaderImpl.h"

#include "ReaderDiscovery.h"

#include <qelplatform/SocketUtil.h>

#include <arpa/inet.h>

#include <cstdio>

namespace vykreadersim {

using namespace gev;
using namespace std::chrono;

// Works in three stages: drop what is not for this reader, apply a setting, then answer. Find,
// address and DHCP requests share the last stage, so a setting is confirmed by a report of the
// values in force afterwards. The mutex is held only for short stretches and is free while
// applyAddress() runs.
void VirtualReader::Impl::handleDiscovery(uint16_t port, Datagram& d)
{
    if (silent())
        return;
    const std::string text(reinterpret_cast<const char*>(d.data), d.length);
    const DiscoveryRequest request = parseDiscoveryRequest(text);
    if (request.kind == DiscoveryRequest::Kind::None)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!forMe(d))
            return;
    }
    const bool ipChange = request.kind == DiscoveryRequest::Kind::IpConfigure ||
                          request.kind == DiscoveryRequest::Kind::IpConfigureDynamic;
    if (ipChange || request.kind == DiscoveryRequest::Kind::Dhcp) {
        // Several readers may hear the same datagram, so a setting must name this reader's present
        // address; otherwise it is dropped without an answer. The MAC is optional but has to match
        // when given, which tells apart readers that share an address.
        uint32_t dest = 0;
        if (!parseIp(request.destination, dest) || dest != m_ip)
            return;
        if (!request.mac.empty() && !macMatches(request.mac, m_mac.data()))
            return;
    }
    bool refused = false;
    if (ipChange) {
        uint32_t ip = 0, mask = 0, gateway = 0;
        std::string error;
        // All three texts must parse before anything is applied. A refusal does not return: the
        // answer still goes out, with status 1 and the unchanged settings.
        if (!parseIp(request.ipv4, ip) || !parseIp(request.netmask, mask) || !parseIp(request.gateway, gateway) ||
            !usableHostAddress(ip, mask)) {
            refused = true; // broadcast, multicast, a subnet's own number or no address at all: nothing changes
        } else if (!applyAddress(ip, mask, gateway, error)) {
            std::fprintf(stderr, "vykreadersim %s: IP setting to %s: %s\n", m_config.identity.serial.c_str(),
                         request.ipv4.c_str(), error.c_str());
            refused = true;
        } else {
            // The registers are written only after applyAddress() succeeded, so they do not name
            // an address the reader failed to take.
            std::lock_guard<std::mutex> lock(m_mutex);
            const bool dynamic = request.kind == DiscoveryRequest::Kind::IpConfigureDynamic;
            // Gives 0x6 for the dynamic kind and 0x5 for the fixed one; 0x2 is the bit that
            // `report.dhcp` reads back below.
            m_memory.setReg(reg::NetworkConfiguration, (dynamic ? 0x2 : 0x1) | 0x4);
            m_memory.setReg(reg::PersistentIp, ip);
            m_memory.setReg(reg::PersistentSubnetMask, mask);
            m_memory.setReg(reg::PersistentGateway, gateway);
        }
    } else if (request.kind == DiscoveryRequest::Kind::Dhcp) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_memory.setReg(reg::NetworkConfiguration, (request.dhcp ? 0x2 : 0x1) | 0x4);
        }
        uint32_t lease = 0;
        // The configured address plays the lease. If it does not parse, is zero or is already in
        // use here, the reader keeps its address and only the register changes.
        if (request.dhcp && parseIp(m_config.dhcpAddress, lease) && lease != 0 && lease != m_ip) {
            std::string error;
            if (!applyAddress(lease, m_mask, m_gateway, error))
                std::fprintf(stderr, "vykreadersim %s: DHCP address %s: %s\n", m_config.identity.serial.c_str(),
                             m_config.dhcpAddress.c_str(), error.c_str());
        }
    }

    ReaderReport report;
    int sendFd;
    unsigned ifIndex;
    uint32_t ip;
    {
        // Everything is copied under one lock, so the address, names and flags belong to the same
        // moment and the sending below needs no lock.
        std::lock_guard<std::mutex> lock(m_mutex);
        const ReaderIdentity& id = m_config.identity;
        report.ipv4 = formatIp(m_ip);
        report.netmask = formatIp(m_mask);
        report.gateway = formatIp(m_gateway);
        report.mac = formatMac(m_mac.data());
        report.adapter = formatIp(d.source.ip);
        report.serial = m_memory.string(reg::SerialNumber, 16);
        report.alias = m_memory.string(reg::UserDefinedName, 16);
        report.maker = m_memory.string(reg::ManufacturerName, 32);
        report.productType = id.productType;
        report.deviceType = id.deviceType;
        report.deviceFullType = id.deviceFullType;
        report.firmware = featureText(m_memory, "DeviceFirmwareVersion");
        report.codeVersion = id.codeVersion;
        report.chip = id.chip;
        // Without both features the report keeps its default size of 0 by 0.
        if (fWidth && fHeight) {
            report.imageWidth = static_cast<uint32_t>(m_memory.intValue(*fWidth));
            report.imageHeight = static_cast<uint32_t>(m_memory.intValue(*fHeight));
        }
        // Busy means that a primary application is registered at this moment.
        report.busy = m_gvcp.primary().has_value();
        report.dhcp = m_memory.reg(reg::NetworkConfiguration) & 0x2;
        report.refused = refused;
        ++m_stats.readerDiscoveries;
        sendFd = m_discSendFd;
        ifIndex = m_if.index;
        ip = m_ip;
    }
    const std::string answer = buildDiscoveryAnswer(report);
    // Goes out as a broadcast, so it can reach a PC whose address does not fit the reader's
    // subnet. The port is one above the one asked: a request on 5165 is answered on 5166. `ip` was
    // read after any change and is in host order, hence htonl().
    qelplatform::sendToVia(sendFd, answer.data(), answer.size(), htonl(0xFFFFFFFF), static_cast<uint16_t>(port + 1),
                           ifIndex, htonl(ip));
}

} // namespace vykreadersim
