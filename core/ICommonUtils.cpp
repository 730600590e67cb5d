#include "lxviewercore/ICommonUtils.h"

#include "lxviewercore/Ipv4Text.h"

#include <qelplatform/AddressProbe.h>

#include <arpa/inet.h>

namespace LxViewer {

namespace {

// Addresses a host may carry: not "this network" (0/8), loopback (127/8), multicast (224/4) or the reserved and
// broadcast range above it.
bool isHostAddress(uint32_t a)
{
    const uint32_t first = a >> 24;
    return first != 0 && first != 127 && first < 224;
}

std::optional<uint32_t> parseMask(const QString& text)
{
    const auto mask = parseDottedIpv4(text);
    if (!mask)
        return std::nullopt;
    const uint32_t inverted = ~*mask;
    // Contiguous ones from the top: the inverted mask is one less than a power of two.
    if ((inverted & (inverted + 1)) != 0)
        return std::nullopt;
    return mask;
}

} // namespace

bool ICommonUtils::isIpValid(const QString& ip)
{
    const auto a = parseDottedIpv4(ip);
    return a && isHostAddress(*a);
}

bool ICommonUtils::isSubnetMaskValid(const QString& mask)
{
    const auto m = parseMask(mask);
    // At least one network bit; at least two host bits, for a network and a broadcast address besides hosts.
    return m && *m != 0 && (~*m) >= 3;
}

bool ICommonUtils::isGatewayValid(const QString& gateway)
{
    return isIpValid(gateway);
}

bool ICommonUtils::isSameSubnet(const QString& ipA, const QString& maskA, const QString& ipB, const QString& maskB)
{
    const auto a = parseDottedIpv4(ipA);
    const auto b = parseDottedIpv4(ipB);
    const auto ma = parseMask(maskA);
    const auto mb = parseMask(maskB);
    if (!a || !b || !ma || !mb)
        return false;
    // Each address must lie in the other's subnet: with contiguous masks that is equality under the longer one.
    const uint32_t mask = *ma | *mb;
    return (*a & mask) == (*b & mask);
}

bool ICommonUtils::isIpConflict(const QString& ip)
{
    const auto a = parseDottedIpv4(ip);
    if (!a)
        return false;
    return qelplatform::probeAddressUse(htonl(*a)) == qelplatform::AddressUse::InUse;
}

} // namespace LxViewer
