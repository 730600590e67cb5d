#include "PeerPolicy.h"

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

} // namespace csvhost
