/*
 * Writes GVCP commands and acknowledges into caller-supplied byte buffers and decodes the
 * acknowledges, discovery records and events that come back. The command builders with a payload
 * compare the capacity with the whole datagram, lay down the 8-byte header through BuildGvcpHeader
 * and then fill in the payload whose length that header announces. For incoming data,
 * ClassifyGvcpAck decides whether a datagram answers the waiting command, and ReadMemAckMatches
 * can then confirm which address a memory read answered. Nothing is kept between calls.
 */
#include "gev/gvcp_packet.h"

#include <cstring>

// `length` counts the payload bytes after the header, not the whole datagram. Only 8 bytes are
// checked and written here, so a builder that adds a payload has to check the room for it itself.
size_t BuildGvcpHeader(uint8_t* out, size_t capacity, uint8_t flags, uint16_t command, uint16_t length,
                       uint16_t requestId)
{
    if (!out || capacity < GVCP_HEADER_SIZE)
        return 0;
    out[0] = GVCP_KEY;
    out[1] = flags;
    GvcpPut16(out + 2, command);
    GvcpPut16(out + 4, length);
    GvcpPut16(out + 6, requestId);
    return GVCP_HEADER_SIZE;
}

// The command is a bare header, so BuildGvcpHeader's checks and return value serve for the whole
// datagram. The request id is fixed at 1.
size_t BuildDiscoveryCmd(uint8_t* out, size_t capacity)
{
    return BuildGvcpHeader(out, capacity, GVCP_FLAGS_ACK, GVCP_DISCOVERY_CMD, 0, 1);
}

size_t BuildReadRegCmd(uint8_t* out, size_t capacity, const uint32_t* addresses, uint32_t count, uint16_t requestId)
{
    // The upper limit also keeps the length field within 16 bits: 134 addresses make 536 payload
    // bytes.
    if (!addresses || count == 0 || count > GVCP_MAX_REGISTERS)
        return 0;
    const size_t total = GVCP_HEADER_SIZE + 4u * count;
    if (capacity < total)
        return 0;
    BuildGvcpHeader(out, capacity, GVCP_FLAGS_ACK, GVCP_READREG_CMD, static_cast<uint16_t>(4u * count), requestId);
    for (uint32_t i = 0; i < count; ++i)
        GvcpPut32(out + GVCP_HEADER_SIZE + 4u * i, addresses[i]);
    return total;
}

size_t BuildWriteRegCmd(uint8_t* out, size_t capacity, uint32_t address, const uint32_t* values, uint32_t count,
                        uint16_t requestId)
{
    if (!values || count == 0 || count > GVCP_MAX_REGISTERS)
        return 0;
    const size_t total = GVCP_HEADER_SIZE + 8u * count;
    if (capacity < total)
        return 0;
    BuildGvcpHeader(out, capacity, GVCP_FLAGS_ACK, GVCP_WRITEREG_CMD, static_cast<uint16_t>(8u * count), requestId);
    // Each register takes an address and a value, 8 bytes together. Three values from 0x0D00 go to
    // 0x0D00, 0x0D04 and 0x0D08, with a payload of 24 bytes and a datagram of 32.
    for (uint32_t i = 0; i < count; ++i) {
        GvcpPut32(out + GVCP_HEADER_SIZE + 8u * i, address + 4u * i);
        GvcpPut32(out + GVCP_HEADER_SIZE + 8u * i + 4, values[i]);
    }
    return total;
}

size_t BuildReadMemCmd(uint8_t* out, size_t capacity, uint32_t address, uint16_t size, uint16_t requestId)
{
    if (capacity < GVCP_HEADER_SIZE + 8 || size == 0 || size > GVCP_MEMORY_PIECE)
        return 0;
    BuildGvcpHeader(out, capacity, GVCP_FLAGS_ACK, GVCP_READMEM_CMD, 8, requestId);
    GvcpPut32(out + 8, address);
    // The buffer is not cleared beforehand, so the unused half of this word has to be zeroed
    // explicitly.
    GvcpPut16(out + 12, 0);
    GvcpPut16(out + 14, size);
    return GVCP_HEADER_SIZE + 8;
}

size_t BuildWriteMemCmd(uint8_t* out, size_t capacity, uint32_t address, const uint8_t* data, size_t dataLen,
                        size_t pieceLen, uint16_t requestId)
{
    if (!data || pieceLen == 0 || pieceLen > GVCP_MEMORY_PIECE || pieceLen % 4 != 0 || dataLen > pieceLen)
        return 0;
    const size_t total = GVCP_HEADER_SIZE + 4 + pieceLen;
    if (capacity < total)
        return 0;
    BuildGvcpHeader(out, capacity, GVCP_FLAGS_ACK, GVCP_WRITEMEM_CMD, static_cast<uint16_t>(4 + pieceLen), requestId);
    GvcpPut32(out + 8, address);
    // The length field counts the address and the padded piece. With 5 data bytes and a piece of
    // 8, three zeros follow the data, the header announces 12 and the datagram is 20 bytes long.
    std::memcpy(out + 12, data, dataLen);
    std::memset(out + 12 + dataLen, 0, pieceLen - dataLen);
    return total;
}

