/*
 * Cuts frames into GVSP leader, data and trailer packets, sends them over UDP and keeps recent
 * frames in a ring so that a host can ask for packets again. sendFrame fills the next ring slot
 * and rolls the fault dice under the mutex, then releases it and hands the resulting packet order
 * to transmit, which paces the sending. resend finds the block in the same ring and goes through
 * transmit too, but unpaced and with the mutex held. A block can be resent only until its slot is
 * reused. Both paths build payloads directly from the slot's buffers, so a slot must not change
 * while it is being transmitted.
 */
#include "GvspSender.h"

#include "ByteOrder.h"
#include "vykreadersim/GevProtocol.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace vykreadersim {

using namespace gev;

namespace {

// Datagrams handed to one sendmmsg call. It also sizes the stack arrays in transmit and sets how
// often pacing can wait.
constexpr std::size_t kBatch = 64;

uint32_t headerSize(bool extended)
{
    return extended ? kGvspHeaderExtended : kGvspHeaderStandard;
}

// GVSP header of one packet.
uint32_t writeHeader(uint8_t* h, bool extended, uint64_t blockId, uint32_t packetId, uint8_t format, bool resent,
                     uint16_t status)
{
    // The extended header takes 20 bytes: the resend flag has its own field, the top bit of byte 4
    // marks the long ids, and the block id takes 64 bits and the packet id 32.
    if (extended) {
        put16(h, status);
        put16(h + 2, resent ? kResendFlagExtended : 0);
        h[4] = static_cast<uint8_t>(0x80 | format);
        h[5] = h[6] = h[7] = 0;
        put64(h + 8, blockId);
        put32(h + 12 + 4, packetId);
        return kGvspHeaderExtended;
    }
    // The standard header takes 8 bytes and has no separate flag field, so the resend bit is
    // merged into the status.
    put16(h, static_cast<uint16_t>(status | (resent ? PacketResend : 0)));
    // Only the low 16 bits of the block id fit here: block 65537 goes out as 1. resend masks its
    // comparison the same way.
    put16(h + 2, static_cast<uint16_t>(blockId));
    h[4] = format;
    h[5] = static_cast<uint8_t>(packetId >> 16);
    h[6] = static_cast<uint8_t>(packetId >> 8);
    h[7] = static_cast<uint8_t>(packetId);
    return kGvspHeaderStandard;
}

} // namespace

// There are at least two slots, so a new frame never overwrites the one sent just before it.
GvspSender::GvspSender(uint32_t historyFrames, uint64_t seed)
    : m_slots(std::max<uint32_t>(2, historyFrames)), m_dice(seed)
{
}

uint32_t GvspSender::dataPackets(uint32_t bytes, uint32_t packetSize, bool extendedIds)
{
    const uint32_t overhead = kIpUdpHeader + headerSize(extendedIds);
    // A packet size that does not exceed the headers would wrap the subtraction or give a zero
    // divisor, so one byte is used instead.
    const uint32_t payload = packetSize > overhead ? packetSize - overhead : 1;
    // Rounds up: 1000 bytes at 300 per packet give 1299 / 300 = 4 packets. Zero bytes give none.
    return (bytes + payload - 1) / payload;
}

std::vector<SentFrame> GvspSender::history() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<SentFrame> out;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        // m_next is the slot to be overwritten next, hence the oldest one, so the walk returns
        // frames oldest first. Slots not filled yet are skipped.
        const Slot& s = m_slots[(m_next + i) % m_slots.size()];
        if (s.valid)
            out.push_back(s.info);
    }
    return out;
}

