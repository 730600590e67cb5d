// What the packet ring driver reads from the kernel's ring, without sockets: blocks built the way the kernel lays
// them out (block header, then per packet its header, its address and the packet from the IPv4 header on), with
// every field a damaged or foreign packet may get wrong. Only whole UDP datagrams of the camera's stream pass.
#include "gev/packet_ring_frame.h"
#include "gev/packet_ring_receiver.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kBlockSize = 4096;
constexpr uint32_t kFirst = 48; // where the kernel puts the first packet of a block
constexpr uint32_t kNet = TPACKET_ALIGN(TPACKET3_HDRLEN + 16);

uint32_t addr(const char* text)
{
    in_addr a{};
    inet_pton(AF_INET, text, &a);
    return a.s_addr;
}

const uint32_t kCamera = addr("10.1.2.3");
constexpr uint16_t kPort = 50000;

void put32(uint8_t* p, uint32_t v)
{
    std::memcpy(p, &v, 4);
}
void put16(uint8_t* p, uint16_t v)
{
    std::memcpy(p, &v, 2);
}
void putBe16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

// An IPv4/UDP datagram of the camera's stream with `payload` bytes, and a valid UDP checksum.
std::vector<uint8_t> datagram(size_t payload)
{
    std::vector<uint8_t> p(20 + 8 + payload);
    p[0] = 0x45;
    putBe16(&p[2], static_cast<uint16_t>(p.size()));
    p[6] = 0x40; // do not fragment
    p[8] = 64;
    p[9] = IPPROTO_UDP;
    std::memcpy(&p[12], &kCamera, 4);
    const uint32_t host = addr("10.1.2.1");
    std::memcpy(&p[16], &host, 4);
    putBe16(&p[20], 20202);
    putBe16(&p[22], kPort);
    putBe16(&p[24], static_cast<uint16_t>(8 + payload));
    for (size_t i = 0; i < payload; ++i)
        p[28 + i] = static_cast<uint8_t>(i * 3 + 1);
    // Checksum: the sum with the field 0, then its complement.
    uint32_t sum = 0;
    auto add = [&](const uint8_t* q, size_t n) {
        for (size_t i = 0; i + 1 < n; i += 2)
            sum += static_cast<uint32_t>(q[i] << 8 | q[i + 1]);
        if (n & 1)
            sum += static_cast<uint32_t>(q[n - 1]) << 8;
    };
    add(&p[12], 8);
    sum += IPPROTO_UDP + static_cast<uint32_t>(8 + payload);
    add(&p[20], 8 + payload);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    putBe16(&p[26], static_cast<uint16_t>(~sum));
    return p;
}

struct RingPacket {
    std::vector<uint8_t> bytes = datagram(100);
    uint32_t wire = 0; // tp_len; 0: the snapshot's length
    uint32_t status = TP_STATUS_USER;
    uint8_t kind = PACKET_HOST;
    uint32_t net = kNet;
};

// A block holding `packets`, each at a 16-byte aligned place behind the previous one.
std::vector<uint8_t> block(const std::vector<RingPacket>& packets)
{
    std::vector<uint8_t> b(kBlockSize, 0);
    uint8_t* h = b.data() + offsetof(tpacket_block_desc, hdr);
    put32(h + offsetof(tpacket_hdr_v1, block_status), TP_STATUS_USER);
    put32(h + offsetof(tpacket_hdr_v1, num_pkts), static_cast<uint32_t>(packets.size()));
    put32(h + offsetof(tpacket_hdr_v1, offset_to_first_pkt), kFirst);
    uint32_t at = kFirst;
    for (size_t i = 0; i < packets.size(); ++i) {
        const RingPacket& r = packets[i];
        uint8_t* p = b.data() + at;
        const uint32_t size = TPACKET_ALIGN(kNet + static_cast<uint32_t>(r.bytes.size()));
        put32(p + offsetof(tpacket3_hdr, tp_next_offset), i + 1 < packets.size() ? size : 0);
        put32(p + offsetof(tpacket3_hdr, tp_snaplen), static_cast<uint32_t>(r.bytes.size()));
        put32(p + offsetof(tpacket3_hdr, tp_len), r.wire ? r.wire : static_cast<uint32_t>(r.bytes.size()));
        put32(p + offsetof(tpacket3_hdr, tp_status), r.status);
        put16(p + offsetof(tpacket3_hdr, tp_mac), static_cast<uint16_t>(r.net));
        put16(p + offsetof(tpacket3_hdr, tp_net), static_cast<uint16_t>(r.net));
        p[TPACKET_ALIGN(sizeof(tpacket3_hdr)) + offsetof(sockaddr_ll, sll_pkttype)] = r.kind;
        if (r.net + r.bytes.size() <= kBlockSize - at)
            std::memcpy(p + r.net, r.bytes.data(), r.bytes.size());
        at += size;
    }
    return b;
}

PacketRingStream stream()
{
    return {kCamera, kPort};
}

struct PacketCase {
    const char* name;
    std::function<void(RingPacket&)> change;
    bool passes;
};

