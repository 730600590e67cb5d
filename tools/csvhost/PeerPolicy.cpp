#include "PeerPolicy.h"

#include <tuple>

#include <arpa/inet.h>

namespace csvhost {

bool isLocalPeer(const char* ip, const std::vector<qelplatform::AdapterInfo>& adapters)
{
    uint32_t peer = 0;
    if (!ip || !qelplatform::parseIpv4(ip, peer))
        return false;
    if ((ntohl(peer) >> 24) == 127)
        return true;
    for (const qelplatform::AdapterInfo& adapter : adapters) {
        if (adapter.up && adapter.mask != 0 && (adapter.ip & adapter.mask) == (peer & adapter.mask))
            return true;
    }
    return false;
}

int placesPerAddress(int taken)
{
    return taken >= kNearlyFull ? kMaxClientsPerAddressNearlyFull : kMaxClientsPerAddress;
}

int givingWay(const std::vector<PlaceHolder>& holders, int newcomerPlaces, qint64 idleMs)
{
    const PlaceHolder* chosen = nullptr;
    auto rank = [](const PlaceHolder& holder) {
        return std::make_tuple(holder.addressPlaces, !holder.delivered, !holder.registered, holder.silentMs);
    };
    for (const PlaceHolder& holder : holders) {
        const bool outnumbers = holder.addressPlaces >= newcomerPlaces + 2;
        const bool idle = (!holder.delivered || holder.newcomers) && holder.addressPlaces >= newcomerPlaces &&
                          holder.silentMs >= idleMs;
        if (holder.midElement || !(outnumbers || idle))
            continue;
        if (!chosen || rank(holder) > rank(*chosen))
            chosen = &holder;
    }
    return chosen ? chosen->clientId : 0;
}

} // namespace csvhost
