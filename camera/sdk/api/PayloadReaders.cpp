/*
 * Turns a payload's chunk bytes into typed values and works out the size of a pixel conversion.
 * Line-profile reads go in steps: MakeLineProfileView picks the data chunk and counts its points,
 * then CheckLineProfile must answer 0 before the contour, grey and meta readers use the view. The
 * structured-light readers take the chunk list directly and check it themselves. Nothing is kept
 * between calls, and the references point into the payload's memory, so the payload must outlive
 * them. Multi-byte values are big-endian, except in structured-light block headers.
 */
#include "PayloadReaders.h"

#include "NameTables.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <type_traits>

namespace qelsdk::api {

namespace {

// In these PFNC codes bits 16 to 23 hold the bits per pixel: 0x18 in kRGB8 is 24, the three bytes
// PlanConversion counts.
constexpr uint32_t kMono8 = 0x01080001;
constexpr uint32_t kMono8s = 0x01080002;
constexpr uint32_t kMono16 = 0x01100007;
constexpr uint32_t kRGB8 = 0x02180014;
constexpr uint32_t kBGR8 = 0x02180015;
constexpr uint32_t kRGB16 = 0x02300033;
constexpr uint32_t kBGR16 = 0x0230004B;

constexpr int32_t kModeImage = QelCam_PayloadMode_Image;
// The offsets the cameras add to their raw depths so that a height below the reference stays positive.
constexpr int64_t kDepthOffset24 = 0x100000;
// One 32nd of the 24-bit offset (0x100000 / 32 = 0x8000), the same factor by which RealContour
// reduces the scale for two-byte points.
constexpr int64_t kDepthOffset16 = 0x8000;
constexpr size_t kBlockHeader = 256;

uint16_t Be16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
uint32_t Be24(const uint8_t* p)
{
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}
uint32_t Be32(const uint8_t* p)
{
    // Each byte is widened before its shift; as a plain int, a first byte of 0x80 or more would be
    // shifted into the sign bit.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
template <typename T> T Raw(const uint8_t* p)
{
    // Keeps the host's byte order, unlike the Be readers, and works at any alignment.
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// A text of at most seven characters from p, up to its first zero byte, and a terminating zero.
void CopyShortText(char (&out)[8], const uint8_t* p)
{
    // Seven bytes from p must be readable. A text without a zero byte gives seven characters, and
    // the bytes of out behind the terminator keep their old content.
    size_t n = 0;
    while (n < 7 && p[n])
        ++n;
    std::memcpy(out, p, n);
    out[n] = 0;
}

// Values may land at any address the caller gives.
template <typename T> void Put(void* values, uint64_t index, T value)
{
    std::memcpy(static_cast<uint8_t*>(values) + index * sizeof(T), &value, sizeof(T));
}
template <typename T> T InvalidValue(const void* invalidValue)
{
    // A null pointer gives 0, which the contour readers take as no replacement wanted.
    T value{};
    if (invalidValue)
        std::memcpy(&value, invalidValue, sizeof value);
    return value;
}

// Integer outputs: mode 11 gives the 16-bit value of bytes 1-2 (byte 2 for one-byte outputs), format 2 the
// 24-bit depth (its low bits for narrow outputs) with a depth of 0 replaced, format 1 the 16-bit depth.
template <typename T> void IntegerContour(const LineProfileView& view, void* values, const void* invalidValue)
{
    const T invalid = InvalidValue<T>(invalidValue);
    const uint8_t* data = view.data;
    for (uint64_t i = 0; i < view.pointCount; ++i) {
        T value;
        if (view.mode == kModeImage) {
            const uint8_t* p = data + i * 4;
            // Bytes 10 12 34 56 (hex) give 0x1234, or 0x34 for a one-byte output, which is the low
            // half of the same value.
            value = sizeof(T) == 1 ? static_cast<T>(p[2]) : static_cast<T>(Be16(p + 1));
        } else if (view.depthFormat == 2) {
            const uint32_t depth = Be24(data + i * 4);
            // The full 24-bit depth is tested before narrowing: 0x010000 is not replaced, though
            // its low 16 bits are 0.
            value = depth == 0 && invalid != 0 ? invalid : static_cast<T>(depth);
        } else {
            value = static_cast<T>(Be16(data + i * 2));
        }
        Put<T>(values, i, value);
    }
}

// Heights in the caller's units: (depth - offset) / scale, computed in the output type. An image-mode point's
// 16-bit value is the upper part of a 24-bit depth.
template <typename F> int32_t RealContour(const LineProfileView& view, void* values, const void* invalidValue)
{
    const F invalid = InvalidValue<F>(invalidValue);
    const uint8_t* data = view.data;
    const bool twoByte = view.mode != kModeImage && view.depthFormat == 1;
    // For two-byte points a scale of 3200 becomes 100, so a raw 0x8064 gives (32868 - 32768) / 100
    // = 1.0. The division is an integer one: a scale below 32 ends as 0 and is refused below,
    // before anything is written.
    const uint64_t divisor = twoByte ? view.scale / 32 : view.scale;
    if (divisor == 0)
        return QelCam_ErrChunkEmpty;
    const F scale = static_cast<F>(divisor);
    for (uint64_t i = 0; i < view.pointCount; ++i) {
        F value;
        if (view.mode == kModeImage) {
            // Shifting by 8 puts the value on the 24-bit range, so the same offset applies: 0x1000
            // becomes 0x100000, a height of 0, and with a scale of 256 the next value, 0x1001,
            // gives 1.0.
            const int64_t depth = int64_t(Be16(data + i * 4 + 1)) << 8;
            value = (static_cast<F>(depth) - static_cast<F>(kDepthOffset24)) / scale;
        } else if (!twoByte) {
            // The subtraction is done in floating point, so a depth below the offset gives a
            // negative height instead of wrapping.
            const uint32_t depth = Be24(data + i * 4);
            value =
                depth == 0 && invalid != 0 ? invalid : (static_cast<F>(depth) - static_cast<F>(kDepthOffset24)) / scale;
        } else {
            value = (static_cast<F>(Be16(data + i * 2)) - static_cast<F>(kDepthOffset16)) / scale;
        }
        Put<F>(values, i, value);
    }
    return 0;
}

} // namespace

std::vector<ChunkRef> ChunkRefs(VYKGENICAM::IImage& image)
{
    std::vector<ChunkRef> refs;
    for (VYKGENICAM::IChunk* chunk : image.GetChunkList()) {
        // Null entries are dropped, so the counts and positions the readers test are those of the
        // chunks kept.
        if (chunk)
            refs.push_back({chunk->GetId(), static_cast<const uint8_t*>(chunk->GetData()), chunk->GetLength()});
    }
    return refs;
}

ChunkValues ReadChunkValues(const std::vector<std::string>& enabledNames, const std::vector<ChunkRef>& chunks)
{
    ChunkValues values;
    // The limit of six names keeps 5 - i from wrapping below zero: the sixth name, i = 5, reads
    // chunk 0.
    if (enabledNames.empty() || enabledNames.size() > 6 || chunks.size() != 7)
        return values;
    for (size_t i = 0; i < enabledNames.size(); ++i) {
        // Names run forward while chunks run backward: the first name reads chunk 5, the second
        // chunk 4. Chunk 6 is counted but not read.
        const ChunkRef& chunk = chunks[5 - i];
        // A chunk too short for its value reads as 0 rather than past its end.
        const uint32_t v = chunk.data && chunk.length >= 4 ? Be32(chunk.data) : 0;
        const std::string& name = enabledNames[i];
        // An unknown name is passed over but still uses up its position. Gain arrives in
        // hundredths, so 250 becomes 2.5.
        if (name == "Timestamp")
            values.timestamp = v;
        else if (name == "Counter")
            values.counter = v;
        else if (name == "Framecounter")
            values.frameCounter = v;
        else if (name == "Exposure")
            values.exposure = static_cast<float>(v);
        else if (name == "Gain")
            values.gain = static_cast<float>(v) / 100.0f;
    }
    return values;
}

int32_t PlanConversion(uint64_t width, uint64_t height, uint32_t sourceFormat, uint32_t target, ConversionPlan& plan)
{
    // Resolved before the switch, so a default target takes the same path as a requested one.
    if (target == 0)
        target = IsMonoPixelFormat(sourceFormat) ? kMono8 : kRGB8;
    uint64_t bytesPerPixel;
    switch (target) {
    case kMono8:
    case kMono8s:
        bytesPerPixel = 1;
        break;
    case kMono16:
        bytesPerPixel = 2;
        break;
    case kRGB8:
    case kBGR8:
        bytesPerPixel = 3;
        break;
    case kRGB16:
    case kBGR16:
        bytesPerPixel = 6;
        break;
    default:
        return QelCam_ErrImageType;
    }
    uint64_t pixels, bytes;
    // Both products are checked, as the pixel count alone can overflow. For 1920 by 1080 in RGB8
    // they are 2073600 and 6220800. The plan is written only after both fit.
    if (__builtin_mul_overflow(width, height, &pixels) || __builtin_mul_overflow(pixels, bytesPerPixel, &bytes))
        return QelCam_ErrParameter;
    plan.target = target;
    plan.bytes = bytes;
    return 0;
}

LineProfileView MakeLineProfileView(int32_t mode, int32_t depthFormat, uint64_t scale, std::vector<ChunkRef> chunks)
{
    LineProfileView view;
    view.mode = mode;
    view.depthFormat = depthFormat;
    view.scale = scale;
    view.chunks = std::move(chunks);
    // Any other count leaves data null and no points, which CheckLineProfile then refuses.
    if (view.chunks.size() != 3)
        return view;
    const ChunkRef& data = view.chunks[1];
    view.dataLength = data.length;
    view.data = data.data;
    uint64_t pointSize = 0;
    // Image mode has four-byte points whatever the depth format says. An unknown format keeps a
    // point size of 0, and the test below then avoids dividing by it.
    if (mode == kModeImage || depthFormat == 2)
        pointSize = 4;
    else if (depthFormat == 1)
        pointSize = 2;
    // A cut-off last point is dropped: 4099 bytes of four-byte points count as 1024.
    if (pointSize)
        view.pointCount = std::min<uint64_t>(view.dataLength / pointSize, INT32_MAX);
    return view;
}

int32_t CheckLineProfile(const LineProfileView& view)
{
    // The mode is tested first, so an unsupported mode is reported even when the chunks are
    // missing too.
    if (view.mode != QelCam_PayloadMode_Image && view.mode != QelCam_PayloadMode_Contour &&
        view.mode != QelCam_PayloadMode_BatchContour)
        return QelCam_ErrNotSupported;
    if (view.chunks.size() != 3 || view.dataLength == 0 || !view.data)
        return QelCam_ErrChunkEmpty;
    return 0;
}

int32_t LineProfileContour(const LineProfileView& view, int32_t type, void* values, const void* invalidValue)
{
    // The caller's buffer must hold pointCount values of the chosen type; its size is not known
    // here. For 1000 points type 5 writes 4000 bytes.
    if (type < 0 || type > 6)
        return QelCam_ErrParameter;
    // Contours in another depth format carry no points this reader knows (and count none).
    if (view.mode != kModeImage && view.depthFormat != 1 && view.depthFormat != 2)
        return 0;
    // Types 0 and 1, like 2 and 3, share a width and store the same bits, so one instantiation
    // serves both.
    switch (type) {
    case 0:
    case 1:
        IntegerContour<uint8_t>(view, values, invalidValue);
        return 0;
    case 2:
    case 3:
        IntegerContour<uint16_t>(view, values, invalidValue);
        return 0;
    case 4:
        IntegerContour<int32_t>(view, values, invalidValue);
        return 0;
    case 5:
        return RealContour<float>(view, values, invalidValue);
    default:
        return RealContour<double>(view, values, invalidValue);
    }
}

int32_t LineProfileGray(const LineProfileView& view, uint8_t* grey)
{
    for (uint64_t i = 0; i < view.pointCount; ++i) {
        // The grey byte comes before the value in an image-mode point and after the three depth
        // bytes in a format 2 point.
        if (view.mode == kModeImage)
            grey[i] = view.data[i * 4];
        else if (view.depthFormat == 2)
            grey[i] = view.data[i * 4 + 3];
        else
            grey[i] = 0;
    }
    return 0;
}

int32_t LineProfileMeta(const LineProfileView& view, _QEL_LP3D_META_& meta)
{
    // Taking the first chunk needs a non-empty list, which a 0 from CheckLineProfile guarantees.
    const ChunkRef& chunk = view.chunks.front();
    if (chunk.length != 24)
        return QelCam_ErrChunkLength;
    if (!chunk.data)
        return QelCam_ErrChunkEmpty;
    const uint8_t* p = chunk.data;
    // The highest byte read is 19, well inside the 24 checked above.
    meta.nWord = Be16(p + 2);
    meta.nQword = uint64_t(Be32(p + 4)) << 32 | Be32(p + 8);
    meta.nDword = Be32(p + 12);
    meta.bFlag = p[16] != 0;
    meta.nByte = p[17];
    meta.nWord2 = Be16(p + 18);
    return 0;
}

int32_t StructuredLightMeta(const std::vector<ChunkRef>& chunks, _QEL_SL3D_META_& meta)
{
    // Only the first chunk is read, yet a second is required: a meta chunk without any block
    // counts as empty.
    if (chunks.size() < 2)
        return QelCam_ErrChunkEmpty;
    const ChunkRef& chunk = chunks.front();
    if (chunk.length != 24)
        return QelCam_ErrChunkLength;
    if (!chunk.data)
        return QelCam_ErrChunkEmpty;
    const uint8_t* p = chunk.data;
    meta.nWord = Be16(p);
    meta.nWord2 = Be16(p + 2);
    meta.nDword = Be32(p + 4);
    meta.bFlag = p[8] != 0;
    // Reads at most bytes 9 to 15 of the 24.
    CopyShortText(meta.strText, p + 9);
    return 0;
}

int32_t StructuredLightData(const std::vector<ChunkRef>& chunks, int32_t kind, _QEL_SL3D_DATA_& data)
{
    if (chunks.size() < 2)
        return QelCam_ErrChunkEmpty;
    // Starts at 1 because chunk 0 is the meta chunk.
    for (size_t i = 1; i < chunks.size(); ++i) {
        const ChunkRef& chunk = chunks[i];
        // Blocks too short for a header are skipped, not reported; the length is tested before the
        // kind byte is read.
        if (chunk.length < kBlockHeader || !chunk.data || chunk.data[1] != kind)
            continue;
        // Header values are copied as they stand in the buffer.
        const uint8_t* h = chunk.data;
        data.nHeader0 = h[0];
        data.nKind = h[1];
        data.nHeader2 = h[2];
        data.nHeader3 = h[3];
        data.nHeader4 = Raw<uint32_t>(h + 4);
        data.nHeader8 = Raw<uint32_t>(h + 8);
        data.nHeader12 = Raw<uint32_t>(h + 12);
        data.nHeader16 = Raw<uint32_t>(h + 16);
        data.nHeader20 = Raw<int16_t>(h + 20);
        data.nHeader22 = Raw<uint16_t>(h + 22);
        // For other kinds these fields of data are left as the caller had them.
        if (kind == QEL_CAM_SL3D_STRIPE_POINT_CLOUD || kind == QEL_CAM_SL3D_SPECKLE_POINT_CLOUD) {
            data.nHeader24 = Raw<uint64_t>(h + 24);
            data.nHeader32 = Raw<uint64_t>(h + 32);
            data.nHeader40 = Raw<uint64_t>(h + 40);
            data.nHeader48 = Raw<uint64_t>(h + 48);
            data.nHeader72 = Raw<uint64_t>(h + 72);
            data.nHeader56 = Raw<uint64_t>(h + 56);
            data.nHeader64 = Raw<uint64_t>(h + 64);
            data.nHeader80 = Raw<uint64_t>(h + 80);
            data.nHeader88 = h[88];
            CopyShortText(data.strText, h + 89);
        }
        // Points into the chunk without copying; a block of exactly 256 bytes gives a pointer to
        // its end, with nothing to read there.
        data.pData = const_cast<unsigned char*>(h + kBlockHeader);
        return 0;
    }
    return QelCam_ErrChunkParse;
}

} // namespace qelsdk::api