const PacketCase kPackets[] = {
    {"WholeDatagram", [](RingPacket&) {}, true},
    {"ChecksumLeftOut", [](RingPacket& r) { putBe16(&r.bytes[26], 0); }, true},
    {"BadChecksum", [](RingPacket& r) { r.bytes[40] ^= 0xFF; }, false},
    {"BadChecksumTheDeviceChecked",
     [](RingPacket& r) {
         r.bytes[40] ^= 0xFF;
         r.status |= TP_STATUS_CSUM_VALID;
     },
     true},
    {"MadeOnThisHost",
     [](RingPacket& r) {
         r.bytes[40] ^= 0xFF; // not summed yet: it never left the host
         r.status |= TP_STATUS_CSUMNOTREADY;
     },
     true},
    {"IpOptions",
     [](RingPacket& r) {
         // Four bytes of options: the UDP header moves behind them.
         r.bytes.insert(r.bytes.begin() + 20, {1, 1, 1, 1});
         r.bytes[0] = 0x46;
         putBe16(&r.bytes[2], static_cast<uint16_t>(r.bytes.size()));
     },
     true},
    {"Truncated", [](RingPacket& r) { r.wire = static_cast<uint32_t>(r.bytes.size()) + 100; }, false},
    {"EthernetPadding", [](RingPacket& r) { r.bytes.resize(r.bytes.size() + 6, 0); }, true},
    {"OtherHost", [](RingPacket& r) { r.kind = PACKET_OTHERHOST; }, false},
    {"Outgoing", [](RingPacket& r) { r.kind = PACKET_OUTGOING; }, false},
    {"NotIpv4", [](RingPacket& r) { r.bytes[0] = 0x65; }, false},
    {"HeaderLengthBelowMinimum", [](RingPacket& r) { r.bytes[0] = 0x44; }, false},
    {"HeaderLengthBeyondPacket", [](RingPacket& r) { r.bytes[0] = 0x4F; }, false},
    {"TotalLengthBeyondSnapshot", [](RingPacket& r) { putBe16(&r.bytes[2], 2000); }, false},
    {"TotalLengthTooShortForUdp", [](RingPacket& r) { putBe16(&r.bytes[2], 24); }, false},
    {"NotUdp", [](RingPacket& r) { r.bytes[9] = IPPROTO_TCP; }, false},
    {"Fragment", [](RingPacket& r) { r.bytes[6] = 0x20; }, false},
    {"LaterFragment", [](RingPacket& r) { r.bytes[7] = 0x10; }, false},
    {"OtherSender", [](RingPacket& r) { r.bytes[15] ^= 1; }, false},
    {"OtherPort", [](RingPacket& r) { putBe16(&r.bytes[22], kPort + 1); }, false},
    {"UdpLengthBeyondDatagram", [](RingPacket& r) { putBe16(&r.bytes[24], 200); }, false},
    {"UdpLengthBelowHeader", [](RingPacket& r) { putBe16(&r.bytes[24], 7); }, false},
    {"NetworkOffsetInsideTheHeader", [](RingPacket& r) { r.net = 8; }, false},
    {"NetworkOffsetBeyondTheBlock", [](RingPacket& r) { r.net = kBlockSize; }, false},
    {"TooShortForIpv4", [](RingPacket& r) { r.bytes.resize(19); }, false},
};

class PacketRingPacket : public ::testing::TestWithParam<PacketCase> {};

