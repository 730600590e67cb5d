#include "TcpServer.h"

#include "NetEngine.h"
#include "QelLog.h"
#include "QelTcpServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace QelBase {

CServerClient::CServerClient(CTcpServer* server, int id, int fd, std::string ip, int port)
    : m_server(server), m_id(id), m_ip(std::move(ip)), m_port(port)
{
    KeepAliveOn(fd);
    m_handle.set(fd);
}

CServerClient::~CServerClient()
{
    std::lock_guard<std::mutex> state(m_handle.stateMutex());
    m_handle.close();
}

bool CServerClient::CloseSocket()
{
    std::lock_guard<std::mutex> state(m_handle.stateMutex());
    return m_handle.close();
}

int CServerClient::Send(const char* data, int len)
{
    return m_handle.sendAll(data, len);
}

void CServerClient::CloseAfterRead(int maxBytes)
{
    std::lock_guard<std::mutex> reading(m_readMutex);
    if (m_unreadBeforeClose >= 0)
        return;
    m_unreadBeforeClose = std::min(m_handle.unreadBytes(), std::max(0, maxBytes));
    // The peer learns of the close at once. The receiving side stays open while there is something to read: a
    // socket shut both ways answers the peer's next bytes with a reset, which throws away what it holds. With
    // nothing to read it is shut as well, which wakes the connection's thread to end it.
    m_handle.shutdown(m_unreadBeforeClose > 0 ? SHUT_WR : SHUT_RDWR);
}

void CServerClient::OnReadable()
{
    int n = 0;
    bool readBeforeClose = false;
    {
        std::lock_guard<std::mutex> reading(m_readMutex);
        if (m_unreadBeforeClose < 0) {
            n = m_handle.receiveSome(m_buffer, kReceiveBufferSize);
        } else {
            n = m_unreadBeforeClose > 0
                    ? m_handle.receiveSome(m_buffer, std::min(m_unreadBeforeClose, kReceiveBufferSize))
                    : -1;
            if (n > 0)
                m_unreadBeforeClose -= n;
            readBeforeClose = n < 0 || m_unreadBeforeClose == 0;
        }
    }
    if (n == 0)
        return;
    // The server's listener runs inside this pass, possibly after the connection has left the server's table:
    // hold the server so that destroying it from another thread waits for the call (and when the listener
    // destroys the server from inside, the release below is the one that deletes it).
    if (!m_server->AddRef(true))
        return; // the server is going away and reports nothing more
    if (n > 0)
        m_server->ClientData(this, m_buffer, n);
    if (readBeforeClose)
        m_server->ClientReadBeforeClose(this);
    else if (n < 0)
        m_server->ClientClosed(this, nullptr, 0);
    m_server->Release(true);
}

