// A block of the packet ring as the kernel might have left it, damaged in any way: the block and packet readers
// must stay inside it, and whatever they hand out must lie inside it too.
//
// Input: one configuration byte (the stream's port's low byte), then the block's bytes.

#include "gev/packet_ring_frame.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    PacketRingStream stream;
    stream.sourceIp = 0x0302010A; // 10.1.2.3
    stream.port = static_cast<uint16_t>(50000 + data[0]);
    // A copy of exactly the block's size, so that a read beyond it is caught.
    const std::vector<uint8_t> block(data + 1, data + size);
    const uint8_t* base = block.data();
    uint32_t packets = 0;
    uint32_t at = 0;
    if (!ReadPacketRingBlock(base, block.size(), packets, at))
        return 0;
    for (uint32_t i = 0; i < packets && at != 0; ++i) {
        GvspDatagram out;
        uint32_t next = 0;
        if (ReadPacketRingPacket(base, block.size(), at, stream, out, next)) {
            if (out.data < base || out.data + out.length > base + block.size())
                std::abort();
        }
        if (next != 0 && next <= at)
            std::abort(); // the walk only moves forward, so it ends
        at = next;
    }
    return 0;
}