TEST_P(PacketRingPacket, OnlyWholeDatagramsOfTheStreamPass)
{
    const PacketCase& c = GetParam();
    RingPacket packet;
    const std::vector<uint8_t> original = packet.bytes;
    c.change(packet);
    const std::vector<uint8_t> b = block({packet});
    uint32_t count = 0, first = 0;
    ASSERT_TRUE(ReadPacketRingBlock(b.data(), b.size(), count, first));
    ASSERT_EQ(count, 1u);
    GvspDatagram out;
    uint32_t next = 99;
    EXPECT_EQ(ReadPacketRingPacket(b.data(), b.size(), first, stream(), out, next), c.passes);
    EXPECT_EQ(next, 0u);
    if (c.passes) {
        const size_t ipHeader = static_cast<size_t>(packet.bytes[0] & 0x0F) * 4;
        ASSERT_EQ(out.length, 100u);
        EXPECT_EQ(std::memcmp(out.data, packet.bytes.data() + ipHeader + 8, 100), 0);
        EXPECT_EQ(out.sourceIp, kCamera);
    } else {
        EXPECT_EQ(out.data, nullptr);
        EXPECT_EQ(out.length, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Packets, PacketRingPacket, ::testing::ValuesIn(kPackets),
                         [](const ::testing::TestParamInfo<PacketCase>& info) { return info.param.name; });

// Packets are walked by the offsets the kernel wrote; one that points outside the block ends the walk there.
TEST(PacketRingBlock, WalkFollowsTheOffsetsAndStopsAtOneOutsideTheBlock)
{
    RingPacket foreign;
    foreign.bytes[15] ^= 1;
    std::vector<uint8_t> b = block({RingPacket{}, foreign, RingPacket{}});
    uint32_t count = 0, at = 0;
    ASSERT_TRUE(ReadPacketRingBlock(b.data(), b.size(), count, at));
    ASSERT_EQ(count, 3u);
    std::vector<bool> passed;
    for (uint32_t i = 0; i < count && at != 0; ++i) {
        GvspDatagram out;
        uint32_t next = 0;
        passed.push_back(ReadPacketRingPacket(b.data(), b.size(), at, stream(), out, next));
        at = next;
    }
    EXPECT_EQ(passed, (std::vector<bool>{true, false, true}));

    // The second packet's successor lies beyond the block: the walk ends after the second.
    uint32_t second = 0;
    ASSERT_TRUE(ReadPacketRingBlock(b.data(), b.size(), count, at));
    GvspDatagram out;
    ReadPacketRingPacket(b.data(), b.size(), at, stream(), out, second);
    put32(b.data() + second + offsetof(tpacket3_hdr, tp_next_offset), kBlockSize);
    uint32_t third = 1;
    ReadPacketRingPacket(b.data(), b.size(), second, stream(), out, third);
    EXPECT_EQ(third, 0u);
    // Nor is a packet read whose header would end beyond the block.
    EXPECT_FALSE(ReadPacketRingPacket(b.data(), b.size(), kBlockSize - 8, stream(), out, third));
}

struct BlockCase {
    const char* name;
    uint32_t packets;
    uint32_t first;
    bool readable;
};

TEST(PacketRingBlock, HeaderFieldsAreCheckedAgainstTheBlock)
{
    const BlockCase cases[] = {
        {"empty", 0, 0, true},
        {"first packet inside the block header", 1, 8, false},
        {"first packet beyond the block", 1, kBlockSize, false},
        {"first packet header crosses the end", 1, kBlockSize - 16, false},
        {"sound", 1, kFirst, true},
    };
    for (const BlockCase& c : cases) {
        std::vector<uint8_t> b(kBlockSize, 0);
        uint8_t* h = b.data() + offsetof(tpacket_block_desc, hdr);
        put32(h + offsetof(tpacket_hdr_v1, num_pkts), c.packets);
        put32(h + offsetof(tpacket_hdr_v1, offset_to_first_pkt), c.first);
        uint32_t count = 7, first = 7;
        EXPECT_EQ(ReadPacketRingBlock(b.data(), b.size(), count, first), c.readable) << c.name;
        if (!c.readable || c.packets == 0) {
            EXPECT_EQ(count, 0u) << c.name;
        }
    }
    uint32_t count = 0, first = 0;
    EXPECT_FALSE(ReadPacketRingBlock(nullptr, kBlockSize, count, first));
    EXPECT_FALSE(ReadPacketRingBlock(std::vector<uint8_t>(16).data(), 16, count, first));
}

struct GeometryCase {
    uint32_t datagram;
    uint64_t frameBytes;
};

// The ring the kernel accepts: blocks of whole pages (a power of two) holding at least two of the largest
// packets, frames aligned and dividing the blocks, within the memory bounds.
TEST(PacketRingGeometry, FitsTheKernelsRulesForEveryStream)
{
    const long page = ::sysconf(_SC_PAGESIZE);
    const GeometryCase cases[] = {
        {1400, 0},              // nothing known of the frame
        {1400, 320ull * 240},   // a small reader image
        {1400, 1024ull * 1024}, //
        {1400, 2592ull * 1944}, // five megapixels
        {8000, 2592ull * 1944}, // jumbo frames
        {65535, 64ull << 20},   // the largest UDP datagram, a huge frame
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.datagram) + " / " + std::to_string(c.frameBytes));
        const PacketRingGeometry g = PacketRingGeometryFor(c.datagram, c.frameBytes);
        EXPECT_EQ(g.blockSize % page, 0u);
        EXPECT_EQ(g.blockSize & (g.blockSize - 1), 0u);
        EXPECT_EQ(g.frameSize % TPACKET_ALIGNMENT, 0u);
        EXPECT_GE(g.frameSize, TPACKET3_HDRLEN + 28 + c.datagram);
        EXPECT_GE(g.blockSize, 2 * g.frameSize);
        EXPECT_GE(g.blockCount, 8u);
        const uint64_t total = static_cast<uint64_t>(g.blockSize) * g.blockCount;
        EXPECT_GE(total, 8u << 20);
        EXPECT_LE(total, (128u << 20) + g.blockSize);
        // Blocks of a few dozen packets: a block reaches the reader once it is full, so a packet resent into the
        // block of a flowing stream must not wait for a frame's worth of packets behind it.
        EXPECT_LE(g.blockSize / g.frameSize, 64u);
        // About sixteen frames fit, where the bound allows.
        if (c.frameBytes * 16 * 11 / 10 < (128u << 20)) {
            EXPECT_GE(total, c.frameBytes * 16);
        }
    }
}

} // namespace
