// TCP client and server on loopback, inside the test's own network namespace.
#include "QelTcpClient.h"
#include "QelTcpServer.h"

#include "qeltest/ChildProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <fstream>
#include <map>
#include <sstream>
#include <mutex>
#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace QelBase;
using namespace std::chrono_literals;

namespace {

// Collects events; tests wait on them with deadlines.
class Events {
public:
    void add(const std::string& e)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_events.push_back(e);
        }
        m_cv.notify_all();
    }
    bool waitFor(const std::string& e, std::chrono::milliseconds timeout = 10s)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, timeout, [&] { return count(e) > 0; });
    }
    int count(const std::string& e)
    {
        int n = 0;
        for (auto& x : m_events)
            n += x == e;
        return n;
    }
    int countLocked(const std::string& e)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return count(e);
    }
    std::vector<std::string> all()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::string> m_events;
};

class ServerListener : public IQelTcpServerListener {
public:
    void OnClientConnect(QelTcpServer* server, int id, const char* ip, int port) override
    {
        if (onConnect)
            onConnect(server, id);
        events.add("connect " + std::to_string(id) + " " + ip);
    }
    void OnClientClose(QelTcpServer* server, int id, const char*, int) override
    {
        if (onClose)
            onClose(server, id);
        events.add("close " + std::to_string(id));
    }
    void OnClientRecv(QelTcpServer* server, int id, const char* data, int len) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            received[id].append(data, static_cast<size_t>(len));
            maxChunk = std::max(maxChunk, len);
        }
        if (onRecv)
            onRecv(server, id, std::string(data, static_cast<size_t>(len)));
        events.add("recv " + std::to_string(id));
    }
    std::string receivedFrom(int id)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return received[id];
    }

    Events events;
    std::mutex mutex;
    std::map<int, std::string> received;
    int maxChunk = 0;
    std::function<void(QelTcpServer*, int)> onConnect;
    std::function<void(QelTcpServer*, int)> onClose;
    std::function<void(QelTcpServer*, int, const std::string&)> onRecv;
};

class ClientListener final : public IQelTcpClientListener {
public:
    void OnClose(QelTcpClient* client) override
    {
        events.add("close");
        if (onClose)
            onClose(client);
    }
    void OnRecv(QelTcpClient* client, const char* data, int len) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            received.append(data, static_cast<size_t>(len));
            maxChunk = std::max(maxChunk, len);
        }
        events.add("recv");
        if (onRecv)
            onRecv(client);
    }
    size_t receivedSize()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return received.size();
    }

    Events events;
    std::mutex mutex;
    std::string received;
    int maxChunk = 0;
    std::function<void(QelTcpClient*)> onClose;
    std::function<void(QelTcpClient*)> onRecv;
};

constexpr int kPort = 40100;

// Whether the server's side has taken every byte sent on `fd` so far (it lies in the server's socket, read or not),
// and the end of sending once it was shut.
bool allTakenOn(int fd)
{
    int unacknowledged = 0;
    return fd >= 0 && ::ioctl(fd, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged == 0;
}

// Ends the connection with a reset (SO_LINGER 0), as a reader may.
void resetAndClose(int fd)
{
    linger now{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    ::close(fd);
}

// A blocking IPv4 peer from a chosen loopback address: what the server does with it, seen from outside.
class RawPeer {
public:
    explicit RawPeer(const char* from = "127.0.0.1", int port = kPort)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in source{};
        source.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &source.sin_addr);
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(static_cast<uint16_t>(port));
        target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
            ::connect(m_fd, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~RawPeer()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool connected() const { return m_fd >= 0; }
    bool send(const std::string& text)
    {
        return m_fd >= 0 && ::send(m_fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    }
    bool allTaken() const { return allTakenOn(m_fd); }
    // Says it will send nothing more, and still listens.
    bool shutdownSending() { return m_fd >= 0 && ::shutdown(m_fd, SHUT_WR) == 0; }
    void abort()
    {
        if (m_fd >= 0)
            resetAndClose(m_fd);
        m_fd = -1;
    }
    // What the server sends, up to `count` bytes (within 10 s).
    std::string receive(size_t count)
    {
        std::string got;
        char buffer[256];
        while (got.size() < count && readable(10s)) {
            const ssize_t n = ::recv(m_fd, buffer, std::min(sizeof buffer, count - got.size()), 0);
            if (n <= 0)
                break;
            got.append(buffer, static_cast<size_t>(n));
        }
        return got;
    }
    // Sends `text` and reads as many bytes back: true when they are the same (an echo server served it).
    bool echoes(const std::string& text)
    {
        if (m_fd < 0 || ::send(m_fd, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size()))
            return false;
        std::string back;
        while (back.size() < text.size()) {
            char buffer[256];
            if (!readable(10s))
                return false;
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return false;
            back.append(buffer, static_cast<size_t>(n));
        }
        return back == text;
    }
    // True once the server has closed the connection (within 10 s).
    bool closedByServer()
    {
        char buffer[256];
        while (readable(10s)) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return true;
        }
        return false;
    }

private:
    bool readable(std::chrono::milliseconds timeout)
    {
        pollfd p{m_fd, POLLIN, 0};
        return ::poll(&p, 1, static_cast<int>(timeout.count())) > 0;
    }
    int m_fd = -1;
};

class RefusalRecorder final : public IQelTcpServerRefusalListener {
public:
    void OnClientRefused(QelTcpServer*, const char* ip, int, QelTcpRefusal reason) override
    {
        events.add("refused " + std::string(ip) + " " + std::to_string(static_cast<int>(reason)));
    }
    Events events;
};

class TcpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the namespace runner";
    }
};