SentFrame GvspSender::sendFrame(int fd, const StreamSetup& setup, FrameContent content)
{
    const uint32_t imageBytes = static_cast<uint32_t>(content.scene->pixels.size());
    const uint32_t overhead = kIpUdpHeader + headerSize(setup.extendedIds);
    const uint32_t packetPayload = setup.packetSize > overhead ? setup.packetSize - overhead : 4;

    Slot* slot;
    std::vector<Packet> order;
    {
        // The lock covers filling the slot and rolling the dice, but not the transmission, which
        // may sleep for pacing; resend requests can be served meanwhile.
        std::lock_guard<std::mutex> lock(m_mutex);
        slot = &m_slots[m_next];
        m_next = (m_next + 1) % m_slots.size();
        Slot& s = *slot;
        s.valid = true;
        s.payloadBytes = imageBytes + static_cast<uint32_t>(content.tail.size());
        s.packetPayload = packetPayload;
        s.dataPackets = (s.payloadBytes + packetPayload - 1) / packetPayload;
        s.extendedIds = setup.extendedIds;
        s.destIp = setup.destIp;
        s.destPort = setup.destPort;

        const Scene& scene = *content.scene;
        // Bytes not written below stay zero, among them 24 to 35, which announce no image offset
        // and no padding.
        s.leader.assign(36, 0);
        put16(s.leader.data() + 2, content.payloadType);
        put64(s.leader.data() + 4, content.timestamp);
        put32(s.leader.data() + 12, kPixelMono8);
        put32(s.leader.data() + 16, scene.width);
        put32(s.leader.data() + 20, scene.height);
        s.trailer.assign(content.payloadType == kPayloadImageExtendedChunk ? 16 : 8, 0);
        put16(s.trailer.data() + 2, content.payloadType);
        put32(s.trailer.data() + 4, scene.height);
        if (content.payloadType == kPayloadImageExtendedChunk) {
            put32(s.trailer.data() + 8, s.payloadBytes); // chunk data payload length
            put32(s.trailer.data() + 12, 0);             // chunk layout id: one fixed layout
        }

        s.info = SentFrame{};
        s.info.blockId = content.blockId;
        s.info.timestamp = content.timestamp;
        s.info.width = scene.width;
        s.info.height = scene.height;
        s.info.payloadType = content.payloadType;
        s.info.dataPackets = s.dataPackets;
        s.info.payloadBytes = s.payloadBytes;
        s.info.results =
            content.payloadType == kPayloadImageExtendedChunk ? content.results : std::vector<DecodeResult>{};
        // The aliasing shared_ptr points at the pixels but shares ownership of the whole scene. No
        // pixels are copied, and the image outlives the reuse of this slot for as long as someone
        // holds the info.
        s.info.image = std::shared_ptr<const std::vector<uint8_t>>(content.scene, &content.scene->pixels);
        s.info.chunkTail = content.tail;
        // Must come after the info is filled, since the move empties content. The scene reference
        // stays valid because the slot now owns the scene.
        s.content = std::move(content);

        // First transmission with the fault dice: swap, drop, duplicate.
        const uint32_t total = s.dataPackets + 2;
        // Packet ids of a block: 0 is the leader, 1 to dataPackets are data and dataPackets + 1 is
        // the trailer.
        std::vector<uint32_t> ids(total);
        for (uint32_t i = 0; i < total; ++i)
            ids[i] = i;
        const StreamFaults& f = setup.faults;
        if (f.reorderPerMille > 0) {
            for (uint32_t i = 0; i + 1 < total; ++i) {
                // Rates are per thousand: 5 hits on the remainders 0 to 4, and 1000 hits every
                // time.
                if (m_dice() % 1000 < f.reorderPerMille) {
                    std::swap(ids[i], ids[i + 1]);
                    // Skips the packet just moved back, so no packet is swapped twice or travels
                    // more than one place.
                    ++i;
                }
            }
        }
        order.reserve(total + 8);
        for (uint32_t id : ids) {
            // A rate of 0 draws no dice. A dropped packet, which may be the leader or trailer, is
            // only left out of the order; its data stays in the slot, so a resend can still
            // deliver it.
            if (f.lossPerMille > 0 && m_dice() % 1000 < f.lossPerMille) {
                ++m_packetsDropped;
                continue;
            }
            order.push_back({id, false});
            if (f.duplicatePerMille > 0 && m_dice() % 1000 < f.duplicatePerMille)
                order.push_back({id, false});
        }
    }
    // The slot is the newest one now; only the control thread's resends read it besides us, and nobody writes it
    // before m_slots.size() - 1 further frames have gone out.
    transmit(fd, *slot, order, &setup);
    return slot->info;
}

uint32_t GvspSender::resend(int fd, const ResendRequest& request)
{
    // Held through transmit, so sendFrame cannot start refilling a slot while it is being read
    // here. Passing no pacing keeps this from sleeping.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Slot& s : m_slots) {
        if (!s.valid || s.extendedIds != request.extendedIds)
            continue;
        // With standard ids the host knows only 16 bits of the block id, so only those are
        // compared.
        const bool same = s.extendedIds ? s.content.blockId == request.blockId
                                        : (s.content.blockId & 0xFFFF) == (request.blockId & 0xFFFF);
        if (!same)
            continue;
        // Clamps an open-ended range to the trailer: with 3 data packets, a request from 2 to
        // 0xFFFFFF yields 2, 3 and 4. If the first id lies beyond the trailer, the list stays
        // empty and nothing is sent.
        const uint32_t last = std::min(request.lastPacket, s.dataPackets + 1);
        std::vector<Packet> packets;
        for (uint32_t id = request.firstPacket; id <= last && packets.size() < s.dataPackets + 2u; ++id)
            packets.push_back({id, true});
        const uint32_t n = transmit(fd, s, packets, nullptr);
        m_packetsResent += n;
        return n;
    }
    // Unknown or forgotten block: say so with one packet-unavailable packet.
    Slot ghost;
    // The ghost has no scene, leader or tail. That is enough, because with an error status
    // transmit sends just a header.
    ghost.content.blockId = request.blockId;
    ghost.extendedIds = request.extendedIds;
    // The destination is that of the newest frame.
    const Slot& newest = m_slots[(m_next + m_slots.size() - 1) % m_slots.size()];
    if (!newest.valid)
        return 0;
    ghost.destIp = newest.destIp;
    ghost.destPort = newest.destPort;
    return transmit(fd, ghost, {{request.firstPacket, false}}, nullptr, PacketUnavailable);
}

