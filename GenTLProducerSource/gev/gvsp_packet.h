#pragma once

#include <cstddef>
#include <cstdint>

// GVSP packets as the stream side reads them. Every parser is a pure function over the received bytes that
// checks each length and offset against the datagram before anything is read, so that the assembly can trust
// what it gets and the fuzz targets can call the parsers directly. Multi-byte fields are big-endian on the wire.

enum : uint8_t {
    GVSP_FORMAT_LEADER = 1,
    GVSP_FORMAT_TRAILER = 2,
    GVSP_FORMAT_PAYLOAD = 3,   // generic data packet: the data follows the GVSP header
    GVSP_FORMAT_MULTIPART = 7, // 8-byte payload header with a 48-bit data offset
    GVSP_FORMAT_GENDC = 8,     // 16-byte payload header with data size and 64-bit data offset
};

// Payload types the assembly tells apart.
enum : uint16_t {
    GVSP_PAYLOAD_IMAGE = 0x0001,
    GVSP_PAYLOAD_RAW = 0x0002,
    GVSP_PAYLOAD_CHUNK = 0x0004,
    GVSP_PAYLOAD_EXTENDED_CHUNK = 0x0005,
    GVSP_PAYLOAD_JPEG = 0x0006,
    GVSP_PAYLOAD_JPEG2000 = 0x0007,
    GVSP_PAYLOAD_MULTIPART = 0x000A,
    GVSP_PAYLOAD_GENDC = 0x000B,
    GVSP_PAYLOAD_IMAGE_CHUNK = 0x4001,
    GVSP_PAYLOAD_JPEG_CHUNK = 0x4006,
    GVSP_PAYLOAD_JPEG2000_CHUNK = 0x4007,
    GVSP_PAYLOAD_MULTIPART_CHUNK = 0x400A,
};

constexpr uint16_t GVSP_STATUS_RESEND = 0x0100;       // standard ids: this packet is a retransmission
constexpr uint16_t GVSP_FLAG_RESEND = 0x0001;         // extended ids: this packet is a retransmission
constexpr uint16_t GVSP_FLAG_BLOCKS_SKIPPED = 0x0002; // extended ids: the device skipped blocks before this one
constexpr size_t GVSP_HEADER_STANDARD = 8;
constexpr size_t GVSP_HEADER_EXTENDED = 20;
constexpr uint32_t GVSP_IP_UDP_HEADER = 28;

struct GvspHeader {
    uint16_t status = 0;
    uint16_t flags = 0; // extended ids only
    uint64_t blockId = 0;
    uint32_t packetId = 0;
    uint8_t format = 0;
    bool extended = false; // EI bit
    bool resent = false;
    uint32_t size = 0; // 8 or 20: where the packet's payload starts
};

// False when the datagram is shorter than the header it announces.
bool ParseGvspHeader(const uint8_t* data, size_t len, GvspHeader& out);

struct GvspLeader {
    uint16_t payloadType = 0;
    uint64_t timestamp = 0;
    uint32_t pixelFormat = 0;
    uint32_t sizeX = 0;
    uint32_t sizeY = 0;
    uint32_t offsetX = 0;
    uint32_t offsetY = 0;
    uint16_t paddingX = 0;
    uint16_t paddingY = 0;
    uint32_t word16 = 0; // bytes 16-19: raw data size (0x0002), data size of the compressed types
    uint32_t word28 = 0; // bytes 28-31: the format word of the compressed types
};

// The leader payload (after the GVSP header). False when it is too short for the fields its payload type uses.
bool ParseGvspLeader(const uint8_t* payload, size_t len, GvspLeader& out);

struct GvspTrailer {
    uint16_t payloadType = 0;
    uint32_t sizeY = 0;         // image types: lines sent; chunk types: the size word
    uint32_t chunkLength = 0;   // 0x4001, when present
    uint32_t chunkLayoutId = 0; // 0x4001, when present
};

// The trailer payload. False when it is too short for the fields its payload type uses.
bool ParseGvspTrailer(const uint8_t* payload, size_t len, GvspTrailer& out);

struct GvspData {
    const uint8_t* data = nullptr;
    size_t size = 0;           // bytes that may be copied (what the datagram holds, never more)
    uint64_t offset = 0;       // formats 7 and 8
    uint64_t declaredSize = 0; // format 8: the size the payload header gives; otherwise `size`
    bool hasOffset = false;
    bool variableSize = false; // format 8 flags: the block has a variable size
};

// The data of a payload packet of format 3, 7 or 8. False for other formats and for a payload header that does
// not fit the datagram.
bool ParseGvspData(uint8_t format, const uint8_t* payload, size_t len, GvspData& out);

// Bytes per pixel of a PFNC pixel format: bits 16-23 give the bits per pixel; 9 to 15 count as 2 bytes, other
// values as bits / 8.
uint32_t GvspBytesPerPixel(uint32_t pixelFormat);
