#include "gev/packet_ring_receiver.h"

#include "gev/packet_ring_frame.h"

#include <arpa/inet.h>
#include <cerrno>
#include <linux/filter.h>
#include <linux/if_ether.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <new>

namespace {

constexpr uint32_t kMinBlock = 64 << 10;
constexpr uint32_t kMaxBlock = 4 << 20;
constexpr uint32_t kPacketsPerBlock = 64; // of the largest packet; the kernel hands a block over once it is full
constexpr uint64_t kMinRing = 8 << 20;
constexpr uint64_t kMaxRing = 128 << 20;
constexpr uint32_t kFramesInRing = 16; // a reader that is held up for a while catches up without a loss
constexpr uint32_t kRetireMs = 2;      // a block that is not full reaches the reader after this
constexpr uint32_t kIpUdpHeader = 28;
constexpr long kNapNs = 500 * 1000;  // a nap of the reader while the stream flows
constexpr int kNapsWhileFlowing = 2; // naps without a block before the reader waits in poll

// Passes IPv4/UDP packets from the camera to the stream port that are not fragments, each whole; drops the rest.
// A datagram socket's filter sees the packet from its IPv4 header on.
constexpr uint16_t kAccept = 12;
constexpr uint16_t kDrop = 13;

uint8_t toDrop(uint16_t at)
{
    return static_cast<uint8_t>(kDrop - at - 1);
}

int attachFilter(int fd, uint32_t cameraIp, uint16_t port)
{
    sock_filter code[] = {
        BPF_STMT(BPF_LD | BPF_B | BPF_ABS, 0),                              // 0: version and header length
        BPF_STMT(BPF_ALU | BPF_AND | BPF_K, 0xF0),                          // 1
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0x40, 0, toDrop(2)),            // 2: IPv4
        BPF_STMT(BPF_LD | BPF_B | BPF_ABS, 9),                              // 3: protocol
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, IPPROTO_UDP, 0, toDrop(4)),     // 4: UDP
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, 12),                             // 5: source address
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, ntohl(cameraIp), 0, toDrop(6)), // 6: the camera
        BPF_STMT(BPF_LD | BPF_H | BPF_ABS, 6),                              // 7: flags and fragment offset
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, 0x3FFF, toDrop(8), 0),         // 8: no fragment
        BPF_STMT(BPF_LDX | BPF_B | BPF_MSH, 0),                             // 9: X = IPv4 header length
        BPF_STMT(BPF_LD | BPF_H | BPF_IND, 2),                              // 10: UDP destination port
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, port, 0, toDrop(11)),           // 11: the stream port
        BPF_STMT(BPF_RET | BPF_K, 0xFFFF),                                  // 12: whole packet
        BPF_STMT(BPF_RET | BPF_K, 0),                                       // 13: nothing
    };
    static_assert(sizeof code / sizeof code[0] == kDrop + 1 && kAccept + 1 == kDrop, "filter jumps");
    sock_fprog program{static_cast<unsigned short>(sizeof code / sizeof code[0]), code};
    return ::setsockopt(fd, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program);
}

class PacketRingReceiver final : public GvspReceiver {
public:
    PacketRingReceiver(int fd, int wake, uint8_t* map, size_t mapSize, const PacketRingGeometry& geometry,
                       const PacketRingStream& stream)
        : m_fd(fd), m_wake(wake), m_map(map), m_mapSize(mapSize), m_geometry(geometry), m_stream(stream)
    {
    }
    ~PacketRingReceiver() override
    {
        // The mapping goes before the socket it belongs to.
        ::munmap(m_map, m_mapSize);
        ::close(m_fd);
        ::close(m_wake);
    }