size_t BuildForceIpCmd(uint8_t* out, size_t capacity, const uint8_t mac[6], uint32_t ip, uint32_t mask,
                       uint32_t gateway)
{
    if (!mac || capacity < GVCP_FORCEIP_CMD_SIZE)
        return 0;
    // Clearing comes first because it covers the header too, and it leaves every gap between the
    // fields written below at zero.
    std::memset(out, 0, GVCP_FORCEIP_CMD_SIZE);
    // The payload length is the fixed 64-byte command less its 8-byte header.
    BuildGvcpHeader(out, capacity, ip == 0 ? 0x00 : GVCP_FLAGS_ACK, GVCP_FORCEIP_CMD, 56, 1);
    std::memcpy(out + 10, mac, 6);
    // Addresses are already in network byte order: copied as they stand.
    std::memcpy(out + 28, &ip, 4);
    std::memcpy(out + 44, &mask, 4);
    std::memcpy(out + 60, &gateway, 4);
    return GVCP_FORCEIP_CMD_SIZE;
}

size_t BuildGvcpAck(uint8_t* out, size_t capacity, uint16_t status, uint16_t ackCode, uint16_t ackId)
{
    if (!out || capacity < GVCP_HEADER_SIZE)
        return 0;
    // An acknowledge has the status where a command has its key and flags, so BuildGvcpHeader
    // cannot be used for it. The length is 0 because no payload follows.
    GvcpPut16(out, status);
    GvcpPut16(out + 2, ackCode);
    GvcpPut16(out + 4, 0);
    GvcpPut16(out + 6, ackId);
    return GVCP_HEADER_SIZE;
}

bool ParseGvcpAckHeader(const uint8_t* data, size_t len, GvcpAckHeader& out)
{
    if (!data || len < GVCP_HEADER_SIZE)
        return false;
    out.status = GvcpGet16(data);
    out.ackCode = GvcpGet16(data + 2);
    out.length = GvcpGet16(data + 4);
    out.ackId = GvcpGet16(data + 6);
    return true;
}

GvcpAckResult ClassifyGvcpAck(const uint8_t* data, size_t len, uint32_t senderIp, uint16_t senderPort,
                              uint32_t cameraIp, uint16_t expectedAckCode, uint16_t requestId, size_t payloadNeeded)
{
    GvcpAckResult result;
    GvcpAckHeader header;
    // Anything that fails here keeps the default verdict, Ignored. The header is parsed before its
    // id is compared, so a short datagram never has its id looked at.
    if (senderIp != cameraIp || senderPort != GVCP_PORT || !ParseGvcpAckHeader(data, len, header) ||
        header.ackId != requestId)
        return result;
    // This counts the bytes that arrived, not the length the header announces; the subtraction
    // cannot wrap because the parse above demanded 8 bytes.
    const size_t payload = len - GVCP_HEADER_SIZE;
    // The status is tested before the code, so a refusal is reported as such whatever acknowledge
    // code or payload size comes with it.
    if (header.status != 0) {
        result.verdict = GvcpAckVerdict::ErrorStatus;
        result.status = header.status;
        return result;
    }
    // PENDING_ACK needs its own test ahead of the final one, where its code would differ from the
    // expected one and end the command as Invalid.
    if (header.ackCode == GVCP_PENDING_ACK) {
        // Bytes 8-9 reserved, 10-11 time to completion in ms.
        if (payload < 4) {
            result.verdict = GvcpAckVerdict::Invalid;
            return result;
        }
        result.verdict = GvcpAckVerdict::Pending;
        result.pendingMs = GvcpGet16(data + 10);
        return result;
    }
    result.verdict = header.ackCode == expectedAckCode && payload >= payloadNeeded ? GvcpAckVerdict::Accepted
                                                                                   : GvcpAckVerdict::Invalid;
    return result;
}

namespace {

// Texts are copied up to their first NUL, at most the field size; a full field keeps no terminator.
void copyText(char* dst, size_t dstSize, const uint8_t* src, size_t srcSize)
{
    const size_t limit = dstSize < srcSize ? dstSize : srcSize;
    size_t n = 0;
    while (n < limit && src[n] != 0)
        ++n;
    // No terminator is written, so the destination must be zeroed beforehand if shorter texts are
    // to end in a NUL.
    std::memcpy(dst, src, n);
}

} // namespace

