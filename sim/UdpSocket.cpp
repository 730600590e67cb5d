/*
 * Opens, binds and uses the IPv4 datagram sockets of the reader. Callers pass and get IP addresses
 * in host byte order, and the conversion from and to network order happens here. A descriptor from
 * openUdp belongs to the caller, who has to close it; after a failed bind it is closed here.
 */
#include "UdpSocket.h"

#include "vykreadersim/VirtualReader.h" // formatIp

#include <qelplatform/SocketUtil.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vykreadersim {

namespace {

std::string errnoText(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

int openUdp(uint32_t ip, uint16_t port, bool reuse, bool broadcast, bool pktinfo, std::string& error)
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = errnoText("socket");
        return -1;
    }
    const int one = 1;
    // The options are set before bind because SO_REUSEADDR has no effect on a bind already made.
    if (reuse)
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (broadcast)
        setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    if (pktinfo)
        setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(ip);
    a.sin_port = htons(port);
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0) {
        // close may overwrite errno, so the value left by bind is kept and put back for the
        // caller.
        const int saved = errno;
        error = errnoText(("binding " + formatIp(ip) + ":" + std::to_string(port)).c_str());
        close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

// Tells which port the system picked when openUdp was given port 0. As the address starts zeroed,
// a failed lookup gives 0.
uint16_t localPort(int fd)
{
    sockaddr_in a{};
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    return ntohs(a.sin_port);
}

void sendTo(int fd, const std::vector<uint8_t>& bytes, Endpoint to)
{
    if (fd < 0 || bytes.empty())
        return;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(to.ip);
    a.sin_port = htons(to.port);
    sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
}

bool receive(int fd, Datagram& d)
{
    const qelplatform::ReceivedVia received = qelplatform::receiveVia(fd, d.data, sizeof d.data, MSG_DONTWAIT);
    // A length of 0 is an empty datagram and counts as received; only a negative length means that
    // none was taken.
    if (received.length < 0)
        return false;
    d.length = static_cast<std::size_t>(received.length);
    d.source = {ntohl(received.sourceIp), received.sourcePort};
    d.destination = ntohl(received.destinationIp);
    d.ifIndex = received.ifIndex;
    return true;
}

} // namespace vykreadersim