TEST_F(TcpTest, ArgumentAndStateCodes)
{
    QelTcpClient client(nullptr, false);
    struct {
        const char* ip;
        int port;
        int expected;
    } cases[] = {
        {"127.0.0.1", 0, -1}, {"127.0.0.1", 70000, -1}, {"localhost", kPort, -1},
        {"", kPort, -1},      {nullptr, kPort, -1},     {"127.0.0.1", kPort, -4}, // nothing listens
    };
    for (const auto& c : cases)
        EXPECT_EQ(client.Connect(c.ip, c.port, 2000), c.expected) << (c.ip ? c.ip : "null") << ":" << c.port;
    EXPECT_EQ(client.Connect("127.0.0.1", kPort, nullptr, 1000), -1) << "null local address";
    EXPECT_EQ(client.Connect("127.0.0.1", kPort, "10.9.9.9", 1000), -3) << "local address not ours";
    EXPECT_EQ(client.Send("x", 1), -2);
    EXPECT_EQ(client.Send(nullptr, 1), -1);
    EXPECT_FALSE(client.Close());

    QelTcpServer server(nullptr, false);
    EXPECT_EQ(server.Create(0, nullptr, false), -1);
    EXPECT_EQ(server.Create(kPort, "not-an-ip", false), -1);
    std::string ip;
    int port = 0;
    EXPECT_FALSE(server.GetServerInfo(ip, port));
    ASSERT_EQ(server.Create(kPort, "127.0.0.1", false), 0);
    EXPECT_EQ(server.Create(kPort, nullptr, false), -2);
    EXPECT_TRUE(server.GetServerInfo(ip, port));
    EXPECT_EQ(ip, "127.0.0.1");
    EXPECT_EQ(port, kPort);

    // The port is held by this process: a second server cannot have it, and freePort never ends this process.
    QelTcpServer second(nullptr, false);
    EXPECT_EQ(second.Create(kPort, nullptr, false), -3);
    EXPECT_EQ(second.Create(kPort, nullptr, true), -3);
    EXPECT_EQ(server.Send(1, "x", 1), -2);
    EXPECT_EQ(server.Broadcast("x", 1), 0);
    EXPECT_FALSE(server.CloseClient(1));

    ASSERT_EQ(client.Connect("127.0.0.1", kPort, "127.0.0.1", 2000), 0);
    EXPECT_EQ(client.Connect("127.0.0.1", kPort, 2000), -2);
    std::string localIp, remoteIp;
    int localPort = 0, remotePort = 0;
    EXPECT_TRUE(client.GetInfo(localIp, localPort, remoteIp, remotePort));
    EXPECT_EQ(localIp, "127.0.0.1");
    EXPECT_GT(localPort, 0);
    EXPECT_EQ(remoteIp, "127.0.0.1");
    EXPECT_EQ(remotePort, kPort);
    EXPECT_TRUE(server.Close());
    EXPECT_FALSE(server.IsListening());
}

TEST_F(TcpTest, TimedConnectGivesUpAtTheTimeout)
{
    // A listener whose backlog is full (and never accepts) leaves further connects hanging.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(kPort + 1);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(fd, 0), 0);
    std::vector<std::unique_ptr<QelTcpClient>> fillers;
    int result = 0;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 8 && result == 0; ++i) {
        fillers.push_back(std::make_unique<QelTcpClient>(nullptr, false));
        start = std::chrono::steady_clock::now();
        result = fillers.back()->Connect("127.0.0.1", kPort + 1, 300);
    }
    EXPECT_EQ(result, -4);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    close(fd);
}

TEST_F(TcpTest, RoundTripIdsAndBroadcast)
{
    ServerListener serverEvents;
    serverEvents.onRecv = [](QelTcpServer* server, int id, const std::string& text) {
        if (text == "ping")
            server->Send(id, "pong", 4);
    };
    QelTcpServer server(&serverEvents, false);
    ASSERT_EQ(server.Create(kPort, nullptr, false), 0);

    ClientListener e1, e2, e3;
    QelTcpClient c1(&e1, false), c2(&e2, true), c3(&e3, false);
    ASSERT_EQ(c1.Connect("127.0.0.1", kPort, 2000), 0);
    ASSERT_TRUE(serverEvents.events.waitFor("connect 1 127.0.0.1"));
    ASSERT_EQ(c2.Connect("127.0.0.1", kPort, 0), 0);
    ASSERT_TRUE(serverEvents.events.waitFor("connect 2 127.0.0.1"));
    c2.Close();
    ASSERT_TRUE(serverEvents.events.waitFor("close 2"));
    ASSERT_EQ(c3.Connect("127.0.0.1", kPort, 2000), 0);
    ASSERT_TRUE(serverEvents.events.waitFor("connect 3 127.0.0.1")) << "ids are never reused";
    EXPECT_EQ(server.GetClients(), (std::set<int>{1, 3}));
    EXPECT_EQ(e2.events.countLocked("close"), 0) << "Close by the program reports nothing";

    ASSERT_EQ(c1.Send("ping", 4), 4);
    ASSERT_TRUE(e1.events.waitFor("recv"));
    EXPECT_EQ(e1.received, "pong");
    EXPECT_EQ(server.Broadcast("all", 3), 2);
    ASSERT_TRUE(qeltest::waitUntil([&] { return e3.receivedSize() == 3; }, 10s));
    std::string ip;
    int port = 0;
    EXPECT_TRUE(server.GetClientInfo(3, ip, port));
    EXPECT_EQ(ip, "127.0.0.1");
    EXPECT_FALSE(server.GetClientInfo(2, ip, port));
    EXPECT_EQ(server.Send(2, "x", 1), -2);
}

