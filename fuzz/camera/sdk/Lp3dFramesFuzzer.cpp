// Frames of a line-profile camera as the batch pipeline takes them: queued (with drops), assembled into batches
// and decoded as single contour and image frames. The first bytes choose the batch geometry and the accuracy;
// the rest is a run of frames, each a status byte, a length and that many bytes (a 24-byte header, then data).

#include "BatchPipeline.h"
#include "Lp3dFrames.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

using namespace qelsdk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    lp3d::Geometry geometry;
    geometry.lines = 1 + data[0] % 64;
    geometry.linesPerBlock = 1 + data[1] % 16;
    geometry.points = 1 + data[2] % 32;
    const int32_t accuracy = (data[3] & 1) ? lp3d::kAccuracy32 : lp3d::kAccuracy16;
    lp3d::BatchAssembler assembler(geometry, accuracy);
    PacketQueue queue;
    queue.SetLimit(4096, 1 + data[3] % 8);
    size_t at = 4;
    while (at + 3 <= size) {
        lp3d::Packet packet;
        const uint8_t kind = data[at];
        const size_t length = static_cast<size_t>(data[at + 1]) << 8 | data[at + 2];
        at += 3;
        const size_t take = std::min(length, size - at);
        if (kind % 5 == 4) {
            packet.status = kind & 8 ? -23 : 100100060;
        } else {
            const size_t header = std::min(take, lp3d::kHeaderSize);
            packet.header.assign(data + at, data + at + header);
            packet.data.assign(data + at + header, data + at + take);
            std::vector<int32_t> values;
            std::vector<uint8_t> bytes;
            lp3d::DecodeContourEntries(packet.data.data(), packet.data.size(), accuracy, values, bytes);
            lp3d::DecodeImageEntries(packet.data.data(), packet.data.size(), values, bytes);
        }
        at += take;
        queue.Push(std::move(packet));
        if (kind & 0x80) {
            for (const lp3d::Packet& queued : queue.TakeAll()) {
                lp3d::Profile profile;
                assembler.Feed(queued, profile);
            }
        }
    }
    for (const lp3d::Packet& queued : queue.TakeAll()) {
        lp3d::Profile profile;
        assembler.Feed(queued, profile);
    }
    return 0;
}
