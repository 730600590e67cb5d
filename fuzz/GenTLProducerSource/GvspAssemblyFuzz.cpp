// GVSP packets from the network into the parsers and the frame assembly of the stream side: any sequence of
// datagrams, interleaved with periodic resend checks and a consumer that takes frames. Beside memory safety the
// target checks what the assembly promises: open frames stay within their packet counts, and every ring slot is
// somewhere (free, open, delivered) exactly once.
//
// Input: one configuration byte, then records of a 16-bit big-endian length and that many bytes. Length 0 runs the
// periodic check 25 ms later; length 1 lets the consumer take every delivered frame. The stream's block id form is
// that of the first record's packet.

#include "gev/grab_func.h"
#include "gev/gvsp_packet.h"
#include "gev/image_ring.h"
#include "gev/packet_resend.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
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

    size_t at = 1;
    while (at + 2 <= size) {
        const size_t length = static_cast<size_t>(data[at]) << 8 | data[at + 1];
        at += 2;
        if (length == 0) {
            now += 25;
            GvspPeriodicCheck(grab, now);
        } else if (length == 1) {
            while (image_buffer* e = ImageListPopFront(grab.DeliverList)) {
                e->Where = SLOT_FREE;
                ImageListPushBack(grab.FreeList, e);
            }
        } else {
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
    }
    GvspPushRemainingFrames(grab);
    check(grab, slots);
    FreeImageBuffer(grab);
    return 0;
}
