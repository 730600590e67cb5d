#pragma once

#include "lxviewercore/DisplayInfo.h"

#include <QList>

#include <cstddef>
#include <cstdint>

namespace LxViewer {

// Chunk ids of a reader's results in a frame (the image itself is chunk 1).
constexpr uint64_t kGeneralInfoChunk = 0x0A000001;
constexpr uint64_t kDecodeInfoChunk = 0x0A000002;

// One chunk of a frame as the camera API lists it.
struct ResultChunk {
    uint64_t id = 0;
    const uint8_t* data = nullptr;
    uint64_t length = 0;
};

struct FrameRecords {
    STRUCT_GENERAL_DISPLAY_INFO general;
    QList<STRUCT_DECODE_DISPLAY_INFO> decodes;
};

// Fills the display records from a frame's chunks: the general record from the first chunk 0x0A000001 (at least
// 256 bytes), the decode records from the first chunk 0x0A000002 (a little-endian count N, then N records of 560
// bytes, all within the chunk's length). A missing or malformed chunk leaves its records empty; every decoded
// text ends with a NUL inside its field.
FrameRecords parseResultChunks(const ResultChunk* chunks, std::size_t count);

} // namespace LxViewer
