// Runs inside a private network namespace with veth pairs qveth1a/b (10.77.1.1/.2) and qveth2a/b (10.77.2.1/.2).
#include "qelplatform/Adapters.h"
#include "qelplatform/SocketUtil.h"

#include "qeltest/ChildProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace qelplatform;

namespace {

// A text that does not parse is recorded as a failure and gives 0, and the test goes on. Expected
// addresses come from the same parser, so the tests need not care about byte order.
uint32_t ip(const char* text)
{
    uint32_t value = 0;
    EXPECT_TRUE(parseIpv4(text, value)) << text;
    return value;
}

// Returns a copy, since the list lives only as long as the loop. A missing adapter fails the test
// but gives an empty AdapterInfo, so the checks that follow still run.
AdapterInfo adapterNamed(const std::string& name)
{
    for (auto& a : listAdapters()) {
        if (a.name == name)
            return a;
    }
    ADD_FAILURE() << "no adapter " << name;
    return {};
}

class AdaptersTest : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running. That matters because a body may change
    // MTUs and routes, which must not happen outside the private namespace.
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the namespace runner";
    }
};

TEST_F(AdaptersTest, ListsAddressMaskBroadcastMacMtuAndGateway)
{
    // The values differ from the defaults, so they can only come from a real query. Both changes
    // remain in the namespace after this test.
    ASSERT_EQ(std::system("ip link set qveth2a mtu 1400 && ip route add default via 10.77.1.2 dev qveth1a"), 0);
    const AdapterInfo a = adapterNamed("qveth1a");
    EXPECT_EQ(a.ip, ip("10.77.1.1"));
    EXPECT_EQ(a.mask, ip("255.255.255.0"));
    EXPECT_EQ(a.broadcast, ip("10.77.1.255"));
    EXPECT_EQ(a.gateway, ip("10.77.1.2"));
    EXPECT_EQ(a.mtu, 1500);
    EXPECT_TRUE(a.up);
    EXPECT_FALSE(a.loopback);
    EXPECT_NE(a.mac, (std::array<uint8_t, 6>{}));
    // Linux numbers its interfaces from 1, so 0 would mean that the index was not filled in.
    EXPECT_NE(a.index, 0u);

    const AdapterInfo b = adapterNamed("qveth2a");
    EXPECT_EQ(b.mtu, 1400);
    EXPECT_EQ(b.gateway, 0u) << "the default route goes through qveth1a only";
    EXPECT_EQ(adapterMtu("qveth2a"), 1400);
    EXPECT_NE(a.mac, b.mac);

    AdapterInfo found;
    ASSERT_TRUE(findAdapterByAddress(ip("10.77.2.2"), found));
    EXPECT_EQ(found.name, "qveth2b");
    EXPECT_FALSE(findAdapterByAddress(ip("10.77.9.9"), found));
    EXPECT_TRUE(adapterNamed("lo").loopback);
}

// A receiver that sees datagrams arriving on one adapter only.
int receiverOn(const char* device, uint16_t port)
{
    // The caller owns the socket and must close it.
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // The device is set before bind(), so that two receivers can hold the same port, each on its
    // own adapter. The address stays zero, which is any address; bound to the adapter's own, the
    // socket would miss broadcasts.
    EXPECT_EQ(bindToDevice(fd, device), 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    return fd;
}

bool receives(int fd, const std::string& expected, int timeoutMs)
{
    // Only 1 means that data is waiting; a timeout or an error counts as not received.
    if (waitReadable(fd, timeoutMs) != 1)
        return false;
    char buf[256];
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    // The length is compared first, so a failed recv() with -1 never reaches the construction of
    // the string.
    return n == static_cast<ssize_t>(expected.size()) && std::string(buf, static_cast<size_t>(n)) == expected;
}

TEST_F(AdaptersTest, BroadcastLeavesThroughTheChosenAdapterOnly)
{
    const uint16_t port = 47001;
    // What leaves through qveth1a arrives at its peer qveth1b, and likewise for the second pair,
    // so the receivers sit on the b ends.
    int on1 = receiverOn("qveth1b", port);
    int on2 = receiverOn("qveth2b", port);

    int sender = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    int on = 1;
    // Without this option Linux refuses to send to a broadcast address.
    ASSERT_EQ(setsockopt(sender, SOL_SOCKET, SO_BROADCAST, &on, sizeof on), 0);

    // Through adapter 2 by IP_PKTINFO, to the limited broadcast address.
    const AdapterInfo a2 = adapterNamed("qveth2a");
    const std::string first = "via-pktinfo";
    ASSERT_EQ(sendToVia(sender, first.data(), first.size(), INADDR_BROADCAST, port, a2.index, a2.ip),
              static_cast<long>(first.size()));
    EXPECT_TRUE(receives(on2, first, 5000));
    // Checked after the expected arrival, so a stray copy has had time to come in. The wait is
    // short because a passing run always sits it out.
    EXPECT_FALSE(receives(on1, first, 300)) << "nothing may leave through the other adapter";

    // Through adapter 1 by binding the sender to its device.
    ASSERT_EQ(bindToDevice(sender, "qveth1a"), 0);
    sockaddr_in dest{};
    dest.sin_family = AF_INET;
    dest.sin_port = htons(port);
    // All bits are set, so the constant is the same in either byte order and needs no htonl().
    dest.sin_addr.s_addr = INADDR_BROADCAST;
    const std::string second = "via-device";
    ASSERT_EQ(sendto(sender, second.data(), second.size(), 0, reinterpret_cast<sockaddr*>(&dest), sizeof dest),
              static_cast<ssize_t>(second.size()));
    EXPECT_TRUE(receives(on1, second, 5000));
    EXPECT_FALSE(receives(on2, second, 300));

    close(sender);
    close(on1);
    close(on2);
}

TEST_F(AdaptersTest, ReceiveBufferReadBackIsHalved)
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // As root (which the namespace runner implies) the request is granted exactly, whatever rmem_max says.
    EXPECT_EQ(setReceiveBuffer(fd, 1 << 20), 1 << 20);
    // Linux doubles the requested size for its own bookkeeping and reports the doubled value:
    // 1048576 asked for reads back as 2097152, and halving it gives the request again.
    EXPECT_EQ(receiveBufferSize(fd), 1 << 20);
    close(fd);
}

TEST_F(AdaptersTest, TimedConnectReportsRefusalAndTimeout)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A socket becomes writable when a connect fails as well, so the pending socket error has to
    // be read to tell a refusal from success.
    EXPECT_EQ(connectWithTimeout(fd, ip("127.0.0.1"), 1, 2000), ECONNREFUSED) << "writable is not connected";
    close(fd);
    // 10.77.1.2 is ours; 10.77.1.9 is on the link but nobody answers ARP: the connect cannot complete.
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int r = connectWithTimeout(fd, ip("10.77.1.9"), 80, 200);
    // Which error comes depends on whether the 200 ms run out before the kernel gives up on
    // finding the neighbour.
    EXPECT_TRUE(r == ETIMEDOUT || r == EHOSTUNREACH) << r;
    close(fd);
}

} // namespace
