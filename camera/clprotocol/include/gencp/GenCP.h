#pragma once

// GenCP over a serial line: the packets of the generic control protocol behind the serial prefix (preamble,
// checksums, channel), their fields, and the bootstrap registers every GenCP device has. Shared by the protocol
// driver (the host side) and the camera simulator (the device side). Every field is little-endian.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace gencp {

constexpr uint16_t kPreamble = 0x0100;
constexpr size_t kPrefixSize = 8; // preamble, CCD checksum, SCD checksum, channel id
constexpr size_t kCcdSize = 8;    // flags or status, command id, SCD length, request id
constexpr size_t kHeaderSize = kPrefixSize + kCcdSize;

// Command flags.
constexpr uint16_t kFlagRequestAck = 0x4000;
constexpr uint16_t kFlagCommandResend = 0x8000;

enum CommandId : uint16_t {
    ReadMemCmd = 0x0800,
    ReadMemAck = 0x0801,
    WriteMemCmd = 0x0802,
    WriteMemAck = 0x0803,
    PendingAck = 0x0805,
    EventCmd = 0x0C00,
    EventAck = 0x0C01,
};

enum Status : uint16_t {
    StatusSuccess = 0x0000,
    StatusNotImplemented = 0x8001,
    StatusInvalidParameter = 0x8002,
    StatusInvalidAddress = 0x8003,
    StatusWriteProtect = 0x8004,
    StatusBadAlignment = 0x8005,
    StatusAccessDenied = 0x8006,
    StatusBusy = 0x8007,
    StatusMsgTimeout = 0x800B,
    StatusInvalidHeader = 0x800E,
    StatusWrongConfig = 0x800F,
    StatusGenericError = 0x8FFF,
};

// The bootstrap registers (technology-agnostic register map).
namespace abrm {
constexpr uint64_t GenCPVersion = 0x0000;     // 4 bytes: major in the upper half
constexpr uint64_t ManufacturerName = 0x0004; // 64-byte strings from here
constexpr uint64_t ModelName = 0x0044;
constexpr uint64_t FamilyName = 0x0084;
constexpr uint64_t DeviceVersion = 0x00C4;
constexpr uint64_t ManufacturerInfo = 0x0104;
constexpr uint64_t SerialNumber = 0x0144;
constexpr uint64_t UserDefinedName = 0x0184;
constexpr uint64_t DeviceCapability = 0x01C4;      // 8 bytes
constexpr uint64_t MaxDeviceResponseTime = 0x01CC; // 4 bytes, milliseconds
constexpr uint64_t ManifestTableAddress = 0x01D0;  // 8 bytes
constexpr uint64_t SbrmAddress = 0x01D8;
constexpr uint64_t DeviceConfiguration = 0x01E0;
constexpr uint64_t Size = 0x0210;
constexpr size_t StringSize = 64;
} // namespace abrm

// Device capability bits the host looks at.
constexpr uint64_t kCapUserDefinedName = 1ull << 0;
constexpr uint64_t kCapFamilyName = 1ull << 8;

// The manifest: an 8-byte entry count, then 64-byte entries.
namespace manifest {
constexpr size_t EntrySize = 64;
constexpr size_t FileVersion = 0; // 4 bytes
constexpr size_t FileFormat = 4;  // 4 bytes: bits 10..15 the file type, 16..23 schema minor, 24..31 schema major
constexpr size_t Address = 8;     // 8 bytes
constexpr size_t FileSize = 16;   // 8 bytes
constexpr size_t Sha1 = 24;       // 20 bytes, zero when not given
constexpr uint32_t TypeXml = 0;
constexpr uint32_t TypeZip = 1;
inline uint32_t FileType(uint32_t format)
{
    return (format >> 10) & 0x3f;
}
} // namespace manifest

// One packet: a command (flags in flagsOrStatus) or an answer (status in flagsOrStatus).
struct Packet {
    uint16_t channel = 0;
    uint16_t flagsOrStatus = 0;
    uint16_t commandId = 0;
    uint16_t requestId = 0;
    std::vector<uint8_t> scd;
};

// The prefix checksum: the ones' complement of the ones' complement sum of the data as 16-bit little-endian
// words, an odd last byte padded with zero.
uint16_t Checksum(const uint8_t* data, size_t size);

// The packet with its serial prefix, as it goes on the line.
std::vector<uint8_t> Encode(const Packet& packet);

// Finds packets in the bytes of a serial line: bytes before a preamble, frames whose CCD checksum fails, whose
// SCD is longer than allowed or whose SCD checksum fails are skipped (the scan resumes one byte later), so a
// line recovers from noise and lost bytes.
class FrameScanner {
public:
    explicit FrameScanner(size_t maxScd) : m_maxScd(maxScd) {}

    void Feed(const uint8_t* data, size_t size);
    // The next complete packet; false when more bytes are needed.
    bool Next(Packet& packet);
    void Reset();
    // Bytes dropped as noise so far.
    size_t Skipped() const { return m_skipped; }

private:
    std::deque<uint8_t> m_bytes;
    size_t m_maxScd;
    size_t m_skipped = 0;
};

// Little-endian field access.
uint16_t GetU16(const uint8_t* p);
uint32_t GetU32(const uint8_t* p);
uint64_t GetU64(const uint8_t* p);
void PutU16(std::vector<uint8_t>& out, uint16_t value);
void PutU32(std::vector<uint8_t>& out, uint32_t value);
void PutU64(std::vector<uint8_t>& out, uint64_t value);

// SCDs of the commands and answers.
std::vector<uint8_t> ReadMemScd(uint64_t address, uint16_t length);
std::vector<uint8_t> WriteMemScd(uint64_t address, const uint8_t* data, size_t length);
std::vector<uint8_t> WriteMemAckScd(uint16_t lengthWritten);
std::vector<uint8_t> PendingAckScd(uint16_t temporaryTimeoutMs);

} // namespace gencp