// Sends the listed packets in the given order. A null pacing sends at full speed, and a non-zero
// errorStatus turns each packet into a bare header carrying that status.
uint32_t GvspSender::transmit(int fd, const Slot& slot, const std::vector<Packet>& packets, const StreamSetup* pacing,
                              uint16_t errorStatus)
{
    if (fd < 0 || slot.destPort == 0 || packets.empty())
        return 0;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(slot.destIp);
    to.sin_port = htons(slot.destPort);

    const uint32_t imageBytes = slot.content.scene ? static_cast<uint32_t>(slot.content.scene->pixels.size()) : 0;
    const uint8_t* image = slot.content.scene ? slot.content.scene->pixels.data() : nullptr;
    const uint8_t* tail = slot.content.tail.data();

    mmsghdr msgs[kBatch];
    // Three parts are enough: the header, then at most one piece of the image and one of the tail,
    // as the tail directly follows the image in the payload.
    iovec iov[kBatch][3];
    uint8_t headers[kBatch][kGvspHeaderExtended];

    using namespace std::chrono;
    const auto start = steady_clock::now();
    // Bytes per nanosecond: 1000 Mbps gives 0.125, so 9000 bytes take 72000 ns. Zero means no link
    // rate limit.
    const double bytesPerNs = pacing && pacing->linkMbps > 0 ? pacing->linkMbps * 1e6 / 8.0 / 1e9 : 0.0;
    double wireBytes = 0;
    uint64_t delayNs = 0;

    uint32_t sent = 0;
    for (std::size_t base = 0; base < packets.size(); base += kBatch) {
        const std::size_t n = std::min(kBatch, packets.size() - base);
        // Clears the control and flag fields as well as what the previous batch left behind.
        std::memset(msgs, 0, sizeof(mmsghdr) * n);
        for (std::size_t i = 0; i < n; ++i) {
            const Packet& p = packets[base + i];
            int parts = 0;
            uint8_t format = Payload;
            if (errorStatus != 0) {
                format = p.id == 0 ? Leader : Payload;
            } else if (p.id == 0) {
                format = Leader;
                iov[i][1] = {const_cast<uint8_t*>(slot.leader.data()), slot.leader.size()};
                parts = 1;
            } else if (p.id == slot.dataPackets + 1) {
                format = Trailer;
                iov[i][1] = {const_cast<uint8_t*>(slot.trailer.data()), slot.trailer.size()};
                parts = 1;
            } else {
                // Image and tail count as one run of bytes. With a 1000-byte image, a 50-byte tail
                // and 400 bytes per packet, packet 3 starts at 800 and holds 250 bytes: 200 of the
                // image and 50 of the tail.
                const uint32_t offset = (p.id - 1) * slot.packetPayload;
                const uint32_t size = std::min(slot.packetPayload, slot.payloadBytes - offset);
                if (offset < imageBytes) {
                    const uint32_t fromImage = std::min(size, imageBytes - offset);
                    iov[i][1 + parts++] = {const_cast<uint8_t*>(image + offset), fromImage};
                    if (fromImage < size)
                        iov[i][1 + parts++] = {const_cast<uint8_t*>(tail), size - fromImage};
                } else {
                    iov[i][1 + parts++] = {const_cast<uint8_t*>(tail + (offset - imageBytes)), size};
                }
            }
            const uint32_t h =
                writeHeader(headers[i], slot.extendedIds, slot.content.blockId, p.id, format, p.resent, errorStatus);
            iov[i][0] = {headers[i], h};
            msgs[i].msg_hdr.msg_name = &to;
            msgs[i].msg_hdr.msg_namelen = sizeof to;
            msgs[i].msg_hdr.msg_iov = iov[i];
            msgs[i].msg_hdr.msg_iovlen = static_cast<std::size_t>(1 + parts);
            if (pacing) {
                std::size_t bytes = kIpUdpHeader;
                for (int k = 0; k <= parts; ++k)
                    bytes += iov[i][k].iov_len;
                wireBytes += static_cast<double>(bytes);
                delayNs += pacing->packetDelayNs;
            }
        }
        std::size_t done = 0;
        while (done < n) {
            const int r = sendmmsg(fd, msgs + done, static_cast<unsigned>(n - done), 0);
            // sendmmsg may accept fewer datagrams than offered; the loop carries on after the last
            // accepted one.
            if (r > 0) {
                done += static_cast<std::size_t>(r);
                continue;
            }
            if (errno == EINTR)
                continue;
            // One datagram could not go (too big for the path with do-not-fragment, an ICMP error from an
            // earlier send, ...): skip it, as a device would lose it.
            ++done;
        }
        // Counts the whole batch, including datagrams skipped above.
        sent += static_cast<uint32_t>(n);
        if (pacing && (bytesPerNs > 0 || delayNs > 0)) {
            // Both sums run from the first packet and the wait is measured from start, so
            // oversleeping after one batch shortens the next wait instead of adding up. Packets
            // within a batch go out back to back.
            const double ns = (bytesPerNs > 0 ? wireBytes / bytesPerNs : 0.0) + static_cast<double>(delayNs);
            std::this_thread::sleep_until(start + nanoseconds(static_cast<int64_t>(ns)));
        }
    }
    m_packetsSent += sent;
    return sent;
}

} // namespace vykreadersim
