/*
 * Works out the bytes a frame fills from its payload type: images from dimensions and pixel
 * format, chunk frames from their payload length, raw and compressed blocks from one size field.
 * What cannot be determined gives an empty result, not 0.
 */
#include "FrameSize.h"

namespace GenTL {

namespace {

constexpr uint16_t kImage = 0x0001;
constexpr uint16_t kRawData = 0x0002;
constexpr uint16_t kChunkData = 0x0004;
constexpr uint16_t kExtendedChunkData = 0x0005;
constexpr uint16_t kJpeg = 0x0006;
constexpr uint16_t kJpeg2000 = 0x0007;
constexpr uint16_t kExtendedChunkFlag = 0x4000;
constexpr uint32_t kNotAnImage = 0xFFFFFFFF;

std::optional<uint64_t> ImageSize(const image_info& info)
{
    // Bits 16-23 of a PFNC code: the bits each pixel occupies on the wire.
    const uint64_t bits = (info.PixelFormat >> 16) & 0xFF;
    if (bits == 0 || info.SizeX == kNotAnImage)
        return std::nullopt;
    const uint64_t pixels = static_cast<uint64_t>(info.SizeX) * info.SizeY;
    // Without line padding, packed pixels run on across lines and round up once: 3 x 3 pixels at
    // 12 bits are 108 bits, 14 bytes. With PaddingX 1 each line rounds alone: (5 + 1) * 3 = 18.
    if (info.PaddingX == 0)
        return (pixels * bits + 7) / 8 + info.PaddingY;
    const uint64_t line = (static_cast<uint64_t>(info.SizeX) * bits + 7) / 8 + info.PaddingX;
    return line * info.SizeY + info.PaddingY;
}

} // namespace

std::optional<uint64_t> FrameDataSize(const image_info& info)
{
    switch (info.PayloadType) {
    case kImage:
        return ImageSize(info);
    case kImage | kExtendedChunkFlag:
    case kChunkData:
        if (info.ChunkDataPayloadLength == 0)
            return std::nullopt;
        return info.ChunkDataPayloadLength;
    case kRawData:
    case kExtendedChunkData:
    case kJpeg:
    case kJpeg | kExtendedChunkFlag:
    case kJpeg2000:
    case kJpeg2000 | kExtendedChunkFlag:
        // Only with the marker in SizeX does SizeY carry a byte count.
        if (info.SizeX != kNotAnImage)
            return std::nullopt;
        return info.SizeY;
    default:
        return std::nullopt;
    }
}

} // namespace GenTL
