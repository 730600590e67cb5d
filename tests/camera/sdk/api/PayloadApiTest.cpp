// Payload access over payloads with byte contents of the test's choosing, handed out by devices over in-process
// cameras: attributes, pixels, chunk lists, the chunk values of enabled chunks, conversion, image files, and the
// refusal of anything that is not a payload out.

#include "PayloadFixture.h"

#include "../LogCapture.h"

#include "BridgeModule.h"

#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>

#include <opencv2/imgcodecs.hpp>

#include <atomic>
#include <cstring>
#include <future>
#include <thread>

namespace sdktest {
namespace {

using namespace std::chrono_literals;

// High byte first, the order in which the chunk values are read: 258 becomes 00 00 01 02.
std::vector<uint8_t> Be32(uint32_t v)
{
    return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
}

TEST_F(ApiPayloads, AttributesPixelsAndChunkList)
{
    // At two bytes a pixel the image takes 32 * 8 * 2 = 512 bytes, which the chunk address check
    // below relies on.
    FrameSpec spec{77, 32, 8, 0x01100007}; // Mono16
    spec.imageOffset = 16;
    spec.timestamp = 0x1122334455667788;
    spec.offsetX = 4, spec.offsetY = 6, spec.paddingX = 2, spec.paddingY = 3;
    spec.missingPackets = 5, spec.resendRequests = 6, spec.resentPackets = 7;
    // 300 chunks are more than the list's 256 entries. The lengths repeat 0, 1, 2, 3, 4, so every
    // fifth chunk is empty, and the IDs start at 1000 to keep them apart from the index.
    for (int i = 0; i < 300; ++i)
        spec.chunks.emplace_back(1000 + i, std::vector<uint8_t>(i % 5, uint8_t(i)));
    void* payload = Pull(flat, flatCamera, spec);
    ASSERT_NE(payload, nullptr);

    _QEL_PAYLOAD_ATTRIBUTE_ attribute;
    // Marks the whole record, so that the checks below can tell the fields the call writes from
    // the gaps it must leave alone.
    std::memset(&attribute, 0xAB, sizeof attribute);
    ASSERT_EQ(QelCamBase_Payload_GetAttribute(payload, &attribute), 0);
    EXPECT_EQ(attribute.nFrameID, 77u);
    EXPECT_TRUE(attribute.bComplete);
    EXPECT_TRUE(attribute.bHasChunkData);
    EXPECT_EQ(attribute.nTimestamp, 0x1122334455667788u);
    EXPECT_EQ(attribute.nPayloadMode, 1u);
    EXPECT_EQ(attribute.nWidth, 32u);
    EXPECT_EQ(attribute.nHeight, 8u);
    EXPECT_EQ(attribute.nOffsetX, 4u);
    EXPECT_EQ(attribute.nOffsetY, 6u);
    EXPECT_EQ(attribute.nPaddingX, 2u);
    EXPECT_EQ(attribute.nPaddingY, 3u);
    EXPECT_EQ(attribute.nPixelFormat, 0x01100007u);
    EXPECT_EQ(attribute.nMissingPackets, 5u);
    EXPECT_EQ(attribute.nResendRequests, 6u);
    EXPECT_EQ(attribute.nResentPackets, 7u);
    // The gaps of the record keep what the caller put there.
    for (uint8_t byte : attribute.reserved0)
        EXPECT_EQ(byte, 0xAB);
    // The same mark read as one 32-bit word; it has the same value in either byte order.
    EXPECT_EQ(attribute.reserved1, 0xABABABABu);
    for (uint8_t byte : attribute.reserved2)
        EXPECT_EQ(byte, 0xAB);

    _QEL_PAYLOAD_ATTRIBUTE_EX_ extended{};
    ASSERT_EQ(QelCamBase_Payload_GetAttributeEx(payload, &extended), 0);
    EXPECT_EQ(extended.nFrameID, 77u);
    EXPECT_EQ(extended.nReserved, 1u);
    EXPECT_EQ(extended.nPixelFormat, 0x01100007u);
    EXPECT_EQ(extended.nResentPackets, 7u);
    EXPECT_EQ(extended.nChunkTimestamp, 0u) << "the device enabled no chunk";

    // The first pixel lies past the image offset; the list holds the first 256 chunks in their order.
    unsigned char* pixels = nullptr;
    ASSERT_EQ(QelCamBase_Payload_GetImage(payload, &pixels), 0);
    // The expected byte depends on its place in the buffer and on the frame ID: 16 * 7 + 77 = 189.
    // A pointer that ignored the image offset of 16 would show another value.
    EXPECT_EQ(pixels[0], uint8_t(16 * 7 + 77));
    auto list = std::make_unique<_QEL_CHUNK_LIST_>();
    ASSERT_EQ(QelCamBase_Payload_GetChunkList(payload, list.get()), 0);
    // Fatal, because the loop below indexes the entries by this count.
    ASSERT_EQ(list->nChunkCount, 256u);
    for (uint32_t i = 0; i < 256; ++i) {
        EXPECT_EQ(list->stChunks[i].nChunkID, 1000u + i);
        EXPECT_EQ(list->stChunks[i].nChunkLength, i % 5);
        // An empty chunk has no first byte, so its pointer must not be read.
        if (i % 5) {
            EXPECT_EQ(list->stChunks[i].pChunkData[0], uint8_t(i));
        }
    }
    // Chunk 0 is empty, so chunk 1 starts right behind the 512 image bytes. The list points into
    // the payload and copies nothing, so its pointers are good only until the payload is freed.
    EXPECT_EQ(list->stChunks[1].pChunkData - pixels, 32 * 8 * 2) << "inside the payload's buffer";

    // A frame without chunks.
    void* plain = Pull(flat, flatCamera, {78});
    ASSERT_EQ(QelCamBase_Payload_GetAttribute(plain, &attribute), 0);
    EXPECT_FALSE(attribute.bHasChunkData);
    // A count left over from an earlier call must be overwritten with 0, not kept because there is
    // nothing to list.
    list->nChunkCount = 99;
    ASSERT_EQ(QelCamBase_Payload_GetChunkList(plain, list.get()), 0);
    EXPECT_EQ(list->nChunkCount, 0u);
    EXPECT_EQ(QelCamBase_FreePayload(flat, plain), 0);
    EXPECT_EQ(QelCamBase_FreePayload(flat, payload), 0);
}

TEST_F(ApiPayloads, AnythingButAPayloadOutIsRefusedUnreadWithTwoLines)
{
    // This pointer was a payload once. It is kept after the free to check that a stale address is
    // refused as well as a null or foreign one.
    void* freed = Pull(flat, flatCamera, {5});
    ASSERT_EQ(QelCamBase_FreePayload(flat, freed), 0);
    int local = 0;
    _QEL_PAYLOAD_ATTRIBUTE_ attribute{};
    _QEL_PAYLOAD_ATTRIBUTE_EX_ extended{};
    unsigned char* pixels = nullptr;
    auto list = std::make_unique<_QEL_CHUNK_LIST_>();
    // The name is the one expected in the log, which is not always that of the function called:
    // GetAttributeEx logs under a class name, and LP3D_GetImage under the name of GetImage.
    const struct {
        const char* name;
        std::function<int(void*)> call;
    } functions[] = {
        {"QelCamBase_Payload_GetAttribute", [&](void* p) { return QelCamBase_Payload_GetAttribute(p, &attribute); }},
        {"CPayloadChunkDataInfo::GetAttributeEx",
         [&](void* p) { return QelCamBase_Payload_GetAttributeEx(p, &extended); }},
        {"QelCamBase_Payload_GetImage", [&](void* p) { return QelCamBase_Payload_GetImage(p, &pixels); }},
        {"QelCamBase_Payload_GetImage", [&](void* p) { return QelCamBase_Payload_LP3D_GetImage(p, &pixels); }},
        {"QelCamBase_Payload_GetChunkList", [&](void* p) { return QelCamBase_Payload_GetChunkList(p, list.get()); }},
    };
    LogCapture log(600);
    for (const auto& function : functions) {
        for (void* payload : {static_cast<void*>(nullptr), freed, static_cast<void*>(&local)}) {
            SCOPED_TRACE(function.name);
            // Cleared before each call, since the comparison below takes the whole captured log
            // and would fail on lines of the call before.
            log.clear();
            EXPECT_EQ(function.call(payload), 100100002);
            const std::string call = std::string("[Payload] ") + function.name + "()";
            // A refusal writes exactly two lines, the call itself and then the call with its code
            // and text.
            EXPECT_EQ(log.lines(),
                      (std::vector<LogLine>{{300, call}, {300, call + " Return: 100100002: Parameter is invalid"}}));
        }
    }
    // A successful read writes nothing.
    void* payload = Pull(flat, flatCamera, {6});
    log.clear();
    EXPECT_EQ(QelCamBase_Payload_GetAttribute(payload, &attribute), 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ApiPayloads, ChunkValuesComeFromTheEnabledChunksOfASevenChunkFrame)
{
    // 0x04B0 is 1200. The gain is the chunk value divided by 100, hence the 12.0 in the table.
    const std::vector<uint8_t> gain1200 = {0x00, 0x00, 0x04, 0xB0};
    // Chunk i of a seven-chunk frame; name j of the enabled list reads chunk 5 - j.
    auto seven = [&](std::vector<uint8_t> chunk5, std::vector<uint8_t> chunk4) {
        return std::vector<std::vector<uint8_t>>{Be32(0x70), Be32(0x71), Be32(0x72), Be32(0x73),
                                                 chunk4,     chunk5,     Be32(0x76)};
    };
    // With six or eight chunks every value stays 0, although each chunk is long enough. In a frame
    // of seven a chunk that is too short costs only its own value: the three-byte timestamp gives
    // 0 while the gain is still 12.0.
    const struct {
        const char* what;
        std::initializer_list<int> enabled;
        std::vector<std::vector<uint8_t>> chunks;
        uint32_t timestamp, counter, frameCounter;
        float exposure, gain;
    } cases[] = {
        {"timestamp and gain", {0, 4}, seven(Be32(258), gain1200), 258, 0, 0, 0, 12.0f},
        {"six chunks", {0, 4}, {Be32(1), Be32(2), Be32(3), Be32(4), Be32(5), Be32(6)}, 0, 0, 0, 0, 0},
        {"eight chunks",
         {0, 4},
         {Be32(1), Be32(2), Be32(3), Be32(4), Be32(5), Be32(6), Be32(7), Be32(8)},
         0,
         0,
         0,
         0,
         0},
        {"all five", {0, 1, 2, 3, 4}, seven(Be32(9), Be32(8)), 9, 8, 0x73, float(0x72), float(0x71) / 100},
        {"a chunk too short for its value", {0, 4}, seven({1, 2, 3}, gain1200), 0, 0, 0, 0, 12.0f},
        {"no chunk enabled", {}, seven(Be32(9), Be32(8)), 0, 0, 0, 0, 0},
    };
    uint64_t frameId = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The enabled list belongs to the device's set-up, so the profile device is restarted for
        // each case before a frame is pulled.
        ASSERT_NO_FATAL_FAILURE(RestartProfile(QelCam_GrabMode_LP3D_Image, 2, 65536, c.enabled));
        // A new frame ID for each case, checked below, shows that the values come from this frame
        // and not from the one before.
        void* payload = Pull(profile, profileCamera, ChunkFrame(++frameId, c.chunks));
        _QEL_PAYLOAD_ATTRIBUTE_EX_ extended{};
        ASSERT_EQ(QelCamBase_Payload_GetAttributeEx(payload, &extended), 0);
        EXPECT_EQ(extended.nFrameID, frameId);
        EXPECT_EQ(extended.nChunkTimestamp, c.timestamp);
        EXPECT_EQ(extended.nChunkCounter, c.counter);
        EXPECT_EQ(extended.nChunkFrameCounter, c.frameCounter);
        EXPECT_FLOAT_EQ(extended.fChunkExposure, c.exposure);
        EXPECT_FLOAT_EQ(extended.fChunkGain, c.gain);
        EXPECT_EQ(QelCamBase_FreePayload(profile, payload), 0);
    }
}

// Width and height at +0 and +8, the pixel format at +48: the layout of a payload attribute from nWidth on.
struct Description {
    // Six fields of eight bytes put pixelFormat at +48. The struct is passed to the conversion by
    // plain pointer, so neither the order nor the widths may change.
    uint64_t width, height, offsetX, offsetY, paddingX, paddingY;
    uint32_t pixelFormat;
};

TEST_F(ApiPayloads, ConversionSizesTargetsAndFailures)
{
    constexpr uint32_t kMono8 = 0x01080001, kMono8s = 0x01080002, kMono12Packed = 0x010C0006, kMono16 = 0x01100007,
                       kBayerRG8 = 0x01080009, kRGB8 = 0x02180014, kBGR8 = 0x02180015, kRGB16 = 0x02300033,
                       kBGR16 = 0x0230004B, kMono10 = 0x01100003;
    // Target 0 lets the source choose: the packed mono image gives one byte a pixel, 640 * 480 =
    // 307200, and the Bayer image three, 921600. For a named target the size follows its bits per
    // pixel: 7 * 3 * 48 / 8 = 126 for RGB16.
    const struct {
        uint32_t source, target;
        uint64_t width, height;
        int code;
        size_t size;
    } sizes[] = {
        {kMono12Packed, 0, 640, 480, 0, 307200},
        {kBayerRG8, 0, 640, 480, 0, 921600},
        {kMono8, kMono8, 7, 3, 0, 21},
        {kMono8, kMono8s, 7, 3, 0, 21},
        {kMono8, kMono16, 7, 3, 0, 42},
        {kBayerRG8, kRGB8, 7, 3, 0, 63},
        {kBayerRG8, kBGR8, 7, 3, 0, 63},
        {kBayerRG8, kRGB16, 7, 3, 0, 126},
        {kBayerRG8, kBGR16, 7, 3, 0, 126},
        {kMono8, kMono10, 7, 3, 100100052, 5},
        {kMono8, 0x12345678, 7, 3, 100100052, 5},
        {kBayerRG8, kRGB16, uint64_t(1) << 32, uint64_t(1) << 31, 100100002, 5}, // beyond 64 bits
        {kBayerRG8, kRGB8, ~uint64_t(0), 2, 100100002, 5},
    };
    const uint8_t source[64] = {};
    for (const auto& c : sizes) {
        SCOPED_TRACE(std::to_string(c.source) + " to " + std::to_string(c.target));
        const Description image{c.width, c.height, 0, 0, 0, 0, c.source};
        // A marker: the refused rows expect 5 again, so a failed call must leave the size alone.
        // In the first overflow row 2^63 pixels of 6 bytes wrap to exactly 0 in 64 bits, which
        // unchecked would pass for a size.
        size_t size = 5;
        // A null output asks for the size alone, and no pixel is converted.
        EXPECT_EQ(QelCamBase_Payload_ConvertImage(&image, source, c.target, nullptr, &size, 1), c.code);
        EXPECT_EQ(size, c.size);
        size = 5;
        EXPECT_EQ(QelCamBase_Payload_ConvertImageEx(&image, source, c.target, nullptr, &size, 1, 2), c.code);
        EXPECT_EQ(size, c.size);
    }

    // A real conversion, a target one byte short, a source the conversion refuses, extra above 2.
    const Description rgb{4, 2, 0, 0, 0, 0, kRGB8};
    uint8_t pixels[24];
    // The bytes count up, so the first pixel is red 0, green 1, blue 2 and its first output byte
    // tells the channel order.
    for (int i = 0; i < 24; ++i)
        pixels[i] = uint8_t(i);
    std::vector<uint8_t> out(24, 0xEE);
    size_t size = 24;
    ASSERT_EQ(QelCamBase_Payload_ConvertImage(&rgb, pixels, 0, out.data(), &size, 1), 0);
    EXPECT_EQ(size, 24u);
    EXPECT_EQ(out[0], 2) << "RGB8 through the plain conversion comes blue first";
    EXPECT_EQ(out[2], 0);
    ASSERT_EQ(QelCamBase_Payload_ConvertImageEx(&rgb, pixels, kRGB8, out.data(), &size, 1, 0), 0);
    EXPECT_EQ(out[0], 0) << "the extended conversion keeps the order asked for";

    // The capture starts after the successful calls, so the count of ten further down covers the
    // five refused calls at two lines each.
    LogCapture log(600);
    std::fill(out.begin(), out.end(), 0xEE);
    // One byte short of the 4 * 2 * 3 = 24 needed.
    size = 23;
    EXPECT_EQ(QelCamBase_Payload_ConvertImage(&rgb, pixels, kRGB8, out.data(), &size, 1), 100100073);
    EXPECT_EQ(size, 23u);
    EXPECT_EQ(std::count(out.begin(), out.end(), 0xEE), 24) << "nothing written";
    const Description unknown{4, 2, 0, 0, 0, 0, 0x12345678};
    // Eight bytes are enough for 4 x 2 pixels of Mono8, so the failure must come from the unknown
    // source format and not from the target size.
    size = 8;
    EXPECT_EQ(QelCamBase_Payload_ConvertImage(&unknown, pixels, kMono8, out.data(), &size, 1), 100100054);
    EXPECT_EQ(QelCamBase_Payload_ConvertImageEx(nullptr, nullptr, 0, nullptr, nullptr, 1, 3), 100100002);
    // All else is valid here, so the refusal is due to the last argument being -1. The call above
    // passes 3, one past the largest accepted value.
    EXPECT_EQ(QelCamBase_Payload_ConvertImageEx(&rgb, pixels, 0, nullptr, &size, 1, -1), 100100002);
    // The source pixels are required even when only the size is asked for.
    EXPECT_EQ(QelCamBase_Payload_ConvertImage(&rgb, nullptr, 0, nullptr, &size, 1), 100100002);
    const auto texts = log.texts();
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts[0], "[Payload] QelCamBase_Payload_ConvertImage()");
    EXPECT_EQ(texts[1], "[Payload] QelCamBase_Payload_ConvertImage() Return: 100100073: "
                        "Insufficient memory length at the target address");
    // Call lines have even indices and result lines odd ones, so 3 is the result of the second
    // refused call and 5 that of the third.
    EXPECT_EQ(texts[3], "[Payload] QelCamBase_Payload_ConvertImage() Return: 100100054: Failed to convert to image");
    EXPECT_EQ(texts[5], "[Payload] QelCamBase_Payload_ConvertImageEx() Return: 100100002: Parameter is invalid");
}

// A frame whose width, height, padding and format claim more than the bytes it filled is never handed out: the grab
// answers 100100057 ("Image data out of bounds"), the frame goes back to its camera at once and counts as an
// incomplete frame of the stream statistics. A payload's pixels convert only as far as its frame filled, whatever
// the image description given with them claims.
TEST_F(ApiPayloads, FramesLargerThanTheBytesTheyFilledAreDroppedAndCounted)
{
    // A frame needs (width + padding) * height bytes at these eight-bit pixels. 16 x 8 needs 128,
    // so 127 filled bytes are one too few even in a buffer of 256. One byte of padding raises the
    // need to 17 * 8 = 136, while 15 + 1 fits exactly. A filled size of -1 leaves the whole buffer
    // usable.
    const struct {
        const char* what;
        uint64_t width, height, paddingX;
        int64_t bufferSize, sizeFilled;
        bool handedOut;
    } cases[] = {
        {"whole", 16, 8, 0, 128, -1, true},
        {"a leader's 65535 x 65535 over a small buffer", 65535, 65535, 0, 128, -1, false},
        {"a buffer larger than the bytes filled", 16, 8, 0, 256, 127, false},
        {"padding that reaches past the bytes", 16, 8, 1, 128, -1, false},
        {"padded rows that fit", 15, 8, 1, 128, -1, true},
    };
    // The counter is cumulative, so the test compares the difference. The lambda returns a value,
    // which rules out a fatal ASSERT inside it.
    const uint32_t incompleteBefore = [&] {
        _QEL_NET_TRANS_INFO_ info{};
        EXPECT_EQ(QelCamBase_GetNetTransInfo(flat, &info), 0);
        return info.nIncompleteFrames;
    }();
    uint32_t dropped = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FrameSpec frame{1, c.width, c.height};
        frame.paddingX = c.paddingX;
        frame.bufferSize = c.bufferSize;
        frame.sizeFilled = c.sizeFilled;
        // Pushed and grabbed by hand, because here the grab itself is expected to fail.
        flatCamera->PushFrame(frame);
        void* payload = nullptr;
        const int code = QelCamBase_Grab(flat, &payload);
        if (!c.handedOut) {
            EXPECT_EQ(code, 100100057);
            EXPECT_EQ(payload, nullptr);
            // The caller has no payload to free after a refused grab, so the image must already be
            // back or it would be lost to the camera.
            EXPECT_EQ(flatCamera->liveImages(), 0) << "given back to the camera";
            ++dropped;
            continue;
        }
        ASSERT_EQ(code, 0);
        ASSERT_NE(payload, nullptr);
        uint64_t size = 0;
        ASSERT_EQ(QelCamBase_Payload_GetImageSize(payload, &size), 0);
        // Both accepted cases come to 128 bytes; in the padded one that is 120 pixels and 8 bytes
        // of padding.
        EXPECT_EQ(size, 128u);
        EXPECT_EQ(QelCamBase_Payload_GetImageSize(payload, nullptr), 100100002);
        ASSERT_EQ(QelCamBase_FreePayload(flat, payload), 0);
    }
    _QEL_NET_TRANS_INFO_ info{};
    ASSERT_EQ(QelCamBase_GetNetTransInfo(flat, &info), 0);
    EXPECT_EQ(info.nIncompleteFrames - incompleteBefore, dropped);

