#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace QELUDP_TRANSFER {

// Layout of every transfer datagram (little-endian fields):
//   0 'p' | 1 reserved | 2 direction | 4 payload length (datagram length - 8) | 6 sequence
//   8 command | 9 kind | 10 block id or packet size | 12 packet id/count | 16 length or packet id | 20 data
constexpr size_t kHeaderSize = 20;
constexpr size_t kDatagramBufferSize = 9600;
constexpr size_t kMaxDataPerDatagram = kDatagramBufferSize - kHeaderSize; // 9580
constexpr uint16_t kToServer = 0x0041;                                    // 'A'
constexpr uint16_t kToClient = 0x0042;                                    // 'B'
constexpr uint8_t kKindFile = 2;
constexpr uint8_t kKindRaw = 1;
constexpr uint32_t kMemoryBlockSize = 16777216;
constexpr int kMinPacketSize = 1200;
constexpr int kMaxPacketSize = 8240;

struct Datagram {
    uint16_t direction = 0;
    uint16_t sequence = 0;
    uint8_t command = 0;
    uint8_t kind = 0;
    uint16_t field10 = 0; // block id (to server), packet size (to client)
    uint32_t field12 = 0;
    uint32_t field16 = 0;
    const char* data = nullptr; // the bytes after offset 20, inside the received datagram
    size_t dataSize = 0;
};

// Takes a datagram only when it starts with 'p', carries `direction`, has a payload length that matches its
// size, and holds the whole 12-byte command area. Never reads outside [bytes, bytes + len).
bool parseDatagram(const void* bytes, size_t len, uint16_t direction, Datagram& out);

// Writes head and data into `buffer` (kDatagramBufferSize bytes); returns the datagram length, or 0 when the
// data does not fit.
size_t buildDatagram(char* buffer, uint16_t direction, uint16_t sequence, uint8_t command, uint8_t kind,
                     uint16_t field10, uint32_t field12, uint32_t field16, const char* data, size_t dataSize);

// Whether data packet `packetId` of `length` bytes (carrying `carried` bytes after the head) may be stored: the
// id within 1..needed, the length within what the datagram carries and the packet size, and the bytes within
// the announced length and, in memory mode, within the memory block.
bool dataPacketFits(uint32_t packetId, uint32_t length, size_t carried, uint32_t packetSize, uint32_t needed,
                    uint64_t announcedLength, bool memoryMode);

// The announced name reduced to what may be created in the receive folder: the last component (after the last
// '/' or '\\' and any drive prefix), cut at a NUL; "QelUdpTransferDefault.bin" for an empty name, "." or "..".
std::string receivedFileName(const std::string& announced);

} // namespace QELUDP_TRANSFER
