/*
 * Helpers over the raw IPv4 socket calls: waiting and connecting within a time limit, sending
 * through and learning the interface of a datagram, and tuning buffers and keep-alive. Addresses
 * pass in network byte order, while ports are in host order and are converted here. Error styles
 * differ: connectWithTimeout and bindToDevice return an errno value, whereas the waiting,
 * keep-alive and buffer functions return -1.
 */
#include "qelplatform/SocketUtil.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qelplatform {

namespace {

// Returns 1 when ready, 0 on timeout and -1 with errno set on failure. A negative timeout waits
// without limit and 0 only looks.
int waitFor(int fd, short events, int timeoutMs)
{
    pollfd p{fd, events, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int wait = timeoutMs;
        if (timeoutMs > 0) {
            // Worked out again on each round so that signals do not stretch the wait: with 500 ms
            // and an interruption after 200, the next poll gets at most 300.
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            wait = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        }
        int r = ::poll(&p, 1, timeoutMs < 0 ? -1 : wait);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        if (r == 0)
            return 0;
        // poll reports a descriptor that is not open through revents and not through its result,
        // so it is turned into an error here.
        if (p.revents & POLLNVAL) {
            errno = EBADF;
            return -1;
        }
        // Errors and hang-ups count as ready: the next call on the socket reports them.
        return 1;
    }
}

} // namespace

int waitReadable(int fd, int timeoutMs)
{
    return waitFor(fd, POLLIN, timeoutMs);
}

int waitWritable(int fd, int timeoutMs)
{
    return waitFor(fd, POLLOUT, timeoutMs);
}

bool setNonBlocking(int fd, bool on)
{
    // The present flags are read first so that changing O_NONBLOCK leaves the others as they are.
    int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0)
        return false;
    flags = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return ::fcntl(fd, F_SETFL, flags) == 0;
}

// Returns 0 or an errno value. With a timeout of 0 or less the socket's mode is left alone, and a
// blocking socket waits as long as the kernel keeps trying.
int connectWithTimeout(int fd, uint32_t ip, uint16_t port, int timeoutMs)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = ip;
    addr.sin_port = htons(port);
    if (timeoutMs <= 0) {
        while (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            if (errno != EINTR)
                return errno;
        }
        return 0;
    }
    if (!setNonBlocking(fd, true))
        return errno;
    int err = 0;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        err = errno;
        // The attempt goes on in the background in these cases, and the socket becomes writable
        // once it is decided.
        if (err == EINPROGRESS || err == EINTR) {
            int r = waitWritable(fd, timeoutMs);
            if (r == 0) {
                err = ETIMEDOUT;
            } else if (r < 0) {
                err = errno;
            } else {
                // Writable says only that the attempt is over; SO_ERROR holds its result, with 0
                // for connected.
                socklen_t len = sizeof err;
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
                    err = errno;
            }
        }
    }
    // The socket is put into blocking mode whatever the outcome, and an earlier error wins over
    // one from this call.
    if (!setNonBlocking(fd, false) && err == 0)
        err = errno;
    return err;
}

int enableKeepAlive(int fd, int idleMs, int intervalMs)
{
    int on = 1;
    if (::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) != 0)
        return -1;
    // The kernel takes whole seconds and refuses 0, so 2500 ms becomes 2 and 400 ms becomes 1.
    int idle = idleMs / 1000 > 0 ? idleMs / 1000 : 1;
    int interval = intervalMs / 1000 > 0 ? intervalMs / 1000 : 1;
    if (::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle) != 0)
        return -1;
    if (::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval) != 0)
        return -1;
    return 0;
}

int bindToDevice(int fd, const std::string& interfaceName)
{
    if (::setsockopt(fd, SOL_SOCKET, SO_BINDTODEVICE, interfaceName.c_str(),
                     static_cast<socklen_t>(interfaceName.size() + 1)) != 0)
        return errno;
    return 0;
}

// Sends one datagram with interface and source address chosen per packet through IP_PKTINFO, so
// one socket can serve several adapters. Returns the bytes sent, or -1 with errno set.
long sendToVia(int fd, const void* data, size_t len, uint32_t destIp, uint16_t destPort, unsigned ifIndex,
               uint32_t sourceIp)
{
    sockaddr_in dest{};
    dest.sin_family = AF_INET;
    dest.sin_addr.s_addr = destIp;
    dest.sin_port = htons(destPort);
    iovec iov{const_cast<void*>(data), len};
    // Aligned because the CMSG macros treat the buffer as cmsghdr. CMSG_SPACE counts the padding
    // after the data, which CMSG_LEN below leaves out.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr msg{};
    msg.msg_name = &dest;
    msg.msg_namelen = sizeof dest;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&msg);
    c->cmsg_level = IPPROTO_IP;
    c->cmsg_type = IP_PKTINFO;
    c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    info.ipi_ifindex = static_cast<int>(ifIndex);
    info.ipi_spec_dst.s_addr = sourceIp;
    std::memcpy(CMSG_DATA(c), &info, sizeof info);
    ssize_t n;
    do {
        // MSG_NOSIGNAL turns a broken connection into an EPIPE error instead of a SIGPIPE that
        // could end the process.
        n = ::sendmsg(fd, &msg, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return static_cast<long>(n);
}

// Interface and destination are filled in only if IP_PKTINFO is enabled on the socket; otherwise
// they keep their defaults. A negative length means the receive failed, and then no other field is
// set.
ReceivedVia receiveVia(int fd, void* buffer, size_t len, int flags)
{
    sockaddr_in from{};
    iovec iov{buffer, len};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    msghdr msg{};
    msg.msg_name = &from;
    msg.msg_namelen = sizeof from;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    ssize_t n;
    do {
        n = ::recvmsg(fd, &msg, flags);
    } while (n < 0 && errno == EINTR);
    ReceivedVia received;
    received.length = static_cast<long>(n);
    if (n < 0)
        return received;
    received.sourceIp = from.sin_addr.s_addr;
    received.sourcePort = ntohs(from.sin_port);
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
            in_pktinfo info{};
            std::memcpy(&info, CMSG_DATA(c), sizeof info);
            received.ifIndex = static_cast<unsigned>(info.ipi_ifindex);
            // This is the destination from the packet's header, so a broadcast shows the broadcast
            // address and not the adapter's own.
            received.destinationIp = info.ipi_addr.s_addr;
        }
    }
    return received;
}

int receiveBufferSize(int fd)
{
    int value = 0;
    socklen_t len = sizeof value;
    if (::getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &value, &len) != 0)
        return -1;
    // Linux doubles the requested size for its own bookkeeping and reports the doubled figure: a
    // request for 65536 reads back as 131072, and halving restores it.
    return value / 2;
}

// Returns the size now in force, which may be smaller than the one asked for, or -1.
int setReceiveBuffer(int fd, int bytes)
{
    if (bytes <= 0)
        return -1;
    // As root the cap of rmem_max does not apply; otherwise the kernel silently clamps the request.
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0 &&
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes) != 0)
        return -1;
    return receiveBufferSize(fd);
}

// Sets the caller's variable to -1, so a second call does nothing and a reused descriptor number
// is not closed by mistake.
void closeSocket(int& fd)
{
    if (fd < 0)
        return;
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
    fd = -1;
}

} // namespace qelplatform
