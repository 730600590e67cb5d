/*
 * Sends and receives IPv4 datagrams in one of two modes fixed at construction. With a listener,
 * Create hands the socket to the engine, and OnReadable passes each non-empty datagram through
 * QelUdpImp to the user's listener; without one, the caller fetches datagrams with RecvFrom.
 * Create and Close change the socket under the handle's state mutex, while sends and receives hold
 * its use lock. QelUdp only forwards to the CUdp that QelUdpImp holds.
 */
#include "Udp.h"

#include "NetEngine.h"
#include "QelLog.h"
#include "QelUdp.h"

#include <qelplatform/SocketUtil.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace QelBase {

CUdp::CUdp(IUdpListener* listener, bool ownThread) : m_listener(listener), m_ownThread(ownThread)
{
}

CUdp::~CUdp()
{
    std::lock_guard<std::mutex> state(m_handle.stateMutex());
    m_handle.close();
}

int CUdp::Create(const char* ip, int port, bool freePort)
{
    if (port < 0)
        return -1;
    // Held to the end, so two concurrent calls cannot both find the handle empty and open a socket
    // each.
    std::lock_guard<std::mutex> state(m_handle.stateMutex());
    if (m_handle.get() >= 0)
        return -2;
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -3;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    if (port > 0) {
        addr.sin_port = htons(static_cast<uint16_t>(port));
        if (freePort)
            FreePort(FreePortKind::Udp, port);
    }
    in_addr given{};
    if (ip && ::inet_pton(AF_INET, ip, &given) == 1)
        addr.sin_addr = given;
    if (port > 0 || addr.sin_addr.s_addr != htonl(INADDR_ANY)) {
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(fd);
            return -3;
        }
    }
    // GetSocket answers from the handle, so the descriptor has to be in it before the engine is
    // given this object.
    m_handle.set(fd);
    if (m_listener && EnginePool().AddSocket(this, m_ownThread) != 0) {
        QelLog::GetInstance()->warn("QelNetBase, CUdp, port %d: no thread to serve the socket", port);
        // Empties the handle again, so that a later Create can retry instead of returning -2.
        m_handle.close();
        return -3;
    }
    return 0;
}

bool CUdp::Close()
{
    std::lock_guard<std::mutex> state(m_handle.stateMutex());
    // The engine lets go of the socket before the descriptor is closed, as the system may reuse a
    // closed number for another socket.
    if (m_listener)
        EnginePool().RemoveSocket(this);
    return m_handle.close();
}

int CUdp::SendTo(const char* ip, int port, const char* data, int len)
{
    in_addr dest{};
    if (!data || len <= 0 || !ip || port <= 0 || ::inet_pton(AF_INET, ip, &dest) != 1)
        return -1;
    auto use = m_handle.useLock();
    const int fd = m_handle.get();
    if (fd < 0)
        return -2;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr = dest;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    ssize_t n;
    // A datagram goes out whole or not at all, so repeating an interrupted call sends nothing
    // twice.
    do {
        n = ::sendto(fd, data, static_cast<size_t>(len), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    } while (n < 0 && errno == EINTR);
    return n < 0 ? -3 : static_cast<int>(n);
}

int CUdp::RecvFrom(std::string& ip, int& port, char* buf, int size, int timeoutMs)
{
    if (!buf || size <= 0)
        return -1;
    if (m_listener)
        return -5;
    if (timeoutMs >= 0) {
        const int fd = m_handle.get();
        if (fd < 0)
            return -2;
        // The wait holds no lock: a Close meanwhile shuts the socket down, which ends the wait.
        const int r = qelplatform::waitReadable(fd, timeoutMs);
        if (r == 0)
            return -3;
        if (r < 0)
            return -4;
    }
    // The descriptor is fetched anew under the lock, because a Close during the wait may have
    // emptied the handle.
    auto use = m_handle.useLock();
    const int fd = m_handle.get();
    if (fd < 0)
        return -2;
    sockaddr_in from{};
    socklen_t fromLen = sizeof from;
    ssize_t n;
    // After a timed wait the receive itself must not block: another thread may have taken the
    // datagram meanwhile, and the result is then -4.
    do {
        // MSG_TRUNC reports the datagram's real length, so one longer than the buffer is refused, not cut.
        n = ::recvfrom(fd, buf, static_cast<size_t>(size), MSG_TRUNC | (timeoutMs >= 0 ? MSG_DONTWAIT : 0),
                       reinterpret_cast<sockaddr*>(&from), &fromLen);
    } while (n < 0 && errno == EINTR);
    // A 100-byte datagram read into 64 bytes gives n = 100 and so -4; it has left the queue all
    // the same.
    if (n < 0 || n > size)
        return -4;
    // A result of 0 leaves ip and port as the caller passed them.
    if (n > 0)
        AddressText(&from, ip, port);
    return static_cast<int>(n);
}

bool CUdp::ClearRecvBuffer()
{
    char buffer[kReceiveBufferSize];
    std::string ip;
    int port = 0;
    while (RecvFrom(ip, port, buffer, sizeof buffer, 0) > 0) {
    }
    return true;
}

bool CUdp::GetInfo(std::string& ip, int& port)
{
    auto use = m_handle.useLock();
    const int fd = m_handle.get();
    if (fd < 0)
        return false;
    sockaddr_in self{};
    socklen_t len = sizeof self;
    // Port 0 means that the socket has not been bound yet, neither by Create nor by a first send.
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&self), &len) != 0 || self.sin_port == 0)
        return false;
    AddressText(&self, ip, port);
    return true;
}

