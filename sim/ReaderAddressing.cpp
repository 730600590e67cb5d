// The reader's address: taking a new one (its sockets, channels and SSH server follow), going back to the
// configured one, and which datagrams are meant for it.
#include "VirtualReaderImpl.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace vykreadersim {

using namespace gev;
using namespace std::chrono;

bool VirtualReader::Impl::applyAddress(uint32_t ip, uint32_t mask, uint32_t gateway, std::string& error)
{
    int ctrl = openUdp(ip, kGvcpPort, true, true, false, error);
    if (ctrl < 0 && errno == EADDRNOTAVAIL && m_config.manageAddresses) {
        InterfaceInfo target = m_if;
        InterfaceInfo found;
        if (interfaceFor(ip, mask, found))
            target = found;
        if (target.index == 0 || !addInterfaceAddress(target.index, ip, mask, error))
            return false;
        ctrl = openUdp(ip, kGvcpPort, true, true, false, error);
    }
    if (ctrl < 0)
        return false;
    const int msg = openUdp(ip, 0, false, false, false, error);
    const int stream = openUdp(ip, 0, false, false, false, error);
    const int disc = openUdp(ip, 0, false, true, false, error);
    if (msg < 0 || stream < 0 || disc < 0) {
        for (int fd : {ctrl, msg, stream, disc}) {
            if (fd >= 0)
                close(fd);
        }
        return false;
    }
    // Stream sockets keep up with a fast sender.
    const int sendBuffer = 4 << 20;
    setsockopt(stream, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);

    std::lock_guard<std::mutex> lock(m_mutex);
    // The new sockets take over the numbers of the old ones: dup2 swaps them in one step, so a thread that took a
    // number a moment ago sends through the old socket or the new one, never through a closed or reused number,
    // and the old sockets go as soon as nobody uses them.
    const int fresh[4] = {ctrl, msg, stream, disc};
    int* held[4] = {&m_ctrlFd, &m_msgFd, &m_streamFd, &m_discSendFd};
    for (int i = 0; i < 4; ++i) {
        if (*held[i] < 0) {
            *held[i] = fresh[i];
        } else {
            dup2(fresh[i], *held[i]);
            close(fresh[i]);
        }
    }
    m_dontFragment = -1;
    m_ip = ip;
    m_mask = mask;
    m_gateway = gateway;
    InterfaceInfo now;
    if (interfaceFor(ip, mask, now))
        m_if = now;
    m_memory.setReg(reg::CurrentIp, ip);
    m_memory.setReg(reg::CurrentSubnetMask, mask);
    m_memory.setReg(reg::CurrentGateway, gateway);
    m_memory.setReg(reg::Mcsp, localPort(m_msgFd));
    m_memory.setReg(reg::Scsp0, localPort(m_streamFd));
    m_channels->setAddress(ip);
    m_clock->setAddress(ip);
    if (m_device)
        m_service.after(
            0, [this, ip] { sshFollows(ip); }, false); // the server moves on the service thread, without the lock
    wake();
    return true;
}

void VirtualReader::Impl::sshFollows(uint32_t ip)
{
    // A rebooting reader brings its server back at the end; a running one moves it (unless it moved on meanwhile).
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_device || m_rebooting || ip != m_ip)
            return;
    }
    std::string error;
    if (!m_device->moveTo(formatIp(ip), error))
        std::fprintf(stderr, "vykreadersim %s: sshd at %s: %s\n", m_config.identity.serial.c_str(),
                     formatIp(ip).c_str(), error.c_str());
}

void VirtualReader::Impl::restartIpConfiguration()
{
    uint32_t ip = m_initialIp, mask = m_initialMask, gateway = m_initialGateway;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const uint32_t config = m_memory.reg(reg::NetworkConfiguration);
        uint32_t lease = 0;
        if ((config & 0x1) && m_memory.reg(reg::PersistentIp) != 0) {
            ip = m_memory.reg(reg::PersistentIp);
            mask = m_memory.reg(reg::PersistentSubnetMask);
            gateway = m_memory.reg(reg::PersistentGateway);
        } else if ((config & 0x2) && parseIp(m_config.dhcpAddress, lease) && lease != 0) {
            ip = lease;
        }
    }
    std::string error;
    if (!applyAddress(ip, mask, gateway, error))
        std::fprintf(stderr, "vykreadersim %s: restarting the IP configuration: %s\n", m_config.identity.serial.c_str(),
                     error.c_str());
}

bool VirtualReader::Impl::forMe(const Datagram& d) const
{
    // Broadcasts count when they arrived on the reader's own wire; unicasts when they name its address.
    if (d.destination == m_ip)
        return true;
    const bool broadcast = d.destination == 0xFFFFFFFF || d.destination == (m_ip | ~m_mask);
    return broadcast && (d.ifIndex == 0 || d.ifIndex == m_if.index);
}

} // namespace vykreadersim
