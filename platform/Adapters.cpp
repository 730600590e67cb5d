/*
 * Gathers the machine's IPv4 adapters by joining getifaddrs with ioctl queries and the kernel's
 * route table, and converts and checks addresses. listAdapters does the gathering, and the lookup
 * by address runs it afresh, so nothing is cached between calls. Addresses stay in network byte
 * order throughout; the host address check alone turns them to host order, because it does
 * arithmetic on them.
 */
#include "qelplatform/Adapters.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qelplatform {

namespace {

// Both queries need some socket; any datagram socket will do.
class IoctlSocket {
public:
    // A failed open leaves -1 here, which both readers test before their ioctl.
    IoctlSocket() : m_fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
    ~IoctlSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// On failure mac keeps what it held.
bool readMac(int fd, const std::string& name, std::array<uint8_t, 6>& mac)
{
    ifreq req{};
    // At most IFNAMSIZ - 1 bytes go into the zeroed request, so the name stays terminated.
    std::strncpy(req.ifr_name, name.c_str(), IFNAMSIZ - 1);
    if (fd < 0 || ::ioctl(fd, SIOCGIFHWADDR, &req) != 0)
        return false;
    std::memcpy(mac.data(), req.ifr_hwaddr.sa_data, 6);
    return true;
}

int readMtu(int fd, const std::string& name)
{
    ifreq req{};
    std::strncpy(req.ifr_name, name.c_str(), IFNAMSIZ - 1);
    if (fd < 0 || ::ioctl(fd, SIOCGIFMTU, &req) != 0)
        return -1;
    return req.ifr_mtu;
}

} // namespace

uint32_t defaultGateway(const std::string& interfaceName)
{
    // Columns: Iface Destination Gateway Flags RefCnt Use Metric Mask ...; addresses are hex in network order.
    std::ifstream in("/proc/net/route");
    std::string line;
    std::getline(in, line); // header
    uint32_t best = 0;
    unsigned bestMetric = ~0u;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string iface;
        unsigned dest = 0, gw = 0, flags = 0, refcnt = 0, use = 0, metric = 0, mask = 0;
        fields >> iface >> std::hex >> dest >> gw >> flags >> std::dec >> refcnt >> use >> metric >> std::hex >> mask;
        if (!fields || iface != interfaceName)
            continue;
        // A default route has destination and mask 0. The lowest metric wins, the first one listed
        // on a tie: of 100 and 600, the gateway at 100 is kept.
        if (dest == 0 && mask == 0 && (flags & RTF_GATEWAY) && (flags & RTF_UP) && metric < bestMetric) {
            best = gw;
            bestMetric = metric;
        }
    }
    return best;
}

int adapterMtu(const std::string& name)
{
    IoctlSocket s;
    return readMtu(s.fd(), name);
}

// Gives one entry per IPv4 address, so an interface with two addresses appears twice and one with
// none is left out.
std::vector<AdapterInfo> listAdapters()
{
    std::vector<AdapterInfo> result;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return result;
    IoctlSocket s;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET)
            continue;
        AdapterInfo info;
        info.name = a->ifa_name;
        info.index = ::if_nametoindex(a->ifa_name);
        info.ip = reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr;
        if (a->ifa_netmask)
            info.mask = reinterpret_cast<const sockaddr_in*>(a->ifa_netmask)->sin_addr.s_addr;
        // On a point-to-point link the same field holds the peer's address, so the flag must be
        // tested first.
        if ((a->ifa_flags & IFF_BROADCAST) && a->ifa_broadaddr)
            info.broadcast = reinterpret_cast<const sockaddr_in*>(a->ifa_broadaddr)->sin_addr.s_addr;
        // An address added without "brd" reports itself (or nothing) as broadcast: use the subnet's.
        if (info.broadcast == 0 || info.broadcast == info.ip)
            info.broadcast = info.ip | ~info.mask;
        info.up = (a->ifa_flags & IFF_UP) != 0;
        info.loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
        readMac(s.fd(), info.name, info.mac);
        info.mtu = readMtu(s.fd(), info.name);
        info.gateway = defaultGateway(info.name);
        result.push_back(std::move(info));
    }
    ::freeifaddrs(list);
    return result;
}

bool findAdapterByAddress(uint32_t ip, AdapterInfo& out)
{
    for (auto& a : listAdapters()) {
        if (a.ip == ip) {
            out = std::move(a);
            return true;
        }
    }
    return false;
}

std::string ipToString(uint32_t ip)
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr addr{};
    addr.s_addr = ip;
    ::inet_ntop(AF_INET, &addr, text, sizeof text);
    return text;
}

// Leaves ip untouched when the text is null or not a dotted IPv4 address.
bool parseIpv4(const char* text, uint32_t& ip)
{
    in_addr addr{};
    if (!text || ::inet_pton(AF_INET, text, &addr) != 1)
        return false;
    ip = addr.s_addr;
    return true;
}

bool isUsableHostAddress(uint32_t ip, uint32_t mask)
{
    const uint32_t address = ntohl(ip);
    const uint32_t netmask = ntohl(mask);
    const uint32_t hostBits = ~netmask;
    // Contiguous: the host bits are one run of ones at the low end.
    if (netmask == 0 || (hostBits & (hostBits + 1)) != 0)
        return false;
    const uint32_t first = address >> 24;
    if (first == 0 || first >= 224)
        return false;
    // A /31 or /32 has no separate network and broadcast address, so these are refused from /30 up
    // to larger subnets.
    if (hostBits >= 3) {
        const uint32_t host = address & hostBits;
        if (host == 0 || host == hostBits)
            return false;
    }
    return true;
}

} // namespace qelplatform