TEST_F(TcpTest, PeerCloseIsReportedOnceOnEachSide)
{
    ServerListener serverEvents;
    QelTcpServer server(&serverEvents, false);
    ASSERT_EQ(server.Create(kPort, nullptr, false), 0);
    ClientListener clientEvents;
    QelTcpClient client(&clientEvents, false);
    ASSERT_EQ(client.Connect("127.0.0.1", kPort, 2000), 0);
    ASSERT_TRUE(serverEvents.events.waitFor("connect 1 127.0.0.1"));

    // The server drops the connection: the client sees exactly one OnClose and is unconnected.
    EXPECT_TRUE(server.CloseClient(1));
    ASSERT_TRUE(clientEvents.events.waitFor("close"));
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(serverEvents.events.countLocked("close 1"), 0) << "CloseClient reports nothing";

    // It can connect again; now the client goes away and the server reports it once.
    ASSERT_EQ(client.Connect("127.0.0.1", kPort, 2000), 0);
    ASSERT_TRUE(serverEvents.events.waitFor("connect 2 127.0.0.1"));
    {
        ClientListener otherEvents;
        QelTcpClient other(&otherEvents, false);
        ASSERT_EQ(other.Connect("127.0.0.1", kPort, 2000), 0);
        ASSERT_TRUE(serverEvents.events.waitFor("connect 3 127.0.0.1"));
    } // destroyed: closed by the program
    ASSERT_TRUE(serverEvents.events.waitFor("close 3"));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(clientEvents.events.countLocked("close"), 1);
    EXPECT_EQ(serverEvents.events.countLocked("close 3"), 1);
    EXPECT_EQ(server.GetClients(), (std::set<int>{2}));
}

TEST_F(TcpTest, LargeTransfersArriveWholeInChunksOfAtMost64KiB)
{
    ServerListener serverEvents;
    QelTcpServer server(&serverEvents, true);
    ASSERT_EQ(server.Create(kPort, nullptr, false), 0);
    ClientListener clientEvents;
    QelTcpClient client(&clientEvents, true);
    ASSERT_EQ(client.Connect("127.0.0.1", kPort, 2000), 0);
    ASSERT_TRUE(serverEvents.events.waitFor("connect 1 127.0.0.1"));

    std::string big(1 << 20, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    ASSERT_EQ(client.Send(big.data(), static_cast<int>(big.size())), static_cast<int>(big.size()));
    ASSERT_TRUE(qeltest::waitUntil([&] { return serverEvents.receivedFrom(1).size() == big.size(); }, 20s));
    EXPECT_EQ(serverEvents.receivedFrom(1), big);
    EXPECT_LE(serverEvents.maxChunk, 65536);

    ASSERT_EQ(server.Send(1, big.data(), static_cast<int>(big.size())), static_cast<int>(big.size()));
    ASSERT_TRUE(qeltest::waitUntil([&] { return clientEvents.receivedSize() == big.size(); }, 20s));
    EXPECT_EQ(clientEvents.received, big);
    EXPECT_LE(clientEvents.maxChunk, 65536);
}

TEST_F(TcpTest, DestroyingTheServerWaitsForACloseReportInFlight)
{
    // The peer's close is reported after the connection has left the server's table; deleting the server on
    // another thread meanwhile must wait until the report has returned.
    std::mutex mutex;
    std::condition_variable cv;
    bool inClose = false;
    bool release = false;
    bool reported = false;
    std::atomic<bool> serverGone{false};
    std::atomic<bool> goneDuringReport{false};
    ServerListener serverEvents;
    serverEvents.onClose = [&](QelTcpServer*, int) {
        std::unique_lock<std::mutex> lock(mutex);
        inClose = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
        goneDuringReport = serverGone.load();
        reported = true;
        cv.notify_all();
    };
    // Own threads: the connection's pass is not also a pass over the listening socket.
    auto* server = new QelTcpServer(&serverEvents, true);
    ASSERT_EQ(server->Create(kPort, nullptr, false), 0);
    ClientListener clientEvents;
    auto* client = new QelTcpClient(&clientEvents, true);
    ASSERT_EQ(client->Connect("127.0.0.1", kPort, 2000), 0);
    ASSERT_TRUE(serverEvents.events.waitFor("connect 1 127.0.0.1"));
    delete client;
    {
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(cv.wait_for(lock, 10s, [&] { return inClose; }));
    }
    std::thread deleter([&] {
        delete server;
        serverGone = true;
    });
    std::this_thread::sleep_for(50ms); // lets the deleter reach its wait; the check below never fails falsely
    {
        std::unique_lock<std::mutex> lock(mutex);
        release = true;
        cv.notify_all();
        ASSERT_TRUE(cv.wait_for(lock, 10s, [&] { return reported; }));
    }
    deleter.join();
    EXPECT_FALSE(goneDuringReport);
}

TEST_F(TcpTest, CloseClientInsideConnectKeepsItFromBeingPolled)
{
    ServerListener serverEvents;
    serverEvents.onConnect = [](QelTcpServer* server, int id) { EXPECT_TRUE(server->CloseClient(id)); };
    QelTcpServer server(&serverEvents, false);
    ASSERT_EQ(server.Create(kPort, nullptr, false), 0);
    ClientListener clientEvents;
    QelTcpClient client(&clientEvents, false);
    ASSERT_EQ(client.Connect("127.0.0.1", kPort, 2000), 0);
    ASSERT_TRUE(serverEvents.events.waitFor("connect 1 127.0.0.1"));
    client.Send("data", 4);
    ASSERT_TRUE(clientEvents.events.waitFor("close"));
    EXPECT_EQ(serverEvents.events.countLocked("recv 1"), 0);
    EXPECT_TRUE(server.GetClients().empty());
}

// Holds the listener's calls until it is opened, and tells when one waits.
class Gate {
public:
    void wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_waiting = true;
        m_cv.notify_all();
        m_cv.wait(lock, [&] { return m_open; });
    }
    bool waiting()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, 10s, [&] { return m_waiting; });
    }
    void open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_cv.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_waiting = false;
    bool m_open = false;
};

