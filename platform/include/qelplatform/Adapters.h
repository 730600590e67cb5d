#pragma once

#include <qel/Export.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qelplatform {

// One IPv4 address of one network adapter (an adapter with two addresses gives two entries).
// Addresses are in network byte order, as the socket calls take them.
struct AdapterInfo {
    std::string name;       // interface name, e.g. "eth0"
    unsigned index = 0;     // interface index (if_nametoindex)
    uint32_t ip = 0;        // IPv4 address
    uint32_t mask = 0;      // subnet mask
    uint32_t broadcast = 0; // directed broadcast address of the subnet (ip | ~mask when the system gives none)
    uint32_t gateway = 0;   // default gateway through this adapter, 0 when none
    std::array<uint8_t, 6> mac{};
    int mtu = 0;
    bool up = false;
    bool loopback = false;
};

// Every IPv4 address of every adapter, in the system's order. Adapters without an IPv4 address are left out.
QEL_EXPORT std::vector<AdapterInfo> listAdapters();

// The entry whose address is `ip` (network byte order); false when no adapter has it.
QEL_EXPORT bool findAdapterByAddress(uint32_t ip, AdapterInfo& out);

// MTU of the adapter with that name, or -1.
QEL_EXPORT int adapterMtu(const std::string& name);

// Default gateways by interface name, from the kernel's routing table.
QEL_EXPORT uint32_t defaultGateway(const std::string& interfaceName);

// Dotted text of an address in network byte order, and back (false for anything but a dotted IPv4 address).
QEL_EXPORT std::string ipToString(uint32_t ip);
QEL_EXPORT bool parseIpv4(const char* text, uint32_t& ip);

// Whether a device may be given `ip` with subnet mask `mask` (both in network byte order) as its own address: a
// contiguous, non-empty mask and a unicast address that is neither 0.0.0.0, the limited broadcast, multicast, the
// reserved range above it, nor its subnet's own number or broadcast (subnets of 4 addresses or more).
QEL_EXPORT bool isUsableHostAddress(uint32_t ip, uint32_t mask);

} // namespace qelplatform
