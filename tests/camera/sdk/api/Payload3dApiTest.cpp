// 3D payload data over chunk frames of the test's making: line-profile points in both depth formats and in image
// mode, their meta record and scale, and structured-light blocks.

#include "PayloadFixture.h"

#include <cmath>
#include <cstring>

namespace sdktest {
namespace {

// The bytes run from 0x10 to 0x27, so byte n holds 0x10 + n. An expected field value therefore
// shows both its offset and its byte order: 0x1213 can only be bytes 2 and 3, high byte first.
std::vector<uint8_t> Meta24()
{
    std::vector<uint8_t> meta(24);
    for (int i = 0; i < 24; ++i)
        meta[i] = uint8_t(0x10 + i);
    return meta;
}

// Points of four bytes: 24-bit big-endian depth and a grey byte.
std::vector<uint8_t> FourBytePoints(std::initializer_list<std::array<uint8_t, 4>> points)
{
    std::vector<uint8_t> bytes;
    for (const auto& p : points)
        bytes.insert(bytes.end(), p.begin(), p.end());
    return bytes;
}

// Reads the points through GetContour into a buffer of T. T must match the type number, since the
// call sees only an untyped pointer. The checks are EXPECTs, so after a failure the caller still
// gets a vector of count values that it can index.
template <typename T> std::vector<T> Values(void* payload, int type, const void* invalid, int count)
{
    // One element more than the points, all preset to -7 or its wrapped value, such as 249 for
    // uint8_t. If the last one changes, the call wrote past the count.
    std::vector<T> values(count + 1, T(-7));
    EXPECT_EQ(QelCamBase_Payload_LP3D_GetContour(payload, type, values.data(), invalid), 0);
    EXPECT_EQ(values.back(), T(-7)) << "nothing past the points";
    values.pop_back();
    return values;
}

TEST_F(ApiPayloads, PointCountsByModeAndDepthFormat)
{
    // Each frame carries 4000 data bytes. Contour mode takes two bytes a point in format 1, giving
    // 2000 points, and four in format 2, giving 1000. Image mode takes four in either format.
    const struct {
        QelCamGrabModeLP3D mode;
        uint32_t format;
        int count;
    } cases[] = {
        {QelCam_GrabMode_LP3D_Contour, 1, 2000},      {QelCam_GrabMode_LP3D_Contour, 2, 1000},
        {QelCam_GrabMode_LP3D_BatchContour, 1, 2000}, {QelCam_GrabMode_LP3D_Image, 1, 1000},
        {QelCam_GrabMode_LP3D_Image, 2, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.format));
        // A fatal assertion inside a helper leaves only that helper, so the macro is needed to
        // stop this test before it pulls from a device that failed to restart.
        ASSERT_NO_FATAL_FAILURE(RestartProfile(c.mode, c.format, 65536));
        // Meta, point data and a one-byte third chunk. The third is needed because a profile must
        // have exactly three chunks, as LineProfileMetaAndTheRefusals checks.
        void* payload = Pull(profile, profileCamera, ChunkFrame(1, {Meta24(), std::vector<uint8_t>(4000), {0}}));
        int count = -1;
        ASSERT_EQ(QelCamBase_Payload_LP3D_GetPointCounts(payload, &count), 0);
        EXPECT_EQ(count, c.count);
        _QEL_PAYLOAD_ATTRIBUTE_ attribute{};
        ASSERT_EQ(QelCamBase_Payload_GetAttribute(payload, &attribute), 0);
        // The payload mode follows the grab mode: 11 for image, 12 for contour, 13 for batch
        // contour.
        EXPECT_EQ(attribute.nPayloadMode, c.mode == QelCam_GrabMode_LP3D_Image     ? 11u
                                          : c.mode == QelCam_GrabMode_LP3D_Contour ? 12u
                                                                                   : 13u);
        EXPECT_EQ(QelCamBase_FreePayload(profile, payload), 0);
    }
}

TEST_F(ApiPayloads, ContourValuesInEveryType)
{
    // Format 2: depth 0 (no point), 0x010203, 0x10C350 (50.0 at scale 1000), 0x0FFFFF (below the offset).
    ASSERT_NO_FATAL_FAILURE(RestartProfile(QelCam_GrabMode_LP3D_Contour, 2, 1000));
    void* payload = Pull(profile, profileCamera,
                         ChunkFrame(1, {Meta24(),
                                        FourBytePoints({{{0x00, 0x00, 0x00, 0x11}},
                                                        {{0x01, 0x02, 0x03, 0x22}},
                                                        {{0x10, 0xC3, 0x50, 0x33}},
                                                        {{0x0F, 0xFF, 0xFF, 0x44}}}),
                                        {0}}));
    const int32_t invalid32 = 9999;
    // The three depth bytes are read high byte first: 0x01, 0x02, 0x03 give 65536 + 512 + 3 =
    // 66051. The zero depth is replaced by the caller's 9999.
    EXPECT_EQ(Values<int32_t>(payload, 4, &invalid32, 4), (std::vector<int32_t>{9999, 66051, 0x10C350, 0x0FFFFF}));
    EXPECT_EQ(Values<int32_t>(payload, 4, nullptr, 4), (std::vector<int32_t>{0, 66051, 0x10C350, 0x0FFFFF}));
    const uint16_t invalid16 = 7;
    // Narrow types keep the low bits and do not saturate: 0x10C350 becomes 0xC350 here and 0x50 in
    // eight bits below. The replacement is passed in the output type, hence a separate invalid
    // value for each.
    EXPECT_EQ(Values<uint16_t>(payload, 2, &invalid16, 4), (std::vector<uint16_t>{7, 0x0203, 0xC350, 0xFFFF}));
    const uint8_t invalid8 = 5;
    EXPECT_EQ(Values<uint8_t>(payload, 0, &invalid8, 4), (std::vector<uint8_t>{5, 0x03, 0x50, 0xFF}));
    const double invalidD = -1.5;
    const auto doubles = Values<double>(payload, 6, &invalidD, 4);
    EXPECT_EQ(doubles[0], -1.5);
    // A height is (depth - 0x100000) / scale. For 0x10C350 that is 1098576 - 1048576 = 50000,
    // which over 1000 gives 50.0; 0x0FFFFF lies one step below the offset and gives -0.001.
    EXPECT_DOUBLE_EQ(doubles[1], (66051.0 - 0x100000) / 1000);
    EXPECT_DOUBLE_EQ(doubles[2], 50.0);
    EXPECT_DOUBLE_EQ(doubles[3], -0.001);
    const auto floats = Values<float>(payload, 5, nullptr, 4);
    EXPECT_FLOAT_EQ(floats[0], -1048.576f) << "no replacement without an invalid value";
    EXPECT_FLOAT_EQ(floats[2], 50.0f);
    // Five bytes for four points: the fifth must still be 0xEE after the call.
    std::vector<uint8_t> grey(5, 0xEE);
    ASSERT_EQ(QelCamBase_Payload_LP3D_GetGray(payload, grey.data()), 0);
    EXPECT_EQ(grey, (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0xEE}));
    // The types run from 0 to 6, so 7 and -1 are the nearest numbers outside the range.
    EXPECT_EQ(QelCamBase_Payload_LP3D_GetContour(payload, 7, grey.data(), nullptr), 100100002);
    EXPECT_EQ(QelCamBase_Payload_LP3D_GetContour(payload, -1, grey.data(), nullptr), 100100002);
    EXPECT_EQ(QelCamBase_FreePayload(profile, payload), 0);

