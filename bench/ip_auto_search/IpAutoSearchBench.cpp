// The IP dialog's "Auto" search for a free reader address: the batched search (ipaddr::firstFreeAddress, 16 probes
// at a time) beside asking one address after another, both with the dialog's own probe (ICommonUtils::isIpConflict:
// ARP watched over netlink, 1 s for an address nobody answers for), in the same run and over the same network.
//
// The network: the test runner's veth pair; qveth1a (10.77.1.1/24) is the PC's adapter, qveth1b moves into a namespace
// of the hosts, where a responder answers ARP for 10.77.1.2 to 10.77.1.253 after a set delay (a loaded or slow
// network; 0 = at once). 10.77.1.254 stays silent: both searches must find it. The PC's neighbour cache is flushed
// before every search, so each starts cold. Prints one row per search and the medians per delay.
//
//   tests/support/netns-run.sh --veth 1 -- build/default/bin/bench_ip_auto_search [--rounds N] [--delays-ms 0,20,100]
#include "devices/IpAddressRules.h"

#include <lxviewercore/ICommonUtils.h>

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <map>
#include <net/if.h>
#include <net/if_arp.h>
#include <poll.h>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

const char* const kHostsNamespace = "/run/netns/ipauto_hosts";
const char* const kHostsLink = "qveth1b";

bool run(const std::string& command)
{
    if (std::system(command.c_str()) == 0)
        return true;
    std::fprintf(stderr, "bench_ip_auto_search: failed: %s\n", command.c_str());
    return false;
}

// An ARP packet without its link header (what a SOCK_DGRAM packet socket hands over).
struct ArpPacket {
    uint16_t hardware, protocol;
    uint8_t hardwareLength, protocolLength;
    uint16_t operation;
    uint8_t senderMac[6];
    uint8_t senderIp[4];
    uint8_t targetMac[6];
    uint8_t targetIp[4];
} __attribute__((packed));

// Answers ARP requests for the busy addresses, `delayMs` after each request, from inside the hosts' namespace.
class ArpResponder {
public:
    ArpResponder(uint32_t firstBusy, uint32_t lastBusy) : m_first(firstBusy), m_last(lastBusy) {}
    ~ArpResponder() { stop(); }

    bool start()
    {
        std::atomic<int> ready{0};
        m_thread = std::thread([this, &ready] { ready = serve(ready); });
        while (ready == 0)
            std::this_thread::yield();
        return ready > 0;
    }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    void setDelayMs(int ms) { m_delayMs = ms; }

private:
    // 1 once listening, -1 when the namespace or the socket could not be had; then serves until stopped.
    int serve(std::atomic<int>& ready)
    {
        // A network namespace is a property of the thread: this one alone moves into the hosts' namespace.
        const int ns = ::open(kHostsNamespace, O_RDONLY | O_CLOEXEC);
        if (ns < 0 || setns(ns, CLONE_NEWNET) != 0) {
            std::perror("bench_ip_auto_search: hosts' namespace");
            ready = -1;
            return -1;
        }
        ::close(ns);
        const int fd = ::socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC, htons(ETH_P_ARP));
        const unsigned ifindex = if_nametoindex(kHostsLink);
        sockaddr_ll local{};
        local.sll_family = AF_PACKET;
        local.sll_protocol = htons(ETH_P_ARP);
        local.sll_ifindex = int(ifindex);
        ifreq request{};
        std::strncpy(request.ifr_name, kHostsLink, IFNAMSIZ - 1);
        if (fd < 0 || ifindex == 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
            ::ioctl(fd, SIOCGIFHWADDR, &request) != 0) {
            std::perror("bench_ip_auto_search: ARP socket");
            ready = -1;
            return -1;
        }
        std::memcpy(m_mac, request.ifr_hwaddr.sa_data, 6);
        ready = 1;

