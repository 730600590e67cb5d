// A delivered frame whose leader and trailer say anything at all, copied out the way the getter hands it to the
// consumer: the copy reads only the frame's payload and writes only the consumer's buffer of the payload size,
// and reports the payload size.
//
// Input: a 24-byte header, then the frame's bytes (repeated to fill the payload, zeros when there are none):
//   0  pixel format (32-bit little-endian)    12 padding x (16-bit)
//   4  size x (32-bit)                        14 trailer's size y (32-bit)
//   8  size y (32-bit)                        18 payload size (16-bit)
//  20  flags: bit 0 the frame has no memory, bit 1 the debug mask's padding line
//  21  three bytes unused

#include "gev/image_ring.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

uint32_t get32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

constexpr size_t kHeader = 24;
constexpr size_t kGuard = 16;
constexpr uint8_t kGuardByte = 0xAB;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeader)
        return 0;
    image_buffer e;
    e.info.PixelFormat = get32(data);
    e.info.SizeX = get32(data + 4);
    e.info.SizeY = get32(data + 8);
    e.info.PaddingX = get16(data + 12);
    e.TrailerSizeY = get32(data + 14);
    const uint32_t payload = get16(data + 18);
    const uint8_t flags = data[20];

    // The frame's memory is exactly the payload, so that a read beyond it is caught by a sanitizer.
    std::vector<uint8_t> frame(payload);
    const size_t given = size - kHeader;
    for (size_t i = 0; i < frame.size() && given != 0; ++i)
        frame[i] = data[kHeader + i % given];
    e.data = (flags & 0x01) || frame.empty() ? nullptr : frame.data();

    // The consumer's buffer, with guard bytes behind it that the copy must leave alone in any build.
    std::vector<uint8_t> out(payload + kGuard, kGuardByte);
    const uint32_t sizeYBefore = e.info.SizeY;
    const uint8_t debugMask = (flags & 0x02) ? 0x01 : 0x00;
    if (GvspCopyFrame(e, payload, out.data(), debugMask) != payload)
        std::abort();
    for (size_t i = payload; i < out.size(); ++i)
        if (out[i] != kGuardByte)
            std::abort();
    // The copy only ever lowers the height to the trailer's.
    if (e.info.SizeY != sizeYBefore && e.info.SizeY != e.TrailerSizeY)
        std::abort();
    return 0;
}
