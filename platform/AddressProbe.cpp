#include "qelplatform/AddressProbe.h"

#include "qelplatform/Adapters.h"

#include <arpa/inet.h>
#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace qelplatform {

namespace {

using Clock = std::chrono::steady_clock;

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// What one neighbour-table entry says about the address.
enum class NeighbourAnswer { None, Resolved, Failed, Checking };

NeighbourAnswer answerOf(uint16_t state)
{
    if (state & (NUD_REACHABLE | NUD_PERMANENT | NUD_NOARP))
        return NeighbourAnswer::Resolved;
    if (state & NUD_FAILED)
        return NeighbourAnswer::Failed;
    if (state & (NUD_STALE | NUD_DELAY | NUD_PROBE))
        return NeighbourAnswer::Checking;
    return NeighbourAnswer::None; // NUD_INCOMPLETE: asked, no answer yet
}

// The answer of a neighbour message about `ip` on interface `ifindex`; nothing for other messages.
std::optional<NeighbourAnswer> neighbourAnswer(const nlmsghdr* h, uint32_t ip, unsigned ifindex)
{
    if (h->nlmsg_type != RTM_NEWNEIGH && h->nlmsg_type != RTM_DELNEIGH)
        return std::nullopt;
    if (h->nlmsg_len < static_cast<uint32_t>(NLMSG_LENGTH(sizeof(ndmsg))))
        return std::nullopt;
    const auto* nd = static_cast<const ndmsg*>(NLMSG_DATA(h));
    if (nd->ndm_family != AF_INET || static_cast<unsigned>(nd->ndm_ifindex) != ifindex)
        return std::nullopt;
    int length = static_cast<int>(h->nlmsg_len - NLMSG_LENGTH(sizeof(ndmsg)));
    for (const rtattr* a =
             reinterpret_cast<const rtattr*>(reinterpret_cast<const char*>(nd) + NLMSG_ALIGN(sizeof(ndmsg)));
         RTA_OK(a, length); a = RTA_NEXT(a, length)) {
        if (a->rta_type != NDA_DST || RTA_PAYLOAD(a) != 4)
            continue;
        uint32_t dst = 0;
        std::memcpy(&dst, RTA_DATA(a), 4);
        if (dst != ip)
            return std::nullopt;
        if (h->nlmsg_type == RTM_DELNEIGH)
            return NeighbourAnswer::Failed;
        return answerOf(nd->ndm_state);
    }
    return std::nullopt;
}

// Reads what is waiting on a netlink socket and folds the answers about `ip` into `answer`; false when a dump
// has ended (NLMSG_DONE) or the socket failed.
bool readNeighbours(int fd, uint32_t ip, unsigned ifindex, std::optional<NeighbourAnswer>& answer)
{
    alignas(nlmsghdr) char buffer[16384];
    const ssize_t n = ::recv(fd, buffer, sizeof(buffer), MSG_DONTWAIT);
    if (n <= 0)
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
    // Walked by hand: the kernel's macros compare its unsigned lengths with a signed one.
    const std::size_t size = static_cast<std::size_t>(n);
    std::size_t offset = 0;
    while (offset + sizeof(nlmsghdr) <= size) {
        const nlmsghdr* h = reinterpret_cast<const nlmsghdr*>(buffer + offset);
        if (h->nlmsg_len < sizeof(nlmsghdr) || h->nlmsg_len > size - offset)
            break;
        if (h->nlmsg_type == NLMSG_DONE || h->nlmsg_type == NLMSG_ERROR)
            return false;
        if (auto a = neighbourAnswer(h, ip, ifindex))
            answer = a;
        offset += NLMSG_ALIGN(h->nlmsg_len);
    }
    return true;
}

// The neighbour entry of `ip` as it stands now, from a dump of the IPv4 neighbour table.
std::optional<NeighbourAnswer> currentNeighbour(uint32_t ip, unsigned ifindex, Clock::time_point deadline)
{
    Fd fd(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
    if (!fd.valid())
        return std::nullopt;
    struct {
        nlmsghdr header;
        ndmsg body;
    } request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ndmsg));
    request.header.nlmsg_type = RTM_GETNEIGH;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = 1;
    request.body.ndm_family = AF_INET;
    if (::send(fd.get(), &request, request.header.nlmsg_len, 0) < 0)
        return std::nullopt;
    std::optional<NeighbourAnswer> answer;
    for (;;) {
        pollfd p{fd.get(), POLLIN, 0};
        if (::poll(&p, 1, remainingMs(deadline)) <= 0)
            break;
        if (!readNeighbours(fd.get(), ip, ifindex, answer))
            break;
    }
    return answer;
}

