// UDP endpoints on loopback, inside the test's own network namespace.
#include "QelUdp.h"

#include "qeltest/ChildProcess.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace QelBase;
using namespace std::chrono_literals;

namespace {

// Exercises QelUdp over real loopback sockets, both through a listener that is handed datagrams
// and through direct RecvFrom calls. Collector is the listener for most tests: it stores each
// datagram under a mutex and wakes the test, which waits for a count before reading a record. Each
// test binds fixed ports from 40200 up, so the fixture skips unless the process has a network
// namespace to itself. Listeners are declared before their endpoints, so that they are destroyed
// after them.
struct Datagram {
    std::string ip;
    int port;
    std::string data;
    bool zeroAfter;
    std::thread::id thread;
};

class Collector : public IQelUdpListener {
public:
    void OnRecvFrom(QelUdp* udp, const char* ip, int port, const char* data, int len) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Looks one byte past the payload to record whether a terminating zero follows it: for
            // "hello" that is data[5]. The length test comes first, so a payload of 65535 bytes or
            // more is never read past its end.
            m_datagrams.push_back({ip, port, std::string(data, static_cast<size_t>(len)),
                                   len < 65535 && data[len] == '\0', std::this_thread::get_id()});
        }
        m_cv.notify_all();
        // The echo goes out after the record is stored, so a client that holds the reply can count
        // on the datagram being in the list.
        if (echo)
            udp->SendTo(ip, port, data, len);
    }
    // Returns true once at least n datagrams are stored, even if they came before the call,
    // because the predicate is checked before sleeping. Returns false if the timeout passes first.
    bool waitCount(size_t n, std::chrono::milliseconds timeout = 10s)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, timeout, [&] { return m_datagrams.size() >= n; });
    }
    // Returns a copy, since a later push_back may move the vector's elements once the lock is
    // released. An index not yet stored throws, so call waitCount first.
    Datagram at(size_t i)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_datagrams.at(i);
    }
    // Read without the lock, so set it before the endpoint is created.
    bool echo = false;

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<Datagram> m_datagrams;
};

class UdpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the namespace runner";
    }
};

TEST_F(UdpTest, RoundTripBetweenListenerAndSynchronousEndpoints)
{
    Collector echoEvents;
    echoEvents.echo = true;
    QelUdp server(&echoEvents, true);
    ASSERT_EQ(server.Create("127.0.0.1", 40200, false), 0);
    // A second Create on an open endpoint gives -2, whereas a port held by another endpoint gives
    // -3.
    EXPECT_EQ(server.Create("127.0.0.1", 40200, false), -2);

    QelUdp client(nullptr, false);
    ASSERT_EQ(client.Create(nullptr, 0, false), 0);
    std::string ip;
    int port = 0;
    EXPECT_FALSE(client.GetInfo(ip, port)) << "unbound until the first send";
    ASSERT_EQ(client.SendTo("127.0.0.1", 40200, "hello", 5), 5);
    ASSERT_TRUE(client.GetInfo(ip, port));
    EXPECT_GT(port, 0);

    char buf[64];
    std::string from;
    int fromPort = 0;
    ASSERT_EQ(client.RecvFrom(from, fromPort, buf, sizeof buf, 5000), 5);
    EXPECT_EQ(std::string(buf, 5), "hello");
    EXPECT_EQ(from, "127.0.0.1");
    EXPECT_EQ(fromPort, 40200);
    ASSERT_TRUE(echoEvents.waitCount(1));
    // The sender port the server saw must be the one GetInfo reported after the client's first
    // send.
    EXPECT_EQ(echoEvents.at(0).port, port);
    EXPECT_TRUE(echoEvents.at(0).zeroAfter);

    EXPECT_EQ(server.RecvFrom(from, fromPort, buf, sizeof buf, 0), -5) << "an endpoint with a listener";
    EXPECT_TRUE(server.Close());
    EXPECT_FALSE(server.Close());
    EXPECT_EQ(server.Create("127.0.0.1", 40200, false), 0) << "can be created again";
}

TEST_F(UdpTest, ArgumentStateAndTimeoutCodes)
{
    QelUdp udp(nullptr, false);
    char buf[16];
    std::string ip;
    int port = 0;
    EXPECT_EQ(udp.Create(nullptr, -1, false), -1);
    // The arguments are valid here, so -2 comes from the endpoint not having been created.
    EXPECT_EQ(udp.SendTo("127.0.0.1", 9, "x", 1), -2);
    EXPECT_EQ(udp.RecvFrom(ip, port, buf, sizeof buf, 0), -2);
    EXPECT_FALSE(udp.GetInfo(ip, port));

    // An ip that is not an address binds every local address on the port.
    ASSERT_EQ(udp.Create("not-an-ip", 40201, false), 0);
    ASSERT_TRUE(udp.GetInfo(ip, port));
    EXPECT_EQ(ip, "0.0.0.0");
    EXPECT_EQ(port, 40201);

    // Each row spoils one argument of an otherwise valid send. The last shows that SendTo rejects
    // a host name, although Create accepts one as "any address".
    const struct {
        const char* ip;
        int port;
        const char* data;
        int len;
    } bad[] = {{"127.0.0.1", 9, "x", 0},
               {"127.0.0.1", 9, nullptr, 1},
               {nullptr, 9, "x", 1},
               {"127.0.0.1", 0, "x", 1},
               {"host", 9, "x", 1}};
    for (const auto& b : bad)
        EXPECT_EQ(udp.SendTo(b.ip, b.port, b.data, b.len), -1);
    EXPECT_EQ(udp.RecvFrom(ip, port, nullptr, 4, 0), -1);
    EXPECT_EQ(udp.RecvFrom(ip, port, buf, 0, 0), -1);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(udp.RecvFrom(ip, port, buf, sizeof buf, 100), -3);
    // The bound sits 10 ms below the requested 100 ms to allow for timer rounding. There is no
    // upper bound, so a slow machine does not fail the test.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 90ms);

    // A datagram longer than the buffer is refused, not cut; an empty one gives 0.
    QelUdp sender(nullptr, false);
    ASSERT_EQ(sender.Create(nullptr, 0, false), 0);
    // 19 bytes are sent towards a 16-byte buffer, which gives -4.
    ASSERT_EQ(sender.SendTo("127.0.0.1", 40201, "0123456789abcdefXYZ", 19), 19);
    EXPECT_EQ(udp.RecvFrom(ip, port, buf, sizeof buf, 5000), -4);

    QelUdp other(nullptr, false);
    EXPECT_EQ(other.Create(nullptr, 40201, false), -3) << "port in use";
    EXPECT_EQ(other.Create(nullptr, 40201, true), -3) << "this process is never ended to free it";
}

