/*
 * Helpers for giving a virtual reader an IPv4 address: checking it, finding the interface it
 * belongs to, adding it there over netlink, and converting it to and from text. Addresses and
 * masks are passed in host byte order; the conversion to or from network order happens inside,
 * where adapters, sockets or inet_pton are involved.
 */
#include "NetAddress.h"

#include "vykreadersim/VirtualReader.h"

#include <qelplatform/Adapters.h>

#include <arpa/inet.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vykreadersim {

int prefixLength(uint32_t netmask)
{
    return __builtin_popcount(netmask);
}

bool usableHostAddress(uint32_t ip, uint32_t netmask)
{
    const int prefix = prefixLength(netmask);
    const bool contiguous = netmask == (prefix == 0 ? 0u : ~0u << (32 - prefix));
    if (!contiguous || prefix == 0)
        return false;
    const uint32_t first = ip >> 24;
    if (first == 0 || first >= 224)
        return false;
    // A /31 or /32 has no host numbers to spare for subnet and broadcast. In a /24, host parts 0
    // and 255 are refused.
    if (prefix <= 30) {
        const uint32_t host = ip & ~netmask;
        if (host == 0 || host == ~netmask)
            return false;
    }
    return true;
}

bool interfaceFor(uint32_t ip, uint32_t netmask, InterfaceInfo& out)
{
    if ((ip >> 24) == 127) {
        out.name = "lo";
        out.index = if_nametoindex("lo");
        return out.index != 0;
    }
    const auto adapters = qelplatform::listAdapters();
    for (const auto& a : adapters) {
        if (ntohl(a.ip) == ip) {
            out.name = a.name;
            out.index = a.index;
            return true;
        }
    }
    // The loops go from the strongest match to the weakest, and the first adapter listed wins
    // within each. This one trusts the adapter's own mask.
    for (const auto& a : adapters) {
        const uint32_t mask = ntohl(a.mask);
        if (mask != 0 && (ntohl(a.ip) & mask) == (ip & mask)) {
            out.name = a.name;
            out.index = a.index;
            return true;
        }
    }
    // Last resort, with the caller's mask: a wider one can match an adapter whose own subnet
    // excludes the address.
    for (const auto& a : adapters) {
        if (netmask != 0 && (ntohl(a.ip) & netmask) == (ip & netmask)) {
            out.name = a.name;
            out.index = a.index;
            return true;
        }
    }
    return false;
}

bool addInterfaceAddress(unsigned ifIndex, uint32_t ip, uint32_t netmask, std::string& error)
{
    const int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) {
        error = std::string("netlink socket: ") + std::strerror(errno);
        return false;
    }
    struct {
        nlmsghdr nh;
        ifaddrmsg ifa;
        char attrs[64];
    } req{};
    req.nh.nlmsg_len = NLMSG_LENGTH(sizeof(ifaddrmsg));
    req.nh.nlmsg_type = RTM_NEWADDR;
    // NLM_F_ACK makes the kernel answer on success too, so the recv below has something to wait
    // for. NLM_F_EXCL makes an existing address come back as EEXIST, which counts as success.
    req.nh.nlmsg_flags = NLM_F_REQUEST | NLM_F_ACK | NLM_F_CREATE | NLM_F_EXCL;
    req.nh.nlmsg_seq = 1;
    req.ifa.ifa_family = AF_INET;
    req.ifa.ifa_prefixlen = static_cast<unsigned char>(prefixLength(netmask));
    req.ifa.ifa_index = ifIndex;
    // Appends at the current end and then moves it: the length starts at 24 and each 4-byte value
    // adds 8, so two attributes end at 40, well within attrs.
    auto addAttr = [&](unsigned short type, uint32_t value) {
        auto* rta = reinterpret_cast<rtattr*>(reinterpret_cast<char*>(&req) + NLMSG_ALIGN(req.nh.nlmsg_len));
        rta->rta_type = type;
        rta->rta_len = RTA_LENGTH(4);
        std::memcpy(RTA_DATA(rta), &value, 4);
        req.nh.nlmsg_len = NLMSG_ALIGN(req.nh.nlmsg_len) + RTA_ALIGN(rta->rta_len);
    };
    const uint32_t be = htonl(ip);
    addAttr(IFA_LOCAL, be);
    addAttr(IFA_ADDRESS, be);
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    bool ok = false;
    if (sendto(fd, &req, req.nh.nlmsg_len, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) < 0) {
        error = std::string("netlink send: ") + std::strerror(errno);
    } else {
        char buf[4096];
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        const auto* nh = reinterpret_cast<const nlmsghdr*>(buf);
        // An acknowledgement is also an NLMSG_ERROR message, with error 0; failures carry a
        // negative errno.
        if (n >= static_cast<ssize_t>(NLMSG_LENGTH(sizeof(nlmsgerr))) && nh->nlmsg_type == NLMSG_ERROR) {
            const auto* err = static_cast<const nlmsgerr*>(NLMSG_DATA(nh));
            ok = err->error == 0 || err->error == -EEXIST;
            if (!ok)
                error = std::string("adding the address: ") + std::strerror(-err->error);
        } else {
            error = "no answer from netlink";
        }
    }
    close(fd);
    return ok;
}

// Takes dotted-quad text only, not host names; ip is left untouched on failure.
bool parseIp(const std::string& text, uint32_t& ip)
{
    in_addr a{};
    if (inet_pton(AF_INET, text.c_str(), &a) != 1)
        return false;
    ip = ntohl(a.s_addr);
    return true;
}

std::string formatIp(uint32_t ip)
{
    char buf[20];
    std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", ip >> 24, (ip >> 16) & 0xFF, (ip >> 8) & 0xFF, ip & 0xFF);
    return buf;
}

} // namespace vykreadersim
