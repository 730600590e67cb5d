#pragma once

#include "Records.h"
#include "vykreadersim/VirtualReader.h"

#include <cstdint>
#include <vector>

namespace vykreadersim {

// The reader's running decode statistics, carried by every general record.
struct DecodeCounters {
    uint64_t decodeCount = 0;
    uint32_t okCount = 0;
    uint32_t ngCount = 0;
};

struct CycleInfo {
    int64_t triggerTimeMs = 0; // wall clock, ms since 1970
    uint32_t triggerNumber = 0;
    uint32_t imageNumber = 0;
    uint32_t groupNumber = 1;
};

// The 256-byte general display record and the 560-byte decode display record (little-endian layouts).
std::vector<uint8_t> generalRecord(const DecodeCounters& counters, const CycleInfo& cycle, bool hasResults);
// Grade blocks follow the standards switched on for the code's symbology; a worn code grades lower.
std::vector<uint8_t> decodeRecord(const DecodeResult& result, const GradingSwitches& grading);

// The chunk part that follows the image bytes in a 0x4001 payload: the image chunk's trailer, the general record
// with its trailer, and the decode records (count first) with their trailer.
std::vector<uint8_t> chunkTail(uint32_t imageBytes, const DecodeCounters& counters, const CycleInfo& cycle,
                               const std::vector<DecodeResult>& results, uint32_t maxRecords,
                               const GradingSwitches& grading = {});

// Chunk bytes of a frame with `records` decode records, image excluded.
uint32_t chunkTailSize(uint32_t records);

} // namespace vykreadersim
