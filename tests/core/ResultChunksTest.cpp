/*
 * Checks how parseResultChunks turns the raw chunks of a frame into a general record and a list of
 * decode records. Two builders lay out the bytes as the parser expects them, and a third wraps
 * them in a chunk whose stated length may differ from the real one. The tests cover well-formed
 * input, a table of damaged chunks, and a text that fills its field.
 */
#include "ResultChunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace LxViewer;

namespace {

std::vector<uint8_t> generalBytes(uint64_t decodeCount)
{
    GeneralDisplayInfo g;
    g.decodeCount = decodeCount;
    g.okCount = 3;
    g.resultFlag = 1;
    std::vector<uint8_t> bytes(sizeof(g));
    std::memcpy(bytes.data(), &g, sizeof(g));
    return bytes;
}

// Lays out a 4-byte count, then the records back to back, then extra zero bytes. Code type and
// first corner grow with the index, so swapped or misplaced records show up.
std::vector<uint8_t> decodeBytes(uint32_t count, const char* text, uint32_t extra = 0)
{
    std::vector<uint8_t> bytes(4 + count * sizeof(DecodeDisplayInfo) + extra, 0);
    std::memcpy(bytes.data(), &count, 4);
    for (uint32_t i = 0; i < count; ++i) {
        DecodeDisplayInfo d;
        d.codeType = 26 + i;
        d.corners[0] = {100.5f + i, 200.25f};
        // A long text fills the field without a terminator, as a faulty reader might send it.
        std::memcpy(d.text, text, std::min(std::strlen(text), sizeof(d.text)));
        std::memcpy(bytes.data() + 4 + i * sizeof(d), &d, sizeof(d));
    }
    return bytes;
}

// The chunk borrows the vector's memory, so the vector must outlive it. A length below
// bytes.size() imitates a cut-off chunk.
ResultChunk chunk(uint64_t id, const std::vector<uint8_t>& bytes, uint64_t length)
{
    return {id, bytes.data(), length};
}

} // namespace

TEST(ResultChunks, RecordsComeFromTheirChunksInOrder)
{
    const std::vector<uint8_t> image(64, 7), general = generalBytes(42), decodes = decodeBytes(2, "ABC-123");
    const ResultChunk chunks[] = {chunk(1, image, image.size()), chunk(kGeneralInfoChunk, general, general.size()),
                                  chunk(kDecodeInfoChunk, decodes, decodes.size())};
    const FrameRecords r = parseResultChunks(chunks, 3);
    EXPECT_EQ(r.general.decodeCount, 42u);
    EXPECT_EQ(r.general.okCount, 3u);
    EXPECT_EQ(r.general.resultFlag, 1);
    ASSERT_EQ(r.decodes.size(), 2);
    EXPECT_EQ(r.decodes[0].codeType, 26u);
    EXPECT_EQ(r.decodes[1].codeType, 27u);
    // The second record has i = 1, so its x is 100.5 + 1 = 101.5.
    EXPECT_FLOAT_EQ(r.decodes[1].corners[0].x, 101.5f);
    EXPECT_EQ(decodeDisplayText(r.decodes[0]), "ABC-123");
}

// Each malformed chunk empties its own records only; nothing is read beyond a chunk's length.
TEST(ResultChunks, MalformedChunksGiveEmptyRecords)
{
    // With two records and a length one byte short, the count no longer fits and even the complete
    // first record is dropped. A length of 3 cannot hold the 4-byte count. In the last case the
    // damaged first chunk wins over the good second one, giving no codes.
    const std::vector<uint8_t> general = generalBytes(9), two = decodeBytes(2, "x"), padded = decodeBytes(1, "y", 12);
    const std::vector<uint8_t> countOnly = decodeBytes(0, "");
    struct Case {
        const char* what;
        std::vector<ResultChunk> chunks;
        uint64_t decodeCount;
        int codes;
    } cases[] = {
        {"no chunks at all", {}, 0, 0},
        {"general record cut short", {chunk(kGeneralInfoChunk, general, 255)}, 0, 0},
        {"general record with padding", {{kGeneralInfoChunk, general.data(), 256}}, 9, 0},
        {"general chunk without data", {{kGeneralInfoChunk, nullptr, 256}}, 0, 0},
        {"count larger than the chunk", {chunk(kDecodeInfoChunk, two, two.size() - 1)}, 0, 0},
        {"count of zero", {chunk(kDecodeInfoChunk, countOnly, 4)}, 0, 0},
        {"bytes after the records", {chunk(kDecodeInfoChunk, padded, padded.size())}, 0, 1},
        {"decode chunk shorter than its count", {chunk(kDecodeInfoChunk, two, 3)}, 0, 0},
        {"bad decode chunk beside a good general one",
         {chunk(kGeneralInfoChunk, general, 256), chunk(kDecodeInfoChunk, two, 100)},
         9,
         0},
        {"the first chunk of an id counts",
         {chunk(kDecodeInfoChunk, two, 10), chunk(kDecodeInfoChunk, padded, padded.size())},
         0,
         0},
    };
    for (const Case& c : cases) {
        const FrameRecords r = parseResultChunks(c.chunks.data(), c.chunks.size());
        EXPECT_EQ(r.general.decodeCount, c.decodeCount) << c.what;
        EXPECT_EQ(r.decodes.size(), c.codes) << c.what;
    }
    // A null list must give empty records even when the count claims three chunks.
    EXPECT_TRUE(parseResultChunks(nullptr, 3).decodes.isEmpty());
}

TEST(ResultChunks, EveryTextEndsInsideItsField)
{
    // 200 characters overfill the field, so the raw record has no terminator. The parser has to
    // put one at index 127, which leaves 127 characters.
    const std::string longText(200, 'Z');
    const std::vector<uint8_t> decodes = decodeBytes(1, longText.c_str());
    const ResultChunk c = chunk(kDecodeInfoChunk, decodes, decodes.size());
    const FrameRecords r = parseResultChunks(&c, 1);
    ASSERT_EQ(r.decodes.size(), 1);
    EXPECT_EQ(r.decodes[0].text[127], '\0');
    EXPECT_EQ(std::strlen(r.decodes[0].text), 127u);
}
