#pragma once

// The readers behind the payload functions: what a payload's chunks say (chunk values, line profiles,
// structured-light blocks) and how large a conversion of its pixels is. They work on plain chunk references, so a
// fuzzer can feed them any chunk list; every read stays inside the chunk it reads.

#include <QelCamDefines.h>
#include <genicam/CameraInterfaces.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qelsdk::api {

// One chunk of a payload: id, first byte and length, as the consumer reports them.
struct ChunkRef {
    uint64_t id = 0;
    const uint8_t* data = nullptr;
    uint64_t length = 0;
};

std::vector<ChunkRef> ChunkRefs(VYKGENICAM::IImage& image);

// The values of the record's five chunk fields, 0 unless found.
struct ChunkValues {
    uint32_t timestamp = 0;
    uint32_t counter = 0;
    uint32_t frameCounter = 0;
    float exposure = 0;
    float gain = 0;
};

// The values of the enabled chunks (names in the camera's selector order): only for one to six names and exactly
// seven chunks, name i read from chunk 5 - i, its first four bytes big-endian; a chunk shorter than four bytes
// gives 0.
ChunkValues ReadChunkValues(const std::vector<std::string>& enabledNames, const std::vector<ChunkRef>& chunks);

// Target format and byte count of a conversion: target 0 picks Mono8 for the eleven mono formats and RGB8 for
// the others. 0, 100100052 for a target outside the table, 100100002 when the size does not fit 64 bits.
struct ConversionPlan {
    uint32_t target = 0;
    uint64_t bytes = 0;
};
int32_t PlanConversion(uint64_t width, uint64_t height, uint32_t sourceFormat, uint32_t target, ConversionPlan& plan);

// A line-profile payload: the device's payload mode, depth format (1: two-byte points, 2: four-byte points) and
// scale at the time of the read, and the data chunk, the second of exactly three.
struct LineProfileView {
    int32_t mode = 0;
    int32_t depthFormat = 0;
    uint64_t scale = 1;
    std::vector<ChunkRef> chunks;
    uint64_t dataLength = 0;
    uint64_t pointCount = 0; // at most INT32_MAX: the count callers are given
    const uint8_t* data = nullptr;
};
LineProfileView MakeLineProfileView(int32_t mode, int32_t depthFormat, uint64_t scale, std::vector<ChunkRef> chunks);

// The checks every line-profile read makes after its arguments: 100100015 outside the modes 11, 12 and 13,
// 100100060 without a data chunk; else 0.
int32_t CheckLineProfile(const LineProfileView& view);
// One value per point in the given type (0 uchar .. 6 double); invalidValue, of that type, replaces a depth of 0
// where the format allows. 100100002 for a type outside 0..6, 100100060 for a scale that would divide by zero.
int32_t LineProfileContour(const LineProfileView& view, int32_t type, void* values, const void* invalidValue);
// One grey byte per point (0 for two-byte points, which carry none).
int32_t LineProfileGray(const LineProfileView& view, uint8_t* grey);
// The 24-byte meta chunk: 100100061 for another length, 100100060 without its data.
int32_t LineProfileMeta(const LineProfileView& view, _QEL_LP3D_META_& meta);

// A structured-light payload: a 24-byte meta chunk, then image blocks of a 256-byte header and their data.
int32_t StructuredLightMeta(const std::vector<ChunkRef>& chunks, _QEL_SL3D_META_& meta);
// The first block of the kind (header byte 1): 100100062 when none, 100100060 with fewer than two chunks.
int32_t StructuredLightData(const std::vector<ChunkRef>& chunks, int32_t kind, _QEL_SL3D_DATA_& data);

} // namespace qelsdk::api
