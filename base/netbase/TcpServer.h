#pragma once

#include "SockBase.h"

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <unordered_map>

namespace QelBase {

class CTcpServer;

class ITcpServerListener {
public:
    virtual void OnClientConnected(CTcpServer* server, int clientId, const char* ip, int port) = 0;
    virtual void OnClientClosed(CTcpServer* server, int clientId, const char* ip, int port) = 0;
    virtual void OnClientData(CTcpServer* server, int clientId, const char* data, int len) = 0;
    // reason: a QelTcpRefusal value.
    virtual void OnClientRefused(CTcpServer* server, const char* ip, int port, int reason) = 0;
};

// One accepted connection of a CTcpServer.
class CServerClient : public CSockBase {
public:
    static constexpr int kReceiveBufferSize = 65536;

    CServerClient(CTcpServer* server, int id, int fd, std::string ip, int port);

    int GetSocket() override { return m_handle.get(); }
    void OnReadable() override;

    bool CloseSocket();
    // From now on the connection only delivers the bytes its socket holds at this moment, at most maxBytes, and then
    // ends (CTcpServer::ClientReadBeforeClose). The peer is told at once, and nothing it sends later is read.
    void CloseAfterRead(int maxBytes);
    int Send(const char* data, int len);
    int Id() const { return m_id; }
    const std::string& Ip() const { return m_ip; }
    int Port() const { return m_port; }

protected:
    ~CServerClient() override;

private:
    CTcpServer* m_server;
    const int m_id;
    SocketHandle m_handle;
    const std::string m_ip;
    const int m_port;
    // A read, and the count of what a close after reading still has to read (-1 while none was asked for), are
    // one step: the count taken when the close is asked for leaves out exactly the bytes an earlier read took.
    std::mutex m_readMutex;
    int m_unreadBeforeClose = -1;
    char m_buffer[kReceiveBufferSize];
};

// The socket object behind QelTcpServer.
class CTcpServer : public CSockBase {
public:
    CTcpServer(ITcpServerListener* listener, bool ownThread);

    int Create(int port, const char* ip, bool freePort);
    bool Close();
    bool CloseClient(int clientId);
    bool CloseClientAfterRead(int clientId, int maxBytes);
    std::set<int> GetClients();
    std::set<int> GetOpenClients();
    int Broadcast(const char* data, int len);
    int Send(int clientId, const char* data, int len);
    bool GetServerInfo(std::string& ip, int& port);
    bool GetClientInfo(int clientId, std::string& ip, int& port);
    bool IsListening() { return m_handle.get() >= 0; }
    void SetConnectionLimits(int total, int perAddress);
    void GetConnectionLimits(int& total, int& perAddress);
    void SetHalfClosedPeersHoldPlaces(bool hold) { m_halfClosedHoldPlaces.store(hold); }

    // While a newcomer waits for a place (HoldsNewcomer), the listening socket is left alone and the pass waits for
    // a place to come free instead.
    int GetSocket() override { return m_holding.load() ? m_placeFreed : m_handle.get(); }
    void OnReadable() override;

    // From a connection's read handler: the peer closed it or it failed.
    void ClientClosed(CServerClient* client, const char* data, int len);
    void ClientData(CServerClient* client, const char* data, int len);
    // From a connection's read handler: a close after reading has read what it was to read (or the peer went).
    void ClientReadBeforeClose(CServerClient* client);

protected:
    ~CTcpServer() override;

private:
    // The listen backlog that fits the connection bounds.
    int ListenBacklog();
    // Under m_tableMutex: 0 when one more connection from `ip` fits, else the QelTcpRefusal value.
    int RefusalFor(const std::string& ip) const;
    enum class Judgement { Admitted, Refused, Held };
    // Under m_tableMutex: whether a newcomer from `ip` gets a place (else `refusal` tells why not), or has to wait
    // for one: the places it would take are held by connections whose peers have ended them, and they cannot
    // leave the table before one of those closing after reading has closed.
    Judgement Judge(const std::string& ip, int& refusal);
    // Under m_tableMutex, at a bound: the connections (from `ip` alone, when given) whose peers have ended them
    // leave the table and close after reading what their sockets hold; as many may wait so as the bounds let
    // connections in. True when one left; `lackedRoom` when one could not leave for that.
    bool TakeInEndedPeers(const std::string* ip, bool& lackedRoom);
    // Under m_tableMutex, after a connection left either table: a newcomer waiting for a place is judged again.
    void PlaceFreed();
    // Under m_tableMutex: the newcomer waiting for a place, if any, is let go unreported.
    int TakeHeldNewcomer();
    // Under m_tableMutex: the connections in the table (from `ip` alone, when given) whose peers have ended them
    // (closed them, shut their sending side, or reset them), whether or not their threads have got to the end.
    std::set<int> EndedPeers(const std::string* ip);
    // The poll events that tell that a peer has ended its connection: its close or the shutdown of its sending side,
    // its reset or a lost link; only the last two where half-closed peers hold their places.
    short EndOfPeer() const;
    // More connections wait in the listening socket's queue than the bounds let in at once, or than half of what
    // the queue holds.
    bool Crowded(int listening);
    // A connection just taken from the queue whose peer has ended its sending, or the connection, without sending
    // anything.
    static bool GoneWithoutAWord(int fd);
    // Logs the connections closed unreported at a crowded queue, at most once a second with the count meanwhile.
    void LogDropped(int count);
    // Closes a connection refused before it was reported, logs it (at most once a second, with the count of
    // those refused meanwhile) and tells the listener.
    void Refuse(int fd, const std::string& ip, int port, int reason);
    // The connection is in the listener's eyes already: it leaves the table and its close is reported.
    void DropUnserved(int clientId);
    // Ends a connection already out of the table (and out of the one of closes after reading): its socket is let
    // go, the table's reference dropped and the close reported.
    void ReportClosed(CServerClient* client);

    ITcpServerListener* m_listener;
    const bool m_ownThread;
    SocketHandle m_handle;
    std::mutex m_infoMutex;
    std::string m_ip;
    int m_port = 0;
    std::mutex m_tableMutex;
    std::unordered_map<int, CServerClient*> m_clients; // each entry holds the table's reference
    // Connections out of the table that read what their sockets held before they close, by id; each holds the
    // table's reference it had.
    std::unordered_map<int, CServerClient*> m_closingAfterRead;
    int m_maxConnections; // under m_tableMutex, as the next one
    int m_maxPerAddress;
    std::atomic<int> m_nextId{1};
    std::atomic<bool> m_halfClosedHoldPlaces{false};
    // A newcomer accepted at a bound whose places only wait for their closes to be read: it waits, with what its
    // peer sent in its socket, and the queue behind it waits in the kernel, rather than being refused and its
    // bytes thrown away. Under m_tableMutex but m_holding, which the polling pass reads.
    std::atomic<bool> m_holding{false};
    int m_heldFd = -1;
    std::string m_heldIp;
    int m_heldPort = 0;
    const int m_placeFreed;    // an eventfd, readable once a place may have come free while a newcomer waits
    std::mutex m_refusalMutex; // also for the log of connections dropped at a crowded queue
    std::chrono::steady_clock::time_point m_lastRefusalLog{};
    int m_refusedUnlogged = 0;
    std::chrono::steady_clock::time_point m_lastDropLog{};
    int m_droppedUnlogged = 0;
};

} // namespace QelBase
