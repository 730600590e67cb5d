#pragma once

#include <qel/Export.h>

#include <cstdint>

namespace qelplatform {

enum class AddressUse {
    Free,    // nobody answered for the address
    InUse,   // this machine's own address, or a host answered for it
    Unknown, // it could not be asked (an off-link address without permission for ping sockets)
};

// Finds out whether a host uses the IPv4 address `ip` (network byte order), waiting at most `timeoutMs`, or longer
// for an entry the kernel is checking again that may not be dropped (below):
// - one of this machine's own addresses (loopback addresses included) is in use at once;
// - on a subnet of one of its adapters, the kernel's neighbour resolution is nudged with one UDP datagram and
//   watched over netlink: a neighbour that answers is in use, one that stays unresolved is free; an entry the
//   kernel is checking again (a host that answered a while ago) is dropped and the address resolved afresh, or,
//   where dropping it is not allowed (CAP_NET_ADMIN), the kernel's own check of it that the datagram sets off is
//   awaited (its delay and probe times, from the adapter's neighbour parameters, at most 15 s) before the usual
//   wait: it ends reachable (in use) or failed (free); unsettled, the address counts as in use. An ICMP echo
//   asked meanwhile can show the host sooner; an echo unanswered says nothing, as firewalls drop them;
// - off-link, one ICMP echo goes out through an unprivileged ping socket; a reply means in use.
// No subprocess and no raw socket; needs no privileges (the ping socket needs net.ipv4.ping_group_range).
QEL_EXPORT AddressUse probeAddressUse(uint32_t ip, int timeoutMs = 1000);

} // namespace qelplatform
