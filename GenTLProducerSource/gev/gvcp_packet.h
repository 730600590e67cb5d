#pragma once

#include "gev/gev_records.h"

#include <cstddef>
#include <cstdint>

// GVCP messages as the engine sends and reads them. Building and parsing are pure functions over byte buffers,
// so that every length and field check lives in one place that the fuzz targets can call directly.
// All multi-byte fields on the wire are big-endian.

enum : uint16_t {
    GVCP_DISCOVERY_CMD = 0x0002,
    GVCP_DISCOVERY_ACK = 0x0003,
    GVCP_FORCEIP_CMD = 0x0004,
    GVCP_FORCEIP_ACK = 0x0005,
    GVCP_PACKETRESEND_CMD = 0x0040,
    GVCP_READREG_CMD = 0x0080,
    GVCP_READREG_ACK = 0x0081,
    GVCP_WRITEREG_CMD = 0x0082,
    GVCP_WRITEREG_ACK = 0x0083,
    GVCP_READMEM_CMD = 0x0084,
    GVCP_READMEM_ACK = 0x0085,
    GVCP_WRITEMEM_CMD = 0x0086,
    GVCP_WRITEMEM_ACK = 0x0087,
    GVCP_PENDING_ACK = 0x0089,
    GVCP_EVENT_CMD = 0x00C0,
    GVCP_EVENT_ACK = 0x00C1,
    GVCP_EVENTDATA_CMD = 0x00C2,
    GVCP_EVENTDATA_ACK = 0x00C3,
};

// GigE Vision bootstrap registers the engine uses.
enum : uint32_t {
    GEV_REG_VERSION = 0x0000,
    GEV_REG_NUMBER_OF_MESSAGE_CHANNELS = 0x0900,
    GEV_REG_NUMBER_OF_STREAM_CHANNELS = 0x0904,
    GEV_REG_GVSP_CAPABILITY = 0x092C,
    GEV_REG_MESSAGE_CHANNEL_CAPABILITY = 0x0930,
    GEV_REG_GVCP_SUPPORTED_COMMANDS = 0x0934,
    GEV_REG_HEARTBEAT_TIMEOUT = 0x0938,
    GEV_REG_TIMESTAMP_TICK_FREQUENCY_HIGH = 0x093C,
    GEV_REG_TIMESTAMP_TICK_FREQUENCY_LOW = 0x0940,
    GEV_REG_GVSP_CONFIGURATION = 0x0960,
    GEV_REG_CCP = 0x0A00,
    GEV_REG_MCP = 0x0B00,
    GEV_REG_MCDA = 0x0B10,
    GEV_REG_MCSP = 0x0B1C,
    GEV_REG_SCP0 = 0x0D00,
    GEV_REG_SCPS0 = 0x0D04,
    GEV_REG_SCPD0 = 0x0D08,
    GEV_REG_SCDA0 = 0x0D18,
    GEV_REG_SCSP0 = 0x0D1C,
    GEV_REG_SCCFG0 = 0x0D24,
};

// Bits of the GVCP capability register.
enum : uint32_t {
    GVCP_CAP_WRITEMEM = 0x00000002,
    GVCP_CAP_PACKETRESEND = 0x00000004,
    GVCP_CAP_EVENT = 0x00000008,
    GVCP_CAP_EVENTDATA = 0x00000010,
    GVCP_CAP_TEST_DATA = 0x02000000,
};
constexpr uint32_t GEV_MCC_MCSP_SUPPORTED = 0x80000000; // message channel capability: MCSP register present

constexpr uint8_t GVCP_KEY = 0x42;
constexpr uint8_t GVCP_FLAGS_ACK = 0xF1;        // acknowledge required (0x01), plus the high bits the engine sets
constexpr uint8_t GVCP_FLAG_EXTENDED_ID = 0x10; // EVENT/EVENTDATA carry 64-bit block ids
constexpr size_t GVCP_HEADER_SIZE = 8;
constexpr size_t GVCP_MEMORY_PIECE = 536;    // largest READMEM/WRITEMEM data per command
constexpr uint32_t GVCP_MAX_REGISTERS = 134; // register addresses (or pairs) in one READREG/WRITEREG
constexpr size_t GVCP_MAX_DATAGRAM = 1500;   // receive buffer for acknowledges
constexpr size_t GVCP_DISCOVERY_ACK_SIZE = 256;
constexpr size_t GVCP_FORCEIP_CMD_SIZE = 64;
constexpr size_t GVCP_MESSAGE_BUFFER = 576; // largest message-channel datagram the engine reads