CTcpServer::CTcpServer(ITcpServerListener* listener, bool ownThread)
    : m_listener(listener), m_ownThread(ownThread), m_maxConnections(QelTcpServer::kDefaultMaxConnections),
      m_maxPerAddress(QelTcpServer::kDefaultMaxPerAddress), m_placeFreed(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

void CTcpServer::SetConnectionLimits(int total, int perAddress)
{
    {
        std::lock_guard<std::mutex> table(m_tableMutex);
        m_maxConnections = std::max(1, total);
        m_maxPerAddress = std::max(1, perAddress);
    }
    // A listening socket takes the new backlog at once (Linux lets listen() resize it).
    std::lock_guard<std::mutex> state(m_handle.stateMutex());
    if (m_handle.get() >= 0)
        ::listen(m_handle.get(), ListenBacklog());
}

int CTcpServer::ListenBacklog()
{
    // Every connection the bounds let in may arrive at once (readers reconnecting together) before the thread that
    // accepts gets to them, and a flood of connects that close at once waits there beside them, though its
    // connections hold no place. A full queue drops the SYNs past it, and each such connect waits for its SYN to be
    // sent again, a second or more later; worse, a handshake that completes just as the queue fills loses its last
    // ACK and the data behind it, and a peer that resets at once after sending (as readers do) never had its bytes
    // taken. So the queue is as long as the kernel lets it be (somaxconn), the bounds' worth at the least.
    std::lock_guard<std::mutex> table(m_tableMutex);
    return std::max(m_maxConnections, SOMAXCONN);
}

void CTcpServer::GetConnectionLimits(int& total, int& perAddress)
{
    std::lock_guard<std::mutex> table(m_tableMutex);
    total = m_maxConnections;
    perAddress = m_maxPerAddress;
}

CTcpServer::Judgement CTcpServer::Judge(const std::string& ip, int& refusal)
{
    refusal = RefusalFor(ip);
    if (refusal == 0)
        return Judgement::Admitted;
    // Connections whose peers have ended them hold no place, though their threads may not have got to their ends
    // yet (a busy machine; a peer that reconnects at once).
    const bool addressFull = refusal == static_cast<int>(QelTcpRefusal::AddressFull);
    bool lackedRoom = false;
    if (TakeInEndedPeers(addressFull ? &ip : nullptr, lackedRoom))
        refusal = RefusalFor(ip);
    if (refusal == 0)
        return Judgement::Admitted;
    // Refused, what the newcomer's peer sent would be thrown away, though its place is only waiting for a close
    // to be read. Without the means to wait for that it is refused as ever.
    return lackedRoom && m_placeFreed >= 0 ? Judgement::Held : Judgement::Refused;
}

void CTcpServer::PlaceFreed()
{
    if (!m_holding.load())
        return;
    const uint64_t one = 1;
    // A counter that cannot overflow here: the waiting pass reads it to zero.
    [[maybe_unused]] const ssize_t written = ::write(m_placeFreed, &one, sizeof one);
}

int CTcpServer::TakeHeldNewcomer()
{
    const int fd = m_heldFd;
    m_heldFd = -1;
    m_heldIp.clear();
    m_heldPort = 0;
    m_holding.store(false);
    return fd;
}

int CTcpServer::RefusalFor(const std::string& ip) const
{
    if (static_cast<int>(m_clients.size()) >= m_maxConnections)
        return static_cast<int>(QelTcpRefusal::ServerFull);
    int fromAddress = 0;
    for (const auto& entry : m_clients)
        fromAddress += entry.second->Ip() == ip;
    return fromAddress >= m_maxPerAddress ? static_cast<int>(QelTcpRefusal::AddressFull) : 0;
}

void CTcpServer::Refuse(int fd, const std::string& ip, int port, int reason)
{
    if (fd >= 0)
        ::close(fd);
    int total = 0, perAddress = 0;
    GetConnectionLimits(total, perAddress);
    int serverPort = 0;
    {
        std::lock_guard<std::mutex> info(m_infoMutex);
        serverPort = m_port;
    }
    // A flood of connections must not become a flood of log lines.
    int unlogged = 0;
    bool logNow = false;
    {
        std::lock_guard<std::mutex> lock(m_refusalMutex);
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastRefusalLog >= std::chrono::seconds(1)) {
            logNow = true;
            unlogged = m_refusedUnlogged;
            m_refusedUnlogged = 0;
            m_lastRefusalLog = now;
        } else {
            ++m_refusedUnlogged;
        }
    }
    if (logNow) {
        const char* why = reason == static_cast<int>(QelTcpRefusal::ServerFull)    ? "the server is full"
                          : reason == static_cast<int>(QelTcpRefusal::AddressFull) ? "its address is full"
                                                                                   : "no thread to serve it";
        QelLog::GetInstance()->warn("QelNetBase, CTcpServer, port %d: refused a connection from %s:%d: %s (bounds: "
                                    "%d in all, %d per address); %d more refused since the last report",
                                    serverPort, ip.c_str(), port, why, total, perAddress, unlogged);
    }
    m_listener->OnClientRefused(this, ip.c_str(), port, reason);
}

CTcpServer::~CTcpServer()
{
    {
        std::lock_guard<std::mutex> state(m_handle.stateMutex());
        m_handle.close();
    }
    if (m_heldFd >= 0)
        ::close(m_heldFd);
    if (m_placeFreed >= 0)
        ::close(m_placeFreed);
}

int CTcpServer::Create(int port, const char* ip, bool freePort)
{
    in_addr address{};
    address.s_addr = htonl(INADDR_ANY);
    if (port < 1 || port > 65535 || (ip && ::inet_pton(AF_INET, ip, &address) != 1))
        return -1;
    std::lock_guard<std::mutex> state(m_handle.stateMutex());
    if (m_handle.get() >= 0)
        return -2;
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -3;
    if (freePort)
        FreePort(FreePortKind::Tcp, port);
    // Linux refuses a port that another socket listens on in any case; SO_REUSEADDR only lets a restarted
    // server bind while old connections linger in TIME_WAIT, as it could on the original platform.
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr = address;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -3;
    }
    // A pass takes connections from the queue until it is empty (OnReadable): accept must not wait for the next.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    if (::listen(fd, ListenBacklog()) != 0) {
        ::close(fd);
        return -4;
    }
    {
        std::lock_guard<std::mutex> info(m_infoMutex);
        m_ip = ip ? ip : "";
        m_port = port;
    }
    m_handle.set(fd);
    if (EnginePool().AddSocket(this, m_ownThread) != 0) {
        QelLog::GetInstance()->warn("QelNetBase, CTcpServer, port %d: no thread to serve the listening socket", port);
        m_handle.close();
        return -4;
    }
    return 0;
}

