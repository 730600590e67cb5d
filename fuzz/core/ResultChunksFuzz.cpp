// The frame-record parser over chunk lists as a camera delivers them: each chunk's bytes lie in a buffer of
// exactly its length, so a read past a chunk's end is caught.
#include "ResultChunks.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace LxViewer;
    static const uint64_t ids[] = {1, kGeneralInfoChunk, kDecodeInfoChunk, kDecodeInfoChunk, 0x0A000003};
    std::vector<std::vector<uint8_t>> buffers;
    std::vector<ResultChunk> chunks;
    size_t at = 0;
    while (at + 3 <= size && chunks.size() < 16) {
        const uint64_t id = ids[data[at] % 5];
        size_t length = size_t(data[at + 1]) | size_t(data[at + 2]) << 8;
        // Long enough lengths now and then, so that whole records appear.
        if (data[at] & 0x80)
            length = 4 + 560 * (length % 4);
        at += 3;
        length = std::min(length, size - at);
        buffers.emplace_back(data + at, data + at + length);
        at += length;
        chunks.push_back({id, buffers.back().empty() ? nullptr : buffers.back().data(), length});
    }
    const FrameRecords records = parseResultChunks(chunks.data(), chunks.size());
    for (const STRUCT_DECODE_DISPLAY_INFO& d : records.decodes)
        if (d.text[sizeof(d.text) - 1] != '\0')
            __builtin_trap();
    return 0;
}
