// GVSP packets from the network into the parsers and the frame assembly of the stream side: any sequence of
// datagrams, interleaved with periodic resend checks and a consumer that takes frames. Beside memory safety the
// target checks what the assembly promises: open frames stay within their packet counts, and every ring slot is
// somewhere (free, open, delivered) exactly once.
//
// Input: one configuration byte, then records of a 16-bit big-endian length and that many bytes. Length 0 runs the
// periodic check 25 ms later; length 1 lets the consumer take every delivered frame. The stream's block id form is
// that of the first record's packet.
//
// Two records stand for what a camera and a stray sender do beside it: length 2 lets the camera send its next
// (first byte & 63) + 1 packets (a whole frame is a leader, every data packet and the trailer, in order, none lost);
// length 3 is a stray datagram from the camera's address (first byte: its kind; second: its block, as a signed
// offset from the camera's block; third: its packet): a leader of an empty image, a data packet as the camera sends
// or will send it, the same marked as a retransmission nobody asked for, or a leader in the other block id form.
// An input whose other records are no packets, on a stream with room for the camera's frames (two slots or more,
// a payload, the block id form said), is judged by what the consumer gets: the camera's frames only, in block order,
// each one the camera sent whole within the resend give-up time complete and with the camera's bytes.

#include "gev/grab_func.h"
#include "gev/gvsp_packet.h"
#include "gev/image_ring.h"
#include "gev/packet_resend.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace {

class CountingSink : public GvspResendSink {
public:
    bool RequestResend(uint64_t, uint32_t first, uint32_t last, bool) override
    {
        if (first > last)
            std::abort();
        return (++m_count % 5) != 0; // now and then a request that cannot be sent
    }

private:
    unsigned m_count = 0;
};

void check(grab_parameter& grab, uint16_t slots)
{
    const uint32_t n = grab.PacketsPerFrame;
    std::set<const image_buffer*> seen;
    std::vector<const image_buffer*> open;
    for (const image_buffer* f = grab.WaitingFirst; f; f = f->WaitingNext) {
        // The oldest waiting frame is never one that could leave.
        if (!f->Waiting || (f == grab.WaitingFirst && f->Finished))
            std::abort();
        open.push_back(f);
    }
    open.push_back(grab.CurrentFrame);
    open.push_back(grab.NextFrame);
    for (const image_buffer* f : open) {
        if (!f)
            continue;
        if (!seen.insert(f).second || f->info.MissingPackets > n || f->LastDataId > n || f->NextExpected > n + 2)
            std::abort();
    }
    const uint32_t placed = ImageListCount(grab.FreeList) + ImageListCount(grab.DeliverList) + seen.size();
    if (placed != slots)
        std::abort();
}

uint8_t cameraByte(uint64_t blockId, uint64_t offset)
{
    return static_cast<uint8_t>(offset * 7 + blockId * 13 + (offset >> 8));
}

void put(std::vector<uint8_t>& p, size_t at, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[at + i] = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
}

std::vector<uint8_t> gvspHeader(bool extended, uint64_t blockId, uint32_t packetId, uint8_t format, bool resent)
{
    std::vector<uint8_t> p(extended ? GVSP_HEADER_EXTENDED : GVSP_HEADER_STANDARD, 0);
    if (extended) {
        put(p, 2, resent ? GVSP_FLAG_RESEND : 0, 2);
        p[4] = static_cast<uint8_t>(0x80 | format);
        put(p, 8, blockId, 8);
        put(p, 16, packetId, 4);
    } else {
        put(p, 0, resent ? GVSP_STATUS_RESEND : 0, 2);
        put(p, 2, blockId & 0xFFFF, 2);
        p[4] = format;
        put(p, 5, packetId & 0xFFFFFF, 3);
    }
    return p;
}

std::vector<uint8_t> imageLeader(bool extended, uint64_t blockId, uint32_t width, uint32_t height)
{
    std::vector<uint8_t> p = gvspHeader(extended, blockId, 0, GVSP_FORMAT_LEADER, false);
    const size_t at = p.size();
    p.resize(at + 36, 0);
    put(p, at + 2, GVSP_PAYLOAD_IMAGE, 2);
    put(p, at + 4, blockId, 8);
    put(p, at + 12, 0x01080001, 4); // Mono8
    put(p, at + 16, width, 4);
    put(p, at + 20, height, 4);
    return p;
}