TEST_F(TcpTest, CloseClientAfterReadDeliversWhatTheSocketHeldAndThenReportsTheClose)
{
    std::string burst(40000, '\0');
    for (size_t i = 0; i < burst.size(); ++i)
        burst[i] = static_cast<char>('a' + i % 26);
    struct Case {
        const char* name;
        std::string held; // sent while the connection's thread is busy with its first bytes
        int maxBytes;
        std::string delivered; // after the first bytes
    } cases[] = {
        {"all it holds", burst, 1 << 20, burst},
        {"no more than the bound", burst, 1000, burst.substr(0, 1000)},
        {"nothing held", "", 1 << 20, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gate gate;
        ServerListener serverEvents;
        serverEvents.onRecv = [&](QelTcpServer*, int, const std::string& text) {
            if (text == "first")
                gate.wait();
        };
        QelTcpServer server(&serverEvents, true);
        server.SetConnectionLimits(1, 1);
        ASSERT_EQ(server.Create(kPort, nullptr, false), 0);
        RawPeer peer;
        ASSERT_TRUE(peer.send("first"));
        ASSERT_TRUE(gate.waiting());
        ASSERT_TRUE(peer.send(c.held));
        ASSERT_TRUE(qeltest::waitUntil([&] { return peer.allTaken(); }, 10s));

        // Asked while the connection's thread is still busy: the call does not wait for it, the peer is told at
        // once, and the place is free.
        EXPECT_TRUE(server.CloseClientAfterRead(1, c.maxBytes));
        EXPECT_TRUE(server.GetClients().empty());
        EXPECT_FALSE(server.CloseClientAfterRead(1, c.maxBytes));
        EXPECT_TRUE(peer.closedByServer());
        EXPECT_TRUE(peer.send("late")) << "sent after the close: never read";
        RawPeer next;
        ASSERT_TRUE(serverEvents.events.waitFor("connect 2 127.0.0.1"));

        gate.open();
        ASSERT_TRUE(serverEvents.events.waitFor("close 1"));
        EXPECT_EQ(serverEvents.receivedFrom(1), "first" + c.delivered);
        EXPECT_EQ(serverEvents.events.countLocked("close 1"), 1);
        EXPECT_EQ(server.GetClients(), (std::set<int>{2}));
    }
}

TEST_F(TcpTest, CloseClientAfterReadInsideConnectReadsWhatTheSocketHolds)
{
    Gate taken;
    ServerListener serverEvents;
    serverEvents.onConnect = [&](QelTcpServer* server, int id) {
        taken.wait();
        EXPECT_TRUE(server->CloseClientAfterRead(id, 1 << 20));
    };
    QelTcpServer server(&serverEvents, true);
    ASSERT_EQ(server.Create(kPort, nullptr, false), 0);
    // The connection has not been polled yet when the bytes the peer sent at once are in its socket.
    RawPeer early;
    ASSERT_TRUE(taken.waiting());
    ASSERT_TRUE(early.send("early"));
    ASSERT_TRUE(qeltest::waitUntil([&] { return early.allTaken(); }, 10s));
    taken.open();
    ASSERT_TRUE(serverEvents.events.waitFor("close 1"));
    EXPECT_EQ(serverEvents.receivedFrom(1), "early");
    EXPECT_TRUE(early.closedByServer());
    EXPECT_TRUE(server.GetClients().empty());
}

TEST_F(TcpTest, ListenersMayDestroyTheirOwnObjects)
{
    // The server is deleted from inside its own OnClientRecv, the client from inside its OnRecv and,
    // in a second round, from inside OnClose.
    ServerListener serverEvents;
    auto* server = new QelTcpServer(&serverEvents, false);
    std::atomic<bool> serverDeleted{false};
    serverEvents.onRecv = [&](QelTcpServer* s, int id, const std::string&) {
        s->Send(id, "bye", 3);
        delete s;
        serverDeleted = true;
    };
    ASSERT_EQ(server->Create(kPort, nullptr, false), 0);

    ClientListener clientEvents;
    auto* client = new QelTcpClient(&clientEvents, false);
    std::atomic<bool> clientDeleted{false};
    clientEvents.onRecv = [&](QelTcpClient* c) {
        delete c;
        clientDeleted = true;
    };
    ASSERT_EQ(client->Connect("127.0.0.1", kPort, 2000), 0);
    ASSERT_TRUE(serverEvents.events.waitFor("connect 1 127.0.0.1"));
    ASSERT_EQ(client->Send("hi", 2), 2);
    EXPECT_TRUE(qeltest::waitUntil([&] { return serverDeleted && clientDeleted; }, 10s));

    ServerListener secondEvents;
    QelTcpServer second(&secondEvents, false);
    ASSERT_EQ(second.Create(kPort, nullptr, false), 0) << "the deleted server let go of its port";
    ClientListener closingEvents;
    auto* closing = new QelTcpClient(&closingEvents, false);
    std::atomic<bool> closingDeleted{false};
    closingEvents.onClose = [&](QelTcpClient* c) {
        delete c;
        closingDeleted = true;
    };
    ASSERT_EQ(closing->Connect("127.0.0.1", kPort, 2000), 0);
    ASSERT_TRUE(secondEvents.events.waitFor("connect 1 127.0.0.1"));
    second.Close();
    EXPECT_TRUE(qeltest::waitUntil([&] { return closingDeleted.load(); }, 10s));
}

TEST_F(TcpTest, ManyClientsShareThreadsAndAllTalk)
{
    ServerListener serverEvents;
    serverEvents.onRecv = [](QelTcpServer* server, int id, const std::string& text) {
        server->Send(id, text.data(), static_cast<int>(text.size()));
    };
    QelTcpServer server(&serverEvents, false);
    ASSERT_EQ(server.Create(kPort, nullptr, false), 0);
    constexpr int kClients = 70; // more than one task thread's worth
    std::vector<std::unique_ptr<ClientListener>> listeners;
    std::vector<std::unique_ptr<QelTcpClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        listeners.push_back(std::make_unique<ClientListener>());
        clients.push_back(std::make_unique<QelTcpClient>(listeners.back().get(), false));
        ASSERT_EQ(clients.back()->Connect("127.0.0.1", kPort, 2000), 0);
    }
    for (int i = 0; i < kClients; ++i) {
        const std::string text = "msg" + std::to_string(i);
        ASSERT_EQ(clients[i]->Send(text.data(), static_cast<int>(text.size())), static_cast<int>(text.size()));
    }
    for (int i = 0; i < kClients; ++i) {
        const std::string text = "msg" + std::to_string(i);
        EXPECT_TRUE(qeltest::waitUntil([&] { return listeners[i]->receivedSize() == text.size(); }, 10s)) << i;
    }
    clients.clear(); // destroyed from this thread while the server's handlers may run
    EXPECT_TRUE(qeltest::waitUntil([&] { return server.GetClients().empty(); }, 10s));
}