void CUdp::OnReadable()
{
    sockaddr_in from{};
    socklen_t fromLen = sizeof from;
    ssize_t n;
    {
        // The lock covers the receive alone and is released before the listener runs.
        auto use = m_handle.useLock();
        const int fd = m_handle.get();
        if (fd < 0)
            return;
        n = ::recvfrom(fd, m_buffer, kReceiveBufferSize, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLen);
    }
    // Empty datagrams and receive errors (an ICMP "unreachable" for an earlier send) are dropped.
    if (n <= 0 || !m_listener)
        return;
    // A 5-byte datagram gets its zero at m_buffer[5]; len still says 5.
    if (n < kReceiveBufferSize)
        m_buffer[n] = '\0';
    std::string ip;
    int port = 0;
    AddressText(&from, ip, port);
    m_listener->OnDatagram(this, ip.c_str(), port, m_buffer, static_cast<int>(n));
}

class QelUdpImp final : public IUdpListener {
public:
    // Without a user listener CUdp gets null, not this adapter: that keeps the socket away from
    // the engine and lets RecvFrom work. OnDatagram can therefore use m_listener unchecked.
    QelUdpImp(QelUdp* owner, IQelUdpListener* listener, bool ownThread)
        : m_owner(owner), m_listener(listener), m_udp(new CUdp(listener ? this : nullptr, ownThread))
    {
    }
    ~QelUdpImp()
    {
        // CUdp's destructor is protected, so the object is closed and then given up through
        // Destroy rather than deleted.
        m_udp->Close();
        m_udp->Destroy(0);
    }
    void OnDatagram(CUdp*, const char* ip, int port, const char* data, int len) override
    {
        m_listener->OnRecvFrom(m_owner, ip, port, data, len);
    }

    QelUdp* m_owner;
    IQelUdpListener* m_listener;
    CUdp* m_udp;
};

QelUdp::QelUdp(IQelUdpListener* listener, bool ownThread) : m_imp(new QelUdpImp(this, listener, ownThread))
{
}

QelUdp::~QelUdp()
{
    delete m_imp;
}

int QelUdp::Create(const char* ip, int port, bool freePort)
{
    return m_imp->m_udp->Create(ip, port, freePort);
}

bool QelUdp::Close()
{
    return m_imp->m_udp->Close();
}

int QelUdp::SendTo(const char* ip, int port, const char* data, int len)
{
    return m_imp->m_udp->SendTo(ip, port, data, len);
}

int QelUdp::RecvFrom(std::string& ip, int& port, char* buf, int size, int timeoutMs)
{
    return m_imp->m_udp->RecvFrom(ip, port, buf, size, timeoutMs);
}

bool QelUdp::ClearRecvBuffer()
{
    return m_imp->m_udp->ClearRecvBuffer();
}

bool QelUdp::GetInfo(std::string& ip, int& port)
{
    return m_imp->m_udp->GetInfo(ip, port);
}

} // namespace QelBase
