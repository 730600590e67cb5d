/*
 * Builds the bytes that follow the image in a frame with chunks. chunkTail drives the rest: it
 * puts the general record and the decode records in order and closes each chunk with a trailer,
 * which stands behind its data, not ahead of it. Records start as zeroed buffers of fixed size and
 * are filled at fixed offsets, so a field that is not written reads as zero. No state is kept
 * between calls; the counters and cycle numbers come from the caller.
 */
#include "ResultChunks.h"

#include "ByteOrder.h"
#include "vykreadersim/GevProtocol.h"

#include <algorithm>
#include <cstring>

namespace vykreadersim {

namespace {

// The length covers the chunk's data without these 8 bytes. Both words go through put32, not the
// putLe used inside the records.
void chunkTrailer(std::vector<uint8_t>& out, uint32_t id, uint32_t length)
{
    uint8_t t[8];
    put32(t, id);
    put32(t + 4, length);
    out.insert(out.end(), t, t + 8);
}

// Fills a grade block: element 0 the overall grade (the worst of the others), then one grade per parameter. A worn
// print loses contrast and modulation first.
void gradeBlock(uint8_t* block, std::size_t used, bool worn, char good, const char* wornGrades)
{
    // `used` counts element 0 as well, so 10 writes nine parameters. For a worn code with
    // "ACBBCAAAA" these are the nine letters in turn, and the overall grade becomes C.
    char overall = good;
    for (std::size_t i = 1; i < used; ++i) {
        const char g = worn ? wornGrades[(i - 1) % std::strlen(wornGrades)] : good;
        block[i] = static_cast<uint8_t>(g);
        overall = std::max(overall, g); // letters later in the alphabet are worse
    }
    block[0] = static_cast<uint8_t>(overall);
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
    // The same fixed 4, 3 and 8 that streamLoop puts in its CycleReport; change them together, or
    // the chunks and the outputs disagree.
    putLe<uint32_t>(p + 56, 4); // grab
    putLe<uint32_t>(p + 60, 3); // detect
    putLe<uint32_t>(p + 64, 8); // algorithm
    putLe<uint32_t>(p + 68, 0);
    putLe<uint32_t>(p + 72, cycle.groupNumber);
    p[81] = hasResults ? 1 : 0;
    return r;
}

std::vector<uint8_t> decodeRecord(const DecodeResult& d, const GradingSwitches& g)
{
    std::vector<uint8_t> r(gev::kDecodeInfoSize, 0);
    uint8_t* p = r.data();
    putLe<uint32_t>(p + 0, d.roi);
    putLe<uint32_t>(p + 4, static_cast<uint32_t>(d.text.size()));
    putLe<uint64_t>(p + 8, d.codeType);
    for (int i = 0; i < 4; ++i) {
        // Corner i has x at 16 + 8i and y four bytes later; corner 3 ends at 47, just before the
        // next field.
        putLeFloat(p + 16 + 8 * i, d.corners[i][0]);
        putLeFloat(p + 20 + 8 * i, d.corners[i][1]);
    }
    putLeFloat(p + 48, d.ppm);
    putLe<uint32_t>(p + 52, d.worn ? 62 : 96);
    // At most 127 bytes are copied, so byte 191 stays zero and the grade block at 192 is not
    // overwritten.
    std::memcpy(p + 64, d.text.data(), std::min<std::size_t>(d.text.size(), 127));
    // Grade blocks: 0xFF in byte 0 marks a standard the code was not graded by.
    for (uint32_t off : {192u, 208u, 224u, 240u, 256u, 272u, 280u, 352u})
        p[off] = 0xFF;
    putLeFloat(p + 288, 255.0f); // SEMI T10 absent
    // These comparisons decide which blocks can be filled. An OCR text, type 35, matches none of
    // them and keeps every absent mark.
    const bool oneD = d.codeType <= 22;
    const bool qr = d.codeType == 27, microQr = d.codeType == 29, dm = d.codeType == 26;
    if (oneD && g.iso15416)
        gradeBlock(p + 192, 10, d.worn, 'A', "ACBBCAAAA");
    // QR and Micro QR share this block and the next, each under its own switch.
    if ((qr && g.qr15415) || (microQr && g.mqr15415))
        gradeBlock(p + 208, 11, d.worn, 'A', "ABCBAAAAAA");
    if ((qr && g.qr29158) || (microQr && g.mqr29158))
        gradeBlock(p + 224, 11, d.worn, 'A', "ACBAAAAAAA");
    if (dm && g.dm15415)
        gradeBlock(p + 240, 9, d.worn, 'A', "ACBCAAAA");
    if (dm && g.dm29158)
        gradeBlock(p + 256, 9, d.worn, 'A', "ABCAAAAA");
    if (dm && g.dmAs9132)
        gradeBlock(p + 272, 5, d.worn, 'P', "PFPP"); // pass or fail
    if (dm && g.dm16022)
        gradeBlock(p + 280, 7, d.worn, 'A', "ACAAAB");
    if (dm && g.dmSemiT10) {
        // Measurements, not grades: contrast, signal to noise, mark growth and moves, cell sizes, defects.
        const float good[11] = {0.82f, 14.0f, 0.02f, 0.03f, 1.0f, 1.0f, 0.01f, 0.02f, 0.0f, 0.0f, 0.9f};
        const float worn[11] = {0.38f, 6.5f, 0.12f, 0.15f, 0.92f, 0.9f, 0.08f, 0.1f, 0.06f, 0.04f, 0.62f};
        // Replaces the 255 that marks the block absent. The eleven floats then fill 292 to 335.
        putLeFloat(p + 288, 0.0f);
        for (int i = 0; i < 11; ++i)
            putLeFloat(p + 292 + 4 * i, d.worn ? worn[i] : good[i]);
    }
    return r;
}

// Must add up to what chunkTail appends. With records of 256 and 560 bytes, two reads give 8 + 256
// + 8 + 4 + 1120 + 8 = 1404.
uint32_t chunkTailSize(uint32_t records)
{
    return 8 + gev::kGeneralInfoSize + 8 + 4 + records * gev::kDecodeInfoSize + 8;
}

std::vector<uint8_t> chunkTail(uint32_t imageBytes, const DecodeCounters& counters, const CycleInfo& cycle,
                               const std::vector<DecodeResult>& results, uint32_t maxRecords,
                               const GradingSwitches& grading)
{
    // Reads beyond the limit are dropped from the end, and the count, the trailer length and the
    // reserved size all follow n. A limit of 0 also makes the general record say that there are no
    // results.
    const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(results.size()), maxRecords);
    std::vector<uint8_t> out;
    out.reserve(chunkTailSize(n));
    // The image bytes are sent ahead of this tail, so their trailer has to be the first thing in
    // it.
    chunkTrailer(out, gev::kChunkImage, imageBytes);
    const auto general = generalRecord(counters, cycle, n > 0);
    out.insert(out.end(), general.begin(), general.end());
    chunkTrailer(out, gev::kChunkGeneralInfo, gev::kGeneralInfoSize);
    uint8_t count[4];
    putLe<uint32_t>(count, n);
    out.insert(out.end(), count, count + 4);
    for (uint32_t i = 0; i < n; ++i) {
        const auto rec = decodeRecord(results[i], grading);
        out.insert(out.end(), rec.begin(), rec.end());
    }
    chunkTrailer(out, gev::kChunkDecodeInfo, 4 + n * gev::kDecodeInfoSize);
    return out;
}

} // namespace vykreadersim
