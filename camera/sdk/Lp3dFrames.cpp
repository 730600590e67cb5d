/*
 * Turns the profile chunks of a line-profile 3D camera into depth and intensity values and gathers
 * blocks into batches. The two Decode functions append one frame's entries to the caller's vectors
 * and keep no state. BatchAssembler does keep state between packets: Feed handles status packets,
 * reads the header, lets Place write the block at its own lines and, on the last-block flag,
 * copies the buffers into the caller's profile. Packets must be fed in arrival order, since that
 * flag alone ends a batch.
 */
#include "Lp3dFrames.h"

#include <algorithm>
#include <cstring>

namespace qelsdk::lp3d {

namespace {

constexpr int32_t kIncompleteFrame = -23;

} // namespace

BlockHeader ReadHeader(const uint8_t* header)
{
    BlockHeader h;
    // Each byte is widened before its shift, so a first byte of 0x80 or more does not run into the
    // sign bit of an int. Bytes 00 00 01 02 give index 258.
    h.index = static_cast<uint32_t>(header[12]) << 24 | static_cast<uint32_t>(header[13]) << 16 |
              static_cast<uint32_t>(header[14]) << 8 | header[15];
    h.last = header[16] != 0;
    return h;
}

void DecodeImageEntries(const uint8_t* data, size_t length, std::vector<int32_t>& positions, std::vector<uint8_t>& grey)
{
    for (size_t at = 0; at + 4 <= length; at += 4) {
        // The low two bits of byte 1 count both in the grey value and as the top of the position:
        // bytes 00 AB 12 00 give position 0xAB12 & 0x3FF = 786 and grey 171.
        positions.push_back(((data[at + 1] << 8) | data[at + 2]) & 0x3FF);
        grey.push_back(data[at + 1]);
    }
}

void DecodeContourEntries(const uint8_t* data, size_t length, int32_t accuracy, std::vector<int32_t>& depths,
                          std::vector<uint8_t>& intensity)
{
    if (accuracy == kAccuracy32) {
        for (size_t at = 0; at + 4 <= length; at += 4) {
            // A zero depth stays 0 here, whereas Place stores kNoDepth for it.
            depths.push_back(data[at] << 16 | data[at + 1] << 8 | data[at + 2]);
            intensity.push_back(data[at + 3]);
        }
    } else if (accuracy == kAccuracy16) {
        for (size_t at = 0; at + 2 <= length; at += 2)
            depths.push_back(data[at] << 8 | data[at + 1]);
    }
}

BatchAssembler::BatchAssembler(Geometry geometry, int32_t accuracy)
    : m_geometry(geometry), m_accuracy(accuracy), m_depth(new int32_t[geometry.Values()]()),
      m_intensity(new uint8_t[geometry.Values()]())
{
}

void BatchAssembler::ClearDepth()
{
    std::fill_n(m_depth.get(), m_geometry.Values(), 0);
}

void BatchAssembler::Place(uint32_t index, const uint8_t* data, size_t length)
{
    // 64 bits: a block index from the camera times the block size overflows 32.
    const int64_t lines = m_geometry.lines, perBlock = m_geometry.linesPerBlock, points = m_geometry.points;
    const int64_t firstLine = static_cast<int64_t>(index) * perBlock;
    const int64_t blockLines = std::min(perBlock, lines - firstLine);
    if (blockLines <= 0)
        return;
    const size_t start = static_cast<size_t>(firstLine * points);
    const size_t entrySize = m_accuracy == kAccuracy32 ? 4 : 2;
    // A short chunk fills just the entries it holds whole; the rest of the block keeps its former
    // contents.
    const size_t count = std::min(static_cast<size_t>(blockLines * points), length / entrySize);
    if (m_accuracy == kAccuracy32) {
        int32_t* depth = m_depth.get() + start;
        uint8_t* intensity = m_intensity.get() + start;
        // Whole big-endian words, without branches, so that the loop runs in vector registers.
        for (size_t i = 0; i < count; ++i) {
            uint32_t word;
            std::memcpy(&word, data + 4 * i, 4);
            word = __builtin_bswap32(word);
            const uint32_t value = word >> 8;
            // A zero value gets the top bit and so becomes kNoDepth; other depths pass unchanged.
            // Bytes 00 01 02 7F give depth 258 and intensity 127.
            depth[i] = static_cast<int32_t>(value | static_cast<uint32_t>(value == 0) << 31);
            intensity[i] = static_cast<uint8_t>(word);
        }
    } else if (m_accuracy == kAccuracy16) {
        // The depth buffer read as 16-bit values: the batch's values fill its first half.
        auto* depth = reinterpret_cast<uint8_t*>(m_depth.get()) + 2 * start;
        for (size_t i = 0; i < count; ++i) {
            uint16_t value;
            std::memcpy(&value, data + 2 * i, 2);
            value = __builtin_bswap16(value);
            std::memcpy(depth + 2 * i, &value, 2);
        }
    }
}

bool BatchAssembler::Feed(const Packet& packet, Profile& profile)
{
    if (packet.status != 0) {
        if (packet.status == kDroppedFrames) {
            // The batch in progress lost frames: it is not handed out, and when the drop ended inside a batch
            // that batch's remaining blocks are passed over too.
            ClearDepth();
            m_skipToBatchEnd = !packet.droppedBatchEnd;
        } else if (packet.status == kIncompleteFrame) {
            return false;
        }
        profile = Profile();
        profile.status = packet.status;
        return true;
    }
    if (packet.header.size() < kHeaderSize)
        return false;
    const BlockHeader header = ReadHeader(packet.header.data());
    if (m_skipToBatchEnd) {
        // The last block is discarded as well; it only marks where the next batch begins.
        if (header.last) {
            m_skipToBatchEnd = false;
            ClearDepth();
        }
        return false;
    }
    Place(header.index, packet.data.data(), packet.data.size());
    if (!header.last)
        return false;
    const size_t values = m_geometry.Values();
    profile.depth.reset(new int32_t[values]);
    // Copied at full size for both accuracies; at accuracy 2 the second half is zeros.
    std::memcpy(profile.depth.get(), m_depth.get(), values * sizeof(int32_t));
    profile.intensity.reset(new uint8_t[values]);
    std::memcpy(profile.intensity.get(), m_intensity.get(), values);
    profile.status = 0;
    ClearDepth();
    return true;
}

} // namespace qelsdk::lp3d