void CTcpServer::OnReadable()
{
    // At most this many connections are closed unreported in one pass, so that a listening socket that shares its
    // thread does not keep the others waiting for long.
    constexpr int kMaxDroppedPerPass = 256;
    CServerClient* client = nullptr;
    std::string ip;
    int port = 0;
    int id = 0;
    int refused = -1;
    int refusal = 0;
    int dropped = 0;
    {
        auto use = m_handle.useLock();
        const int fd = m_handle.get();
        if (fd < 0)
            return;
        int accepted = -1;
        if (m_holding.load()) {
            // A place may have come free for the newcomer that waits.
            uint64_t signals = 0;
            if (::read(m_placeFreed, &signals, sizeof signals) < 0 && errno == EAGAIN)
                return;
            std::lock_guard<std::mutex> table(m_tableMutex);
            ip = m_heldIp;
            port = m_heldPort;
            const Judgement judgement = Judge(ip, refusal);
            if (judgement == Judgement::Held)
                return;
            accepted = TakeHeldNewcomer();
            if (judgement == Judgement::Admitted) {
                id = m_nextId.fetch_add(1);
                client = new CServerClient(this, id, accepted, ip, port);
                m_clients[id] = client;
            } else {
                refused = accepted;
            }
        } else {
            sockaddr_in peer{};
            // A flood of connects that close at once comes faster than connections are reported and given
            // threads, and fills the queue, where a reader's handshake then loses the bytes it sent. While the
            // queue is crowded, those whose peers have already gone without a word carry nothing to report and
            // are let go at once.
            for (;;) {
                socklen_t len = sizeof peer;
                accepted = ::accept4(fd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
                if (accepted < 0 || dropped >= kMaxDroppedPerPass || !Crowded(fd) || !GoneWithoutAWord(accepted))
                    break;
                ::close(accepted);
                ++dropped;
            }
            if (accepted >= 0) {
                AddressText(&peer, ip, port);
                std::lock_guard<std::mutex> table(m_tableMutex);
                const Judgement judgement = Judge(ip, refusal);
                if (judgement == Judgement::Held) {
                    m_heldFd = accepted;
                    m_heldIp = ip;
                    m_heldPort = port;
                    m_holding.store(true);
                    refusal = 0;
                } else if (judgement == Judgement::Refused) {
                    refused = accepted;
                } else {
                    id = m_nextId.fetch_add(1);
                    client = new CServerClient(this, id, accepted, ip, port);
                    m_clients[id] = client;
                }
            }
        }
    }
    if (dropped > 0)
        LogDropped(dropped);
    if (refusal != 0) {
        Refuse(refused, ip, port, refusal);
        return;
    }
    if (!client)
        return;
    m_listener->OnClientConnected(this, id, ip.c_str(), port);
    // The listener may have closed the connection (or the whole server) already: then it is gone from the table,
    // may be deleted, and is never polled. While it is in the table, the table's reference keeps it alive; one the
    // listener asked to close after reading is kept alive by that reference too, and polled to read what it holds.
    bool unserved = false;
    CServerClient* closing = nullptr;
    {
        std::lock_guard<std::mutex> table(m_tableMutex);
        auto it = m_clients.find(id);
        auto closingIt = m_closingAfterRead.find(id);
        CServerClient* served = it != m_clients.end()                   ? it->second
                                : closingIt != m_closingAfterRead.end() ? closingIt->second
                                                                        : nullptr;
        unserved = served && EnginePool().AddSocket(served, m_ownThread) == -4;
        if (unserved && it == m_clients.end())
            closing = served;
    }
    if (closing)
        ClientReadBeforeClose(closing);
    else if (unserved)
        DropUnserved(id);
}

void CTcpServer::DropUnserved(int clientId)
{
    CServerClient* client = nullptr;
    {
        std::lock_guard<std::mutex> table(m_tableMutex);
        auto it = m_clients.find(clientId);
        if (it == m_clients.end())
            return; // closed meanwhile by the program: nothing more is reported
        client = it->second;
        m_clients.erase(it);
        PlaceFreed();
    }
    const std::string ip = client->Ip();
    const int port = client->Port();
    client->CloseSocket();
    client->Release(false);
    Refuse(-1, ip, port, static_cast<int>(QelTcpRefusal::NoThread));
    m_listener->OnClientClosed(this, clientId, ip.c_str(), port);
}

void CTcpServer::ClientData(CServerClient* client, const char* data, int len)
{
    m_listener->OnClientData(this, client->Id(), data, len);
}

void CTcpServer::ClientClosed(CServerClient* client, const char*, int)
{
    bool wasInTable = false;
    {
        std::lock_guard<std::mutex> table(m_tableMutex);
        // One asked to close after reading just as its thread found the end: everything was read before the end.
        wasInTable = m_clients.erase(client->Id()) > 0 || m_closingAfterRead.erase(client->Id()) > 0;
        if (wasInTable)
            PlaceFreed();
    }
    if (!wasInTable)
        return; // closed meanwhile by CloseClient or Close: nothing is reported
    ReportClosed(client);
}

void CTcpServer::ClientReadBeforeClose(CServerClient* client)
{
    {
        std::lock_guard<std::mutex> table(m_tableMutex);
        if (m_closingAfterRead.erase(client->Id()) == 0)
            return; // closed meanwhile by Close: nothing is reported
        PlaceFreed();
    }
    ReportClosed(client);
}

void CTcpServer::ReportClosed(CServerClient* client)
{
    const std::string ip = client->Ip();
    const int port = client->Port();
    const int id = client->Id();
    EnginePool().RemoveSocket(client);
    client->CloseSocket();
    client->Release(false); // the table's reference; the running pass still holds its own
    m_listener->OnClientClosed(this, id, ip.c_str(), port);
}

bool CTcpServer::CloseClientAfterRead(int clientId, int maxBytes)
{
    CServerClient* client = nullptr;
    {
        std::lock_guard<std::mutex> table(m_tableMutex);
        auto it = m_clients.find(clientId);
        if (it == m_clients.end() || !it->second->AddRef(false))
            return false;
        client = it->second;
        m_clients.erase(it);
        m_closingAfterRead.emplace(clientId, client);
        PlaceFreed();
    }
    // The connection's own thread reads the rest, after any read under way there, and ends it: bytes reach the
    // listener in the order they came, and nothing here waits for that thread or the peer.
    client->CloseAfterRead(maxBytes);
    client->Release(false);
    return true;
}

bool CTcpServer::CloseClient(int clientId)
{
    CServerClient* client = nullptr;
    {
        std::lock_guard<std::mutex> table(m_tableMutex);
        auto it = m_clients.find(clientId);
        if (it == m_clients.end())
            return false;
        client = it->second;
        m_clients.erase(it);
        PlaceFreed();
    }
    EnginePool().RemoveSocket(client);
    client->CloseSocket();
    client->Release(false);
    return true;
}

bool CTcpServer::Close()
{
    bool wasListening;
    {
        std::lock_guard<std::mutex> state(m_handle.stateMutex());
        EnginePool().RemoveSocket(this);
        wasListening = m_handle.close();
    }
    std::unordered_map<int, CServerClient*> clients;
    int held = -1;
    {
        std::lock_guard<std::mutex> table(m_tableMutex);
        clients.swap(m_clients);
        clients.merge(m_closingAfterRead);
        m_closingAfterRead.clear();
        held = TakeHeldNewcomer(); // as the queue behind it, it goes with the listening socket
    }
    if (held >= 0)
        ::close(held);
    for (auto& entry : clients) {
        EnginePool().RemoveSocket(entry.second);
        entry.second->CloseSocket();
        entry.second->Destroy(0); // waits for a handler that another thread is running
    }
    return wasListening;
}

short CTcpServer::EndOfPeer() const
{
    return m_halfClosedHoldPlaces.load() ? (POLLHUP | POLLERR) : (POLLRDHUP | POLLHUP | POLLERR);
}

bool CTcpServer::Crowded(int listening)
{
    // Of a listening socket the system tells how many connections wait to be taken and how many it may hold.
    tcp_info info{};
    socklen_t size = sizeof info;
    if (::getsockopt(listening, IPPROTO_TCP, TCP_INFO, &info, &size) != 0 || info.tcpi_unacked == 0)
        return false;
    const int waiting = static_cast<int>(info.tcpi_unacked);
    std::lock_guard<std::mutex> table(m_tableMutex);
    return waiting >= std::min(m_maxConnections, static_cast<int>(info.tcpi_sacked / 2));
}

bool CTcpServer::GoneWithoutAWord(int fd)
{
    // The end of what a peer sent lies behind its bytes: once the end shows and nothing is there to read, nothing
    // more can come, and the connection's thread would end it at its first read (a peer that only shut its
    // sending side too).
    pollfd p{fd, POLLRDHUP, 0};
    int unread = 0;
    return ::poll(&p, 1, 0) == 1 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0 &&
           ::ioctl(fd, FIONREAD, &unread) == 0 && unread == 0;
}

void CTcpServer::LogDropped(int count)
{
    int total = 0;
    {
        std::lock_guard<std::mutex> lock(m_refusalMutex);
        m_droppedUnlogged += count;
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastDropLog < std::chrono::seconds(1))
            return;
        total = m_droppedUnlogged;
        m_droppedUnlogged = 0;
        m_lastDropLog = now;
    }
    int serverPort = 0;
    {
        std::lock_guard<std::mutex> info(m_infoMutex);
        serverPort = m_port;
    }
    QelLog::GetInstance()->warn("QelNetBase, CTcpServer, port %d: %d connections whose peers had gone without "
                                "sending anything were closed unreported while the queue of connections waiting to "
                                "be taken was crowded",
                                serverPort, total);
}