// A camera streaming Mono8 frames of the payload size (one line), block after block.
class Camera {
public:
    explicit Camera(const grab_parameter& grab)
        : m_extended(grab.IdMode == GVSP_ID_EXTENDED), m_mask(grab.BlockIdMask), m_payload(grab.PayloadSize),
          m_packetPayload(grab.PacketPayload), m_packets(grab.PacketsPerFrame)
    {
    }

    uint64_t block() const { return m_block; }
    uint64_t mask() const { return m_mask; }
    bool extended() const { return m_extended; }

    // The camera's next packet, sent at `now`.
    std::vector<uint8_t> next(int64_t now)
    {
        if (m_packet == 0) {
            m_last = now;
            m_longestGap = 0;
            m_sent.push_back(m_block);
        }
        m_longestGap = std::max(m_longestGap, now - m_last);
        m_last = now;
        std::vector<uint8_t> p;
        if (m_packet == 0) {
            p = imageLeader(m_extended, m_block, m_payload, 1);
        } else if (m_packet <= m_packets) {
            p = data(m_block, m_packet, false);
        } else {
            p = gvspHeader(m_extended, m_block, m_packet, GVSP_FORMAT_TRAILER, false);
            const size_t at = p.size();
            p.resize(at + 8, 0);
            put(p, at + 2, GVSP_PAYLOAD_IMAGE, 2);
            put(p, at + 4, 1, 4);
        }
        if (++m_packet > m_packets + 1) {
            // Whole, if nothing of it waited so long that the frame was given up meanwhile.
            if (m_longestGap < GVSP_RESEND_GIVE_UP_MS)
                m_whole.insert(m_block);
            m_packet = 0;
            m_block = (m_block + 1) & m_mask;
            if (m_block == 0)
                m_block = 1;
        }
        return p;
    }

    // Data packet `packetId` of `blockId` with the bytes the camera sends there.
    std::vector<uint8_t> data(uint64_t blockId, uint32_t packetId, bool resent) const
    {
        std::vector<uint8_t> p = gvspHeader(m_extended, blockId, packetId, GVSP_FORMAT_PAYLOAD, resent);
        const uint64_t offset = static_cast<uint64_t>(packetId - 1) * m_packetPayload;
        const uint64_t end = std::min<uint64_t>(offset + m_packetPayload, m_payload);
        for (uint64_t o = offset; o < end; ++o)
            p.push_back(cameraByte(blockId, o));
        return p;
    }

    uint32_t packets() const { return m_packets; }
    bool sent(uint64_t blockId) const { return std::find(m_sent.begin(), m_sent.end(), blockId) != m_sent.end(); }
    // The place of a block in the camera's order (blocks ids may wrap).
    size_t order(uint64_t blockId) const
    {
        return static_cast<size_t>(std::find(m_sent.begin(), m_sent.end(), blockId) - m_sent.begin());
    }
    const std::set<uint64_t>& whole() const { return m_whole; }

private:
    bool m_extended;
    uint64_t m_mask;
    uint32_t m_payload;
    uint32_t m_packetPayload;
    uint32_t m_packets;
    uint64_t m_block = 1;
    uint32_t m_packet = 0;
    int64_t m_last = 0;
    int64_t m_longestGap = 0;
    std::vector<uint64_t> m_sent;
    std::set<uint64_t> m_whole;
};

std::vector<uint8_t> stray(const Camera& camera, const uint8_t* record)
{
    const uint64_t blockId = (camera.block() + static_cast<uint64_t>(static_cast<int8_t>(record[1]))) & camera.mask();
    const uint32_t packetId = 1 + record[2] % std::max<uint32_t>(camera.packets(), 1);
    switch (record[0] % 4) {
    case 0:
        return imageLeader(camera.extended(), blockId, 0, 0);
    case 1:
        return camera.data(blockId, packetId, false);
    case 2:
        return camera.data(blockId, packetId, true);
    default:
        return imageLeader(!camera.extended(), blockId, 8192, 8192);
    }
}

// What the consumer got, against what the camera sent.
struct Oracle {
    bool judged = true; // no packet but the camera's and the strays' reached the stream
    size_t lastOrder = 0;
    bool any = false;
    std::set<uint64_t> completed;