TEST_F(TcpTest, ConnectionsAreBoundedInAllAndPerAddress)
{
    ServerListener serverEvents;
    serverEvents.onRecv = [](QelTcpServer* server, int id, const std::string& text) {
        server->Send(id, text.data(), static_cast<int>(text.size()));
    };
    RefusalRecorder refusals;
    QelTcpServer server(&serverEvents, true);
    int total = 0, perAddress = 0;
    server.GetConnectionLimits(total, perAddress);
    EXPECT_EQ(total, QelTcpServer::kDefaultMaxConnections);
    EXPECT_EQ(perAddress, QelTcpServer::kDefaultMaxPerAddress);
    server.SetConnectionLimits(5, 2);
    server.SetRefusalListener(&refusals);
    ASSERT_EQ(server.Create(kPort, nullptr, false), 0);

    const int full = static_cast<int>(QelTcpRefusal::ServerFull);
    const int addressFull = static_cast<int>(QelTcpRefusal::AddressFull);
    struct Case {
        const char* from;
        int refusal; // 0: served
    } cases[] = {
        {"127.0.0.2", 0}, {"127.0.0.2", 0}, {"127.0.0.2", addressFull}, {"127.0.0.3", 0},
        {"127.0.0.3", 0}, {"127.0.0.4", 0}, {"127.0.0.5", full},        {"127.0.0.2", full},
    };
    std::vector<std::unique_ptr<RawPeer>> served;
    int connects = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        auto peer = std::make_unique<RawPeer>(c.from);
        ASSERT_TRUE(peer->connected());
        if (c.refusal == 0) {
            EXPECT_TRUE(peer->echoes("hello"));
            ASSERT_TRUE(serverEvents.events.waitFor("connect " + std::to_string(++connects) + " " + c.from));
            served.push_back(std::move(peer));
        } else {
            EXPECT_TRUE(peer->closedByServer());
            EXPECT_TRUE(refusals.events.waitFor("refused " + std::string(c.from) + " " + std::to_string(c.refusal)));
        }
    }
    EXPECT_EQ(server.GetClients().size(), 5u) << "a refused connection is never reported as a client";
    for (auto& peer : served)
        EXPECT_TRUE(peer->echoes("still served"));

    // A place that frees up takes the next connection from that address.
    served.erase(served.begin());
    ASSERT_TRUE(serverEvents.events.waitFor("close 1"));
    RawPeer next("127.0.0.2");
    EXPECT_TRUE(next.echoes("in again"));

    // Raised bounds hold for the connections to come.
    server.SetConnectionLimits(6, 3);
    RawPeer third("127.0.0.2");
    EXPECT_TRUE(third.echoes("third"));
}