    // Pixels of a payload out: a description one row taller than its 16 x 8 frame is refused before anything is
    // read; the frame's own converts.
    FrameSpec frame{2, 16, 8};
    void* payload = Pull(flat, flatCamera, frame);
    ASSERT_NE(payload, nullptr);
    unsigned char* pixels = nullptr;
    ASSERT_EQ(QelCamBase_Payload_GetImage(payload, &pixels), 0);
    // Room for 16 x 9 pixels, so the refusal below cannot come from the target's size.
    std::vector<uint8_t> out(16 * 9, 0xEE);
    size_t outSize = out.size();
    const Description taller{16, 9, 0, 0, 0, 0, 0x01080001};
    // The description asks for 144 bytes where the frame filled 128. The code is that of a failed
    // conversion, 100100054, and not that of a short target, 100100073.
    EXPECT_EQ(QelCamBase_Payload_ConvertImage(&taller, pixels, 0, out.data(), &outSize, 0), 100100054);
    EXPECT_EQ(std::count(out.begin(), out.end(), 0xEE), 16 * 9) << "nothing written";
    const Description own{16, 8, 0, 0, 0, 0, 0x01080001};
    EXPECT_EQ(QelCamBase_Payload_ConvertImage(&own, pixels, 0, out.data(), &outSize, 0), 0);
    EXPECT_EQ(std::memcmp(out.data(), pixels, 16 * 8), 0);
    // From the middle of the frame on, fewer bytes are left.
    const Description lower{16, 8, 0, 0, 0, 0, 0x01080001};
    // A pointer into the middle is still recognised as part of the payload: from byte 16 on, 112
    // bytes are left and 128 are needed.
    EXPECT_EQ(QelCamBase_Payload_ConvertImage(&lower, pixels + 16, 0, out.data(), &outSize, 0), 100100054);
    ASSERT_EQ(QelCamBase_FreePayload(flat, payload), 0);
}

