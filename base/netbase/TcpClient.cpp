/*
 * Runs one outgoing TCP connection and reports its data and its end to a listener. Connect opens
 * the socket and places it in the engine pool, where OnReadable takes the bytes and hands them
 * through QelTcpClientImp to the program's listener. Connect, Close and the destructor change the
 * descriptor under the handle's state mutex; the addresses have their own.
 */
#include "TcpClient.h"

#include "NetEngine.h"
#include "QelLog.h"
#include "QelTcpClient.h"

#include <qelplatform/SocketUtil.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace QelBase {

CTcpClient::CTcpClient(ITcpClientListener* listener, bool ownThread) : m_listener(listener), m_ownThread(ownThread)
{
    QelLog::GetInstance()->debug("QelNetBase, CTcpClient, new this = %p", static_cast<void*>(this));
}

CTcpClient::~CTcpClient()
{
    QelLog::GetInstance()->debug("QelNetBase, CTcpClient, delete this = %p", static_cast<void*>(this));
    std::lock_guard<std::mutex> state(m_handle.stateMutex());
    m_handle.close();
    QelLog::GetInstance()->debug("QelNetBase, CTcpClient, delete this = %p end", static_cast<void*>(this));
}

// Returns 0 once connected and placed on a thread, -1 for a bad argument, -2 if already open, -3
// if the socket cannot be made or bound, -4 if connecting, keep-alive or placing fails. A Close
// from another thread waits until the attempt ends.
int CTcpClient::Connect(const char* ip, int port, const char* localIp, bool withLocal, int timeoutMs)
{
    in_addr remote{}, local{};
    if (!ip || !*ip || port < 1 || port > 65535 || ::inet_pton(AF_INET, ip, &remote) != 1)
        return -1;
    if (withLocal && (!localIp || ::inet_pton(AF_INET, localIp, &local) != 1))
        return -1;

    // Connect and Close never interleave: a Close cannot slip between opening and placing in the engine.
    std::lock_guard<std::mutex> state(m_handle.stateMutex());
    if (m_handle.get() >= 0)
        return -2;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -3;
    if (withLocal) {
        sockaddr_in addr{};
        // The port stays 0, so the system picks a free one; getsockname below reads it back.
        addr.sin_family = AF_INET;
        addr.sin_addr = local;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(fd);
            return -3;
        }
    }
    if (qelplatform::connectWithTimeout(fd, remote.s_addr, static_cast<uint16_t>(port), timeoutMs) != 0 ||
        KeepAliveOn(fd) != 0) {
        ::close(fd);
        return -4;
    }
    {
        // Filled before the pool gets the socket, since a callback may ask GetInfo as soon as the
        // first bytes arrive.
        std::lock_guard<std::mutex> info(m_infoMutex);
        m_remoteIp = ip;
        m_remotePort = port;
        sockaddr_in self{};
        socklen_t len = sizeof self;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&self), &len) == 0) {
            AddressText(&self, m_localIp, m_localPort);
        } else {
            m_localIp.clear();
            m_localPort = 0;
        }
    }
    m_handle.set(fd);
    if (EnginePool().AddSocket(this, m_ownThread) != 0) {
        QelLog::GetInstance()->warn("QelNetBase, CTcpClient, %s:%d: no thread to serve the connection", ip, port);
        // The handle has held the descriptor since set(), so it is closed there and not with
        // ::close as in the failures above.
        m_handle.close();
        return -4;
    }
    return 0;
}

bool CTcpClient::Close()
{
    auto* log = QelLog::GetInstance();
    log->debug("QelNetBase, CTcpClient, Enter Close, this = %p", static_cast<void*>(this));
    std::lock_guard<std::mutex> state(m_handle.stateMutex());
    // Leaves the pool before the descriptor closes: the system may give the freed number to
    // another socket, which the thread would then poll. The -2 for a client on no thread is
    // ignored.
    EnginePool().RemoveSocket(this);
    log->debug("QelNetBase, CTcpClient, Enter Close, RemoveFromPool this = %p", static_cast<void*>(this));
    const bool wasOpen = m_handle.close();
    log->debug("QelNetBase, CTcpClient, Enter Close, CloseSock this = %p", static_cast<void*>(this));
    return wasOpen;
}

int CTcpClient::Send(const char* data, int len)
{
    if (!data || len <= 0)
        return -1;
    const int r = m_handle.sendAll(data, len);
    // -1 already means a bad argument here, so a failed send becomes -2.
    return r == -1 ? -2 : r;
}

// The result is true even without a connection: the texts are empty and the ports 0 before the
// first one, and the last addresses stay after Close.
bool CTcpClient::GetInfo(std::string& localIp, int& localPort, std::string& remoteIp, int& remotePort)
{
    std::lock_guard<std::mutex> info(m_infoMutex);
    localIp = m_localIp;
    localPort = m_localPort;
    remoteIp = m_remoteIp;
    remotePort = m_remotePort;
    return true;
}

void CTcpClient::OnReadable()
{
    const int n = m_handle.receiveSome(m_buffer, kReceiveBufferSize);
    if (n > 0) {
        // The listener may destroy this client: nothing of it is used after the call.
        m_listener->OnClientData(this, m_buffer, n);
        return;
    }
    if (n == 0)
        return;
    // A negative n ends the connection. Close returns true only to the caller that found the
    // handle open, so if the program closed first, no end is reported. The listener is copied so
    // that no member is read after Close.
    ITcpClientListener* listener = m_listener;
    if (Close())
        listener->OnClientClosed(this);
}

// The adapter between the socket object and the exported class.
class QelTcpClientImp final : public ITcpClientListener {
public:
    QelTcpClientImp(QelTcpClient* owner, IQelTcpClientListener* listener, bool ownThread)
        : m_owner(owner), m_listener(listener), m_client(new CTcpClient(this, ownThread))
    {
    }
    ~QelTcpClientImp()
    {
        // A handler whose own Close comes after this one gets false and reports no end.
        m_client->Close();
        m_client->Destroy(0);
    }

    void OnClientClosed(CTcpClient*) override
    {
        if (m_listener)
            m_listener->OnClose(m_owner);
    }
    void OnClientData(CTcpClient*, const char* data, int len) override
    {
        if (m_listener)
            m_listener->OnRecv(m_owner, data, len);
    }

    QelTcpClient* m_owner;
    IQelTcpClientListener* m_listener;
    CTcpClient* m_client;
};

QelTcpClient::QelTcpClient(IQelTcpClientListener* listener, bool ownThread)
    : m_imp(new QelTcpClientImp(this, listener, ownThread))
{
}

QelTcpClient::~QelTcpClient()
{
    delete m_imp;
}

int QelTcpClient::Connect(const char* ip, int port, int timeoutMs)
{
    return m_imp->m_client->Connect(ip, port, nullptr, false, timeoutMs);
}

int QelTcpClient::Connect(const char* ip, int port, const char* localIp, int timeoutMs)
{
    // Passing true makes Connect reject a null localIp with -1 instead of leaving the local
    // address to the system.
    return m_imp->m_client->Connect(ip, port, localIp, true, timeoutMs);
}

bool QelTcpClient::Close()
{
    return m_imp->m_client->Close();
}

int QelTcpClient::Send(const char* data, int len)
{
    return m_imp->m_client->Send(data, len);
}

bool QelTcpClient::IsConnected()
{
    return m_imp->m_client->IsConnected();
}

bool QelTcpClient::GetInfo(std::string& localIp, int& localPort, std::string& remoteIp, int& remotePort)
{
    return m_imp->m_client->GetInfo(localIp, localPort, remoteIp, remotePort);
}

} // namespace QelBase