// A peer that closes or resets its connections and connects again at once finds them gone, however busy their
// threads are: they hold no place, and what they sent is still delivered before their closes (the system gives the
// bytes a reset connection holds before it tells of the reset).
TEST_F(TcpTest, ConnectionsWhosePeersEndedThemHoldNoPlaceWhileTheirThreadsAreBusy)
{
    struct Case {
        const char* name;
        int total, perAddress;
        const char* newcomer;
        int endedBefore; // of the two connections from 127.0.0.2 before the newcomer
        bool secondFits; // a second newcomer from its address
        bool reset;      // the peers end their connections with a reset, not a close
    } cases[] = {
        {"per address", 8, 2, "127.0.0.2", 2, true, false},
        {"per address, reset", 8, 2, "127.0.0.2", 2, true, true},
        {"in all", 2, 8, "127.0.0.3", 2, true, false},
        {"in all, one still open", 2, 8, "127.0.0.3", 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gate gate;
        ServerListener serverEvents;
        serverEvents.onRecv = [&](QelTcpServer* server, int id, const std::string& text) {
            if (text.rfind("held", 0) == 0)
                gate.wait(); // the connection's thread cannot get to the end behind it
            else if (text.find("after") == std::string::npos)
                server->Send(id, text.data(), static_cast<int>(text.size()));
        };
        RefusalRecorder refusals;
        QelTcpServer server(&serverEvents, true);
        server.SetConnectionLimits(c.total, c.perAddress);
        server.SetRefusalListener(&refusals);
        ASSERT_EQ(server.Create(kPort, nullptr, false), 0);
        std::vector<std::unique_ptr<RawPeer>> peers;
        for (int i = 1; i <= 2; ++i) {
            auto peer = std::make_unique<RawPeer>("127.0.0.2");
            ASSERT_TRUE(peer->send("held"));
            ASSERT_TRUE(serverEvents.events.waitFor("connect " + std::to_string(i) + " 127.0.0.2"));
            ASSERT_TRUE(peer->send(" and after"));
            ASSERT_TRUE(qeltest::waitUntil([&] { return peer->allTaken(); }, 10s));
            peers.push_back(std::move(peer));
        }
        ASSERT_TRUE(gate.waiting());
        for (int i = 0; i < c.endedBefore; ++i) {
            if (c.reset)
                peers[i]->abort();
            else
                peers[i].reset();
        }
        EXPECT_TRUE(
            qeltest::waitUntil([&] { return server.GetOpenClients().size() == size_t(2 - c.endedBefore); }, 10s));
        EXPECT_EQ(server.GetClients().size(), 2u) << "their threads have not got to their ends";

        RawPeer newcomer(c.newcomer);
        EXPECT_TRUE(newcomer.echoes("hello"));
        EXPECT_TRUE(serverEvents.events.waitFor("connect 3 " + std::string(c.newcomer)));
        EXPECT_EQ(refusals.events.all().size(), 0u);
        // A connection still open keeps its place, busy or not.
        RawPeer second(c.newcomer);
        if (c.secondFits) {
            EXPECT_TRUE(second.echoes("hello"));
        } else {
            EXPECT_TRUE(second.closedByServer());
            EXPECT_TRUE(refusals.events.waitFor("refused " + std::string(c.newcomer) + " 1"));
        }
        gate.open();
        for (int i = 1; i <= c.endedBefore; ++i) {
            ASSERT_TRUE(serverEvents.events.waitFor("close " + std::to_string(i)));
            EXPECT_EQ(serverEvents.events.countLocked("close " + std::to_string(i)), 1);
            EXPECT_EQ(serverEvents.receivedFrom(i), "held and after");
        }
        if (c.endedBefore < 2) {
            ASSERT_TRUE(qeltest::waitUntil([&] { return serverEvents.receivedFrom(2) == "held and after"; }, 10s));
            EXPECT_TRUE(peers[1]->echoes("still served"));
        }
    }
}

// The connections that wait in the listening socket's queue on `port` to be taken (the kernel's count).
int acceptQueueLength(int port)
{
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);
    char wanted[8];
    std::snprintf(wanted, sizeof wanted, ":%04X", port);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues;
        fields >> slot >> local >> remote >> state >> queues;
        if (state == "0A" && local.size() > 5 && local.compare(local.size() - 5, 5, wanted) == 0)
            return static_cast<int>(std::stoul(queues.substr(queues.find(':') + 1), nullptr, 16));
    }
    return -1;
}

