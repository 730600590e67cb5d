/*
 * Lists the chunks of a payload from its last trailer back to its first byte, with the count of
 * bytes not yet walked as the only cursor. Each pass checks that count and the chunk length before
 * moving on, and a failed check returns the count as it stood.
 */
#include "ChunkParser.h"

namespace GenTL {

namespace {

constexpr uint64_t kTrailerSize = 8;

uint32_t BigEndian32(const uint8_t* bytes)
{
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

} // namespace

ChunkWalkResult WalkChunkTrailers(const uint8_t* data, uint64_t bufferSize, uint64_t payloadSize,
                                  std::vector<SINGLE_CHUNK_DATA>& chunks)
{
    ChunkWalkResult result;
    uint64_t remaining = payloadSize;
    // A 28-byte payload with chunks of 4 and 8 bytes: the trailer at 20 gives length 8 and offset
    // 12, then the trailer at 4 gives length 4 and offset 0, which ends the walk.
    while (remaining != 0) {
        result.remaining = remaining;
        // Being inside the loop, this lets an empty payload succeed even with null data.
        if (remaining > bufferSize || !data) {
            result.error = ChunkWalkError::PayloadLargerThanBuffer;
            return result;
        }
        if (remaining < kTrailerSize) {
            result.error = ChunkWalkError::NoRoomForTrailer;
            return result;
        }
        const uint8_t* trailer = data + (remaining - kTrailerSize);
        const uint64_t id = BigEndian32(trailer);
        const uint64_t length = BigEndian32(trailer + 4);
        // Keeps the subtraction below from wrapping. The sum cannot overflow, as a 32-bit length
        // is held in 64 bits.
        if (remaining < length + kTrailerSize) {
            result.error = ChunkWalkError::ChunkLongerThanRemaining;
            return result;
        }
        if (length == 0 || length > (payloadSize & 0xFFFFFFFFu)) {
            result.error = ChunkWalkError::BadChunkLength;
            return result;
        }
        remaining -= length + kTrailerSize;
        SINGLE_CHUNK_DATA entry;
        entry.ChunkID = id;
        entry.ChunkOffset = static_cast<ptrdiff_t>(remaining);
        entry.ChunkLength = static_cast<size_t>(length);
        chunks.push_back(entry);
    }
    result.remaining = 0;
    return result;
}

} // namespace GenTL
