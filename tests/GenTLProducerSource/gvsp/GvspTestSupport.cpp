/*
 * Builds GVSP packets byte by byte and runs them through the assembler without a socket. Each
 * builder method starts from the shared header, which picks the standard or extended layout, and
 * then appends its own fields or payload. The harness owns the stream record that the packets are
 * fed into, with the caller supplying the time for each feed. Finished frames wait in the record's
 * deliver list until they are taken out as copies, which frees their slots for later blocks.
 */
#include "GvspTestSupport.h"

#include <algorithm>

namespace gvsptest {

namespace {

// Multi-byte fields go out high byte first, so 0x1234 is stored as 0x12, 0x34. The buffer must
// already be long enough, because nothing here grows it.
void put16(Packet& p, size_t at, uint16_t v)
{
    p[at] = static_cast<uint8_t>(v >> 8);
    p[at + 1] = static_cast<uint8_t>(v);
}

void put32(Packet& p, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

void put64(Packet& p, size_t at, uint64_t v)
{
    put32(p, at, static_cast<uint32_t>(v >> 32));
    put32(p, at + 4, static_cast<uint32_t>(v));
}

} // namespace

// The resend mark sits in a different place in each layout: in a flags field of its own when
// extended, but merged into the status word when standard.
Packet GvspBuilder::header(uint64_t blockId, uint32_t packetId, uint8_t format, bool resent, uint16_t status) const
{
    if (m_extended) {
        Packet p(GVSP_HEADER_EXTENDED, 0);
        put16(p, 0, status);
        put16(p, 2, resent ? GVSP_FLAG_RESEND : 0);
        // The top bit of the format byte marks the extended layout; the low bits still carry the
        // format.
        p[4] = static_cast<uint8_t>(0x80 | format);
        put64(p, 8, blockId);
        put32(p, 16, packetId);
        return p;
    }
    Packet p(GVSP_HEADER_STANDARD, 0);
    put16(p, 0, static_cast<uint16_t>(status | (resent ? GVSP_STATUS_RESEND : 0)));
    // The standard layout keeps only the low 16 bits of the block id, so 0x12345 goes out as
    // 0x2345. The packet id below is likewise cut to 24 bits.
    put16(p, 2, static_cast<uint16_t>(blockId));
    p[4] = format;
    p[5] = static_cast<uint8_t>(packetId >> 16);
    p[6] = static_cast<uint8_t>(packetId >> 8);
    p[7] = static_cast<uint8_t>(packetId);
    return p;
}

Packet GvspBuilder::leader(uint64_t blockId, uint16_t payloadType, uint32_t width, uint32_t height,
                           uint32_t pixelFormat, uint16_t paddingX, bool resent) const
{
    Packet p = header(blockId, 0, GVSP_FORMAT_LEADER, resent);
    const size_t at = p.size();
    p.resize(at + 36, 0);
    put16(p, at + 2, payloadType);
    put64(p, at + 4, 0x1122334455667788ull + blockId);
    put32(p, at + 12, pixelFormat);
    put32(p, at + 16, width);
    put32(p, at + 20, height);
    put16(p, at + 32, paddingX);
    return p;
}

Packet GvspBuilder::plainLeader(uint64_t blockId, uint16_t payloadType, uint32_t word16) const
{
    Packet p = header(blockId, 0, GVSP_FORMAT_LEADER, false);
    const size_t at = p.size();
    p.resize(at + 36, 0);
    put16(p, at + 2, payloadType);
    put64(p, at + 4, blockId);
    put32(p, at + 16, word16);
    return p;
}

// Packet ids of data start at 1, as 0 is the leader. With 1000 bytes per packet and a payload of
// 8000, id 8 covers offsets 7000 to 7999; an id past the end yields a header with no data.
Packet GvspBuilder::data(uint64_t blockId, uint32_t packetId, uint32_t payloadSize, bool resent) const
{
    Packet p = header(blockId, packetId, GVSP_FORMAT_PAYLOAD, resent);
    const uint64_t offset = static_cast<uint64_t>(packetId - 1) * m_packetPayload;
    const uint64_t end = std::min<uint64_t>(offset + m_packetPayload, payloadSize);
    for (uint64_t o = offset; o < end; ++o)
        p.push_back(patternByte(blockId, o));
    return p;
}

Packet GvspBuilder::offsetData(uint8_t format, uint64_t blockId, uint32_t packetId, uint64_t offset,
                               const std::vector<uint8_t>& bytes, uint32_t declaredSize, uint8_t flags) const
{
    Packet p = header(blockId, packetId, format, false);
    const size_t at = p.size();
    if (format == GVSP_FORMAT_MULTIPART) {
        p.resize(at + 8, 0);
        // The offset is split into its upper 16 and lower 32 bits, so anything above 48 bits is
        // lost.
        put16(p, at + 2, static_cast<uint16_t>(offset >> 32));
        put32(p, at + 4, static_cast<uint32_t>(offset));
    } else {
        p.resize(at + 16, 0);
        // A non-zero declared size lets a test announce a size that differs from the bytes it
        // really appends.
        put32(p, at, declaredSize ? declaredSize : static_cast<uint32_t>(bytes.size()));
        put64(p, at + 4, offset);
        p[at + 12] = flags;
    }
    p.insert(p.end(), bytes.begin(), bytes.end());
    return p;
}

Packet GvspBuilder::trailer(uint64_t blockId, uint32_t packetId, uint16_t payloadType, uint32_t sizeY,
                            uint32_t chunkLength, uint32_t chunkLayoutId) const
{
    Packet p = header(blockId, packetId, GVSP_FORMAT_TRAILER, false);
    const size_t at = p.size();
    p.resize(at + (payloadType == GVSP_PAYLOAD_IMAGE_CHUNK ? 16 : 8), 0);
    put16(p, at + 2, payloadType);
    put32(p, at + 4, sizeY);
    if (payloadType == GVSP_PAYLOAD_IMAGE_CHUNK) {
        put32(p, at + 8, chunkLength);
        put32(p, at + 12, chunkLayoutId);
    }
    return p;
}

Packet GvspBuilder::errorPacket(uint64_t blockId, uint32_t packetId, uint16_t status) const
{
    return header(blockId, packetId, GVSP_FORMAT_PAYLOAD, false, status);
}

AssemblyHarness::AssemblyHarness(uint32_t payloadSize, uint16_t packetPayload, uint16_t slots, uint32_t width,
                                 uint32_t height, uint32_t pixelFormat, bool extendedIds, bool idFormSaid)
{
    GvspInitStreamRecord(grab, payloadSize, packetPayload, width, height, pixelFormat, false, extendedIds, idFormSaid);
    grab.RingSlotCount = slots;
    InitImageBuffer(grab);
    gev_init_extra_buffers(grab);
    // The record keeps a pointer to this harness's own sink, so the sink must stay in place while
    // packets are fed.
    grab.Resend = &sink;
}

AssemblyHarness::~AssemblyHarness()
{
    FreeImageBuffer(grab);
}

void AssemblyHarness::feed(const Packet& packet, int64_t now)
{
    GvspAssemblePacket(grab, packet.data(), packet.size(), now);
}

void AssemblyHarness::feed(const std::vector<Packet>& packets, int64_t now)
{
    for (const Packet& p : packets)
        feed(p, now);
}

std::vector<DeliveredFrame> AssemblyHarness::take()
{
    std::vector<DeliveredFrame> out;
    while (image_buffer* e = ImageListPopFront(grab.DeliverList)) {
        DeliveredFrame f;
        f.info = e->info;
        f.status = e->status;
        f.trailerSizeY = e->TrailerSizeY;
        // Copies the full payload size even if packets are missing, and does so before the slot
        // goes back to the free list, where a later block may overwrite it.
        f.data.assign(e->data, e->data + grab.PayloadSize);
        out.push_back(std::move(f));
        e->Where = SLOT_FREE;
        ImageListPushBack(grab.FreeList, e);
    }
    return out;
}

std::vector<Packet> wholeFrame(const GvspBuilder& b, uint64_t blockId, uint32_t width, uint32_t height,
                               uint16_t payloadType)
{
    const uint32_t payload = width * height;
    // Rounds up so that a short last packet is counted: 100 x 80 at 1000 bytes gives 8 data
    // packets, and the trailer takes id 9. The size assumes one byte per pixel.
    const uint32_t n = (payload + b.packetPayload() - 1) / b.packetPayload();
    std::vector<Packet> packets{b.leader(blockId, payloadType, width, height)};
    for (uint32_t id = 1; id <= n; ++id)
        packets.push_back(b.data(blockId, id, payload));
    packets.push_back(b.trailer(blockId, n + 1, payloadType, height));
    return packets;
}

} // namespace gvsptest