// Makes the kernel resolve `ip` as from scratch or check an entry it holds: any datagram does, and the discard
// port keeps a host that does receive it from acting on it.
void nudge(uint32_t ip)
{
    Fd udp(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!udp.valid())
        return;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(9);
    to.sin_addr.s_addr = ip;
    const char byte = 0;
    ::sendto(udp.get(), &byte, 1, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&to), sizeof(to));
}

// Drops the kernel's entry for `ip`, so that its next resolution asks the network afresh; false where that is not
// allowed (it takes CAP_NET_ADMIN) or failed.
bool forgetNeighbour(uint32_t ip, unsigned ifindex, Clock::time_point deadline)
{
    Fd fd(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
    if (!fd.valid())
        return false;
    struct {
        nlmsghdr header;
        ndmsg body;
        rtattr destination;
        uint32_t address;
    } request{};
    static_assert(sizeof(request) == NLMSG_LENGTH(sizeof(ndmsg)) + RTA_LENGTH(4), "one NDA_DST after the ndmsg");
    request.header.nlmsg_len = sizeof(request);
    request.header.nlmsg_type = RTM_DELNEIGH;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_ACK;
    request.header.nlmsg_seq = 1;
    request.body.ndm_family = AF_INET;
    request.body.ndm_ifindex = static_cast<int>(ifindex);
    request.destination.rta_type = NDA_DST;
    request.destination.rta_len = RTA_LENGTH(4);
    request.address = ip;
    if (::send(fd.get(), &request, sizeof(request), 0) < 0)
        return false;
    pollfd p{fd.get(), POLLIN, 0};
    if (::poll(&p, 1, remainingMs(deadline)) <= 0)
        return false;
    alignas(nlmsghdr) char buffer[1024];
    const ssize_t n = ::recv(fd.get(), buffer, sizeof(buffer), MSG_DONTWAIT);
    if (n < static_cast<ssize_t>(NLMSG_LENGTH(sizeof(nlmsgerr))))
        return false;
    const auto* h = reinterpret_cast<const nlmsghdr*>(buffer);
    if (h->nlmsg_type != NLMSG_ERROR)
        return false;
    return static_cast<const nlmsgerr*>(NLMSG_DATA(h))->error == 0;
}

// The ping socket of an ICMP echo sent to `ip`, or -1 where such sockets are not allowed (`allowed` false) or the
// echo could not be sent.
int sendEcho(uint32_t ip, bool* allowed = nullptr)
{
    Fd fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP));
    if (allowed)
        *allowed = fd.valid();
    if (!fd.valid())
        return -1;
    icmphdr echo{};
    echo.type = ICMP_ECHO;
    echo.un.echo.sequence = htons(1); // the kernel sets the id and the checksum of a ping socket
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = ip;
    if (::sendto(fd.get(), &echo, sizeof(echo), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)) < 0)
        return -1;
    return fd.release();
}

// Whether the echo socket holds a reply from `ip`.
bool echoReplied(int fd, uint32_t ip)
{
    for (;;) {
        icmphdr reply{};
        sockaddr_in from{};
        socklen_t fromLength = sizeof(from);
        const ssize_t n =
            ::recvfrom(fd, &reply, sizeof(reply), MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n < 0)
            return false;
        if (n >= static_cast<ssize_t>(sizeof(reply)) && reply.type == ICMP_ECHOREPLY && from.sin_addr.s_addr == ip)
            return true;
    }
}

// One value of the kernel's neighbour parameters of interface `name`, or `fallback` (its own default) where the file
// cannot be read.
long neighbourParameter(const std::string& name, const char* parameter, long fallback)
{
    std::ifstream in("/proc/sys/net/ipv4/neigh/" + name + "/" + parameter);
    long value = 0;
    return in >> value && value >= 0 ? value : fallback;
}

// How long the kernel takes at most to settle an entry it checks again, from the datagram that set its check off:
// the delay before the first probe, then one retransmission time for each unicast probe and each after it.
Clock::duration recheckTime(const std::string& name)
{
    const long delaySeconds = neighbourParameter(name, "delay_first_probe_time", 5);
    const long retransMs = neighbourParameter(name, "retrans_time_ms", 1000);
    const long probes = neighbourParameter(name, "ucast_solicit", 3) + neighbourParameter(name, "app_solicit", 0) +
                        neighbourParameter(name, "mcast_resolicit", 0);
    return std::chrono::seconds(delaySeconds) + std::chrono::milliseconds(retransMs) * probes;
}