    // Format 1: two-byte depths, offset 0x8000 over scale / 32; no grey byte.
    ASSERT_NO_FATAL_FAILURE(RestartProfile(QelCam_GrabMode_LP3D_BatchContour, 1, 1000));
    // Six data bytes make three points here, again high byte first.
    payload = Pull(profile, profileCamera, ChunkFrame(2, {Meta24(), {0x80, 0x3E, 0x00, 0x00, 0x12, 0x34}, {0}}));
    EXPECT_EQ(Values<int32_t>(payload, 4, &invalid32, 3), (std::vector<int32_t>{0x803E, 0, 0x1234}))
        << "no replacement in this format";
    EXPECT_EQ(Values<uint8_t>(payload, 1, nullptr, 3), (std::vector<uint8_t>{0x3E, 0, 0x34}));
    const auto heights = Values<double>(payload, 6, nullptr, 3);
    // The divisor is taken in whole numbers: 1000 / 32 = 31, not 31.25. The first height is
    // (0x803E - 0x8000) / 31 = 62 / 31 = 2.
    EXPECT_DOUBLE_EQ(heights[0], 62.0 / 31);
    EXPECT_DOUBLE_EQ(heights[1], -32768.0 / 31);
    // Refilled so that old values cannot pass: GetGray must still succeed in this format and write
    // a zero for each of the three points, leaving entry 3 alone.
    std::fill(grey.begin(), grey.end(), 0xEE);
    ASSERT_EQ(QelCamBase_Payload_LP3D_GetGray(payload, grey.data()), 0);
    EXPECT_EQ(grey[0], 0);
    EXPECT_EQ(grey[3], 0xEE);
    EXPECT_EQ(QelCamBase_FreePayload(profile, payload), 0);