TEST_F(UdpTest, ClearRecvBufferDropsEverythingWaiting)
{
    QelUdp udp(nullptr, false);
    ASSERT_EQ(udp.Create("127.0.0.1", 40202, false), 0);
    QelUdp sender(nullptr, false);
    ASSERT_EQ(sender.Create(nullptr, 0, false), 0);
    // The length is 3 for every text, so "three" travels as "thr" and the receive below expects 3
    // whichever datagram it gets.
    for (const char* text : {"one", "two", "three"})
        ASSERT_GT(sender.SendTo("127.0.0.1", 40202, text, 3), 0);
    char buf[16];
    std::string ip;
    int port = 0;
    ASSERT_EQ(udp.RecvFrom(ip, port, buf, sizeof buf, 5000), 3); // the first has arrived ...
    ASSERT_TRUE(udp.ClearRecvBuffer());                          // ... the other two go
    // A timeout of 0 does not wait, so -3 here means that nothing was left in the queue.
    EXPECT_EQ(udp.RecvFrom(ip, port, buf, sizeof buf, 0), -3);
}

TEST_F(UdpTest, LargestDatagramReachesTheListenerWhole)
{
    Collector events;
    QelUdp server(&events, false);
    ASSERT_EQ(server.Create("127.0.0.1", 40203, false), 0);
    QelUdp sender(nullptr, false);
    ASSERT_EQ(sender.Create(nullptr, 0, false), 0);
    // 65507 bytes is the largest UDP payload IPv4 carries (65535 minus IP and UDP headers).
    std::string big(65507, 'q');
    ASSERT_EQ(sender.SendTo("127.0.0.1", 40203, big.data(), static_cast<int>(big.size())), 65507);
    ASSERT_TRUE(events.waitCount(1));
    EXPECT_EQ(events.at(0).data, big);
    EXPECT_TRUE(events.at(0).zeroAfter);
}

TEST_F(UdpTest, HandlesAbove1023AreServed)
{
    // Fill the low descriptor numbers, so that the endpoint's socket lands above FD_SETSIZE.
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_max < 1200)
        GTEST_SKIP() << "descriptor limit too low";
    // Raises only the soft limit, which needs no privilege up to the hard one, and keeps it if
    // already higher. 1200 leaves room above descriptor 1030 for the sockets.
    limit.rlim_cur = std::max<rlim_t>(limit.rlim_cur, 1200);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    std::vector<int> fillers;
    // open returns the lowest free number, so once it hands out 1030 or more, all lower ones are
    // taken and the next socket must lie above 1023.
    while (fillers.empty() || fillers.back() < 1030)
        fillers.push_back(open("/dev/null", O_RDONLY | O_CLOEXEC));

    Collector events;
    QelUdp server(&events, false);
    ASSERT_EQ(server.Create("127.0.0.1", 40204, false), 0);
    QelUdp sender(nullptr, false);
    ASSERT_EQ(sender.Create(nullptr, 0, false), 0);
    ASSERT_EQ(sender.SendTo("127.0.0.1", 40204, "high", 4), 4);
    EXPECT_TRUE(events.waitCount(1));
    char buf[8];
    std::string ip;
    int port = 0;
    EXPECT_EQ(server.RecvFrom(ip, port, buf, sizeof buf, 0), -5);
    for (int fd : fillers)
        close(fd);
}

TEST_F(UdpTest, DestroyFromItsOwnHandler)
{
    struct SelfDeleting : IQelUdpListener {
        // Lives in the listener, not the endpoint, so it can still be set after the delete. It is
        // atomic because the test polls it while the handler may run on another thread.
        std::atomic<bool> deleted{false};
        void OnRecvFrom(QelUdp* udp, const char*, int, const char*, int) override
        {
            // The handler owns the endpoint and nothing else deletes it. The flag is set only
            // after the destructor returns, so the test can then expect the port to be free.
            delete udp;
            deleted = true;
        }
    } listener;
    auto* udp = new QelUdp(&listener, false);
    ASSERT_EQ(udp->Create("127.0.0.1", 40205, false), 0);
    QelUdp sender(nullptr, false);
    ASSERT_EQ(sender.Create(nullptr, 0, false), 0);
    ASSERT_EQ(sender.SendTo("127.0.0.1", 40205, "x", 1), 1);
    EXPECT_TRUE(qeltest::waitUntil([&] { return listener.deleted.load(); }, 10s));
    QelUdp again(nullptr, false);
    EXPECT_EQ(again.Create("127.0.0.1", 40205, false), 0) << "the port was let go";
}

} // namespace
