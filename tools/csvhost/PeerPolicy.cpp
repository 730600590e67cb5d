/*
 * Tells whether a peer is on the PC's own networks, and shares out connection places among
 * addresses. Nothing is stored between calls: the caller supplies the counts and holders. It also
 * has to act on the answer.
 */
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
        // A zero mask would match every peer, as both sides become 0.
        if (adapter.up && adapter.mask != 0 && (adapter.ip & adapter.mask) == (peer & adapter.mask))
            return true;
    }
    return false;
}

bool isLocalPeer(const char* ip)
{
    uint32_t peer = 0;
    if (!ip || !qelplatform::parseIpv4(ip, peer))
        return false;
    return (ntohl(peer) >> 24) == 127 || isLocalPeer(ip, qelplatform::listAdapters());
}

int placesPerAddress(int taken)
{
    return taken >= kNearlyFull ? kMaxClientsPerAddressNearlyFull : kMaxClientsPerAddress;
}

int givingWay(const std::vector<PlaceHolder>& holders, int newcomerPlaces, qint64 idleMs)
{
    // The greatest tuple gives way first; flags are negated because true ranks above false.
    auto rank = [](const PlaceHolder& holder) {
        return std::make_tuple(holder.addressPlaces, !holder.delivered, !holder.registered, holder.silentMs);
    };
    // Of the holders that may give way, the first of the highest rank.
    auto first = [&](auto mayGiveWay) -> const PlaceHolder* {
        const PlaceHolder* chosen = nullptr;
        for (const PlaceHolder& holder : holders) {
            // The strict comparison keeps the earlier holder on a tie.
            if (mayGiveWay(holder) && (!chosen || rank(holder) > rank(*chosen)))
                chosen = &holder;
        }
        return chosen;
    };
    const PlaceHolder* chosen = first([&](const PlaceHolder& holder) {
        // 3 places against 1 become 2 and 2; 2 against 1 would merely swap.
        const bool outnumbers = holder.addressPlaces >= newcomerPlaces + 2;
        const bool idle = (!holder.delivered || holder.newcomers) && holder.addressPlaces >= newcomerPlaces &&
                          holder.silentMs >= idleMs;
        return !holder.midElement && (outnumbers || idle);
    });
    // Two places already outnumber none, so this pass finds only holders in the middle of an
    // element.
    if (!chosen && newcomerPlaces == 0)
        chosen = first([](const PlaceHolder& holder) { return holder.addressPlaces >= 2; });
    return chosen ? chosen->clientId : 0;
}

} // namespace csvhost