// `ack` must hold all 256 bytes, since the last field read ends at 240 + 16. Addresses are copied
// bytewise and so stay in network byte order.
void BuildDiscoveryRecord(const uint8_t* ack, uint32_t adapterIp, uint32_t adapterMask, const char* adapterName,
                          GEVDiscoveryParam& out)
{
    // This zeroing also supplies the terminators that copyText leaves out.
    std::memset(&out, 0, sizeof out);
    std::memcpy(&out.IP, ack + 44, 4);
    copyText(out.Manufacturer, sizeof out.Manufacturer, ack + 80, 32);
    copyText(out.Model, sizeof out.Model, ack + 112, 32);
    copyText(out.DeviceVersion, sizeof out.DeviceVersion, ack + 144, 32);
    out.AdapterIP = adapterIp;
    out.AdapterMask = adapterMask;
    // The MAC's first two bytes and last four are two adjacent fields of the acknowledge, bytes
    // 18-19 and 20-23; joined, they keep transmission order.
    std::memcpy(out.MAC, ack + 18, 2);
    std::memcpy(out.MAC + 2, ack + 20, 4);
    std::memcpy(&out.Subnet, ack + 60, 4);
    std::memcpy(&out.Gateway, ack + 76, 4);
    if (adapterName) {
        copyText(out.AdapterName, sizeof out.AdapterName, reinterpret_cast<const uint8_t*>(adapterName),
                 std::strlen(adapterName));
    }
    copyText(out.SN, sizeof out.SN, ack + 224, 16);
    copyText(out.UserDefinedName, sizeof out.UserDefinedName, ack + 240, 16);
}

GvcpEventParse ParseGvcpEventMessage(const uint8_t* data, size_t len, GvcpEventMessage& out)
{
    out = GvcpEventMessage{};
    if (!data || len < GVCP_HEADER_SIZE)
        return GvcpEventParse::TooShort;
    if (data[0] != GVCP_KEY)
        return GvcpEventParse::NotGvcp;
    // These fields are filled before the command is judged, so they are also available to the
    // caller after NotEvent or Malformed.
    out.flags = data[1];
    out.command = GvcpGet16(data + 2);
    out.requestId = GvcpGet16(data + 6);
    if (out.command != GVCP_EVENT_CMD && out.command != GVCP_EVENTDATA_CMD)
        return GvcpEventParse::NotEvent;

    // The flag selects the layout: 64-bit block ids move the timestamp from byte 16 to byte 24 and
    // lengthen the event header from 16 to 24 bytes.
    const bool extended = (out.flags & GVCP_FLAG_EXTENDED_ID) != 0;
    const size_t eventHeader = extended ? 24 : 16;
    const size_t payloadLength = GvcpGet16(data + 4);
    // The announced payload must hold the first event and lie inside the datagram.
    if (payloadLength < eventHeader || GVCP_HEADER_SIZE + payloadLength > len)
        return GvcpEventParse::Malformed;

    GEVEventRecord& ev = out.event;
    ev.EventId = GvcpGet16(data + 10);
    ev.StreamChannel = GvcpGet16(data + 12);
    if (extended) {
        ev.BlockId = static_cast<uint64_t>(GvcpGet32(data + 16)) << 32 | GvcpGet32(data + 20);
        ev.Timestamp = static_cast<uint64_t>(GvcpGet32(data + 24)) << 32 | GvcpGet32(data + 28);
    } else {
        ev.BlockId = GvcpGet16(data + 14);
        ev.Timestamp = static_cast<uint64_t>(GvcpGet32(data + 16)) << 32 | GvcpGet32(data + 20);
    }
    if (out.command == GVCP_EVENTDATA_CMD) {
        // The subtraction cannot wrap, as the payload was checked to hold the event header. A
        // standard EVENTDATA payload of 20 bytes gives 4 data bytes starting at byte 24. The
        // pointer is valid only as long as the caller's buffer.
        ev.DataLength = static_cast<uint16_t>(payloadLength - eventHeader);
        ev.Data = ev.DataLength ? data + GVCP_HEADER_SIZE + eventHeader : nullptr;
    }
    return GvcpEventParse::Ok;
}

bool ReadMemAckMatches(const uint8_t* data, size_t len, uint32_t address, size_t size)
{
    // The echoed address occupies the first 4 payload bytes, so reading 8 data bytes needs a
    // datagram of at least 20. Status and code are not looked at; ClassifyGvcpAck covers those.
    return data && len >= GVCP_HEADER_SIZE + 4 + size && GvcpGet32(data + GVCP_HEADER_SIZE) == address;
}
