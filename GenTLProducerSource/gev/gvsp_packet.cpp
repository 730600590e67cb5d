/*
 * Decodes GVSP stream packets from raw big-endian bytes into plain structs. ParseGvspHeader comes
 * first: its `size` tells where the payload starts and its `format` tells how to read it,
 * ParseGvspData taking that format directly. The leader and trailer parsers instead choose their
 * fields by the payload type inside the payload. Each length is checked before the bytes it covers
 * are read, and no state is kept between packets.
 */
#include "gev/gvsp_packet.h"

namespace {

inline uint16_t get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

inline uint32_t get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}

inline uint64_t get64(const uint8_t* p)
{
    return static_cast<uint64_t>(get32(p)) << 32 | get32(p + 4);
}

bool isImageType(uint16_t type)
{
    return type == GVSP_PAYLOAD_IMAGE || type == GVSP_PAYLOAD_IMAGE_CHUNK;
}

bool isCompressedType(uint16_t type)
{
    return type == GVSP_PAYLOAD_JPEG || type == GVSP_PAYLOAD_JPEG_CHUNK || type == GVSP_PAYLOAD_JPEG2000 ||
           type == GVSP_PAYLOAD_JPEG2000_CHUNK;
}

} // namespace

// Bit 0x80 of byte 4 selects the header form. The standard form has a 16-bit block id and a 24-bit
// packet id, the extended one 64 and 32 bits. The resend mark sits in the status word of the
// former and in the flags word of the latter.
bool ParseGvspHeader(const uint8_t* data, size_t len, GvspHeader& out)
{
    if (!data || len < GVSP_HEADER_STANDARD)
        return false;
    out.status = get16(data);
    out.extended = (data[4] & 0x80) != 0;
    out.format = data[4] & 0x0F;
    if (out.extended) {
        if (len < GVSP_HEADER_EXTENDED)
            return false;
        out.flags = get16(data + 2);
        out.blockId = get64(data + 8);
        out.packetId = get32(data + 16);
        out.resent = (out.flags & GVSP_FLAG_RESEND) != 0;
        out.size = GVSP_HEADER_EXTENDED;
    } else {
        out.flags = 0;
        out.blockId = get16(data + 2);
        out.packetId = static_cast<uint32_t>(data[5]) << 16 | static_cast<uint32_t>(data[6]) << 8 | data[7];
        out.resent = (out.status & GVSP_STATUS_RESEND) != 0;
        out.size = GVSP_HEADER_STANDARD;
    }
    return true;
}

// Types without a branch below still succeed, with only type and timestamp set. A false return
// after the reset leaves those two filled in, so the result must decide whether `out` is used.
bool ParseGvspLeader(const uint8_t* payload, size_t len, GvspLeader& out)
{
    if (!payload || len < 12)
        return false;
    out = GvspLeader{};
    out.payloadType = get16(payload + 2);
    out.timestamp = get64(payload + 4);
    if (isImageType(out.payloadType)) {
        if (len < 36)
            return false;
        out.pixelFormat = get32(payload + 12);
        out.sizeX = get32(payload + 16);
        out.sizeY = get32(payload + 20);
        out.offsetX = get32(payload + 24);
        out.offsetY = get32(payload + 28);
        out.paddingX = get16(payload + 32);
        out.paddingY = get16(payload + 34);
    } else if (out.payloadType == GVSP_PAYLOAD_RAW) {
        if (len < 20)
            return false;
        out.word16 = get32(payload + 16);
    } else if (isCompressedType(out.payloadType)) {
        if (len < 32)
            return false;
        out.word16 = get32(payload + 16);
        out.word28 = get32(payload + 28);
    }
    return true;
}

bool ParseGvspTrailer(const uint8_t* payload, size_t len, GvspTrailer& out)
{
    if (!payload || len < 4)
        return false;
    out = GvspTrailer{};
    out.payloadType = get16(payload + 2);
    const bool sized = isImageType(out.payloadType) || out.payloadType == GVSP_PAYLOAD_CHUNK ||
                       out.payloadType == GVSP_PAYLOAD_EXTENDED_CHUNK;
    if (sized) {
        if (len < 8)
            return false;
        out.sizeY = get32(payload + 4);
    }
    // The chunk fields of an image-with-chunks trailer are optional on the wire; absent ones read as 0.
    if (out.payloadType == GVSP_PAYLOAD_IMAGE_CHUNK && len >= 16) {
        out.chunkLength = get32(payload + 8);
        out.chunkLayoutId = get32(payload + 12);
    }
    return true;
}

bool ParseGvspData(uint8_t format, const uint8_t* payload, size_t len, GvspData& out)
{
    out = GvspData{};
    // A null payload of length 0 passes; the formats with a prefix then reject it by length before
    // reading from it.
    if (!payload && len != 0)
        return false;
    switch (format) {
    case GVSP_FORMAT_PAYLOAD:
        out.data = payload;
        out.size = len;
        out.declaredSize = len;
        return true;
    case GVSP_FORMAT_MULTIPART:
        if (len < 8)
            return false;
        // The offset has 48 bits: a high part of 0x0001 and a low part of 0x00000010 give
        // 0x100000010.
        out.offset = static_cast<uint64_t>(get16(payload + 2)) << 32 | get32(payload + 4);
        out.hasOffset = true;
        out.data = payload + 8;
        out.size = len - 8;
        out.declaredSize = out.size;
        return true;
    case GVSP_FORMAT_GENDC: {
        if (len < 16)
            return false;
        out.declaredSize = get32(payload);
        out.offset = get64(payload + 4);
        out.hasOffset = true;
        const uint8_t flags = payload[12];
        // Bit 0x10 counts only when one of the two top bits is set as well: 0x50 qualifies, 0x10
        // alone does not.
        out.variableSize = flags >= 64 && (flags & 0x10) != 0;
        out.data = payload + 16;
        // `size` never exceeds what arrived, while `declaredSize` keeps the announced value: 1000
        // declared with 600 present gives a size of 600.
        out.size = out.declaredSize < len - 16 ? static_cast<size_t>(out.declaredSize) : len - 16;
        return true;
    }
    default:
        return false;
    }
}

uint32_t GvspBytesPerPixel(uint32_t pixelFormat)
{
    // Bits 16 to 23 of the pixel format hold the bits per pixel. Values of 9 to 15 round up to 2
    // bytes, the rest round down: 12 gives 2, 24 gives 3, and anything below 8 gives 0, which
    // callers must not divide by.
    const uint32_t bits = (pixelFormat >> 16) & 0xFF;
    if (bits >= 9 && bits <= 15)
        return 2;
    return bits / 8;
}
