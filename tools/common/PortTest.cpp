/*
 * Probes a port by connecting to it over TCP, and lists the addresses of the network adapters that
 * are up. A port counts as available when no connection comes about, whether it was refused or the
 * time ran out.
 */
#include "lxtool/PortTest.h"

#include <qelplatform/Adapters.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lxtool {

bool checkPortAvailability(const QByteArray& ip, const QByteArray& port, int timeoutMs)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* results = nullptr;
    int rc = ::getaddrinfo(ip.constData(), port.constData(), &hints, &results);
    if (rc != 0) {
        std::printf("getaddrinfo failed with error: %d\n", rc);
        return true;
    }
    // Only the first resolved address is tried. The socket is non-blocking so that poll, with
    // timeoutMs, bounds the wait.
    int fd = ::socket(results->ai_family, results->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, results->ai_protocol);
    if (fd < 0) {
        std::fprintf(stderr, "Failed to create test socket\n");
        ::freeaddrinfo(results);
        return false;
    }
    bool connected = ::connect(fd, results->ai_addr, results->ai_addrlen) == 0;
    // The connect is still under way. POLLOUT only tells that it has ended; SO_ERROR tells how: 0
    // for connected, ECONNREFUSED for a refusal.
    if (!connected && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        connected =
            ::poll(&p, 1, timeoutMs) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    ::close(fd);
    ::freeaddrinfo(results);
    return !connected;
}

QStringList localIpv4Addresses()
{
    QStringList addresses;
    for (const auto& adapter : qelplatform::listAdapters()) {
        if (adapter.up)
            addresses << QString::fromStdString(qelplatform::ipToString(adapter.ip));
    }
    return addresses;
}

} // namespace lxtool
