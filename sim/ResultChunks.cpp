#include "ResultChunks.h"

#include "ByteOrder.h"
#include "vykreadersim/GevProtocol.h"

#include <algorithm>
#include <cstring>

namespace vykreadersim {

namespace {

void chunkTrailer(std::vector<uint8_t>& out, uint32_t id, uint32_t length)
{
    uint8_t t[8];
    put32(t, id);
    put32(t + 4, length);
    out.insert(out.end(), t, t + 8);
}

// Grade characters of a well printed code; byte 0 is the overall grade.
void grades(uint8_t* block, std::size_t used, char grade)
{
    std::memset(block, grade, used);
}

} // namespace

std::vector<uint8_t> generalRecord(const DecodeCounters& counters, const CycleInfo& cycle, bool hasResults)
{
    std::vector<uint8_t> r(gev::kGeneralInfoSize, 0);
    uint8_t* p = r.data();
    putLe<uint64_t>(p + 0, counters.decodeCount);
    putLe<int64_t>(p + 8, cycle.triggerTimeMs);
    putLe<int64_t>(p + 24, cycle.triggerTimeMs + 12); // recognition finishes a few ms after the trigger
    putLe<int64_t>(p + 32, 0);
    putLe<uint32_t>(p + 40, counters.okCount);
    putLe<uint32_t>(p + 44, counters.ngCount);
    putLe<uint32_t>(p + 48, cycle.triggerNumber);
    putLe<uint32_t>(p + 52, cycle.imageNumber);
    putLe<uint32_t>(p + 56, 4); // grab
    putLe<uint32_t>(p + 60, 3); // detect
    putLe<uint32_t>(p + 64, 8); // algorithm
    putLe<uint32_t>(p + 68, 0);
    putLe<uint32_t>(p + 72, cycle.groupNumber);
    p[81] = hasResults ? 1 : 0;
    return r;
}

std::vector<uint8_t> decodeRecord(const DecodeResult& d)
{
    std::vector<uint8_t> r(gev::kDecodeInfoSize, 0);
    uint8_t* p = r.data();
    putLe<uint32_t>(p + 0, d.roi);
    putLe<uint32_t>(p + 4, static_cast<uint32_t>(d.text.size()));
    putLe<uint64_t>(p + 8, d.codeType);
    for (int i = 0; i < 4; ++i) {
        putLeFloat(p + 16 + 8 * i, d.corners[i][0]);
        putLeFloat(p + 20 + 8 * i, d.corners[i][1]);
    }
    putLeFloat(p + 48, d.ppm);
    putLe<uint32_t>(p + 52, 96);
    std::memcpy(p + 64, d.text.data(), std::min<std::size_t>(d.text.size(), 127));
    // Grade blocks: 0xFF in byte 0 marks a standard the code was not graded by.
    for (uint32_t off : {192u, 208u, 224u, 240u, 256u})
        p[off] = 0xFF;
    p[272] = 0xFF;
    p[280] = 0xFF;
    p[352] = 0xFF;
    putLeFloat(p + 288, 255.0f); // SEMI T10 absent
    if (d.codeType == 26) {
        grades(p + 240, 9, 'A');
    } else if (d.codeType == 27) {
        grades(p + 208, 11, 'A');
    } else {
        grades(p + 192, 10, 'A');
    }
    return r;
}

uint32_t chunkTailSize(uint32_t records)
{
    return 8 + gev::kGeneralInfoSize + 8 + 4 + records * gev::kDecodeInfoSize + 8;
}

std::vector<uint8_t> chunkTail(uint32_t imageBytes, const DecodeCounters& counters, const CycleInfo& cycle,
                               const std::vector<DecodeResult>& results, uint32_t maxRecords)
{
    const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(results.size()), maxRecords);
    std::vector<uint8_t> out;
    out.reserve(chunkTailSize(n));
    chunkTrailer(out, gev::kChunkImage, imageBytes);
    const auto general = generalRecord(counters, cycle, n > 0);
    out.insert(out.end(), general.begin(), general.end());
    chunkTrailer(out, gev::kChunkGeneralInfo, gev::kGeneralInfoSize);
    uint8_t count[4];
    putLe<uint32_t>(count, n);
    out.insert(out.end(), count, count + 4);
    for (uint32_t i = 0; i < n; ++i) {
        const auto rec = decodeRecord(results[i]);
        out.insert(out.end(), rec.begin(), rec.end());
    }
    chunkTrailer(out, gev::kChunkDecodeInfo, 4 + n * gev::kDecodeInfoSize);
    return out;
}

} // namespace vykreadersim
