// Any buffer with any claimed chunk payload size: every chunk listed lies inside the payload, the chunks follow
// each other from the end without overlapping, and nothing outside the buffer is read.
#include "ChunkParser.h"

#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    uint32_t payloadSize = 0;
    std::memcpy(&payloadSize, data, 4);
    // The buffer is a heap block of exactly the remaining bytes, so a read past it shows under the sanitizers.
    const size_t bufferSize = size - 4;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[bufferSize ? bufferSize : 1]);
    if (bufferSize)
        std::memcpy(buffer.get(), data + 4, bufferSize);

    std::vector<GenTL::SINGLE_CHUNK_DATA> chunks;
    const GenTL::ChunkWalkResult result = GenTL::WalkChunkTrailers(buffer.get(), bufferSize, payloadSize, chunks);
    uint64_t end = payloadSize;
    for (const GenTL::SINGLE_CHUNK_DATA& chunk : chunks) {
        if (chunk.ChunkOffset < 0 || chunk.ChunkLength == 0)
            std::abort();
        const uint64_t offset = static_cast<uint64_t>(chunk.ChunkOffset);
        // Each chunk ends where the trailer after it begins.
        if (offset + chunk.ChunkLength + 8 != end || end > bufferSize)
            std::abort();
        unsigned sum = 0;
        for (size_t i = 0; i < chunk.ChunkLength; ++i)
            sum += buffer[offset + i];
        volatile unsigned sink = sum;
        (void)sink;
        end = offset;
    }
    if (result.error == GenTL::ChunkWalkError::None && end != 0)
        std::abort();
    return 0;
}
