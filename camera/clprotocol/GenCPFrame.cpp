/*
 * Converts between packets and the bytes on a serial line, in both directions. Encode lays out the
 * fields and adds the two checksums, while FrameScanner collects received bytes through Feed and
 * yields checked packets from Next. The scanner keeps incomplete frames between calls, so input
 * may arrive in pieces of any size. The remaining functions build the payloads of particular
 * commands and answers with the same little-endian helpers.
 */
#include <gencp/GenCP.h>

#include <algorithm>

namespace gencp {

namespace {

// Sum of 16-bit little-endian words with the carries folded back in.
uint32_t addWords(uint32_t sum, const uint8_t* data, size_t size)
{
    size_t i = 0;
    for (; i + 1 < size; i += 2)
        sum += static_cast<uint32_t>(data[i]) | static_cast<uint32_t>(data[i + 1]) << 8;
    if (i < size)
        sum += data[i];
    // One fold can carry again, hence the loop: 0x1ffff becomes 0x10000 and then 1.
    while (sum >> 16)
        sum = (sum & 0xffff) + (sum >> 16);
    return sum;
}

// Kept apart from addWords so that a sum can be complemented once, at the end. The bytes 01 02 03
// sum to 0x0201 + 0x03 = 0x0204, and the checksum is 0xfdfb.
uint16_t finish(uint32_t sum)
{
    return static_cast<uint16_t>(~sum & 0xffff);
}

} // namespace

uint16_t GetU16(const uint8_t* p)
{
    // Built from single bytes, so neither the pointer's alignment nor the machine's byte order
    // matters: 34 12 gives 0x1234.
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t GetU32(const uint8_t* p)
{
    return static_cast<uint32_t>(GetU16(p)) | static_cast<uint32_t>(GetU16(p + 2)) << 16;
}

uint64_t GetU64(const uint8_t* p)
{
    return static_cast<uint64_t>(GetU32(p)) | static_cast<uint64_t>(GetU32(p + 4)) << 32;
}

void PutU16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    PutU16(out, static_cast<uint16_t>(value));
    PutU16(out, static_cast<uint16_t>(value >> 16));
}

void PutU64(std::vector<uint8_t>& out, uint64_t value)
{
    PutU32(out, static_cast<uint32_t>(value));
    PutU32(out, static_cast<uint32_t>(value >> 32));
}

uint16_t Checksum(const uint8_t* data, size_t size)
{
    return finish(addWords(0, data, size));
}

std::vector<uint8_t> Encode(const Packet& packet)
{
    // Channel id and CCD come first in the checksummed bytes; the prefix is put in front afterwards.
    std::vector<uint8_t> body;
    body.reserve(2 + kCcdSize + packet.scd.size());
    PutU16(body, packet.channel);
    PutU16(body, packet.flagsOrStatus);
    PutU16(body, packet.commandId);
    // The length field has 16 bits, so the SCD must not exceed 65535 bytes.
    PutU16(body, static_cast<uint16_t>(packet.scd.size()));
    PutU16(body, packet.requestId);
    // Taken while body holds just the channel id and CCD, 10 bytes. The second checksum below
    // covers these bytes again together with the SCD, so the order of these steps matters.
    const uint32_t ccdSum = addWords(0, body.data(), body.size());
    body.insert(body.end(), packet.scd.begin(), packet.scd.end());
    const uint16_t scdChecksum = Checksum(body.data(), body.size());

    std::vector<uint8_t> out;
    // The channel id, the last 2 bytes of the prefix, is already in body; only the preamble and
    // two checksums are added.
    out.reserve(kPrefixSize - 2 + body.size());
    PutU16(out, kPreamble);
    PutU16(out, finish(ccdSum));
    PutU16(out, scdChecksum);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

void FrameScanner::Feed(const uint8_t* data, size_t size)
{
    m_bytes.insert(m_bytes.end(), data, data + size);
}

void FrameScanner::Reset()
{
    m_bytes.clear();
}

// Call it repeatedly after each Feed until it returns false, as one piece of input can complete
// several packets. The packet is written only when true is returned.
bool FrameScanner::Next(Packet& packet)
{
    for (;;) {
        // Noise up to the next preamble; a last byte that may begin one stays.
        const uint8_t first = kPreamble & 0xff;
        const uint8_t second = kPreamble >> 8;
        size_t start = 0;
        while (start < m_bytes.size()) {
            if (m_bytes[start] == first && (start + 1 == m_bytes.size() || m_bytes[start + 1] == second))
                break;
            ++start;
        }
        m_skipped += start;
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(start));
        if (m_bytes.size() < kHeaderSize)
            return false;

        uint8_t header[kHeaderSize];
        std::copy_n(m_bytes.begin(), kHeaderSize, header);
        const uint16_t ccdChecksum = GetU16(header + 2);
        const uint16_t scdChecksum = GetU16(header + 4);
        const size_t scdLength = GetU16(header + 12);
        // Channel id and CCD: the bytes behind the three prefix words.
        if (Checksum(header + 6, 2 + kCcdSize) != ccdChecksum || scdLength > m_maxScd) {
            // Only one byte is dropped, not the whole supposed frame, because a real preamble may
            // lie inside it.
            m_bytes.pop_front();
            ++m_skipped;
            continue;
        }
        // The header stays in the queue and is checked again on the next call, when more bytes may
        // have arrived.
        if (m_bytes.size() < kHeaderSize + scdLength)
            return false;
        // Starts at offset 6, behind the preamble and both checksums, to match the bytes Encode
        // sums.
        std::vector<uint8_t> body(m_bytes.begin() + 6,
                                  m_bytes.begin() + static_cast<std::ptrdiff_t>(kHeaderSize + scdLength));
        if (Checksum(body.data(), body.size()) != scdChecksum) {
            m_bytes.pop_front();
            ++m_skipped;
            continue;
        }
        packet.channel = GetU16(header + 6);
        packet.flagsOrStatus = GetU16(header + 8);
        packet.commandId = GetU16(header + 10);
        packet.requestId = GetU16(header + 14);
        packet.scd.assign(body.begin() + 2 + kCcdSize, body.end());
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(kHeaderSize + scdLength));
        return true;
    }
}

// 12 bytes: the address, two zero bytes and the number of bytes to read.
std::vector<uint8_t> ReadMemScd(uint64_t address, uint16_t length)
{
    std::vector<uint8_t> scd;
    PutU64(scd, address);
    PutU16(scd, 0);
    PutU16(scd, length);
    return scd;
}

std::vector<uint8_t> WriteMemScd(uint64_t address, const uint8_t* data, size_t length)
{
    std::vector<uint8_t> scd;
    scd.reserve(8 + length);
    PutU64(scd, address);
    scd.insert(scd.end(), data, data + length);
    return scd;
}

// The length sits at offset 2, behind two zero bytes, which is where Host::Write looks for it.
std::vector<uint8_t> WriteMemAckScd(uint16_t lengthWritten)
{
    std::vector<uint8_t> scd;
    PutU16(scd, 0);
    PutU16(scd, lengthWritten);
    return scd;
}

// Same layout as the write answer, with the milliseconds at offset 2, where Host::Await reads
// them.
std::vector<uint8_t> PendingAckScd(uint16_t temporaryTimeoutMs)
{
    std::vector<uint8_t> scd;
    PutU16(scd, 0);
    PutU16(scd, temporaryTimeoutMs);
    return scd;
}

} // namespace gencp