    void take(grab_parameter& grab, const Camera& camera)
    {
        while (image_buffer* e = ImageListPopFront(grab.DeliverList)) {
            if (judged) {
                const uint64_t blockId = e->info.BlockId;
                // Only the camera's frames, each once, in its order.
                if (!camera.sent(blockId))
                    std::abort();
                const size_t order = camera.order(blockId);
                if (any && order <= lastOrder)
                    std::abort();
                any = true;
                lastOrder = order;
                if (e->status == 0 && e->info.MissingPackets == 0) {
                    for (uint32_t o = 0; o < grab.PayloadSize; ++o) {
                        if (e->data[o] != cameraByte(blockId, o))
                            std::abort();
                    }
                    completed.insert(blockId);
                }
            }
            e->Where = SLOT_FREE;
            ImageListPushBack(grab.FreeList, e);
        }
    }

    void finish(const Camera& camera) const
    {
        if (!judged)
            return;
        for (uint64_t blockId : camera.whole()) {
            if (!completed.count(blockId))
                std::abort();
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const uint32_t payloads[] = {0, 100, 4000, 4001};
    static const uint16_t packetPayloads[] = {1, 100, 1000, 1400};
    const uint8_t config = data[0];
    const uint16_t slots = static_cast<uint16_t>(1 + ((config >> 4) & 3));
    // The block id form the host set: the one of the first packet, so that inputs reach both forms' paths. Inputs of
    // odd length leave it to the first packet (a camera that does not say its form), with the packet payload counted
    // for either form.
    const bool idFormSaid = (size & 1) == 0;
    const bool extendedIds = idFormSaid ? size > 7 && (data[7] & 0x80) != 0 : (size & 2) != 0;
    grab_parameter grab;
    GvspInitStreamRecord(grab, payloads[config & 3], packetPayloads[(config >> 2) & 3], 0, 0, 0, (config & 0x80) != 0,
                         extendedIds, idFormSaid);
    grab.ResendEnabled = (config & 0x40) ? 0 : 1;
    grab.RingSlotCount = slots;
    if (!InitImageBuffer(grab))
        return 0;
    CountingSink sink;
    grab.Resend = &sink;
    int64_t now = 1000;
    Camera camera(grab);
    Oracle oracle;
    oracle.judged = slots >= 2 && grab.PayloadSize > 0 && !grab.PayloadHeader16 && idFormSaid;

    size_t at = 1;
    while (at + 2 <= size) {
        const size_t length = static_cast<size_t>(data[at]) << 8 | data[at + 1];
        at += 2;
        if (length == 0) {
            now += 25;
            GvspPeriodicCheck(grab, now);
        } else if (length == 1) {
            oracle.take(grab, camera);
        } else if ((length == 2 || length == 3) && at + length <= size) {
            if (length == 2) {
                for (int i = 0; i <= (data[at] & 63); ++i) {
                    const std::vector<uint8_t> packet = camera.next(now);
                    GvspAssemblePacket(grab, packet.data(), packet.size(), now);
                    ++now;
                    if (oracle.judged)
                        oracle.take(grab, camera);
                }
            } else {
                const std::vector<uint8_t> packet = stray(camera, data + at);
                GvspAssemblePacket(grab, packet.data(), packet.size(), now);
                ++now;
            }
            at += length;
        } else {
            if (length >= GVSP_HEADER_STANDARD)
                oracle.judged = false;
            const size_t take = length < size - at ? length : size - at;
            GvspHeader header;
            GvspLeader leader;
            GvspTrailer trailer;
            GvspData payload;
            if (ParseGvspHeader(data + at, take, header)) {
                ParseGvspLeader(data + at + header.size, take - header.size, leader);
                ParseGvspTrailer(data + at + header.size, take - header.size, trailer);
                ParseGvspData(header.format, data + at + header.size, take - header.size, payload);
            }
            GvspAssemblePacket(grab, data + at, take, now);
            at += take;
            ++now;
        }
        check(grab, slots);
        // The consumer of a judged input takes every frame at once: slots are then held only by open frames.
        if (oracle.judged)
            oracle.take(grab, camera);
    }
    GvspPushRemainingFrames(grab);
    check(grab, slots);
    oracle.take(grab, camera);
    oracle.finish(camera);
    FreeImageBuffer(grab);
    return 0;
}
