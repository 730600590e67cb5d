/*
 * Wraps IPv4 datagram sockets: opening and binding, sending, receiving, and waiting for a datagram
 * up to a deadline. Addresses pass through in network byte order, while ports are converted
 * between host and network order here. Deadlines must be built from GEVTickCount, since the wait
 * subtracts that same clock.
 */
#include "gev/gev_socket.h"

#include "qelplatform/SocketUtil.h"
#include "qelplatform/TickClock.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <pthread.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

int GEVOpenSocket(uint32_t address, uint16_t port, int broadcast, int reuse, int largeReceiveBuffer)
{
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return GEV_INVALID_SOCKET;
    const int one = 1;
    bool ok = true;
    // Address reuse has to be set before bind, which is where the system checks for a conflicting
    // socket.
    if (reuse)
        ok = ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) == 0;
    if (ok) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = address;
        local.sin_port = htons(port);
        ok = ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
    }
    if (ok && broadcast)
        ok = ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one) == 0;
    if (ok && largeReceiveBuffer) {
        // Linux reports twice what it stores and caps the request by rmem_max (lifted for root); the helper
        // compares in the caller's units.
        constexpr int wanted = 0x100000;
        ok = qelplatform::setReceiveBuffer(fd, wanted) >= wanted;
    }
    // Any failed step ends here, so the caller gets either a fully configured socket or none, and
    // the descriptor doesn't leak.
    if (!ok) {
        GEVCloseSocket(fd);
        return GEV_INVALID_SOCKET;
    }
    return fd;
}

void GEVCloseSocket(int socket)
{
    if (socket < 0)
        return;
    ::shutdown(socket, SHUT_WR);
    ::close(socket);
}

// Useful after binding to port 0, when only the system knows which port it chose.
uint16_t GEVSocketPort(int socket)
{
    sockaddr_in local{};
    socklen_t len = sizeof local;
    if (socket < 0 || ::getsockname(socket, reinterpret_cast<sockaddr*>(&local), &len) != 0)
        return 0;
    return ntohs(local.sin_port);
}

long GEVSendTo(int socket, const void* data, size_t length, uint32_t ip, uint16_t port)
{
    sockaddr_in dest{};
    dest.sin_family = AF_INET;
    dest.sin_addr.s_addr = ip;
    dest.sin_port = htons(port);
    ssize_t n;
    do {
        n = ::sendto(socket, data, length, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&dest), sizeof dest);
    } while (n < 0 && errno == EINTR);
    return static_cast<long>(n);
}

// Doesn't block: with nothing queued it returns -1 and errno says why. A datagram longer than
// `capacity` is cut to fit, and the excess is lost.
long GEVRecvFrom(int socket, void* buffer, size_t capacity, uint32_t& senderIp, uint16_t& senderPort)
{
    sockaddr_in from{};
    socklen_t len = sizeof from;
    ssize_t n;
    do {
        n = ::recvfrom(socket, buffer, capacity, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
    } while (n < 0 && errno == EINTR);
    senderIp = from.sin_addr.s_addr;
    senderPort = ntohs(from.sin_port);
    return static_cast<long>(n);
}

int64_t GEVTickCount()
{
    // The added 1 keeps a clock reading of 0 from looking like "no time noted"; differences
    // between two ticks are unaffected.
    return static_cast<int64_t>(qelplatform::tickCount64()) + 1;
}

void GEVSetThreadTimeCritical()
{
    sched_param param{};
    // 1 is the lowest SCHED_FIFO priority on Linux, yet it still runs ahead of normally scheduled
    // threads. The result is ignored, so a refused request leaves the thread as it was.
    param.sched_priority = 1;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

GevReceiveResult GEVReceiveBefore(int socket, int64_t deadline, void* buffer, size_t capacity, long& length,
                                  uint32_t& senderIp, uint16_t& senderPort)
{
    for (;;) {
        // Recomputed on each pass so that retries can't stretch the wait: with a deadline of 1000,
        // a wait begun at 400 gets 600 ms, and one interrupted at 700 resumes with 300. Once the
        // deadline is reached the result is a timeout, without looking at the socket.
        const int64_t remaining = deadline - GEVTickCount();
        const int ready = remaining > 0 ? qelplatform::waitReadable(socket, static_cast<int>(remaining)) : 0;
        if (ready == 0)
            return GEV_RECEIVE_TIMEOUT;
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return GEV_WAIT_FAILED;
        }
        length = GEVRecvFrom(socket, buffer, capacity, senderIp, senderPort);
        // Zero counts as received, because an empty datagram is valid in UDP.
        if (length >= 0)
            return GEV_RECEIVED;
        // Readable but nothing to take (a datagram dropped by the kernel's checks): keep waiting.
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return GEV_RECEIVE_FAILED;
    }
}