    // Image mode: four-byte points of grey, a 16-bit value and a spare byte, whatever the depth format.
    ASSERT_NO_FATAL_FAILURE(RestartProfile(QelCam_GrabMode_LP3D_Image, 1, 1000));
    payload =
        Pull(profile, profileCamera,
             ChunkFrame(3, {Meta24(), FourBytePoints({{{0x40, 0x12, 0x34, 0x99}}, {{0x41, 0x20, 0x00, 0x98}}}), {0}}));
    // The value sits in bytes 1 and 2, high byte first. Grey is byte 0 here, not byte 3 as in
    // contour format 2.
    EXPECT_EQ(Values<uint16_t>(payload, 3, nullptr, 2), (std::vector<uint16_t>{0x1234, 0x2000}));
    EXPECT_EQ(Values<uint8_t>(payload, 0, nullptr, 2), (std::vector<uint8_t>{0x34, 0x00}));
    // The 16-bit value gets eight zero bits below it before the 24-bit offset is taken off: 0x2000
    // becomes 0x200000, so the height is 1048576 / 1000 = 1048.576. The spare byte 0x98 is not
    // mixed in.
    EXPECT_EQ(Values<double>(payload, 6, nullptr, 2)[1], (double(0x200000) - 0x100000) / 1000);
    ASSERT_EQ(QelCamBase_Payload_LP3D_GetGray(payload, grey.data()), 0);
    EXPECT_EQ(grey[0], 0x40);
    EXPECT_EQ(grey[1], 0x41);
    EXPECT_EQ(QelCamBase_FreePayload(profile, payload), 0);
}