TEST_F(TcpTest, ANewcomerWhosePlaceOnlyWaitsForClosesToBeReadIsTakenWithWhatItSent)
{
    // Every earlier connection sent, and was reset, while its thread was held before its end: the ones the
    // bounds let close after reading fill that room, and the newcomer's place is held by one that cannot join them.
    struct Case {
        const char* name;
        int total, perAddress;
        std::vector<const char*> earlier;
        const char* newcomer;
    } cases[] = {
        {"in all", 1, 8, {"127.0.0.2", "127.0.0.2"}, "127.0.0.2"},
        {"per address", 2, 1, {"127.0.0.2", "127.0.0.3", "127.0.0.2"}, "127.0.0.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gate gate;
        ServerListener serverEvents;
        serverEvents.onRecv = [&](QelTcpServer*, int, const std::string& text) {
            if (text == "held")
                gate.wait();
        };
        RefusalRecorder refusals;
        QelTcpServer server(&serverEvents, true);
        server.SetConnectionLimits(c.total, c.perAddress);
        server.SetRefusalListener(&refusals);
        ASSERT_EQ(server.Create(kPort, nullptr, false), 0);
        int id = 0;
        for (const char* from : c.earlier) {
            RawPeer peer(from);
            ASSERT_TRUE(peer.send("held"));
            ASSERT_TRUE(serverEvents.events.waitFor("connect " + std::to_string(++id) + " " + from));
            ASSERT_TRUE(qeltest::waitUntil([&] { return peer.allTaken(); }, 10s));
            peer.abort();
            // Its reset has reached the server's side.
            ASSERT_TRUE(qeltest::waitUntil([&] { return server.GetOpenClients().empty(); }, 10s));
        }
        ASSERT_TRUE(gate.waiting());
        RawPeer newcomer(c.newcomer);
        ASSERT_TRUE(newcomer.send("row"));
        ASSERT_TRUE(qeltest::waitUntil([&] { return newcomer.allTaken(); }, 10s));
        newcomer.abort();
        // Taken from the queue and judged while every earlier thread is still held.
        ASSERT_TRUE(qeltest::waitUntil([&] { return acceptQueueLength(kPort) == 0; }, 10s));
        gate.open();
        const std::string row = std::to_string(id + 1);
        EXPECT_TRUE(serverEvents.events.waitFor("close " + row));
        EXPECT_EQ(serverEvents.receivedFrom(id + 1), "row");
        EXPECT_EQ(refusals.events.all().size(), 0u);
        for (int i = 1; i <= id; ++i) {
            EXPECT_TRUE(serverEvents.events.waitFor("close " + std::to_string(i)));
            EXPECT_EQ(serverEvents.receivedFrom(i), "held");
        }
        // Served on as ever once the room is there again.
        RawPeer later(c.newcomer);
        ASSERT_TRUE(later.send("after"));
        EXPECT_TRUE(serverEvents.events.waitFor("recv " + std::to_string(id + 2)));
    }
}

TEST_F(TcpTest, AServerOutOfThreadsRefusesWhatItCannotServeAndServesOn)
{
    // The server may have this many threads in all; each connection takes one of its own.
    qeltest::ChildProcess server(
        {qeltest::binPath("../tests/netbase_thread_limited_server"), std::to_string(kPort), "24"}, {},
        qeltest::ChildProcess::Input::Pipe);
    ASSERT_TRUE(server.waitForOutput("ready\n", 20s)) << server.output();
    RawPeer first;
    ASSERT_TRUE(first.echoes("first"));
    std::vector<std::unique_ptr<RawPeer>> served;
    int refused = 0;
    for (int i = 0; i < 60; ++i) {
        auto peer = std::make_unique<RawPeer>();
        ASSERT_TRUE(peer->connected()) << i << "\n" << server.output();
        if (peer->echoes("x"))
            served.push_back(std::move(peer));
        else
            ++refused;
    }
    EXPECT_GT(refused, 0) << "the limit was never reached";
    EXPECT_TRUE(server.running()) << server.output();
    // The refused peer sees its close before the server has said why.
    EXPECT_TRUE(server.waitForOutput("refused 127.0.0.1 3", 20s)) << server.output();
    EXPECT_TRUE(first.echoes("the first is still served"));

    // Threads that come back serve new connections again.
    served.clear();
    EXPECT_TRUE(qeltest::waitUntil([] { return RawPeer().echoes("again"); }, 20s, 50ms));
    server.closeInput();
    EXPECT_TRUE(qeltest::waitUntil([&] { return !server.running(); }, 20s));
    EXPECT_EQ(server.stop(), 0) << server.output();
}

// A connect started without waiting for it; `established()` waits for the handshake and tells whether it took the
// first SYN (a SYN dropped at a full backlog is sent again a second or more later).
class PendingConnect {
public:
    PendingConnect()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(static_cast<uint16_t>(kPort));
        target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_started = m_fd >= 0 &&
                    (::connect(m_fd, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0 || errno == EINPROGRESS);
    }
    ~PendingConnect()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    PendingConnect(const PendingConnect&) = delete;
    PendingConnect& operator=(const PendingConnect&) = delete;

    bool started() const { return m_started; }
    int handle() const { return m_fd; }
    void abort()
    {
        if (m_fd >= 0)
            resetAndClose(m_fd);
        m_fd = -1;
    }
    // Connected within `limit`; `retransmits` then holds the segments the handshake sent again.
    bool established(std::chrono::milliseconds limit, uint32_t& retransmits)
    {
        pollfd p{m_fd, POLLOUT, 0};
        if (::poll(&p, 1, static_cast<int>(limit.count())) != 1)
            return false;
        int error = -1;
        socklen_t size = sizeof error;
        tcp_info info{};
        socklen_t infoSize = sizeof info;
        if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0 ||
            ::getsockopt(m_fd, IPPROTO_TCP, TCP_INFO, &info, &infoSize) != 0)
            return false;
        retransmits = info.tcpi_total_retrans;
        return info.tcpi_state == TCP_ESTABLISHED;
    }

private:
    int m_fd = -1;
    bool m_started = false;
};

// While the server's accepting thread is held up (here: inside its first connect report), a flood of connects
// waits in the listen backlog instead of being dropped, and a reader's connect that comes after it completes with
// its first SYN. The flood stays well inside the connection bounds, which the backlog follows.
TEST_F(TcpTest, AFloodOfConnectsWaitsInTheBacklogWhileTheServerIsBusy)
{
    std::mutex gateMutex;
    std::condition_variable gateChanged;
    bool held = false, released = false;
    ServerListener serverEvents;
    serverEvents.onConnect = [&](QelTcpServer*, int id) {
        if (id != 1)
            return;
        std::unique_lock<std::mutex> lock(gateMutex);
        held = true;
        gateChanged.notify_all();
        gateChanged.wait(lock, [&] { return released; });
    };
    auto release = [&] {
        std::lock_guard<std::mutex> lock(gateMutex);
        released = true;
        gateChanged.notify_all();
    };
    QelTcpServer server(&serverEvents, true);
    ASSERT_EQ(server.Create(kPort, nullptr, false), 0);
    // Bounds set on a listening server resize its backlog as well.
    server.SetConnectionLimits(100, 100);
    PendingConnect first;
    ASSERT_TRUE(first.started());
    {
        std::unique_lock<std::mutex> lock(gateMutex);
        ASSERT_TRUE(gateChanged.wait_for(lock, 10s, [&] { return held; }));
    }
    std::vector<std::unique_ptr<PendingConnect>> flood;
    for (int i = 0; i < 64; ++i) {
        flood.push_back(std::make_unique<PendingConnect>());
        ASSERT_TRUE(flood.back()->started()) << i;
    }
    PendingConnect reader;
    ASSERT_TRUE(reader.started());
    uint32_t retransmits = ~0u;
    // Nothing is accepted while the server is held: a connect that the backlog has no room for never completes.
    const bool established = reader.established(10s, retransmits);
    int floodEstablished = 0;
    for (auto& connect : flood) {
        uint32_t ignored = 0;
        floodEstablished += connect->established(0ms, ignored);
    }
    release();
    EXPECT_TRUE(established);
    EXPECT_EQ(retransmits, 0u) << "the reader's SYN was dropped and sent again";
    EXPECT_EQ(floodEstablished, 64);
    // Once the server goes on, it takes every waiting connection.
    EXPECT_TRUE(qeltest::waitUntil([&] { return server.GetClients().size() == 66; }, 20s, 10ms))
        << server.GetClients().size();
}

