#pragma once

// Socket-free helpers of the stream tests: GVSP packets as a camera sends them, and a stream record with its
// ring that packet sequences are replayed into.

#include "gev/grab_func.h"
#include "gev/gvsp_packet.h"
#include "gev/image_ring.h"
#include "gev/packet_resend.h"

#include <cstdint>
#include <vector>

namespace gvsptest {

using Packet = std::vector<uint8_t>;

constexpr uint32_t kMono8 = 0x01080001;

// Payload byte at `offset` of block `blockId`: frames of different blocks differ everywhere.
inline uint8_t patternByte(uint64_t blockId, uint64_t offset)
{
    return static_cast<uint8_t>(offset * 7 + blockId * 13 + (offset >> 8));
}

class GvspBuilder {
public:
    explicit GvspBuilder(bool extendedIds, uint32_t packetPayload = 1000)
        : m_extended(extendedIds), m_packetPayload(packetPayload)
    {
    }

    Packet leader(uint64_t blockId, uint16_t payloadType, uint32_t width, uint32_t height,
                  uint32_t pixelFormat = kMono8, uint16_t paddingX = 0, bool resent = false) const;
    // Leader of a type without geometry; `word16` goes to bytes 16-19.
    Packet plainLeader(uint64_t blockId, uint16_t payloadType, uint32_t word16 = 0) const;
    // Generic data packet `packetId` of a payload of `payloadSize` bytes filled with patternByte.
    Packet data(uint64_t blockId, uint32_t packetId, uint32_t payloadSize, bool resent = false) const;
    // Data packet with an explicit payload header: format 7 (offset) or 8 (size, offset, flags).
    Packet offsetData(uint8_t format, uint64_t blockId, uint32_t packetId, uint64_t offset,
                      const std::vector<uint8_t>& bytes, uint32_t declaredSize = 0, uint8_t flags = 0) const;
    Packet trailer(uint64_t blockId, uint32_t packetId, uint16_t payloadType, uint32_t sizeY, uint32_t chunkLength = 0,
                   uint32_t chunkLayoutId = 0) const;
    // A packet with an error status (packet unavailable and the like).
    Packet errorPacket(uint64_t blockId, uint32_t packetId, uint16_t status) const;

    uint32_t packetPayload() const { return m_packetPayload; }

private:
    Packet header(uint64_t blockId, uint32_t packetId, uint8_t format, bool resent, uint16_t status = 0) const;

    bool m_extended;
    uint32_t m_packetPayload;
};

struct RecordedRequest {
    uint64_t blockId;
    uint32_t first;
    uint32_t last;
    bool extendedIds;
    bool operator==(const RecordedRequest& o) const
    {
        return blockId == o.blockId && first == o.first && last == o.last && extendedIds == o.extendedIds;
    }
};

class RecordingSink : public GvspResendSink {
public:
    bool RequestResend(uint64_t blockId, uint32_t first, uint32_t last, bool extendedIds) override
    {
        requests.push_back({blockId, first, last, extendedIds});
        return !failing;
    }
    std::vector<RecordedRequest> requests;
    bool failing = false;
};

struct DeliveredFrame {
    image_info info{};
    uint16_t status = 0;
    uint32_t trailerSizeY = 0;
    std::vector<uint8_t> data;
};

// A stream record with its ring, fed packet by packet like the receive thread does; its block id form is the
// 64-bit one when `extendedIds` (as the host set it on the camera). Without `idFormSaid` the form is left to the first
// packet, and `packetPayload` is the one counted with the header of the `extendedIds` form.
class AssemblyHarness {
public:
    AssemblyHarness(uint32_t payloadSize, uint16_t packetPayload, uint16_t slots = 8, uint32_t width = 0,
                    uint32_t height = 0, uint32_t pixelFormat = 0, bool extendedIds = false, bool idFormSaid = true);
    ~AssemblyHarness();

    void feed(const Packet& packet, int64_t now = 1000);
    void feed(const std::vector<Packet>& packets, int64_t now = 1000);
    // Takes every delivered frame (copying its data) and gives its slot back, as a consumer does.
    std::vector<DeliveredFrame> take();

    grab_parameter grab;
    RecordingSink sink;
};

// Leader, all data packets and trailer of one image frame of `payloadSize` bytes (width x height Mono8).
std::vector<Packet> wholeFrame(const GvspBuilder& b, uint64_t blockId, uint32_t width, uint32_t height,
                               uint16_t payloadType = GVSP_PAYLOAD_IMAGE);

} // namespace gvsptest