std::set<int> CTcpServer::EndedPeers(const std::string* ip)
{
    std::vector<pollfd> sockets;
    std::vector<int> ids;
    for (const auto& entry : m_clients) {
        if (!ip || entry.second->Ip() == *ip) {
            sockets.push_back(pollfd{entry.second->GetSocket(), POLLRDHUP, 0});
            ids.push_back(entry.first);
        }
    }
    std::set<int> ended;
    // One look at them all: a socket in the table stays open while the table is held. The end of what a peer sent
    // shows once its socket holds it, behind the bytes not yet read.
    if (sockets.empty() || ::poll(sockets.data(), sockets.size(), 0) <= 0)
        return ended;
    const short end = EndOfPeer();
    for (size_t i = 0; i < sockets.size(); ++i) {
        if (sockets[i].revents & end)
            ended.insert(ids[i]);
    }
    return ended;
}

std::set<int> CTcpServer::GetOpenClients()
{
    std::lock_guard<std::mutex> table(m_tableMutex);
    const std::set<int> ended = EndedPeers(nullptr);
    std::set<int> ids;
    for (const auto& entry : m_clients) {
        if (!ended.count(entry.first))
            ids.insert(entry.first);
    }
    return ids;
}

bool CTcpServer::TakeInEndedPeers(const std::string* ip, bool& lackedRoom)
{
    bool taken = false;
    for (const int id : EndedPeers(ip)) {
        if (static_cast<int>(m_closingAfterRead.size()) >= m_maxConnections) {
            lackedRoom = true;
            break;
        }
        // All it will ever deliver lies in its socket: its thread reads that and reports the close.
        auto it = m_clients.find(id);
        CServerClient* client = it->second;
        m_clients.erase(it);
        m_closingAfterRead.emplace(id, client);
        client->CloseAfterRead(std::numeric_limits<int>::max());
        taken = true;
    }
    return taken;
}

