// The network-namespace runner gives each test its own loopback and veth pairs, so broadcasts and
// well-known ports never touch the host.
#include "qeltest/ChildProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// getifaddrs returns one entry per address, so an interface can appear several times; the set
// reduces that to one name. On failure the set is empty, which fails the comparison below.
std::set<std::string> interfaceNames()
{
    std::set<std::string> names;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return names;
    for (ifaddrs* it = list; it; it = it->ifa_next)
        names.insert(it->ifa_name);
    freeifaddrs(list);
    return names;
}

} // namespace

TEST(NetnsRunner, OnlyPrivateInterfacesAreVisible)
{
    ASSERT_TRUE(qeltest::inPrivateNetns());
    // The sets must be equal, so a host interface showing through fails the test just as a missing
    // one does.
    EXPECT_EQ(interfaceNames(), (std::set<std::string>{"lo", "qveth1a", "qveth1b"}));
}

TEST(NetnsRunner, BroadcastCrossesTheVethPair)
{
    // Receiver on the b side, sender bound to the a side's device: the datagram leaves through qveth1a.
    int rx = socket(AF_INET, SOCK_DGRAM, 0);
    int tx = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(rx, 0);
    ASSERT_GE(tx, 0);
    int on = 1;
    setsockopt(rx, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // Limits rx to datagrams that arrive through qveth1b. The length of 8 is the seven letters of
    // the name and the closing null.
    setsockopt(rx, SOL_SOCKET, SO_BINDTODEVICE, "qveth1b", 8);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(3956);
    ASSERT_EQ(bind(rx, reinterpret_cast<sockaddr*>(&any), sizeof any), 0);

    // Without SO_BROADCAST the kernel refuses to send to a broadcast address.
    setsockopt(tx, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    setsockopt(tx, SOL_SOCKET, SO_BINDTODEVICE, "qveth1a", 8);
    sockaddr_in bcast{};
    bcast.sin_family = AF_INET;
    bcast.sin_port = htons(3956);
    bcast.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    const char msg[] = "hello";
    // sizeof msg counts the closing null, so six bytes travel and the received text is already
    // terminated.
    ASSERT_EQ(sendto(tx, msg, sizeof msg, 0, reinterpret_cast<sockaddr*>(&bcast), sizeof bcast),
              static_cast<ssize_t>(sizeof msg));

    pollfd pfd{rx, POLLIN, 0};
    // A lost datagram fails the test after two seconds instead of blocking it in recvfrom.
    ASSERT_EQ(poll(&pfd, 1, 2000), 1);
    char buf[16] = {};
    sockaddr_in from{};
    socklen_t fromLen = sizeof from;
    ASSERT_EQ(recvfrom(rx, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fromLen),
              static_cast<ssize_t>(sizeof msg));
    EXPECT_STREQ(buf, "hello");
    char text[INET_ADDRSTRLEN];
    // tx is bound to a device but not to an address, so the kernel fills in the source address,
    // which shows which side the datagram came from.
    EXPECT_STREQ(inet_ntop(AF_INET, &from.sin_addr, text, sizeof text), "10.77.1.1");
    close(rx);
    close(tx);
}