TEST_F(ApiPayloads, ScalesThatWouldDivideByZero)
{
    const struct {
        QelCamGrabModeLP3D mode;
        uint32_t format, scale;
    } cases[] = {
        {QelCam_GrabMode_LP3D_Contour, 2, 0},
        {QelCam_GrabMode_LP3D_Contour, 1, 31}, // scale / 32 is 0
        {QelCam_GrabMode_LP3D_Image, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        ASSERT_NO_FATAL_FAILURE(RestartProfile(c.mode, c.format, c.scale));
        // Eight bytes hold four points in contour format 1 and two in the other cases, so the
        // buffer of four values is large enough for each.
        void* payload = Pull(profile, profileCamera, ChunkFrame(1, {Meta24(), std::vector<uint8_t>(8, 1), {0}}));
        std::vector<double> values(4, 3.0);
        // Both floating-point types are refused before the first point is converted, so the 3.0
        // marks survive.
        EXPECT_EQ(QelCamBase_Payload_LP3D_GetContour(payload, 6, values.data(), nullptr), 100100060);
        EXPECT_EQ(QelCamBase_Payload_LP3D_GetContour(payload, 5, values.data(), nullptr), 100100060);
        EXPECT_EQ(values, std::vector<double>(4, 3.0)) << "nothing written";
        EXPECT_EQ(QelCamBase_Payload_LP3D_GetContour(payload, 4, values.data(), nullptr), 0) << "integers need none";
        EXPECT_EQ(QelCamBase_FreePayload(profile, payload), 0);
    }
}

TEST_F(ApiPayloads, LineProfileMetaAndTheRefusals)
{
    ASSERT_NO_FATAL_FAILURE(RestartProfile(QelCam_GrabMode_LP3D_Contour, 2, 1000));
    void* payload = Pull(profile, profileCamera, ChunkFrame(1, {Meta24(), std::vector<uint8_t>(8), {0}}));
    _QEL_LP3D_META_ meta{};
    ASSERT_EQ(QelCamBase_Payload_LP3D_GetMeta(payload, &meta), 0);
    // The fields are big-endian: the word from byte 2, the qword from 4, the dword from 12, the
    // single byte from 17 and the second word from 18. No byte of Meta24 is zero, so the flag
    // check cannot tell which byte was read.
    EXPECT_EQ(meta.nWord, 0x1213);
    EXPECT_EQ(meta.nQword, 0x1415161718191A1Bu);
    EXPECT_EQ(meta.nDword, 0x1C1D1E1Fu);
    EXPECT_TRUE(meta.bFlag);
    EXPECT_EQ(meta.nByte, 0x21);
    EXPECT_EQ(meta.nWord2, 0x2223);
    EXPECT_EQ(QelCamBase_FreePayload(profile, payload), 0);

    int count = 0;
    std::vector<uint8_t> out(64);
    // Runs the four line-profile reads on one payload and returns their codes, evaluated left to
    // right, so one comparison covers them all. The 64-byte buffer is ample for the eight data
    // bytes used below.
    auto all = [&](void* p) {
        return std::vector<int>{QelCamBase_Payload_LP3D_GetPointCounts(p, &count),
                                QelCamBase_Payload_LP3D_GetContour(p, 4, out.data(), nullptr),
                                QelCamBase_Payload_LP3D_GetGray(p, out.data()),
                                QelCamBase_Payload_LP3D_GetMeta(p, &meta)};
    };
    // Two or four chunks, or an empty data chunk: no profile.
    for (auto chunks : {std::vector<std::vector<uint8_t>>{Meta24(), std::vector<uint8_t>(8)},
                        std::vector<std::vector<uint8_t>>{Meta24(), std::vector<uint8_t>(8), {0}, {0}},
                        std::vector<std::vector<uint8_t>>{Meta24(), {}, {0}}}) {
        payload = Pull(profile, profileCamera, ChunkFrame(2, chunks));
        // Even GetMeta fails here although its 24-byte chunk is intact: the whole profile is
        // checked before any part of it is read.
        EXPECT_EQ(all(payload), std::vector<int>(4, 100100060)) << chunks.size() << " chunks";
        EXPECT_EQ(QelCamBase_FreePayload(profile, payload), 0);
    }
    // A meta chunk of another length.
    payload = Pull(profile, profileCamera, ChunkFrame(3, {std::vector<uint8_t>(23), std::vector<uint8_t>(8), {0}}));
    // The three chunks do make a profile, so the code differs from the 100100060 above: just the
    // meta record, one byte short, is refused.
    EXPECT_EQ(QelCamBase_Payload_LP3D_GetMeta(payload, &meta), 100100061);
    EXPECT_EQ(QelCamBase_FreePayload(profile, payload), 0);
    // Not a line-profile payload; null outputs and payloads that are not out.
    void* flatPayload = Pull(flat, flatCamera, ChunkFrame(4, {Meta24(), std::vector<uint8_t>(8), {0}}));
    // The frame has three good chunks, so 100100015 comes from the mode of its device and not from
    // its contents.
    EXPECT_EQ(all(flatPayload), std::vector<int>(4, 100100015));
    // This payload would otherwise give 100100015, so a null output is refused before the mode is
    // looked at.
    EXPECT_EQ(QelCamBase_Payload_LP3D_GetPointCounts(flatPayload, nullptr), 100100002);
    EXPECT_EQ(QelCamBase_FreePayload(flat, flatPayload), 0);
    // The same pointer, once given back, fails as an invalid parameter and no longer for its mode:
    // whether it is out is checked first.
    EXPECT_EQ(all(flatPayload), std::vector<int>(4, 100100002));
    EXPECT_EQ(all(nullptr), std::vector<int>(4, 100100002));
}

// A structured-light image block: a 256-byte header with the kind in byte 1, then data.
std::vector<uint8_t> Block(uint8_t kind, size_t length = 300)
{
    // Byte i holds i modulo 256, so a field read from offset n is easy to recognise. The default
    // 300 bytes leave 44 bytes of data after the header.
    std::vector<uint8_t> block(length);
    for (size_t i = 0; i < length; ++i)
        block[i] = uint8_t(i);
    block[1] = kind;
    // The text takes bytes 89 to 96, so a block needs at least 97 bytes to hold it.
    if (length > 96) {
        const char text[] = "speckle9"; // eight characters: seven are kept
        std::memcpy(block.data() + 89, text, 8);
    }
    return block;
}

// Copies the bytes instead of casting the pointer, as the offset may not be aligned for T. The
// value comes in host byte order, unlike the big-endian meta fields. The caller must keep offset +
// sizeof(T) within the vector.
template <typename T> T At(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

TEST_F(ApiPayloads, StructuredLightMetaAndBlocks)
{
    std::vector<uint8_t> meta = Meta24();
    // Text from byte 9 on with a zero in the middle: the result must end at "abc".
    std::memcpy(meta.data() + 9, "abc\0xyz", 7);
    const std::vector<uint8_t> cloud = Block(10);
    // Kind 11 comes first to show that blocks are found by kind and not by position.
    void* payload = Pull(flat, flatCamera, ChunkFrame(1, {meta, Block(11), Block(10, 255), cloud, Block(40, 256)}));

    _QEL_SL3D_META_ head{};
    ASSERT_EQ(QelCamBase_Payload_SL3D_GetMeta(payload, &head), 0);
    EXPECT_EQ(head.nWord, 0x1011u);
    EXPECT_EQ(head.nWord2, 0x1213);
    EXPECT_EQ(head.nDword, 0x14151617u);
    EXPECT_TRUE(head.bFlag);
    EXPECT_STREQ(head.strText, "abc");

    // A point cloud: the first block of the kind long enough for its header (the 255-byte one is passed over).
    _QEL_SL3D_DATA_ data;
    // With every byte marked, a field the call fails to write cannot pass for a right value.
    std::memset(&data, 0xAB, sizeof data);
    ASSERT_EQ(QelCamBase_Payload_SL3D_GetData(payload, 10, &data), 0);
    EXPECT_EQ(data.nHeader0, 0u);
    EXPECT_EQ(data.nKind, 10u);
    EXPECT_EQ(data.nHeader2, 2);
    EXPECT_EQ(data.nHeader3, 3);
    // The number in an nHeader name is the block offset the field is read from, so the cloud block
    // itself supplies the expected values.
    EXPECT_EQ(data.nHeader4, At<uint32_t>(cloud, 4));
    EXPECT_EQ(data.nHeader16, At<uint32_t>(cloud, 16));
    EXPECT_EQ(data.nHeader20, At<int16_t>(cloud, 20));
    EXPECT_EQ(data.nHeader22, At<uint16_t>(cloud, 22));
    EXPECT_EQ(data.nHeader24, At<uint64_t>(cloud, 24));
    EXPECT_EQ(data.nHeader48, At<uint64_t>(cloud, 48));
    EXPECT_EQ(data.nHeader72, At<uint64_t>(cloud, 72)) << "bytes 72-79 at +72";
    EXPECT_EQ(data.nHeader56, At<uint64_t>(cloud, 56)) << "bytes 56-63 at +80";
    EXPECT_EQ(data.nHeader64, At<uint64_t>(cloud, 64));
    EXPECT_EQ(data.nHeader80, At<uint64_t>(cloud, 80));
    EXPECT_EQ(data.nHeader88, 88);
    EXPECT_STREQ(data.strText, "speckle");
    ASSERT_NE(data.pData, nullptr);
    EXPECT_EQ(data.pData[0], uint8_t(256)) << "the data after the header";
    EXPECT_EQ(data.pData[1], uint8_t(257));

    // Another kind: the point-cloud part stays as the caller left it.
    std::memset(&data, 0xAB, sizeof data);
    ASSERT_EQ(QelCamBase_Payload_SL3D_GetData(payload, 11, &data), 0);
    EXPECT_EQ(data.nKind, 11u);
    // Block(11) has the same bytes as the cloud except for its kind, so the cloud still serves for
    // comparison.
    EXPECT_EQ(data.nHeader22, At<uint16_t>(cloud, 22));
    const auto* bytes = reinterpret_cast<const uint8_t*>(&data);
    EXPECT_TRUE(std::all_of(bytes + 36, bytes + 168, [](uint8_t b) { return b == 0xAB; }));
    ASSERT_EQ(QelCamBase_Payload_SL3D_GetData(payload, 40, &data), 0) << "a block of exactly its header";
    EXPECT_EQ(QelCamBase_Payload_SL3D_GetData(payload, 12, &data), 100100062);
    // 266 cut to eight bits is 10, so the kind must be compared whole or the point cloud would be
    // returned.
    EXPECT_EQ(QelCamBase_Payload_SL3D_GetData(payload, 10 + 256, &data), 100100062);
    EXPECT_EQ(QelCamBase_Payload_SL3D_GetData(payload, 10, nullptr), 100100002);
    EXPECT_EQ(QelCamBase_FreePayload(flat, payload), 0);

    // One chunk only; a meta chunk of another length.
    payload = Pull(flat, flatCamera, ChunkFrame(2, {meta}));
    EXPECT_EQ(QelCamBase_Payload_SL3D_GetMeta(payload, &head), 100100060);
    EXPECT_EQ(QelCamBase_Payload_SL3D_GetData(payload, 10, &data), 100100060);
    EXPECT_EQ(QelCamBase_FreePayload(flat, payload), 0);
    payload = Pull(flat, flatCamera, ChunkFrame(3, {std::vector<uint8_t>(25), Block(10)}));
    EXPECT_EQ(QelCamBase_Payload_SL3D_GetMeta(payload, &head), 100100061);
    // Blocks are read without regard to the meta record, so a bad meta chunk costs the caller only
    // GetMeta.
    EXPECT_EQ(QelCamBase_Payload_SL3D_GetData(payload, 10, &data), 0);
    EXPECT_EQ(QelCamBase_FreePayload(flat, payload), 0);
}

} // namespace
} // namespace sdktest
