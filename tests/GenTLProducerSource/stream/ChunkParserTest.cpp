// The chunk walk over GigE Vision chunk trailers: well-formed layouts, each malformed one, and the result chunks
// a reader appends to its images.

#include "ChunkParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace GenTL;

namespace {

struct Chunk {
    uint32_t id;
    std::vector<uint8_t> data;
};

void PutBigEndian(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// Chunk data as a camera lays it out: each chunk's data, then its trailer.
std::vector<uint8_t> Layout(const std::vector<Chunk>& chunks)
{
    std::vector<uint8_t> bytes;
    for (const Chunk& chunk : chunks) {
        bytes.insert(bytes.end(), chunk.data.begin(), chunk.data.end());
        PutBigEndian(bytes, chunk.id);
        PutBigEndian(bytes, static_cast<uint32_t>(chunk.data.size()));
    }
    return bytes;
}

std::vector<uint8_t> Trailer(uint32_t id, uint32_t length)
{
    std::vector<uint8_t> bytes;
    PutBigEndian(bytes, id);
    PutBigEndian(bytes, length);
    return bytes;
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct WalkCase {
    const char* name;
    std::vector<uint8_t> payload;
    uint64_t bufferSize; // 0: the payload's size
    uint64_t payloadSize;
    ChunkWalkError error;
    std::vector<SINGLE_CHUNK_DATA> entries;
};

class ChunkWalk : public ::testing::TestWithParam<WalkCase> {};

} // namespace

TEST_P(ChunkWalk, Layouts)
{
    const WalkCase& c = GetParam();
    // The buffer is exactly as large as stated, so a read beyond it shows under the sanitizers.
    const uint64_t bufferSize = c.bufferSize ? c.bufferSize : c.payload.size();
    std::vector<uint8_t> buffer(static_cast<size_t>(bufferSize));
    std::copy_n(c.payload.begin(), std::min<size_t>(c.payload.size(), buffer.size()), buffer.begin());
    std::vector<SINGLE_CHUNK_DATA> chunks;
    const ChunkWalkResult result = WalkChunkTrailers(buffer.data(), bufferSize, c.payloadSize, chunks);
    EXPECT_EQ(result.error, c.error);
    ASSERT_EQ(chunks.size(), c.entries.size());
    for (size_t i = 0; i < chunks.size(); ++i) {
        EXPECT_EQ(chunks[i].ChunkID, c.entries[i].ChunkID) << i;
        EXPECT_EQ(chunks[i].ChunkOffset, c.entries[i].ChunkOffset) << i;
        EXPECT_EQ(chunks[i].ChunkLength, c.entries[i].ChunkLength) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChunkWalk,
    ::testing::Values(
        WalkCase{"OneChunk", Layout({{1, std::vector<uint8_t>(16, 0xAB)}}), 0, 24, ChunkWalkError::None, {{1, 0, 16}}},
        WalkCase{"TwoChunksLastFirst",
                 Layout({{0xA, std::vector<uint8_t>(8)}, {0xB, std::vector<uint8_t>(4)}}),
                 0,
                 28,
                 ChunkWalkError::None,
                 {{0xB, 16, 4}, {0xA, 0, 8}}},
        WalkCase{"NoChunkData", {}, 64, 0, ChunkWalkError::None, {}},
        WalkCase{"PayloadBeyondBuffer",
                 Layout({{1, std::vector<uint8_t>(16)}}),
                 24,
                 32,
                 ChunkWalkError::PayloadLargerThanBuffer,
                 {}},
        WalkCase{"FiveBytes", std::vector<uint8_t>(5), 0, 5, ChunkWalkError::NoRoomForTrailer, {}},
        WalkCase{
            "LengthZero", Concat(std::vector<uint8_t>(8), Trailer(1, 0)), 0, 16, ChunkWalkError::BadChunkLength, {}},
        WalkCase{"TrailerClaimsMoreThanPrecedesIt",
                 Concat(std::vector<uint8_t>(8), Trailer(1, 12)),
                 0,
                 16,
                 ChunkWalkError::ChunkLongerThanRemaining,
                 {}},
        // A length that wraps a 32-bit "length + 8" to a small number must still be refused.
        WalkCase{"LengthWrapsIn32Bits",
                 Concat(std::vector<uint8_t>(8), Trailer(1, 0xFFFFFFF8u)),
                 0,
                 16,
                 ChunkWalkError::ChunkLongerThanRemaining,
                 {}},
        // The first trailer is fine, the one before it is not: the entry found first stays.
        WalkCase{"FaultAfterAGoodChunk",
                 Concat(Concat(std::vector<uint8_t>(4), Trailer(2, 40)), Layout({{7, std::vector<uint8_t>(4)}})),
                 0,
                 24,
                 ChunkWalkError::ChunkLongerThanRemaining,
                 {{7, 12, 4}}}),
    [](const ::testing::TestParamInfo<WalkCase>& info) { return info.param.name; });

TEST(ChunkWalkTest, ReaderResultChunks)
{
    // A reader image with its result chunks: the image, the general display record (256 bytes) and the list of
    // decode records (a count and 560 bytes per record), each followed by its trailer.
    const uint32_t width = 64, height = 48, records = 3;
    std::vector<uint8_t> decodes(4 + records * 560);
    std::memcpy(decodes.data(), &records, 4);
    const std::vector<uint8_t> payload = Layout({{0x00000001, std::vector<uint8_t>(width * height, 0x55)},
                                                 {0x0A000001, std::vector<uint8_t>(256, 0x01)},
                                                 {0x0A000002, decodes}});
    // The buffer is larger than the chunk payload, as a consumer's buffer for the largest payload is.
    std::vector<uint8_t> buffer(payload.size() + 4096, 0xCC);
    std::memcpy(buffer.data(), payload.data(), payload.size());
    std::vector<SINGLE_CHUNK_DATA> chunks;
    const ChunkWalkResult result = WalkChunkTrailers(buffer.data(), buffer.size(), payload.size(), chunks);
    ASSERT_EQ(result.error, ChunkWalkError::None);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].ChunkID, 0x0A000002u);
    EXPECT_EQ(chunks[0].ChunkLength, decodes.size());
    EXPECT_EQ(chunks[1].ChunkID, 0x0A000001u);
    EXPECT_EQ(chunks[1].ChunkLength, 256u);
    EXPECT_EQ(chunks[2].ChunkID, 1u);
    EXPECT_EQ(chunks[2].ChunkOffset, 0);
    EXPECT_EQ(chunks[2].ChunkLength, width * height);
    uint32_t count = 0;
    std::memcpy(&count, buffer.data() + chunks[0].ChunkOffset, 4);
    EXPECT_EQ(count, records);
}
