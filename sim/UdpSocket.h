#pragma once

#include "GvcpDevice.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vykreadersim {

// The reader's UDP sockets: control, broadcast, message, stream and discovery. Addresses in host byte order.

// A UDP socket bound to ip:port. -1 with `error` filled (and errno kept) on failure.
int openUdp(uint32_t ip, uint16_t port, bool reuse, bool broadcast, bool pktinfo, std::string& error);

uint16_t localPort(int fd);

// One datagram to `to`; nothing for a closed socket or no bytes. A datagram the network loses is lost, as on a wire.
void sendTo(int fd, const std::vector<uint8_t>& bytes, Endpoint to);

// A datagram received, with the address it was sent to and the interface it came in on.
struct Datagram {
    uint8_t data[9216];
    std::size_t length = 0;
    Endpoint source;
    uint32_t destination = 0; // from IP_PKTINFO
    unsigned ifIndex = 0;
};

// Takes one waiting datagram without blocking; false when none waits.
bool receive(int fd, Datagram& d);

} // namespace vykreadersim