inline uint16_t GvcpGet16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
inline uint32_t GvcpGet32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           p[3];
}
inline void GvcpPut16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
inline void GvcpPut32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// Command builders: each writes into `out` (of `capacity` bytes) and returns the datagram length, 0 when the
// command does not fit or its arguments are out of range.
size_t BuildGvcpHeader(uint8_t* out, size_t capacity, uint8_t flags, uint16_t command, uint16_t length,
                       uint16_t requestId);
size_t BuildDiscoveryCmd(uint8_t* out, size_t capacity);
size_t BuildReadRegCmd(uint8_t* out, size_t capacity, const uint32_t* addresses, uint32_t count, uint16_t requestId);
// Pairs for `count` consecutive registers starting at `address`; values in host order.
size_t BuildWriteRegCmd(uint8_t* out, size_t capacity, uint32_t address, const uint32_t* values, uint32_t count,
                        uint16_t requestId);
size_t BuildReadMemCmd(uint8_t* out, size_t capacity, uint32_t address, uint16_t size, uint16_t requestId);
// `data` holds `dataLen` bytes; the piece is padded with zeros up to `pieceLen` (a multiple of 4).
size_t BuildWriteMemCmd(uint8_t* out, size_t capacity, uint32_t address, const uint8_t* data, size_t dataLen,
                        size_t pieceLen, uint16_t requestId);
// FORCEIP with the MAC in transmission order; flags 0x00 (no acknowledge) when `ip` is 0.
size_t BuildForceIpCmd(uint8_t* out, size_t capacity, const uint8_t mac[6], uint32_t ip, uint32_t mask,
                       uint32_t gateway);
size_t BuildGvcpAck(uint8_t* out, size_t capacity, uint16_t status, uint16_t ackCode, uint16_t ackId);

struct GvcpAckHeader {
    uint16_t status = 0;
    uint16_t ackCode = 0;
    uint16_t length = 0;
    uint16_t ackId = 0;
};
// False when fewer than 8 bytes arrived.
bool ParseGvcpAckHeader(const uint8_t* data, size_t len, GvcpAckHeader& out);

enum class GvcpAckVerdict {
    Ignored,     // not an answer to this command: another sender, shorter than a header, or another id
    Accepted,    // the expected acknowledge with all the bytes the command needs
    Pending,     // PENDING_ACK: wait `pendingMs` more
    ErrorStatus, // the camera refused the command: `status`
    Invalid,     // the answer to this command, but with another code or too short
};

struct GvcpAckResult {
    GvcpAckVerdict verdict = GvcpAckVerdict::Ignored;
    uint16_t status = 0;
    uint16_t pendingMs = 0;
};

// Classifies one datagram received while a command waits. Only datagrams from the camera's address and the
// GVCP port carrying the command's request id answer it; `payloadNeeded` is the number of payload bytes the
// expected acknowledge must carry (READREG 4 per register, READMEM 4 + data, WRITEREG and WRITEMEM 4).
GvcpAckResult ClassifyGvcpAck(const uint8_t* data, size_t len, uint32_t senderIp, uint16_t senderPort,
                              uint32_t cameraIp, uint16_t expectedAckCode, uint16_t requestId, size_t payloadNeeded);

// A discovery acknowledge (exactly 256 bytes) turned into a record for the adapter it arrived on.
void BuildDiscoveryRecord(const uint8_t* ack, uint32_t adapterIp, uint32_t adapterMask, const char* adapterName,
                          GEVDiscoveryParam& out);

// One EVENT or EVENTDATA message from a message channel; only its first event is read.
struct GvcpEventMessage {
    uint8_t flags = 0;
    uint16_t command = 0;
    uint16_t requestId = 0;
    GEVEventRecord event{};
};

enum class GvcpEventParse {
    Ok,
    TooShort,  // under 8 bytes
    NotGvcp,   // key byte is not 0x42
    NotEvent,  // neither EVENT nor EVENTDATA
    Malformed, // the payload length or the datagram is too short for the layout it announces
};

// The event's data pointer points into `data`.
GvcpEventParse ParseGvcpEventMessage(const uint8_t* data, size_t len, GvcpEventMessage& out);

// True when an accepted READMEM acknowledge echoes `address` and carries `size` data bytes.
bool ReadMemAckMatches(const uint8_t* data, size_t len, uint32_t address, size_t size);