TEST_F(ApiPayloads, ImageFilesThroughThePlugInLoadedOnceFound)
{
    qeltest::TempDir dir("payloadsave");
    const std::string file = (dir / "frame.png").string();
    uint8_t pixels[4 * 3];
    for (int i = 0; i < 12; ++i)
        pixels[i] = uint8_t(20 * i);
    LogCapture log(600);
    // No plug-in where it is looked for: every call tries again, without a line.
    qelsdk::BridgeModule::SetPluginFolder((dir / "nothing").string());
    // Called twice to show that a failed search is not remembered; the call after the folder is
    // set must succeed.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(QelCamBase_Payload_SaveImage(pixels, 0x01080001, file.c_str(), 4, 3), 100100001);
    EXPECT_TRUE(log.lines().empty());
    qelsdk::BridgeModule::SetPluginFolder(qeltest::binPath("QelBridgeModule"));
    ASSERT_EQ(QelCamBase_Payload_SaveImage(pixels, 0x01080001, file.c_str(), 4, 3), 0);
    // Loaded for good: a later change of the folder does not unload it.
    qelsdk::BridgeModule::SetPluginFolder((dir / "nothing").string());
    // Succeeds although the folder now holds no plug-in, as the one loaded before is used again.
    EXPECT_EQ(QelCamBase_Payload_SaveImage(pixels, 0x01080001, file.c_str(), 4, 3), 0);
    qelsdk::BridgeModule::SetPluginFolder({});
    // Read unchanged, since by default OpenCV would turn the grey image into three channels.
    const cv::Mat read = cv::imread(file, cv::IMREAD_UNCHANGED);
    ASSERT_EQ(read.type(), CV_8UC1);
    // An unreadable file gives an empty Mat, whose type also equals CV_8UC1, so it is the size
    // checks that catch it before the bytes are compared.
    ASSERT_EQ(read.cols, 4);
    ASSERT_EQ(read.rows, 3);
    EXPECT_EQ(std::memcmp(read.data, pixels, 12), 0);

    log.clear();
    EXPECT_EQ(QelCamBase_Payload_SaveImage(pixels, 0x01080001, file.c_str(), 4, 0), 100100002);
    // 2^32 cut to 32 bits would be 0, so the width has to be checked before it is narrowed.
    EXPECT_EQ(QelCamBase_Payload_SaveImage(pixels, 0x01080001, file.c_str(), uint64_t(1) << 32, 3), 100100002)
        << "a width the plug-in cannot take";
    EXPECT_EQ(QelCamBase_Payload_SaveImage(nullptr, 0x01080001, file.c_str(), 4, 3), 100100002);
    // Three refused calls at two lines each. Unlike a missing plug-in, bad arguments are logged.
    EXPECT_EQ(log.texts().size(), 6u);
}

