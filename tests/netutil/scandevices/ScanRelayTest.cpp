// The relay of reader answers, with the reader network and another network in namespaces of their own beside the
// PC's: an answer is broadcast back onto the adapter it names only when it came in there, and a flood from many
// (spoofed) senders is relayed at a bounded rate while a reader keeps being relayed.
#include "QelScanDevices.h"

#include "qeltest/ChildProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/udp.h>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;
using QELBASE::QelScanDevices;

namespace {

// A socket belongs to the namespace it was made in: make it on a thread that entered the named one.
int socketIn(const char* netns, int type, int protocol = 0)
{
    int fd = -1;
    std::thread maker([&] {
        const int ns = ::open((std::string("/run/netns/") + netns).c_str(), O_RDONLY | O_CLOEXEC);
        if (ns >= 0 && ::setns(ns, CLONE_NEWNET) == 0)
            fd = ::socket(AF_INET, type | SOCK_CLOEXEC, protocol);
        if (ns >= 0)
            ::close(ns);
    });
    maker.join();
    return fd;
}

sockaddr_in address(const char* ip, uint16_t port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = inet_addr(ip);
    return a;
}

std::string answer(const std::string& destination, const std::string& ipv4)
{
    return "[BarcodeScanner, 0]<?xml version=\"1.0\"?><BarcodeScanner Version=\"1.0\"><Command>"
           "<ComamndResult>0|{\"ipv4\":\"" +
           ipv4 + "\",\"netmask\":\"255.255.255.0\",\"adapter\":\"" + destination +
           "\",\"macaddress\":\"00-11-1C-00-00-01\",\"producttype\":\"LxD2-P\",\"devicetype\":\"VYK-LxD2-1\"}"
           "</ComamndResult><Content>FindBarcodeScaner</Content><Destination>" +
           destination + "</Destination></Command></BarcodeScanner>";
}

// A UDP sender bound to an address of the named namespace.
void sendFrom(const char* netns, const char* source, const char* to, const std::string& text)
{
    const int fd = socketIn(netns, SOCK_DGRAM);
    ASSERT_GE(fd, 0);
    const sockaddr_in from = address(source, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&from), sizeof from), 0) << std::strerror(errno);
    const sockaddr_in target = address(to, 5166);
    ASSERT_EQ(::sendto(fd, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&target), sizeof target),
              static_cast<ssize_t>(text.size()));
    ::close(fd);
}

// What reaches UDP 5165 on the reader network: the relays.
class RelayListener {
public:
    RelayListener()
    {
        m_fd = socketIn("readers", SOCK_DGRAM);
        const int one = 1;
        setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        const int big = 4 << 20;
        setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &big, sizeof big);
        const sockaddr_in any = address("0.0.0.0", 5165);
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<const sockaddr*>(&any), sizeof any), 0) << std::strerror(errno);
    }
    ~RelayListener() { ::close(m_fd); }

    // The next relay within `timeout`, or empty.
    std::string next(std::chrono::milliseconds timeout)
    {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0)
            return {};
        char buffer[2048];
        const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    }

private:
    int m_fd = -1;
};

// UDP datagrams with any source address, as a spoofing host on the reader network sends them.
class SpoofingSender {
public:
    SpoofingSender() : m_fd(socketIn("readers", SOCK_RAW, IPPROTO_RAW)) {}
    ~SpoofingSender() { ::close(m_fd); }
    bool ok() const { return m_fd >= 0; }