    int Receive(int timeoutMs, GvspDatagram* out, int capacity) override
    {
        if (capacity <= 0)
            return 0;
        for (;;) {
            if (m_holding) {
                const int n = walk(out, capacity);
                if (n > 0)
                    return n;
                // Every packet of the block was handed out (their views lasted until this call): it goes back.
                giveBack();
            }
            if (blockReady()) {
                take();
                m_naps = 0;
                continue;
            }
            // While the stream flows its next block is due within a fraction of a millisecond. Waiting for it in
            // poll would have the kernel wake this thread for every block it hands over, each wake a call to another
            // CPU made from the receive path (on loopback, on the sender's time): short naps on a timer of this
            // thread's own, which only a stop ends early, take what came meanwhile instead. A stream that stays
            // quiet for a few naps is waited for in poll again.
            if (m_naps < kNapsWhileFlowing && timeoutMs > 0) {
                ++m_naps;
                pollfd wake = {m_wake, POLLIN, 0};
                const timespec nap = {0, kNapNs};
                if (::ppoll(&wake, 1, &nap, nullptr) > 0 && (wake.revents & POLLIN)) {
                    uint64_t count = 0;
                    [[maybe_unused]] ssize_t r = ::read(m_wake, &count, sizeof count);
                    return 0;
                }
                continue;
            }
            pollfd fds[2] = {{m_fd, POLLIN | POLLERR, 0}, {m_wake, POLLIN, 0}};
            int ready;
            do {
                ready = ::poll(fds, 2, timeoutMs);
            } while (ready < 0 && errno == EINTR);
            if (ready < 0)
                return -1;
            if (fds[1].revents & POLLIN) {
                uint64_t count = 0;
                [[maybe_unused]] ssize_t r = ::read(m_wake, &count, sizeof count);
                return 0;
            }
            if (fds[0].revents & POLLERR) {
                int error = 0; // read to clear it: a ring socket has nothing to report that matters here
                socklen_t length = sizeof error;
                ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &length);
            }
            // Nothing ready after all counts as a quiet wait, never as a busy loop.
            if (ready == 0 || !blockReady())
                return 0;
        }
    }

    void Wake() override
    {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t r = ::write(m_wake, &one, sizeof one);
    }

    uint32_t drops()
    {
        tpacket_stats_v3 stats{};
        socklen_t length = sizeof stats;
        if (::getsockopt(m_fd, SOL_PACKET, PACKET_STATISTICS, &stats, &length) != 0)
            return 0;
        return stats.tp_drops;
    }

private:
    uint8_t* block() const { return m_map + static_cast<size_t>(m_block) * m_geometry.blockSize; }
    uint32_t* status() const
    {
        return reinterpret_cast<uint32_t*>(block() + offsetof(tpacket_block_desc, hdr) +
                                           offsetof(tpacket_hdr_v1, block_status));
    }
    bool blockReady() const { return __atomic_load_n(status(), __ATOMIC_ACQUIRE) & TP_STATUS_USER; }

    void take()
    {
        m_holding = true;
        if (!ReadPacketRingBlock(block(), m_geometry.blockSize, m_left, m_offset))
            m_left = 0;
    }

    void giveBack()
    {
        m_holding = false;
        __atomic_store_n(status(), static_cast<uint32_t>(TP_STATUS_KERNEL), __ATOMIC_RELEASE);
        m_block = (m_block + 1) % m_geometry.blockCount;
    }

    int walk(GvspDatagram* out, int capacity)
    {
        int n = 0;
        while (m_left > 0 && n < capacity) {
            uint32_t next = 0;
            if (ReadPacketRingPacket(block(), m_geometry.blockSize, m_offset, m_stream, out[n], next))
                ++n;
            --m_left;
            // A packet whose successor's place is not believable ends the walk of its block.
            if (next == 0)
                m_left = 0;
            m_offset = next;
        }
        return n;
    }

    int m_fd;
    int m_wake;
    uint8_t* m_map;
    size_t m_mapSize;
    PacketRingGeometry m_geometry;
    PacketRingStream m_stream;
    uint32_t m_block = 0;
    bool m_holding = false;
    uint32_t m_left = 0;
    uint32_t m_offset = 0;
    int m_naps = kNapsWhileFlowing; // naps since the last block came; a new ring waits in poll
};

} // namespace

