#pragma once

#include "gev/gvsp_receiver.h"

#include <cstdint>
#include <memory>
#include <string>

// A camera's stream received through a packet socket with a receive ring shared with the kernel (TPACKET_V3): the
// kernel copies each stream packet once into the ring, and Receive hands out views of the packets' GVSP bytes in
// place, without a system call while packets are waiting. A kernel filter passes only UDP packets from the camera
// to the stream port; every packet is checked again before it is handed out.

struct PacketRingSetup {
    int ifindex = 0;          // the adapter that reaches the camera (0: any)
    uint32_t cameraIp = 0;    // network byte order
    uint16_t streamPort = 0;  // host byte order
    uint32_t maxDatagram = 0; // largest GVSP datagram of the stream (header and payload)
    uint64_t frameBytes = 0;  // bytes of one frame on the wire
};

// The ring's geometry for a stream: blocks of a power of two, 64 KiB to 4 MiB, the largest that hold no more than
// 64 of the stream's largest packets (never fewer than two), so that the kernel hands packets over a few dozen at a
// time, a block that is not full after a few milliseconds; enough blocks for about sixteen frames (8 MiB to 128 MiB
// in all); frames of the largest packet.
struct PacketRingGeometry {
    uint32_t blockSize = 0;
    uint32_t blockCount = 0;
    uint32_t frameSize = 0;
};
PacketRingGeometry PacketRingGeometryFor(uint32_t maxDatagram, uint64_t frameBytes);

// True when this process may open packet sockets (root or CAP_NET_RAW).
bool PacketRingPermitted();

// Opens the ring for a stream. Null with `error` (errno) when the socket, the filter, the ring or its mapping
// cannot be made.
std::unique_ptr<GvspReceiver> GvspOpenPacketRingReceiver(const PacketRingSetup& setup, int& error);

// Packets the kernel could not put into a ring because it was full, since the last call (0 for other receivers).
uint32_t GvspPacketRingDrops(GvspReceiver& receiver);