        std::multimap<Clock::time_point, ArpPacket> due; // replies waiting for their time
        while (!m_stop) {
            int timeout = 20;
            if (!due.empty()) {
                const auto wait =
                    std::chrono::duration_cast<std::chrono::milliseconds>(due.begin()->first - Clock::now());
                timeout = int(std::clamp<long long>(wait.count(), 0, 20));
            }
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, timeout) > 0) {
                ArpPacket in{};
                if (::recv(fd, &in, sizeof in, 0) == ssize_t(sizeof in) && ntohs(in.operation) == ARPOP_REQUEST) {
                    uint32_t target;
                    std::memcpy(&target, in.targetIp, 4);
                    target = ntohl(target);
                    if (target >= m_first && target <= m_last) {
                        ArpPacket reply = in;
                        reply.operation = htons(ARPOP_REPLY);
                        std::memcpy(reply.senderMac, m_mac, 6);
                        std::memcpy(reply.senderIp, in.targetIp, 4);
                        std::memcpy(reply.targetMac, in.senderMac, 6);
                        std::memcpy(reply.targetIp, in.senderIp, 4);
                        due.emplace(Clock::now() + std::chrono::milliseconds(m_delayMs.load()), reply);
                    }
                }
            }
            while (!due.empty() && due.begin()->first <= Clock::now()) {
                const ArpPacket& reply = due.begin()->second;
                sockaddr_ll to{};
                to.sll_family = AF_PACKET;
                to.sll_protocol = htons(ETH_P_ARP);
                to.sll_ifindex = int(ifindex);
                to.sll_halen = 6;
                std::memcpy(to.sll_addr, reply.targetMac, 6);
                ::sendto(fd, &reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
                due.erase(due.begin());
            }
        }
        ::close(fd);
        return 1;
    }

    const uint32_t m_first, m_last;
    uint8_t m_mac[6] = {};
    std::atomic<int> m_delayMs{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

bool probe(const QString& ip)
{
    return LxViewer::ICommonUtils::isIpConflict(ip);
}

QString oneAtATime(const QStringList& candidates)
{
    for (const QString& ip : candidates)
        if (!probe(ip))
            return ip;
    return QString();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QEL_NETNS") || qgetenv("QEL_NETNS") != "1") {
        std::fprintf(stderr, "bench_ip_auto_search: run it through tests/support/netns-run.sh --veth 1 -- ...\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    int rounds = 3;
    std::vector<int> delays = {0, 20, 100};
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--rounds") {
            rounds = std::max(1, std::atoi(argv[i + 1]));
        } else if (option == "--delays-ms") {
            delays.clear();
            for (const QString& d : QString::fromLocal8Bit(argv[i + 1]).split(QLatin1Char(','), Qt::SkipEmptyParts))
                delays.push_back(std::max(0, d.toInt()));
        } else {
            std::fprintf(stderr, "usage: bench_ip_auto_search [--rounds N] [--delays-ms 0,20,100]\n");
            return 2;
        }
    }

    // The hosts' side of the link in a namespace of its own, without addresses: only the responder answers there.
    if (!run("ip netns add ipauto_hosts") || !run(std::string("ip link set ") + kHostsLink + " netns ipauto_hosts") ||
        !run(std::string("ip netns exec ipauto_hosts ip link set ") + kHostsLink + " up"))
        return 1;
    ArpResponder responder(ntohl(inet_addr("10.77.1.2")), ntohl(inet_addr("10.77.1.253")));
    if (!responder.start())
        return 1;

    // The dialog's candidates for the adapter 10.77.1.1/24: 10.77.1.2 .. 10.77.1.254.
    const QStringList candidates = ipaddr::autoIpCandidates(ntohl(inet_addr("10.77.1.1")), 0xFFFFFF00u);
    std::printf("candidates: %d (%s .. %s), busy: 10.77.1.2 .. 10.77.1.253, free: 10.77.1.254\n",
                int(candidates.size()), qPrintable(candidates.first()), qPrintable(candidates.last()));
    std::printf("%-10s %-6s %-14s %10s  %s\n", "delay ms", "round", "search", "seconds", "answer");
    bool agree = true;
    struct Summary {
        int delay;
        double single, batched;
    };
    std::vector<Summary> summaries;
    for (int delay : delays) {
        responder.setDelayMs(delay);
        std::vector<double> single, batched;
        for (int round = 1; round <= rounds; ++round) {
            for (int kind = 0; kind < 2; ++kind) {
                // Alternating order, so neither kind always follows the other.
                const bool batchedNow = (kind == 0) == (round % 2 == 0);
                if (!run("ip neigh flush dev qveth1a"))
                    return 1;
                const auto start = Clock::now();
                const QString answer =
                    batchedNow ? ipaddr::firstFreeAddress(candidates, probe) : oneAtATime(candidates);
                const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
                (batchedNow ? batched : single).push_back(seconds);
                agree = agree && answer == QLatin1String("10.77.1.254");
                std::printf("%-10d %-6d %-14s %10.3f  %s\n", delay, round, batchedNow ? "batched(16)" : "one-at-a-time",
                            seconds, qPrintable(answer.isEmpty() ? QStringLiteral("(none)") : answer));
                std::fflush(stdout);
            }
        }
        summaries.push_back({delay, median(single), median(batched)});
    }
    std::printf("\n%-10s %16s %16s %10s\n", "delay ms", "one-at-a-time s", "batched(16) s", "speed-up");
    for (const Summary& s : summaries)
        std::printf("%-10d %16.3f %16.3f %9.1fx\n", s.delay, s.single, s.batched,
                    s.batched > 0 ? s.single / s.batched : 0);
    std::printf("same answer (10.77.1.254) in every search: %s\n", agree ? "yes" : "NO");
    responder.stop();
    return agree ? 0 : 1;
}