    void send(uint32_t source, const std::string& payload)
    {
        std::string packet(sizeof(iphdr) + sizeof(udphdr) + payload.size(), '\0');
        auto* ip = reinterpret_cast<iphdr*>(packet.data());
        ip->version = 4;
        ip->ihl = 5;
        ip->ttl = 64;
        ip->protocol = IPPROTO_UDP;
        ip->saddr = source;
        ip->daddr = inet_addr("10.77.1.1");
        ip->tot_len = htons(static_cast<uint16_t>(packet.size()));
        auto* udp = reinterpret_cast<udphdr*>(packet.data() + sizeof(iphdr));
        udp->source = htons(40000);
        udp->dest = htons(5166);
        udp->len = htons(static_cast<uint16_t>(sizeof(udphdr) + payload.size()));
        std::memcpy(packet.data() + sizeof(iphdr) + sizeof(udphdr), payload.data(), payload.size());
        const sockaddr_in to = address("10.77.1.1", 5166);
        ::sendto(m_fd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }

private:
    int m_fd;
};

class ScanRelayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!qeltest::inPrivateNetns())
            return;
        // Pair 1 leads to the reader network, pair 2 to another one; the PC keeps the "a" ends.
        const char* setup = "ip netns add readers && ip netns add other"
                            " && ip link set qveth1b netns readers && ip link set qveth2b netns other"
                            " && ip -n readers addr add 10.77.1.2/24 dev qveth1b && ip -n readers link set qveth1b up"
                            " && ip -n readers link set lo up"
                            " && ip -n other addr add 10.77.2.2/24 dev qveth2b && ip -n other link set qveth2b up"
                            " && ip -n other route add default dev qveth2b";
        s_ready = std::system(setup) == 0;
    }
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "makes namespaces and binds the reader ports: runs in a private network namespace only";
        ASSERT_TRUE(s_ready) << "the namespaces of the reader network and the other network could not be made";
        std::list<QelScanDevices::DeviceInfo_t> ignored;
        QelScanDevices::GetInstance().ScanDevices(ignored, 0); // starts the receive thread
    }

    static bool s_ready;
};

bool ScanRelayTest::s_ready = false;

} // namespace

// The answer from another network names the reader network's adapter, and the reader network sends datagrams
// that are no answers; all are sent first, so a relay of any would come before that of the reader's own answer.
TEST_F(ScanRelayTest, OnlyWellFormedAnswersThatCameInOnTheAdapterTheyNameAreRelayed)
{
    RelayListener listener;
    sendFrom("other", "10.77.2.2", "10.77.2.1", answer("10.77.1.1", "10.77.9.9"));
    sendFrom("readers", "10.77.1.2", "10.77.1.1", "[Reader]garbage that is no document 10.77.9.9");
    sendFrom("readers", "10.77.1.2", "10.77.1.1",
             "[Reader]<BarcodeScanner><Command><ComamndResult>no json 10.77.9.9</ComamndResult>"
             "<Destination>10.77.1.1</Destination></Command></BarcodeScanner>");
    sendFrom("readers", "10.77.1.2", "10.77.1.1", answer("10.77.1.1", "10.77.1.50"));
    std::string relay;
    do {
        relay = listener.next(5s);
        // The scan's own requests reach the reader network too; they carry no answer.
    } while (!relay.empty() && relay.find("<ComamndResult />") != std::string::npos);
    ASSERT_FALSE(relay.empty()) << "the reader's answer was not relayed";
    EXPECT_NE(relay.find("10.77.1.50"), std::string::npos) << relay;
    EXPECT_EQ(relay.find("10.77.9.9"), std::string::npos) << "an answer from another network or no answer was relayed";
    EXPECT_NE(relay.find("<Destination>10.77.1.2</Destination>"), std::string::npos) << relay;
}

// 20,000 answers from 20,000 spoofed senders: at most the total allowance per second goes out, and the reader's
// own answer is relayed again once the flood's second is over.
TEST_F(ScanRelayTest, AFloodFromManySendersIsRelayedAtABoundedRate)
{
    SpoofingSender spoofer;
    ASSERT_TRUE(spoofer.ok());
    RelayListener listener;
    const auto start = std::chrono::steady_clock::now();
    const std::string flood = answer("10.77.1.1", "10.77.1.77");
    for (uint32_t i = 0; i < 20000; ++i)
        spoofer.send(htonl((10u << 24) | (77u << 16) | (1u << 8) | (3u + i % 250)) ^ htonl((i / 250) << 24), flood);
    int relayed = 0;
    while (!listener.next(300ms).empty())
        ++relayed;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LE(relayed, static_cast<int>(256 * (seconds + 1.0))) << "in " << seconds << " s";

    // A reader keeps being relayed.
    bool served = false;
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!served && std::chrono::steady_clock::now() < deadline) {
        sendFrom("readers", "10.77.1.2", "10.77.1.1", answer("10.77.1.1", "10.77.1.50"));
        for (std::string relay = listener.next(200ms); !relay.empty(); relay = listener.next(50ms))
            served = served || relay.find("10.77.1.50") != std::string::npos;
    }
    EXPECT_TRUE(served);
}
