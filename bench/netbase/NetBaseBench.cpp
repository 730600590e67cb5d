// Round trips on loopback through the socket engine, beside the same exchange on plain sockets with a poll loop:
// what the engine's dispatch (task thread, 10 ms pass, handler call) costs per message. And connections that each
// bring one row and end (closed or reset), as Csv Host Tool's readers make them: what taking, reporting and serving
// a connection costs.
#include "QelTcpServer.h"
#include "QelUdp.h"

#include <qelplatform/SocketUtil.h>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace QelBase;

namespace {

// The reply is sent from inside the handler, so one round trip holds one handler call and no extra
// queue of this struct's own.
struct UdpEcho : IQelUdpListener {
    void OnRecvFrom(QelUdp* udp, const char* ip, int port, const char* data, int len) override
    {
        udp->SendTo(ip, port, data, len);
    }
};

struct TcpEcho : IQelTcpServerListener {
    void OnClientConnect(QelTcpServer*, int, const char*, int) override {}
    void OnClientClose(QelTcpServer*, int, const char*, int) override {}
    void OnClientRecv(QelTcpServer* server, int id, const char* data, int len) override { server->Send(id, data, len); }
};

// Shared by both UDP benchmarks, so the client's cost is the same in each and only the server
// behind the port differs. One datagram is under way at a time: this measures latency, not
// throughput. The size from range(0) must fit the 2048 byte buffer; the largest registered is
// 1400.
void udpRoundTrips(benchmark::State& state, int port)
{
    QelUdp client(nullptr, false);
    client.Create(nullptr, 0, false);
    char buf[2048];
    const int size = static_cast<int>(state.range(0));
    std::string ip;
    int from = 0;
    for (auto _ : state) {
        client.SendTo("127.0.0.1", port, buf, size);
        if (client.RecvFrom(ip, from, buf, sizeof buf, 1000) != size)
            state.SkipWithError("lost");
    }
    // Each iteration moves the payload out and back, hence the factor 2: 1000 iterations of 64
    // bytes count as 128000.
    state.SetBytesProcessed(state.iterations() * size * 2);
}

void BM_UdpEchoEngine(benchmark::State& state)
{
    // Declared before the server, so it is destroyed after it and outlives the object that holds
    // its pointer.
    UdpEcho echo;
    QelUdp server(&echo, state.range(1) != 0);
    // Port 0 lets the system pick a free port; GetInfo reads back which one the client must
    // address.
    server.Create("127.0.0.1", 0, false);
    std::string ip;
    int port = 0;
    server.GetInfo(ip, port);
    udpRoundTrips(state, port);
}
// Real time is used because the echo runs on another thread: the CPU time of the waiting client
// would leave that work out.
BENCHMARK(BM_UdpEchoEngine)->ArgsProduct({{64, 1400}, {0, 1}})->ArgNames({"bytes", "ownThread"})->UseRealTime();

// The anchor: the same echo on a plain socket served by its own poll loop.
void BM_UdpEchoPlainPoll(benchmark::State& state)
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    // The bind asked for port 0, so addr is overwritten here with the port the system gave, in
    // network order.
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    std::atomic<bool> stop{false};
    std::thread loop([&] {
        char buf[2048];
        while (!stop) {
            // The wait is bounded, so that without traffic the loop still comes back to check
            // stop.
            if (qelplatform::waitReadable(fd, 10) != 1)
                continue;
            sockaddr_in from{};
            socklen_t fromLen = sizeof from;
            ssize_t n = recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
            if (n > 0)
                sendto(fd, buf, static_cast<size_t>(n), 0, reinterpret_cast<sockaddr*>(&from), fromLen);
        }
    });
    udpRoundTrips(state, ntohs(addr.sin_port));
    // The order matters: the thread uses fd and captures these locals by reference, so it must be
    // joined before the descriptor is closed and the locals go.
    stop = true;
    loop.join();
    close(fd);
}
BENCHMARK(BM_UdpEchoPlainPoll)->Arg(64)->Arg(1400)->ArgName("bytes")->UseRealTime();