TEST_F(ApiPayloads, AReadHoldsItsPayloadAgainstFreeAndItsDeviceAgainstDeletion)
{
    // Readers on other threads read the payload until it is gone; it is given back, then its device deleted.
    // Were a read not to hold them, the sanitizer would see the freed image or device.
    for (int round = 0; round < 20; ++round) {
        void* payload = Pull(flat, flatCamera, {uint64_t(round)});
        ASSERT_NE(payload, nullptr);
        std::atomic<bool> gone{false};
        std::vector<std::future<int>> readers;
        for (int r = 0; r < 3; ++r) {
            // The async policy forces a thread. A deferred task would not start before get(),
            // after the free, and nothing would be read in parallel.
            readers.push_back(std::async(std::launch::async, [&] {
                int reads = 0;
                // Each reader fills a record of its own, so the readers share no output.
                _QEL_PAYLOAD_ATTRIBUTE_ attribute{};
                // The loop ends only when a read is refused, so a free that left the payload
                // readable would hang the test.
                while (QelCamBase_Payload_GetAttribute(payload, &attribute) == 0) {
                    EXPECT_EQ(attribute.nPayloadMode, 1u);
                    ++reads;
                }
                EXPECT_TRUE(gone.load()) << "refused only once given back";
                return reads;
            }));
        }
        // Set before the free. The other way round, a reader could be refused while the flag was
        // still false, and its check would fail without cause.
        gone = true;
        ASSERT_EQ(QelCamBase_FreePayload(flat, payload), 0);
        // Waits for the readers before the round ends, because they hold references to the payload
        // pointer and the flag, which are locals of the loop.
        for (auto& reader : readers)
            reader.get();
    }
    EXPECT_EQ(flatCamera->liveImages(), 0);

    // A payload still out when its device goes: the deletion waits for the reads.
    void* payload = Pull(flat, flatCamera, {99});
    std::atomic<bool> deleting{false};
    auto reader = std::async(std::launch::async, [&] {
        _QEL_PAYLOAD_ATTRIBUTE_ attribute{};
        while (QelCamBase_Payload_GetAttribute(payload, &attribute) == 0)
            EXPECT_EQ(attribute.nFrameID, 99u);
        // The value after the refusal is returned, so a reader stopped before the deletion began
        // would answer false.
        return deleting.load();
    });
    deleting = true;
    // The payload is never freed here. The deletion has to give its image back, which the count of
    // zero live images confirms.
    EXPECT_EQ(QelCam_DeleteDevice(flat), 0);
    Forget(flat);
    EXPECT_TRUE(reader.get());
    EXPECT_EQ(flatCamera->liveImages(), 0);
}

} // namespace
} // namespace sdktest