std::set<int> CTcpServer::GetClients()
{
    std::set<int> ids;
    std::lock_guard<std::mutex> table(m_tableMutex);
    for (auto& entry : m_clients)
        ids.insert(entry.first);
    return ids;
}

int CTcpServer::Send(int clientId, const char* data, int len)
{
    if (!data || len <= 0)
        return -1;
    CServerClient* client = nullptr;
    {
        std::lock_guard<std::mutex> table(m_tableMutex);
        auto it = m_clients.find(clientId);
        if (it == m_clients.end() || !it->second->AddRef(false))
            return -2;
        client = it->second;
    }
    const int r = client->Send(data, len);
    client->Release(false);
    return r;
}

int CTcpServer::Broadcast(const char* data, int len)
{
    if (!data || len <= 0)
        return 0;
    std::vector<CServerClient*> targets;
    {
        std::lock_guard<std::mutex> table(m_tableMutex);
        for (auto& entry : m_clients) {
            if (entry.second->AddRef(false))
                targets.push_back(entry.second);
        }
    }
    int count = 0;
    for (CServerClient* client : targets) {
        if (client->Send(data, len) == len)
            ++count;
        client->Release(false);
    }
    return count;
}

bool CTcpServer::GetServerInfo(std::string& ip, int& port)
{
    if (m_handle.get() < 0)
        return false;
    std::lock_guard<std::mutex> info(m_infoMutex);
    ip = m_ip;
    port = m_port;
    return true;
}

