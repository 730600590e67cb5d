#include "gev/packet_ring_frame.h"

#include <arpa/inet.h>
#include <cstring>
#include <linux/if_packet.h>
#include <netinet/in.h>

namespace {

constexpr size_t kIpHeaderMin = 20;
constexpr size_t kUdpHeader = 8;
constexpr size_t kPacketHeader = sizeof(tpacket3_hdr);
constexpr size_t kAddressAt = TPACKET_ALIGN(sizeof(tpacket3_hdr)); // the sockaddr_ll behind the packet header

uint32_t get32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

uint16_t getBe16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

bool fits(size_t offset, size_t length, size_t size)
{
    return offset <= size && length <= size - offset;
}

} // namespace

bool ReadPacketRingBlock(const uint8_t* block, size_t blockSize, uint32_t& packets, uint32_t& firstOffset)
{
    packets = 0;
    firstOffset = 0;
    constexpr size_t header = offsetof(tpacket_block_desc, hdr) + sizeof(tpacket_hdr_v1);
    if (!block || blockSize < header)
        return false;
    const uint8_t* h = block + offsetof(tpacket_block_desc, hdr);
    const uint32_t count = get32(h + offsetof(tpacket_hdr_v1, num_pkts));
    const uint32_t first = get32(h + offsetof(tpacket_hdr_v1, offset_to_first_pkt));
    if (count == 0)
        return true;
    if (first < header || !fits(first, kPacketHeader, blockSize))
        return false;
    packets = count;
    firstOffset = first;
    return true;
}

bool ReadPacketRingPacket(const uint8_t* block, size_t blockSize, uint32_t offset, const PacketRingStream& stream,
                          GvspDatagram& out, uint32_t& next)
{
    next = 0;
    out = GvspDatagram{};
    if (!block || !fits(offset, kAddressAt + sizeof(sockaddr_ll), blockSize))
        return false;
    const uint8_t* p = block + offset;
    const uint32_t nextOffset = get32(p + offsetof(tpacket3_hdr, tp_next_offset));
    const uint32_t snap = get32(p + offsetof(tpacket3_hdr, tp_snaplen));
    const uint32_t wire = get32(p + offsetof(tpacket3_hdr, tp_len));
    const uint32_t status = get32(p + offsetof(tpacket3_hdr, tp_status));
    uint16_t net;
    std::memcpy(&net, p + offsetof(tpacket3_hdr, tp_net), sizeof net);
    // The next packet lies behind this one's header, inside the block. Its headers are fetched into the cache
    // while this one is handled: the kernel wrote them last, the reader touches them first.
    if (nextOffset >= kPacketHeader && fits(static_cast<size_t>(offset) + nextOffset, kPacketHeader, blockSize)) {
        next = offset + nextOffset;
        __builtin_prefetch(block + next);
        if (fits(next, 192, blockSize))
            __builtin_prefetch(block + next + 128);
    }

    // Only what this host receives as its own (the socket path sees nothing else either).
    const uint8_t kind = p[kAddressAt + offsetof(sockaddr_ll, sll_pkttype)];
    if (kind != PACKET_HOST && kind != PACKET_BROADCAST && kind != PACKET_MULTICAST)
        return false;
    // A cut packet (the ring's frame was too small) is of no use.
    if (snap != wire || net < kPacketHeader || !fits(static_cast<size_t>(offset) + net, snap, blockSize))
        return false;
    const uint8_t* ip = p + net;
    const size_t length = snap;
    if (length < kIpHeaderMin || (ip[0] >> 4) != 4)
        return false;
    const size_t ipHeader = static_cast<size_t>(ip[0] & 0x0F) * 4;
    const size_t total = getBe16(ip + 2);
    if (ipHeader < kIpHeaderMin || total < ipHeader + kUdpHeader || total > length || ip[9] != IPPROTO_UDP)
        return false;
    // A fragment holds part of a datagram only.
    if (getBe16(ip + 6) & 0x3FFF)
        return false;
    const uint32_t source = get32(ip + 12);
    const uint8_t* udp = ip + ipHeader;
    const size_t udpLength = getBe16(udp + 4);
    if (source != stream.sourceIp || getBe16(udp + 2) != stream.port || udpLength < kUdpHeader ||
        udpLength > total - ipHeader)
        return false;
    // The device or the kernel checked the checksum, or it was made on this host and never left it; otherwise
    // it is checked here, as the socket path's stack would.
    if (!(status & (TP_STATUS_CSUM_VALID | TP_STATUS_CSUMNOTREADY)) &&
        !PacketRingUdpChecksumValid(ip, ipHeader, udp, udpLength))
        return false;
    out.data = udp + kUdpHeader;
    out.length = static_cast<uint32_t>(udpLength - kUdpHeader);
    out.sourceIp = source;
    return true;
}

bool PacketRingUdpChecksumValid(const uint8_t* ipHeader, size_t ipHeaderLength, const uint8_t* udp, size_t udpLength)
{
    if (ipHeaderLength < kIpHeaderMin || udpLength < kUdpHeader)
        return false;
    if (getBe16(udp + 6) == 0)
        return true; // no checksum sent
    uint64_t sum = 0;
    auto add = [&](const uint8_t* p, size_t n) {
        for (size_t i = 0; i + 1 < n; i += 2)
            sum += getBe16(p + i);
        if (n & 1)
            sum += static_cast<uint32_t>(p[n - 1]) << 8;
    };
    add(ipHeader + 12, 8); // source and destination addresses
    sum += IPPROTO_UDP;
    sum += udpLength;
    add(udp, udpLength);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return sum == 0xFFFF;
}
