#pragma once

#include <cstdint>
#include <string>

namespace vykreadersim {

// The interface a reader address lives on: the one holding the address, else the one whose subnet contains it
// (127/8 is always loopback). Addresses in host byte order.
struct InterfaceInfo {
    std::string name;
    unsigned index = 0;
};
bool interfaceFor(uint32_t ip, uint32_t netmask, InterfaceInfo& out);

// Adds ip/prefix to the interface (netlink; needs CAP_NET_ADMIN). An address that is already there is success.
bool addInterfaceAddress(unsigned ifIndex, uint32_t ip, uint32_t netmask, std::string& error);

int prefixLength(uint32_t netmask);

// Whether a reader may take `ip` with `netmask` as its own address: a contiguous mask, and a unicast address that
// is neither the subnet's own number nor its broadcast (no 0.0.0.0, 255.255.255.255, multicast or class E).
bool usableHostAddress(uint32_t ip, uint32_t netmask);

} // namespace vykreadersim
