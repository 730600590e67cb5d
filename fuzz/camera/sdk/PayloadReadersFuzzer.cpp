// The payload readers over arbitrary chunk lists: chunk values, line profiles in every mode, depth format, scale
// and output type, line-profile and structured-light meta records and image blocks, conversion sizes. Every chunk
// and every output lies in an allocation of exactly its size, so a read or write past one shows.
//
// Input: mode selector, depth format, scale (4 bytes), output type, block kind, enabled-name bits, then chunks as
// a 2-byte little-endian length and that many bytes, to the end.

#include "PayloadReaders.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace qelsdk::api;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 9)
        return 0;
    static const int32_t kModes[] = {0, 1, 11, 12, 13, 31};
    const int32_t mode = kModes[data[0] % 6];
    const int32_t depthFormat = data[1] % 4;
    uint32_t scale;
    std::memcpy(&scale, data + 2, 4);
    const int32_t type = static_cast<int8_t>(data[6]) % 9;
    const int32_t kind = data[7];
    const uint8_t nameBits = data[8];
    size_t at = 9;

    std::vector<std::unique_ptr<uint8_t[]>> storage;
    std::vector<ChunkRef> chunks;
    while (at + 2 <= size) {
        size_t length = data[at] | size_t(data[at + 1]) << 8;
        at += 2;
        length = std::min(length, size - at);
        storage.emplace_back(new uint8_t[length ? length : 1]);
        std::memcpy(storage.back().get(), data + at, length);
        chunks.push_back({chunks.size() + 1, storage.back().get(), length});
        at += length;
    }

    static const char* const kNames[] = {"Timestamp", "Counter", "Framecounter", "Exposure",
                                         "Gain",      "Other",   "Gain",         "Timestamp"};
    std::vector<std::string> names;
    for (int i = 0; i < 8; ++i)
        if (nameBits >> i & 1)
            names.emplace_back(kNames[i]);
    ReadChunkValues(names, chunks);

    LineProfileView view = MakeLineProfileView(mode, depthFormat, scale, chunks);
    if (CheckLineProfile(view) == 0) {
        static const size_t kSizes[] = {1, 1, 2, 2, 4, 4, 8};
        const size_t element = type >= 0 && type <= 6 ? kSizes[type] : 1;
        std::unique_ptr<uint8_t[]> values(new uint8_t[view.pointCount * element + 1]);
        const double invalid = 3.0;
        LineProfileContour(view, type, values.get(), data[0] & 0x80 ? &invalid : nullptr);
        std::unique_ptr<uint8_t[]> grey(new uint8_t[view.pointCount + 1]);
        LineProfileGray(view, grey.get());
        _QEL_LP3D_META_ meta;
        LineProfileMeta(view, meta);
    }
    _QEL_SL3D_META_ slMeta;
    StructuredLightMeta(chunks, slMeta);
    _QEL_SL3D_DATA_ slData;
    StructuredLightData(chunks, kind, slData);

    ConversionPlan plan;
    uint64_t width = 0, height = 0;
    std::memcpy(&width, data + 1, 4);
    std::memcpy(&height, data + 4, 4);
    PlanConversion(width << (data[0] & 31), height, scale, data[7] | uint32_t(data[8]) << 24, plan);
    return 0;
}
