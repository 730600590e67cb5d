#pragma once

#include <qel/Export.h>

#include <set>
#include <string>

namespace QelBase {

class QelTcpServer;
class QelTcpServerImp;

// Receives what happens on a QelTcpServer, on the engine's task threads. Not owned; it must outlive the server.
class IQelTcpServerListener {
public:
    // A connection was accepted; always called before any OnClientRecv of that client.
    virtual void OnClientConnect(QelTcpServer* server, int clientId, const char* ip, int port) = 0;
    // The peer closed the connection or it failed, or a CloseClientAfterRead has read what it was to read (not
    // called for CloseClient or Close).
    virtual void OnClientClose(QelTcpServer* server, int clientId, const char* ip, int port) = 0;
    // Bytes arrived from that client (at most 65536 per call).
    virtual void OnClientRecv(QelTcpServer* server, int clientId, const char* data, int len) = 0;
};

// Why a server closed a connection at once instead of reporting it.
enum class QelTcpRefusal {
    ServerFull = 1,  // the server holds as many connections as its bound allows
    AddressFull = 2, // the peer's address holds as many as the bound per address allows
    NoThread = 3,    // the system gave no thread to serve the connection (reported after its OnClientConnect)
};

// Hears of the connections a QelTcpServer refused, on the thread of its listening socket. Optional; not owned.
class IQelTcpServerRefusalListener {
public:
    virtual void OnClientRefused(QelTcpServer* server, const char* ip, int port, QelTcpRefusal reason) = 0;
};

// One IPv4 listening socket and the connections it accepts, each known by a client id (1, 2, 3, ... never
// reused while the object lives). Nothing throws; any operation may be called from any thread, also from
// inside a listener call.
//
// A server holds a bounded number of connections, in all and from one address, so that no peer can take every
// thread or every place from the others: a connection beyond a bound is closed at once, logged, and reported to
// the refusal listener only. One that the system gives no thread is closed as well; since it was already
// reported connected, the listener then hears of its close too. A connection whose peer has ended it (closed it,
// or shut its sending side) holds no place, whether or not its thread has got to the end yet: before a newcomer is
// refused, such connections leave the table, and their threads deliver what they sent and report their closes as
// ever (a peer that reconnects at once is not kept out by its own closed connections). A server that sends to its
// peers may let those that shut only their sending side keep their places (SetHalfClosedPeersHoldPlaces).
//
// Connections wait in the system's queue until the listening socket's thread takes them, each in turn reported and
// given its thread. While more of them wait than the bounds let in at once (a flood of connects that close at once),
// those whose peers have already gone without sending a byte are closed without any listener call and counted in
// the log: they carry nothing, and taking them fast keeps the queue from dropping the handshakes, and so the bytes,
// of the readers behind them. A newcomer at a bound whose place is held only by connections whose peers have ended
// them, while as many others wait for their threads to read their ends as the bounds let in, is not refused: it and
// the queue behind it wait until one of those has closed, and it is then judged again, what it sent still in its
// socket.
class QEL_EXPORT QelTcpServer {
public:
    static constexpr int kDefaultMaxConnections = 512;
    static constexpr int kDefaultMaxPerAddress = 128;

    // ownThread: the listening socket and every accepted connection get a task thread of their own.
    QelTcpServer(IQelTcpServerListener* listener, bool ownThread);
    virtual ~QelTcpServer();
    QelTcpServer(const QelTcpServer&) = delete;
    QelTcpServer& operator=(const QelTcpServer&) = delete;

    // 0 listening; -1 bad port or ip (null ip: every local address); -2 already listening; -3 no socket or bind
    // failed; -4 listen failed, or no thread to serve the socket. freePort ends other processes of this user that
    // hold the port (never this one).
    int Create(int port, const char* ip, bool freePort);
    // The bounds for the connections accepted from now on (values below 1 count as 1); connections already open
    // stay. Until set: kDefaultMaxConnections and kDefaultMaxPerAddress.
    void SetConnectionLimits(int total, int perAddress);
    void GetConnectionLimits(int& total, int& perAddress);
    void SetRefusalListener(IQelTcpServerRefusalListener* listener);
    // For a server that sends to its peers: a peer that shut only its sending side may still listen, so a newcomer
    // at a bound does not take its place, and what is sent to it still reaches it, until its thread has read all it
    // sent and its end, and ends the connection as ever (a peer that closed altogether looks the same until then).
    // Only a peer that reset its connection, or a link that failed, gives its place up at once. Off until set: the
    // shutdown of a peer's sending side counts as its close.
    void SetHalfClosedPeersHoldPlaces(bool hold);
    std::set<int> GetClients();
    // The connections that hold places: those of GetClients whose peers have not ended them (closed them, shut
    // their sending side, or reset them; where half-closed peers hold their places, only reset them). Of any other
    // connection the close is on the way, behind what its socket still holds, however long its thread takes to get
    // there.
    std::set<int> GetOpenClients();
    // Stops listening and closes every connection without listener calls; true when it was listening.
    bool Close();
    bool CloseClient(int clientId);
    // Closes that connection once the bytes its socket holds now, at most maxBytes, are read: they reach
    // OnClientRecv on the connection's own thread, after any receive under way there, and OnClientClose follows.
    // The peer is told at once and nothing it sends later is read; the connection leaves the table at once (it no
    // longer counts against the bounds). Returns without waiting; false for an id that is not in the table.
    bool CloseClientAfterRead(int clientId, int maxBytes);
    // Number of connections that took all len bytes.
    int Broadcast(const char* data, int len);
    // len when all was sent; -1 bad arguments or connection already closed; -2 no such client; -3 send failed.
    int Send(int clientId, const char* data, int len);
    bool GetServerInfo(std::string& ip, int& port);
    bool GetClientInfo(int clientId, std::string& ip, int& port);
    bool IsListening();

private:
    QelTcpServerImp* m_imp;
};

} // namespace QelBase