void BM_TcpEchoEngine(benchmark::State& state)
{
    TcpEcho echo;
    QelTcpServer server(&echo, false);
    int port = 47900;
    // Create returns 0 on success; a port already taken moves the try one up, from 47900 to 47901
    // and so on.
    while (server.Create(port, "127.0.0.1", false) != 0 && port < 48000)
        ++port;
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    uint32_t ip = htonl(INADDR_LOOPBACK);
    if (qelplatform::connectWithTimeout(fd, ip, static_cast<uint16_t>(port), 2000) != 0) {
        state.SkipWithError("connect");
        close(fd);
        return;
    }
    char buf[4096] = {};
    const size_t size = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        // With MSG_NOSIGNAL a connection closed by the peer gives an error here instead of a
        // SIGPIPE that would end the program.
        send(fd, buf, size, MSG_NOSIGNAL);
        size_t got = 0;
        // TCP keeps no message bounds, so an echo of 4096 bytes may come as 1000 and then 3096;
        // the round trip ends once the sum reaches size.
        while (got < size) {
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) {
                state.SkipWithError("closed");
                break;
            }
            got += static_cast<size_t>(n);
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size) * 2);
    close(fd);
}
BENCHMARK(BM_TcpEchoEngine)->Arg(64)->Arg(4096)->ArgName("bytes")->UseRealTime();

// Counts the rows and closes the server reports.
struct RowCounter : IQelTcpServerListener {
    void OnClientConnect(QelTcpServer*, int, const char*, int) override {}
    void OnClientClose(QelTcpServer*, int, const char*, int) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        ++closes;
        changed.notify_all();
    }
    void OnClientRecv(QelTcpServer*, int, const char*, int) override
    {
        // The server's callbacks and the waiting benchmark thread share both counters, so each
        // access holds this mutex.
        std::lock_guard<std::mutex> lock(mutex);
        ++rows;
        changed.notify_all();
    }
    // The wanted values are running totals, not increments: the third connection waits for 3 rows
    // and 3 closes. The predicate is checked before sleeping, so a notification that came earlier
    // is not missed. Returns false if either total is still short after 10 seconds.
    bool waitFor(long long wantedRows, long long wantedCloses)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10),
                                [&] { return rows >= wantedRows && closes >= wantedCloses; });
    }
    std::mutex mutex;
    std::condition_variable changed;
    long long rows = 0;
    long long closes = 0;
};

// One connection per row: connect, send the row, end the connection (state.range(0): 1 reset, 0 close), and wait
// until the server has delivered the row and reported the close.
void BM_TcpConnectionPerRow(benchmark::State& state)
{
    RowCounter counter;
    QelTcpServer server(&counter, state.range(1) != 0);
    int port = 48000;
    while (server.Create(port, "127.0.0.1", false) != 0 && port < 48100)
        ++port;
    const char row[] = "<csvData Version='1'><KeyName/><SendText/></csvData>\n";
    long long done = 0;
    for (auto _ : state) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The row is sent only once connected, and without the array's closing null, hence sizeof
        // row - 1. A partial send counts as a failure too.
        if (qelplatform::connectWithTimeout(fd, htonl(INADDR_LOOPBACK), static_cast<uint16_t>(port), 2000) != 0 ||
            send(fd, row, sizeof row - 1, MSG_NOSIGNAL) != static_cast<ssize_t>(sizeof row - 1)) {
            state.SkipWithError("connect");
            close(fd);
            break;
        }
        if (state.range(0) != 0) {
            // Linger on with a time of 0 makes close send a reset instead of the normal ending, so
            // it must be set before the close.
            linger now{1, 0};
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
        }
        close(fd);
        ++done;
        // Waiting here keeps connections strictly one after another, so the time per iteration
        // covers the whole life of one.
        if (!counter.waitFor(done, done)) {
            state.SkipWithError("not served");
            break;
        }
    }
    // One item is one connection, so the reported rate is connections per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TcpConnectionPerRow)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"reset", "ownThread"})->UseRealTime();

} // namespace

BENCHMARK_MAIN();
