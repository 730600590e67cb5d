#pragma once

#include <QString>

#include <cstdint>

namespace multiupdate {

// Dotted IPv4 text <-> number in host order (first part in the highest byte): four decimal parts of 0 to 255,
// without signs, blanks or leading zeros ("010" is refused, as inet_pton does).
bool parseIpv4(const QString& text, uint32_t& address);
QString formatIpv4(uint32_t address);

// (ip AND mask) + 1 and (ip OR NOT mask) - 1, wrapping in 32 bits; both texts are assumed to be addresses.
QString firstHostAddress(const QString& ip, const QString& mask);
QString lastHostAddress(const QString& ip, const QString& mask);

// Whether the PC reaches the device directly through the adapter it was found by: with both masks
// "255.255.255.0" the network parts are compared; otherwise each address must lie in the other's host range.
// Any text that is not an address (an empty one included) gives false.
bool isSameSubnet(const QString& deviceIp, const QString& deviceMask, const QString& adapterIp,
                  const QString& adapterMask);

} // namespace multiupdate