bool CTcpServer::GetClientInfo(int clientId, std::string& ip, int& port)
{
    std::lock_guard<std::mutex> table(m_tableMutex);
    auto it = m_clients.find(clientId);
    if (it == m_clients.end())
        return false;
    ip = it->second->Ip();
    port = it->second->Port();
    return true;
}

class QelTcpServerImp final : public ITcpServerListener {
public:
    QelTcpServerImp(QelTcpServer* owner, IQelTcpServerListener* listener, bool ownThread)
        : m_owner(owner), m_listener(listener), m_server(new CTcpServer(this, ownThread))
    {
    }
    ~QelTcpServerImp()
    {
        m_server->Close();
        m_server->Destroy(0);
    }

    void OnClientConnected(CTcpServer*, int clientId, const char* ip, int port) override
    {
        if (m_listener)
            m_listener->OnClientConnect(m_owner, clientId, ip, port);
    }
    void OnClientClosed(CTcpServer*, int clientId, const char* ip, int port) override
    {
        if (m_listener)
            m_listener->OnClientClose(m_owner, clientId, ip, port);
    }
    void OnClientData(CTcpServer*, int clientId, const char* data, int len) override
    {
        if (m_listener)
            m_listener->OnClientRecv(m_owner, clientId, data, len);
    }
    void OnClientRefused(CTcpServer*, const char* ip, int port, int reason) override
    {
        if (IQelTcpServerRefusalListener* listener = m_refusalListener.load())
            listener->OnClientRefused(m_owner, ip, port, static_cast<QelTcpRefusal>(reason));
    }

    QelTcpServer* m_owner;
    IQelTcpServerListener* m_listener;
    std::atomic<IQelTcpServerRefusalListener*> m_refusalListener{nullptr};
    CTcpServer* m_server;
};

QelTcpServer::QelTcpServer(IQelTcpServerListener* listener, bool ownThread)
    : m_imp(new QelTcpServerImp(this, listener, ownThread))
{
}

QelTcpServer::~QelTcpServer()
{
    delete m_imp;
}

int QelTcpServer::Create(int port, const char* ip, bool freePort)
{
    return m_imp->m_server->Create(port, ip, freePort);
}

std::set<int> QelTcpServer::GetClients()
{
    return m_imp->m_server->GetClients();
}

std::set<int> QelTcpServer::GetOpenClients()
{
    return m_imp->m_server->GetOpenClients();
}

bool QelTcpServer::Close()
{
    return m_imp->m_server->Close();
}

bool QelTcpServer::CloseClient(int clientId)
{
    return m_imp->m_server->CloseClient(clientId);
}

bool QelTcpServer::CloseClientAfterRead(int clientId, int maxBytes)
{
    return m_imp->m_server->CloseClientAfterRead(clientId, maxBytes);
}

int QelTcpServer::Broadcast(const char* data, int len)
{
    return m_imp->m_server->Broadcast(data, len);
}

int QelTcpServer::Send(int clientId, const char* data, int len)
{
    return m_imp->m_server->Send(clientId, data, len);
}

bool QelTcpServer::GetServerInfo(std::string& ip, int& port)
{
    return m_imp->m_server->GetServerInfo(ip, port);
}

bool QelTcpServer::GetClientInfo(int clientId, std::string& ip, int& port)
{
    return m_imp->m_server->GetClientInfo(clientId, ip, port);
}

bool QelTcpServer::IsListening()
{
    return m_imp->m_server->IsListening();
}

void QelTcpServer::SetConnectionLimits(int total, int perAddress)
{
    m_imp->m_server->SetConnectionLimits(total, perAddress);
}

void QelTcpServer::GetConnectionLimits(int& total, int& perAddress)
{
    m_imp->m_server->GetConnectionLimits(total, perAddress);
}

void QelTcpServer::SetRefusalListener(IQelTcpServerRefusalListener* listener)
{
    m_imp->m_refusalListener.store(listener);
}

void QelTcpServer::SetHalfClosedPeersHoldPlaces(bool hold)
{
    m_imp->m_server->SetHalfClosedPeersHoldPlaces(hold);
}

} // namespace QelBase
