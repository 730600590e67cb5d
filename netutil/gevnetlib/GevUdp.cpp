/*
 * Wraps one IPv4 datagram socket. Open creates, configures and binds it and stores a default
 * destination, but does not connect it, so Receive can deliver datagrams from other senders and
 * the caller has to compare the reported source. SetEgress affects only later limited broadcasts
 * in Send.
 */
#include "internal/GevUdp.h"

#include <qelplatform/SocketUtil.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

CUdp::CUdp(bool reuse, int receiveBuffer, const void* userData)
    : m_reuse(reuse), m_receiveBuffer(receiveBuffer), m_userData(userData)
{
}

CUdp::~CUdp()
{
    Close();
}

// On a socket that is already open this returns true and ignores the arguments, so Close has to
// come first to change an address.
bool CUdp::Open(uint32_t localIp, uint16_t localPort, uint32_t remoteIp, uint16_t remotePort)
{
    if (m_fd >= 0)
        return true;
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    const int one = 1;
    bool ok = true;
    if (m_reuse)
        ok = setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) == 0;
    // Linux refuses to send to a broadcast address without this option. It is chosen from the
    // remote address given here, not from a destination passed to Send later.
    if (ok && remoteIp == INADDR_BROADCAST)
        ok = setsockopt(m_fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one) == 0;
    if (ok && m_receiveBuffer > 0)
        ok = qelplatform::setReceiveBuffer(m_fd, m_receiveBuffer) > 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = localIp;
    addr.sin_port = localPort;
    if (ok)
        ok = ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    // Resetting the descriptor makes IsOpen report false, so a later Open can try again.
    if (!ok) {
        ::close(m_fd);
        m_fd = -1;
        return false;
    }
    m_localIp = localIp;
    m_localPort = localPort;
    m_remoteIp = remoteIp;
    m_remotePort = remotePort;
    return true;
}

bool CUdp::Close()
{
    if (m_fd < 0)
        return false;
    qelplatform::closeSocket(m_fd);
    return true;
}

uint16_t CUdp::GetLocalPort()
{
    // With local port 0 the kernel picks the port at bind. The first call here asks for it and
    // keeps the answer, still in network order.
    if (m_localPort == 0 && m_fd >= 0) {
        sockaddr_in addr{};
        socklen_t len = sizeof addr;
        if (getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            m_localPort = addr.sin_port;
    }
    return m_localPort;
}

void CUdp::SetEgress(unsigned ifIndex, uint32_t sourceIp)
{
    m_ifIndex = ifIndex;
    m_sourceIp = sourceIp;
}

long CUdp::Send(const void* data, long length, uint32_t destIp, uint16_t destPort)
{
    if (!data || length <= 0 || m_fd < 0)
        return -1;
    // If either half of the destination is missing, both are replaced by the pair from Open; an
    // address given without a port is not used.
    if (destIp == 0 || destPort == 0) {
        destIp = m_remoteIp;
        destPort = m_remotePort;
    }
    if (destIp == 0 || destPort == 0)
        return -2;
    // A limited broadcast follows no route of its own on Linux: it is sent through the adapter it belongs to.
    if (destIp == INADDR_BROADCAST && m_ifIndex != 0)
        return qelplatform::sendToVia(m_fd, data, static_cast<size_t>(length), destIp, ntohs(destPort), m_ifIndex,
                                      m_sourceIp);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = destIp;
    addr.sin_port = destPort;
    return ::sendto(m_fd, data, static_cast<size_t>(length), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&addr),
                    sizeof addr);
}

long CUdp::Receive(void* buffer, long size, uint32_t* fromIp, uint16_t* fromPort)
{
    if (!buffer || size <= 0)
        return -1;
    if (m_fd < 0)
        return -2;
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    // A datagram longer than the buffer is cut and its rest is lost. A result of 0 is an empty
    // datagram, not a closed connection.
    const long n = ::recvfrom(m_fd, buffer, static_cast<size_t>(size), 0, reinterpret_cast<sockaddr*>(&addr), &len);
    if (n >= 0) {
        if (fromIp)
            *fromIp = addr.sin_addr.s_addr;
        if (fromPort)
            *fromPort = addr.sin_port;
    }
    return n;
}
