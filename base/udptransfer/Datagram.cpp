/*
 * Encodes and decodes the transfer datagrams and holds the checks applied to values that arrive
 * from the network. Both ends build their messages with buildDatagram and accept incoming ones
 * through parseDatagram. The server then passes packet numbers to dataPacketFits before storing
 * anything and the announced name to receivedFileName before creating a file. The functions keep
 * no state, so they need no locking of their own.
 */
#include "Datagram.h"

#include <cstring>

namespace QELUDP_TRANSFER {

namespace {

uint16_t get16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t get32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

void put16(char* p, uint16_t v)
{
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
}

void put32(char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

} // namespace

bool parseDatagram(const void* bytes, size_t len, uint16_t direction, Datagram& out)
{
    if (!bytes || len < kHeaderSize)
        return false;
    const auto* p = static_cast<const unsigned char*>(bytes);
    // The stored length leaves out the first 8 bytes: a bare 20-byte head carries 12, and 12 + 8
    // matches its size.
    if (p[0] != 'p' || get16(p + 2) != direction || static_cast<size_t>(get16(p + 4)) + 8 != len)
        return false;
    out.direction = direction;
    out.sequence = get16(p + 6);
    out.command = p[8];
    out.kind = p[9];
    out.field10 = get16(p + 10);
    out.field12 = get32(p + 12);
    out.field16 = get32(p + 16);
    // Nothing is copied: `data` is valid only as long as the received bytes are.
    out.data = reinterpret_cast<const char*>(p + kHeaderSize);
    out.dataSize = len - kHeaderSize;
    return true;
}

size_t buildDatagram(char* buffer, uint16_t direction, uint16_t sequence, uint8_t command, uint8_t kind,
                     uint16_t field10, uint32_t field12, uint32_t field16, const char* data, size_t dataSize)
{
    if (dataSize > kMaxDataPerDatagram || (dataSize > 0 && !data))
        return 0;
    std::memset(buffer, 0, kHeaderSize);
    buffer[0] = 'p';
    put16(buffer + 2, direction);
    put16(buffer + 4, static_cast<uint16_t>(kHeaderSize - 8 + dataSize));
    put16(buffer + 6, sequence);
    buffer[8] = static_cast<char>(command);
    buffer[9] = static_cast<char>(kind);
    put16(buffer + 10, field10);
    put32(buffer + 12, field12);
    put32(buffer + 16, field16);
    // The client reads file data straight into its place behind the head; only data from elsewhere
    // is moved.
    if (dataSize > 0 && data != buffer + kHeaderSize)
        std::memmove(buffer + kHeaderSize, data, dataSize);
    return kHeaderSize + dataSize;
}

bool dataPacketFits(uint32_t packetId, uint32_t length, size_t carried, uint32_t packetSize, uint32_t needed,
                    uint64_t announcedLength, bool memoryMode)
{
    if (packetId < 1 || packetId > needed || length > carried || length > packetSize)
        return false;
    // Ids start at 1. Packet 3 of size 1200 with 100 bytes ends at 2 * 1200 + 100 = 2500; 64 bits
    // keep the product from wrapping.
    const uint64_t end = static_cast<uint64_t>(packetId - 1) * packetSize + length;
    if (end > announcedLength)
        return false;
    return !memoryMode || end <= kMemoryBlockSize;
}

std::string receivedFileName(const std::string& announced)
{
    std::string name = announced.substr(0, announced.find('\0'));
    const auto slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    // "C:a.bin" has no slash, so its drive prefix is removed here.
    if (name.size() >= 2 && name[1] == ':')
        name = name.substr(2);
    if (name.empty() || name == "." || name == "..")
        return "QelUdpTransferDefault.bin";
    return name;
}

} // namespace QELUDP_TRANSFER
