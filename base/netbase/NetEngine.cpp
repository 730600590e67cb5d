/*
 * Owns the one executor and thread pool that serve the library's sockets, and holds the helpers
 * for sending, keep-alive, port release and address text. The helpers keep no state of their own
 * and work on the descriptor or address passed in.
 */
#include "NetEngine.h"

#include "QelLog.h"

#include <qelplatform/FreePort.h>
#include <qelplatform/SocketUtil.h>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>

namespace QelBase {

namespace {

// Member order matters: the pool keeps a pointer to the executor, and reverse destruction joins
// the pool's threads while the executor still exists.
struct NetEngine {
    CTaskExecutor executor;
    CTaskThreadPool pool{&executor, NetEngineSettings::kSocketsPerThread};
};

// Built at load, before any socket object can exist; destroyed at unload, after every user's static objects.
NetEngine g_engine;

} // namespace

CTaskThreadPool& EnginePool()
{
    return g_engine.pool;
}

int SendAll(int fd, const char* data, int len)
{
    if (fd < 0)
        return -1;
    // Counts the bytes accepted so far: if 600 of 1000 are taken, the next call sends 400 from
    // offset 600. A length of 0 returns 0 without a send.
    int sent = 0;
    while (sent < len) {
        // MSG_NOSIGNAL: a peer that has gone must give an error, not a SIGPIPE that ends the program.
        ssize_t n = ::send(fd, data + sent, static_cast<size_t>(len - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // There is no time limit here; the loop ends when everything is sent or send reports
        // another error, as it does once the socket has been shut down.
        if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        break;
    }
    // A failure after a partial send also gives -1, so the caller cannot tell how much went out.
    return sent == len ? len : -1;
}

int KeepAliveOn(int fd)
{
    return qelplatform::enableKeepAlive(fd, NetEngineSettings::kKeepAliveIdleMs,
                                        NetEngineSettings::kKeepAliveIntervalMs);
}

void FreePort(FreePortKind kind, int port)
{
    if (port < 1 || port > 65535)
        return;
    qelplatform::freePort(kind == FreePortKind::Tcp ? qelplatform::PortProtocol::Tcp : qelplatform::PortProtocol::Udp,
                          port, 1000,
                          [](const std::string& line) { QelLog::GetInstance()->warn("QelNetBase, " + line); });
}

void AddressText(const void* sockaddrIn, std::string& ip, int& port)
{
    const auto* addr = static_cast<const sockaddr_in*>(sockaddrIn);
    // Zero-filled, so a failed conversion yields an empty string. The input must be an IPv4
    // sockaddr_in.
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &addr->sin_addr, text, sizeof text);
    ip = text;
    port = ntohs(addr->sin_port);
}

} // namespace QelBase