// The longest wait for the kernel's check of an entry; a check set to take longer is not waited for to its end.
constexpr auto kLongestRecheck = std::chrono::seconds(15);

AddressUse probeOnLink(uint32_t ip, const AdapterInfo& adapter, Clock::time_point deadline)
{
    const unsigned ifindex = adapter.index;
    // Subscribed before the nudge, so that no change of the entry is missed.
    Fd events(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE));
    if (!events.valid())
        return AddressUse::Unknown;
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    local.nl_groups = 1u << (RTNLGRP_NEIGH - 1);
    if (::bind(events.get(), reinterpret_cast<sockaddr*>(&local), sizeof(local)) < 0)
        return AddressUse::Unknown;

    const Clock::time_point nudged = Clock::now();
    nudge(ip);
    std::optional<NeighbourAnswer> answer = currentNeighbour(ip, ifindex, deadline);
    // An entry the kernel is checking again says only that a host answered a while ago (a free address the PC
    // talked to a moment ago included), and the kernel's own check outlasts the usual wait here by seconds: the
    // entry goes, so that the address is resolved afresh.
    if (answer == NeighbourAnswer::Checking && forgetNeighbour(ip, ifindex, deadline)) {
        // The removal's own notice says nothing about the network.
        while (::recv(events.get(), nullptr, 0, MSG_DONTWAIT | MSG_TRUNC) >= 0) {
        }
        answer = NeighbourAnswer::None; // asked afresh, no answer yet
        nudge(ip);
    } else if (answer == NeighbourAnswer::Checking) {
        // Where the entry may not be dropped (it takes CAP_NET_ADMIN), the kernel's check that the nudge set off is
        // the answer: only ARP tells, and a host behind a firewall answers ARP while it drops echo requests. The
        // usual wait comes after the longest such check.
        deadline = std::max(deadline, nudged + std::min<Clock::duration>(recheckTime(adapter.name), kLongestRecheck) +
                                          (deadline - nudged));
    }
    // Only a reply counts: an echo may show a host long before the kernel's check ends, its silence shows nothing.
    const Fd echo(answer == NeighbourAnswer::Checking ? sendEcho(ip) : -1);
    // Polled once more at the deadline, for an answer that came while this thread was kept from running.
    for (bool last = false;
         !last && (!answer || *answer == NeighbourAnswer::None || *answer == NeighbourAnswer::Checking);) {
        pollfd p[2] = {{events.get(), POLLIN, 0}, {echo.get(), POLLIN, 0}};
        const int left = remainingMs(deadline);
        last = left == 0;
        if (::poll(p, echo.valid() ? 2 : 1, left) <= 0)
            break;
        if (echo.valid() && (p[1].revents & POLLIN) && echoReplied(echo.get(), ip))
            return AddressUse::InUse;
        if (!(p[0].revents & POLLIN))
            continue;
        std::optional<NeighbourAnswer> latest;
        readNeighbours(events.get(), ip, ifindex, latest);
        if (latest)
            answer = latest;
    }
    switch (answer.value_or(NeighbourAnswer::None)) {
    case NeighbourAnswer::Resolved:
    case NeighbourAnswer::Checking: // still unconfirmed: nothing says the host has gone
        return AddressUse::InUse;
    case NeighbourAnswer::Failed:
    case NeighbourAnswer::None:
        break;
    }
    return AddressUse::Free;
}

AddressUse probeOffLink(uint32_t ip, Clock::time_point deadline)
{
    bool allowed = false;
    const Fd fd(sendEcho(ip, &allowed));
    if (!fd.valid())
        return allowed ? AddressUse::Free : AddressUse::Unknown;
    for (;;) {
        pollfd p{fd.get(), POLLIN, 0};
        const int left = remainingMs(deadline);
        if (left == 0 || ::poll(&p, 1, left) <= 0)
            return AddressUse::Free;
        if (echoReplied(fd.get(), ip))
            return AddressUse::InUse;
    }
}

} // namespace

AddressUse probeAddressUse(uint32_t ip, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    if ((ntohl(ip) >> 24) == 127)
        return AddressUse::InUse;
    const std::vector<AdapterInfo> adapters = listAdapters();
    for (const AdapterInfo& a : adapters)
        if (a.ip == ip)
            return AddressUse::InUse;
    for (const AdapterInfo& a : adapters)
        if (a.up && !a.loopback && a.mask != 0 && (a.ip & a.mask) == (ip & a.mask))
            return probeOnLink(ip, a, deadline);
    return probeOffLink(ip, deadline);
}

} // namespace qelplatform