// A flood of connects that close at once, many times the bounds, while the server's accepting thread is held up
// (here: inside its first connect report), then a reader that connects, sends its row and resets its connection:
// the queue has room for the reader's handshake behind the flood, and once the server goes on, the reader's bytes
// are delivered and its close reported. A full queue would have dropped the reader's SYN, or, had the handshake
// just made it, its last ACK and the row behind it. The flood's connections carry nothing: while more of them wait
// than the bounds let in, they are let go without a report.
TEST_F(TcpTest, AReaderBehindAFloodOfConnectsThatCloseAtOnceIsTakenWithWhatItSent)
{
    constexpr int kBound = 8;
    constexpr int kFlood = 25 * kBound;
    Gate gate;
    ServerListener serverEvents;
    serverEvents.onConnect = [&](QelTcpServer*, int id) {
        if (id == 1)
            gate.wait();
    };
    QelTcpServer server(&serverEvents, true);
    server.SetConnectionLimits(kBound, kBound);
    ASSERT_EQ(server.Create(kPort, nullptr, false), 0);
    RawPeer first;
    ASSERT_TRUE(gate.waiting());
    // Each closes once the server's side has its end, so that it waits in the queue as a connection already over.
    int flooded = 0;
    for (; flooded < kFlood; ++flooded) {
        PendingConnect connect;
        uint32_t ignored = 0;
        if (!connect.established(10s, ignored) || ::shutdown(connect.handle(), SHUT_WR) != 0 ||
            !qeltest::waitUntil([&] { return allTakenOn(connect.handle()); }, 10s, 1ms))
            break;
    }
    PendingConnect reader;
    uint32_t retransmits = ~0u;
    const bool readerIn = flooded == kFlood && reader.established(10s, retransmits) &&
                          ::send(reader.handle(), "row", 3, MSG_NOSIGNAL) == 3 &&
                          qeltest::waitUntil([&] { return allTakenOn(reader.handle()); }, 10s);
    reader.abort();
    gate.open();
    ASSERT_EQ(flooded, kFlood) << "the queue had no room for the flood's next connection";
    ASSERT_TRUE(readerIn);
    EXPECT_EQ(retransmits, 0u) << "the reader's SYN was dropped and sent again";

    int readerId = 0;
    ASSERT_TRUE(qeltest::waitUntil(
        [&] {
            std::lock_guard<std::mutex> lock(serverEvents.mutex);
            for (const auto& [id, text] : serverEvents.received) {
                if (!text.empty())
                    readerId = id;
            }
            return readerId != 0;
        },
        20s));
    ASSERT_TRUE(serverEvents.events.waitFor("close " + std::to_string(readerId)));
    EXPECT_EQ(serverEvents.receivedFrom(readerId), "row");
    EXPECT_EQ(serverEvents.events.countLocked("close " + std::to_string(readerId)), 1);
    int reported = 0;
    for (const std::string& event : serverEvents.events.all())
        reported += event.rfind("connect ", 0) == 0;
    EXPECT_LE(reported, 2 + kBound) << "the first, the reader, and at most the flood's last that found few waiting";
    EXPECT_TRUE(qeltest::waitUntil([&] { return server.GetClients() == std::set<int>{1}; }, 20s));
}

// A peer that has said all it will say shuts its sending side and waits for answers; its thread is still busy with
// what it sent when a newcomer meets the bound. A server that only receives takes the peer's end for its close: the
// newcomer gets the place, and nothing more reaches the peer. A server that sends to its peers leaves the peer its
// place: the newcomer is refused, and what is sent reaches the peer. Either way the connection ends once its thread
// has read what the peer sent and its end.
TEST_F(TcpTest, APeerThatShutItsSendingSideKeepsItsPlaceAtAServerThatSendsToItsPeers)
{
    const struct {
        const char* name;
        bool holds;
    } cases[] = {{"a server that only receives", false}, {"a server that sends to its peers", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Gate gate;
        ServerListener serverEvents;
        serverEvents.onRecv = [&](QelTcpServer*, int, const std::string& text) {
            if (text == "question")
                gate.wait();
        };
        RefusalRecorder refusals;
        QelTcpServer server(&serverEvents, true);
        server.SetConnectionLimits(1, 1);
        server.SetHalfClosedPeersHoldPlaces(c.holds);
        server.SetRefusalListener(&refusals);
        ASSERT_EQ(server.Create(kPort, nullptr, false), 0);
        RawPeer peer;
        ASSERT_TRUE(peer.send("question"));
        ASSERT_TRUE(gate.waiting());
        ASSERT_TRUE(peer.shutdownSending());
        ASSERT_TRUE(qeltest::waitUntil([&] { return peer.allTaken(); }, 10s));

        RawPeer newcomer;
        if (c.holds) {
            EXPECT_TRUE(refusals.events.waitFor("refused 127.0.0.1 1"));
            EXPECT_TRUE(newcomer.closedByServer());
            EXPECT_EQ(server.GetOpenClients(), std::set<int>{1});
            EXPECT_EQ(server.Send(1, "answer", 6), 6);
            EXPECT_EQ(peer.receive(6), "answer");
        } else {
            EXPECT_TRUE(serverEvents.events.waitFor("connect 2 127.0.0.1"));
            EXPECT_EQ(server.Send(1, "answer", 6), -2);
            EXPECT_TRUE(peer.closedByServer());
        }
        gate.open();
        ASSERT_TRUE(serverEvents.events.waitFor("close 1"));
        EXPECT_EQ(serverEvents.receivedFrom(1), "question");
        EXPECT_EQ(serverEvents.events.countLocked("close 1"), 1);
    }
}

} // namespace
