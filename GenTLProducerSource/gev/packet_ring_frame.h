#pragma once

#include "gev/gvsp_receiver.h"

#include <cstddef>
#include <cstdint>

// What the kernel writes into one block of a packet socket's receive ring (TPACKET_V3, datagram sockets: each
// packet from its IPv4 header on), read as untrusted bytes: every offset and length is checked against the block
// before anything behind it is read, so that a damaged block can at worst be skipped.

// The stream a camera sends: IPv4/UDP from `sourceIp` (network byte order) to local port `port`.
struct PacketRingStream {
    uint32_t sourceIp = 0;
    uint16_t port = 0;
};

// The packets of one block that the kernel handed over: their count and where the first one starts. False when the
// block header does not fit the block or names a first packet outside it.
bool ReadPacketRingBlock(const uint8_t* block, size_t blockSize, uint32_t& packets, uint32_t& firstOffset);

// The packet at `offset` of the block: its UDP payload in `out` when it is a whole, unfragmented IPv4/UDP datagram
// of the stream (from its camera to its port, received for this host); false when it is anything else or does
// not fit. `next` is the offset of the packet after it, 0 when there is none or its place is not believable.
bool ReadPacketRingPacket(const uint8_t* block, size_t blockSize, uint32_t offset, const PacketRingStream& stream,
                          GvspDatagram& out, uint32_t& next);

// The Internet checksum of a UDP datagram over IPv4 (pseudo header included); true when it adds up or the sender
// left it out. For packets whose checksum neither the device nor the kernel has checked.
bool PacketRingUdpChecksumValid(const uint8_t* ipHeader, size_t ipHeaderLength, const uint8_t* udp, size_t udpLength);
