#pragma once

// The walk over the GigE Vision chunk data of a filled buffer. The chunk payload takes the first bytes of the
// buffer; each chunk is its data followed by an 8-byte trailer (chunk ID, then the length of the data, both
// big-endian), and the last trailer ends the payload, so the walk goes from the end towards the start.
//
// The payload size and every chunk length come from the camera: all of them are checked against the buffer
// before anything is read, with lengths computed in 64 bits.

#include <gentl/GenTL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace GenTL {

enum class ChunkWalkError {
    None,
    PayloadLargerThanBuffer, // the payload size exceeds the buffer
    NoRoomForTrailer,        // fewer than 8 bytes left before the next trailer
    ChunkLongerThanRemaining,
    BadChunkLength, // 0, or longer than the whole payload
};

struct ChunkWalkResult {
    ChunkWalkError error = ChunkWalkError::None;
    // Bytes of the payload not walked yet (0 after a complete walk).
    uint64_t remaining = 0;
};

// Walks `payloadSize` bytes at the start of `data` (a buffer of `bufferSize` bytes) and appends one entry per
// chunk, the chunk nearest the end first; entries found before an error stay in `chunks`.
ChunkWalkResult WalkChunkTrailers(const uint8_t* data, uint64_t bufferSize, uint64_t payloadSize,
                                  std::vector<SINGLE_CHUNK_DATA>& chunks);

} // namespace GenTL