PacketRingGeometry PacketRingGeometryFor(uint32_t maxDatagram, uint64_t frameBytes)
{
    PacketRingGeometry g;
    const uint32_t datagram = std::max<uint32_t>(maxDatagram, 64);
    // Each packet takes its ring header, its address and its IPv4 and UDP headers beside the datagram.
    g.frameSize = TPACKET_ALIGN(TPACKET_ALIGN(TPACKET3_HDRLEN + 16) + kIpUdpHeader + datagram);
    const uint64_t packets = frameBytes / datagram + 2;
    const uint64_t ringPerFrame = packets * g.frameSize;
    // The kernel hands a block over once it is full or its retire timer fires (a jiffy at least, 4 ms at 250 Hz):
    // a block of a frame or more held every packet, a resent one included, back for about a frame's time, and a
    // frame waiting for its resend kept its slot that much longer. Every hand-over costs the kernel's receive path
    // (on the sender's side, on loopback) the close of a block, the wake of the reader and the start of the next:
    // blocks of a few packets, at large packets, held the stream's rate back. Blocks are the largest that hold no
    // more than a few dozen packets, so a resent packet waits behind no more of them whatever their size.
    uint32_t block = kMaxBlock;
    while (block > kMinBlock && block / g.frameSize > kPacketsPerBlock)
        block >>= 1;
    while (block < g.frameSize * 2u) // only with datagrams beyond what UDP carries
        block <<= 1;
    g.blockSize = block;
    const uint64_t total = std::min(std::max(ringPerFrame * kFramesInRing, kMinRing), kMaxRing);
    g.blockCount = static_cast<uint32_t>(std::max<uint64_t>(8, (total + block - 1) / block));
    return g;
}

bool PacketRingPermitted()
{
    const int fd = ::socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

std::unique_ptr<GvspReceiver> GvspOpenPacketRingReceiver(const PacketRingSetup& setup, int& error)
{
    error = 0;
    // Protocol 0: nothing arrives before the filter and the ring are in place and the bind names the protocol.
    const int fd = ::socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = errno;
        return nullptr;
    }
    const PacketRingGeometry g = PacketRingGeometryFor(setup.maxDatagram, setup.frameBytes);
    const size_t mapSize = static_cast<size_t>(g.blockSize) * g.blockCount;
    int wake = -1;
    uint8_t* map = nullptr;
    auto fail = [&]() -> std::unique_ptr<GvspReceiver> {
        error = errno ? errno : EINVAL;
        if (map)
            ::munmap(map, mapSize);
        if (wake >= 0)
            ::close(wake);
        ::close(fd);
        return nullptr;
    };
    const int version = TPACKET_V3;
    if (::setsockopt(fd, SOL_PACKET, PACKET_VERSION, &version, sizeof version) != 0 ||
        attachFilter(fd, setup.cameraIp, setup.streamPort) != 0)
        return fail();
    tpacket_req3 request{};
    request.tp_block_size = g.blockSize;
    request.tp_block_nr = g.blockCount;
    request.tp_frame_size = g.frameSize;
    request.tp_frame_nr = (g.blockSize / g.frameSize) * g.blockCount;
    request.tp_retire_blk_tov = kRetireMs;
    if (::setsockopt(fd, SOL_PACKET, PACKET_RX_RING, &request, sizeof request) != 0)
        return fail();
    void* mapped = ::mmap(nullptr, mapSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
    if (mapped == MAP_FAILED)
        return fail();
    map = static_cast<uint8_t*>(mapped);
    wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0)
        return fail();
    sockaddr_ll address{};
    address.sll_family = AF_PACKET;
    address.sll_protocol = htons(ETH_P_IP);
    address.sll_ifindex = setup.ifindex;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return fail();
    PacketRingStream stream;
    stream.sourceIp = setup.cameraIp;
    stream.port = setup.streamPort;
    try {
        return std::make_unique<PacketRingReceiver>(fd, wake, map, mapSize, g, stream);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return fail();
    }
}

uint32_t GvspPacketRingDrops(GvspReceiver& receiver)
{
    auto* ring = dynamic_cast<PacketRingReceiver*>(&receiver);
    return ring ? ring->drops() : 0;
}
