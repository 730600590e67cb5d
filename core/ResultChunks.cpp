/*
 * Turns the raw chunks of one frame into display records. Each record kind is found by chunk id,
 * checked for data and length, and only then copied with memcpy, so the chunk bytes need no
 * particular alignment. A failed check skips that kind alone.
 */
#include "ResultChunks.h"

#include <cstring>

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the records are copied as the reader lays them out");

namespace LxViewer {

namespace {

const ResultChunk* findChunk(const ResultChunk* chunks, std::size_t count, uint64_t id)
{
    for (std::size_t i = 0; i < count; ++i)
        if (chunks[i].id == id)
            return &chunks[i];
    return nullptr;
}

bool readable(const ResultChunk* chunk, uint64_t needed)
{
    return chunk && chunk->data && chunk->length >= needed;
}

} // namespace

FrameRecords parseResultChunks(const ResultChunk* chunks, std::size_t count)
{
    FrameRecords records;
    if (!chunks)
        return records;

    const ResultChunk* general = findChunk(chunks, count, kGeneralInfoChunk);
    if (readable(general, sizeof(STRUCT_GENERAL_DISPLAY_INFO)))
        std::memcpy(&records.general, general->data, sizeof(STRUCT_GENERAL_DISPLAY_INFO));

    const ResultChunk* decodes = findChunk(chunks, count, kDecodeInfoChunk);
    if (readable(decodes, 4)) {
        uint32_t n = 0;
        std::memcpy(&n, decodes->data, 4);
        // Computed in 64 bits so that a huge count cannot wrap: 2 records need 4 + 2 * 560 = 1124
        // bytes.
        const uint64_t needed = 4 + uint64_t(n) * sizeof(STRUCT_DECODE_DISPLAY_INFO);
        if (needed <= decodes->length) {
            records.decodes.reserve(static_cast<int>(n));
            for (uint32_t i = 0; i < n; ++i) {
                STRUCT_DECODE_DISPLAY_INFO record;
                std::memcpy(&record, decodes->data + 4 + uint64_t(i) * sizeof(record), sizeof(record));
                // The field may arrive full; ending it here lets later readers treat it as a C
                // string.
                record.text[sizeof(record.text) - 1] = '\0';
                records.decodes.append(record);
            }
        }
    }
    return records;
}

} // namespace LxViewer
