// The device layer's rules that need no camera: grab-result mapping, IPv4 texts, configuration lines, the value
// adjustment before writes, the attribute of a GigE Vision camera's address change, and the line-profile frames'
// assembly into batches with their queue and pipeline.

#include "BatchPipeline.h"
#include "CameraAttribute.h"
#include "CameraConfigFile.h"
#include "HandleBinding.h"
#include "LogicCamera.h"
#include "Lp3dFrames.h"
#include "ModelSeries.h"
#include "PhysicCamera.h"

#include "../FakeCamera.h"
#include "../api/FakeInfo.h"

#include <QelSDK.h>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <sstream>
#include <thread>

namespace {

using namespace qelsdk;
using sdktest::FakeInfo;

TEST(GrabResults, MapToSdkCodes)
{
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 0},
        {-11, 100100024},
        {-1, 100100027},
        {-5, 100100027},
        {-10, 100100027},
        {-12, 100100027},
        {-15, 100100027},
        {-21, 100100027},
        {-23, 100100027},
        {-26, 100100027},
        {-6, -6},
        {-7, -7},
        {-16, -16},
        {-20, -20},
        {-27, -27},
        {100100016, 100100016},
        {100100021, 100100021},
        {100100010, 100100010},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(MapGrabResult(in), out) << in;
}

TEST(AddressTexts, ParseLeniently)
{
    const struct {
        const char* text;
        bool ok;
        uint32_t value;
    } cases[] = {
        {"10.0.0.1", true, 10u + (1u << 24)},
        {"10.0.0.1x", true, 10u + (1u << 24)}, // the conversion stops at the first non-digit
        {" 192.168.001.010", true, 192u | 168u << 8 | 1u << 16 | 10u << 24},
        {"10..0.1", true, 10u | 1u << 24}, // an empty part reads 0
        {"10.0.0", false, 0},
        {"10.0.0.1.", false, 0},
        {"10.0.0.256", false, 0},
        {"10.-1.0.1", false, 0},
        {"99999999999999999999.0.0.1", false, 0},
        {"", false, 0},
        {nullptr, false, 0},
    };
    for (const auto& c : cases) {
        uint32_t value = 0;
        EXPECT_EQ(ParseIPv4(c.text, value), c.ok) << (c.text ? c.text : "null");
        if (c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    EXPECT_EQ(FormatIPv4(192u | 168u << 8 | 1u << 16 | 10u << 24), "192.168.1.10");
}

TEST(ConfigurationLines, SplitAsWritten)
{
    const struct {
        const char* line;
        const char* key; // null: the line sets nothing
        const char* value;
    } cases[] = {
        {"Gain = 12 ; the comment", "Gain", "12"},
        {";Gain=12", nullptr, nullptr},
        {" ;Gain=12", "Gain", "12"}, // the comment test looks at the raw first character
        {"a=b=c", nullptr, nullptr},
        {"=5", nullptr, nullptr},
        {"a==b", "a", "b"},
        {"", nullptr, nullptr},
        {"Name=Value\r", "Name", "Value"},
        {"Tab\t=\tx", "Tab\t", "\tx"}, // only spaces are removed
        {"Flag=true;Other=1", "Flag", "true"},
    };
    for (const auto& c : cases) {
        const auto entry = ParseConfigLine(c.line);
        ASSERT_EQ(entry.has_value(), c.key != nullptr) << c.line;
        if (entry) {
            EXPECT_EQ(entry->key, c.key);
            EXPECT_EQ(entry->value, c.value);
        }
    }
    std::istringstream file("a=1\n;b=2\n\nc = 3\n");
    EXPECT_EQ(ReadCameraConfig(file).size(), 2u);
    EXPECT_EQ(ConfigInt("12abc"), 12);
    EXPECT_FALSE(ConfigInt("abc"));
    EXPECT_FALSE(ConfigInt("99999999999"));
    EXPECT_FALSE(ConfigFloat("x"));
    EXPECT_FALSE(ConfigFloat("1e99"));
    EXPECT_FALSE(ConfigBool("true"));
    EXPECT_TRUE(ConfigBool("True"));
}

TEST(ValueAdjustment, IntegersOnTheGridOfTheMinimum)
{
    const struct {
        int64_t value, min, max, inc, written;
    } cases[] = {
        {7, 0, 100, 5, 5}, {200, 0, 100, 5, 100},
        {4, 1, 100, 2, 3}, {-9, 1, 100, 2, 1},
        {10, 1, 10, 2, 9}, {6, 0, 100, 0, 6},
        {6, 0, 100, 1, 6}, {INT64_MAX, INT64_MIN, INT64_MAX, 2, INT64_MAX - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdjustIntegerValue(c.value, c.min, c.max, c.inc), c.written)
            << c.value << " in " << c.min << ".." << c.max << " by " << c.inc;
}

TEST(ValueAdjustment, FloatsToTheNearestIncrement)
{
    const struct {
        float value, min, max;
        bool fixed;
        float inc, written;
    } cases[] = {
        {2.26f, 0, 10, true, 0.5f, 2.5f}, {2.24f, 0, 10, true, 0.5f, 2.0f},   {2.25f, 0, 10, true, 0.5f, 2.0f},
        {2.75f, 0, 10, true, 0.5f, 3.0f}, {2.26f, 0, 10, false, 0.5f, 2.26f}, {-3, 0, 10, true, 0.5f, 0},
        {12, 0, 10, false, 0, 10},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(AdjustFloatValue(c.value, c.min, c.max, c.fixed, c.inc), c.written) << c.value;
}

TEST(ModelSeries, PrefixesDecideTheClass)
{
    const struct {
        const char* model;
        int32_t type;
    } cases[] = {{"LxL3D-100", 3}, {"LPX", 3},  {"LP3D-2", 3}, {"LxF3D-9", 4}, {"LxS3D-1", 5}, {"LxD2-M05", 2},
                 {"LxS1-F02", 2},  {"xLPX", 2}, {"LP", 2},     {"", 2},        {nullptr, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(ModelSeriesDeviceType(c.model), c.type) << (c.model ? c.model : "null");
    const size_t lengths[5] = {6, 3, 5, 6, 6};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(std::strlen(QelCam_DeviceModelPrefixes[i].text), lengths[i]);
}

// The address change as the camera attribute hands it on, with the network utilities' change replaced.
TEST(CameraAddress, DefaultsAndRefusals)
{
    struct Sent {
        std::string serial, ip, mask, gateway;
        int flag = -1;
        int calls = 0;
    };
    const struct {
        int32_t tlType;
        bool adapterMask;
        const char *ip, *mask, *gateway;
        bool ok;
        const char *sentMask, *sentGateway;
    } cases[] = {
        {1, true, "172.16.5.9", nullptr, nullptr, true, "255.255.0.0", "172.16.0.1"},
        {1, true, "192.168.1.200", "255.255.255.0", nullptr, true, "255.255.255.0", "192.168.1.1"},
        {1, true, "192.168.001.010", "255.255.255.000", "192.168.1.254", true, "255.255.255.0", "192.168.1.254"},
        {1, false, "172.16.5.9", nullptr, nullptr, false, nullptr, nullptr}, // no adapter mask to take
        {1, true, nullptr, nullptr, nullptr, false, nullptr, nullptr},
        {1, true, "172.16.5", nullptr, nullptr, false, nullptr, nullptr},
        {1, true, "172.16.5.9", nullptr, "1.2.3", false, nullptr, nullptr},
        {2, true, "172.16.5.9", nullptr, nullptr, false, nullptr, nullptr}, // USB3 Vision: no call
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ip ? c.ip : "null");
        auto* info = new FakeInfo();
        info->tlType = c.tlType;
        info->serial = "SER1";
        info->model = "LxD2-M05";
        if (c.adapterMask)
            info->ext[VYKGENICAM::InfoKey_AdapterSubnetMask] = "255.255.0.0";
        Sent sent;
        {
            LogicCamera camera(info); // takes the information's reference
            camera.Physic().SetIpChange(
                [&](const char* serial, const char* ip, const char* mask, const char* gateway, int flag) {
                    sent = {serial, ip, mask, gateway, flag, sent.calls + 1};
                    return 0;
                });
            QELSDK::QelCameraAttribute* handle = camera.Attribute();
            CameraAttribute* attribute = HandleBinding::Inner(*handle);
            EXPECT_EQ(attribute->SetCameraAddress(c.ip, c.mask, c.gateway, true), c.ok);
            delete handle;
            if (c.ok) {
                EXPECT_EQ(sent.serial, "SER1");
                EXPECT_EQ(sent.mask, c.sentMask);
                EXPECT_EQ(sent.gateway, c.sentGateway);
                EXPECT_EQ(sent.flag, 1);
            } else {
                EXPECT_EQ(sent.calls, 0);
            }
            // A refusal by the camera is a failure.
            camera.Physic().SetIpChange([](const char*, const char*, const char*, const char*, int) { return -2; });
            EXPECT_FALSE(HandleBinding::Inner(*std::unique_ptr<QELSDK::QelCameraAttribute>(camera.Attribute()))
                             ->SetCameraAddress("172.16.5.9", "255.255.0.0", nullptr, false));
        }
    }
    EXPECT_EQ(FakeInfo::live().load(), 0) << "each camera gave its information back";
}

// The Camera Link texts of a camera's information: the protocol identifier carries a library path of any
// length, so the copies are cut to the fields of the device-info record (256 and 64 bytes with the terminator).
TEST(CameraLinkTexts, CutToTheirFields)
{
    struct InfoCamera : sdktest::FakeCamera {
        VYKGENICAM::ICameraInfo* GetCameraInfo() override { return info; }
        VYKGENICAM::ICameraInfo* info = nullptr;
    };
    auto* info = new FakeInfo();
    info->tlType = QelCam_TLType_CL;
    info->serial = "CL1";
    InfoCamera device;
    LogicCamera camera(info);
    camera.Physic().SetCameraMaker([&](VYKGENICAM::ICameraInfo* made, const std::string&) {
        device.info = made;
        return &device;
    });
    char deviceId[256], portId[64];
    EXPECT_EQ(camera.GetCLCameraParam(deviceId, portId), 100100001) << "no connection";
    ASSERT_EQ(camera.Open(nullptr), 0);
    EXPECT_TRUE(camera.IsOpen()) << "a Camera Link camera is open without a connection check";
    EXPECT_EQ(camera.GetCLCameraParam(nullptr, portId), 100100002);
    EXPECT_EQ(camera.GetCLCameraParam(deviceId, nullptr), 100100002);
    std::memset(deviceId, 'x', sizeof deviceId);
    std::memset(portId, 'y', sizeof portId);
    ASSERT_EQ(camera.GetCLCameraParam(deviceId, portId), 0);
    EXPECT_EQ(deviceId[0], 'x') << "a text the information lacks leaves its buffer";
    info->ext[VYKGENICAM::InfoKey_CLProtocolDeviceId] = std::string(300, 'p');
    info->ext[VYKGENICAM::InfoKey_CLPortId] = std::string(100, 'q');
    ASSERT_EQ(camera.GetCLCameraParam(deviceId, portId), 0);
    EXPECT_EQ(std::string(deviceId), std::string(255, 'p'));
    EXPECT_EQ(std::string(portId), std::string(63, 'q'));
    info->ext[VYKGENICAM::InfoKey_CLPortId] = "COM3";
    ASSERT_EQ(camera.GetCLCameraParam(deviceId, portId), 0);
    EXPECT_STREQ(portId, "COM3");

    EXPECT_EQ(camera.SetCLCameraParam(nullptr, "COM3"), 100100002);
    EXPECT_EQ(camera.SetCLCameraParam("driver", "COM3"), 0);
    EXPECT_EQ(device.clArguments, "driver|COM3");
    EXPECT_EQ(camera.Close(), 0);
    EXPECT_EQ(camera.SetCLCameraParam("driver", "COM3"), 100100001);
}

// A discovery replaces a camera's information while other threads read it: the handler thread asks the open
// camera for its transport, a program asks the attribute. The replaced information goes only once no reader
// uses it (asan and tsan see it otherwise).
TEST(CameraInformation, ReplacedWhileRead)
{
    auto makeInfo = [] {
        auto* info = new FakeInfo();
        info->tlType = VYKGENICAM::TLType_GEV;
        info->serial = "GEV1";
        info->model = "LxD2-M05";
        info->accessStatus = 1;
        info->ext[VYKGENICAM::InfoKey_CameraIp] = "10.1.2.3";
        info->ext[VYKGENICAM::InfoKey_CameraSubnetMask] = "255.255.0.0";
        info->ext[VYKGENICAM::InfoKey_AdapterIp] = "10.1.0.1";
        info->ext[VYKGENICAM::InfoKey_AdapterSubnetMask] = "255.255.0.0";
        return info;
    };
    {
        sdktest::FakeCamera device;
        LogicCamera camera(makeInfo());
        camera.Physic().SetCameraMaker([&](VYKGENICAM::ICameraInfo*, const std::string&) { return &device; });
        ASSERT_EQ(camera.Open(nullptr), 0);
        std::unique_ptr<QELSDK::QelCameraAttribute> handle(camera.Attribute());
        CameraAttribute* attribute = HandleBinding::Inner(*handle);
        std::atomic<bool> done{false};
        std::atomic<int> wrong{0};
        std::thread reader([&] {
            while (!done) {
                wrong += !camera.IsOpen();
                wrong += attribute->ProtocolType() != VYKGENICAM::TLType_GEV;
                wrong += attribute->CameraStatus() != 0;
                wrong += camera.IsThreeD();
            }
        });
        for (int i = 0; i < 2000; ++i)
            camera.UpdateInfo(makeInfo());
        done = true;
        reader.join();
        EXPECT_EQ(wrong.load(), 0);
        EXPECT_EQ(FakeInfo::live().load(), 1) << "every replaced one given back";
        EXPECT_EQ(camera.Close(), 0);
    }
    EXPECT_EQ(FakeInfo::live().load(), 0);
}

std::vector<uint8_t> Header(uint32_t index, bool last)
{
    std::vector<uint8_t> h(lp3d::kHeaderSize, 0);
    h[12] = static_cast<uint8_t>(index >> 24);
    h[13] = static_cast<uint8_t>(index >> 16);
    h[14] = static_cast<uint8_t>(index >> 8);
    h[15] = static_cast<uint8_t>(index);
    h[16] = last ? 1 : 0;
    return h;
}

// A block of lines x points entries, each entry (depth d = line * 1000 + point + 1, intensity d & 0xff).
lp3d::Packet Block(uint32_t index, bool last, int lines, int points, int accuracy, int firstLine)
{
    lp3d::Packet p;
    p.header = Header(index, last);
    for (int l = 0; l < lines; ++l) {
        for (int q = 0; q < points; ++q) {
            const uint32_t d = static_cast<uint32_t>((firstLine + l) * 1000 + q + 1);
            if (accuracy == 4) {
                p.data.insert(p.data.end(), {uint8_t(d >> 16), uint8_t(d >> 8), uint8_t(d), uint8_t(d)});
            } else {
                p.data.insert(p.data.end(), {uint8_t(d >> 8), uint8_t(d)});
            }
        }
    }
    return p;
}

lp3d::Packet Failure(int32_t status)
{
    lp3d::Packet p;
    p.status = status;
    return p;
}

TEST(BatchAssembly, BlocksFillTheirLines)
{
    // N 250, L 100: block 2 fills lines 200 to 249 only; block 3 writes nothing.
    lp3d::BatchAssembler a({250, 100, 3}, 4);
    lp3d::Profile profile;
    EXPECT_FALSE(a.Feed(Block(3, false, 100, 3, 4, 300), profile));
    EXPECT_FALSE(a.Feed(Block(0, false, 100, 3, 4, 0), profile));
    lp3d::Packet zero = Block(1, false, 100, 3, 4, 100);
    std::fill_n(zero.data.begin(), 4, 0); // line 100, point 0: no depth
    EXPECT_FALSE(a.Feed(zero, profile));
    ASSERT_TRUE(a.Feed(Block(2, true, 100, 3, 4, 200), profile));
    ASSERT_TRUE(profile.depth && profile.intensity);
    EXPECT_EQ(profile.status, 0);
    EXPECT_EQ(profile.depth[0], 1);
    EXPECT_EQ(profile.depth[100 * 3], static_cast<int32_t>(0x80000000u));
    EXPECT_EQ(profile.depth[249 * 3 + 2], 249003);
    EXPECT_EQ(profile.intensity[249 * 3 + 2], 249003 & 0xff);
    // After the batch the depths are zero, the intensities kept.
    EXPECT_EQ(a.Depth()[0], 0);
    EXPECT_EQ(a.Intensity()[0], 1);
    ASSERT_TRUE(a.Feed(Block(1, true, 100, 3, 4, 100), profile));
    EXPECT_EQ(profile.depth[0], 0) << "a line that never came reads 0";
    EXPECT_EQ(profile.intensity[0], 1) << "and keeps the previous intensity";
}

TEST(BatchAssembly, SixteenBitDepthsAndShortData)
{
    lp3d::BatchAssembler a({2, 1, 2}, 2);
    lp3d::Profile profile;
    EXPECT_FALSE(a.Feed(Block(0, false, 1, 2, 2, 0), profile));
    lp3d::Packet shortData = Block(1, true, 1, 2, 2, 1);
    shortData.data.resize(2); // one entry of two: only that one is placed
    ASSERT_TRUE(a.Feed(shortData, profile));
    uint16_t depths[4];
    std::memcpy(depths, profile.depth.get(), sizeof depths);
    EXPECT_EQ(std::vector<uint16_t>(depths, depths + 4), std::vector<uint16_t>({1, 2, 1001, 0}));
}

TEST(BatchAssembly, FailuresAndDroppedFrames)
{
    lp3d::BatchAssembler a({2, 1, 1}, 4);
    lp3d::Profile profile;
    EXPECT_FALSE(a.Feed(Failure(-23), profile)) << "an incomplete frame is not reported";
    ASSERT_TRUE(a.Feed(Failure(100100060), profile));
    EXPECT_EQ(profile.status, 100100060);
    EXPECT_FALSE(profile.depth);

    // Frames dropped inside a batch: the failure is reported, that batch's remaining blocks are passed over.
    EXPECT_FALSE(a.Feed(Block(0, false, 1, 1, 4, 0), profile));
    lp3d::Packet dropped = Failure(lp3d::kDroppedFrames);
    ASSERT_TRUE(a.Feed(dropped, profile));
    EXPECT_EQ(profile.status, lp3d::kDroppedFrames);
    EXPECT_FALSE(a.Feed(Block(1, true, 1, 1, 4, 1), profile)) << "the rest of the broken batch";
    EXPECT_FALSE(a.Feed(Block(0, false, 1, 1, 4, 0), profile));
    ASSERT_TRUE(a.Feed(Block(1, true, 1, 1, 4, 1), profile));
    EXPECT_EQ(profile.depth[0], 1);
    EXPECT_EQ(profile.depth[1], 1001);

    // Dropped up to a batch's end: the next frame begins a whole batch.
    dropped.droppedBatchEnd = true;
    ASSERT_TRUE(a.Feed(dropped, profile));
    EXPECT_FALSE(a.Feed(Block(0, false, 1, 1, 4, 0), profile));
    EXPECT_TRUE(a.Feed(Block(1, true, 1, 1, 4, 1), profile));
}

TEST(BatchAssembly, QueueDropsTheOldest)
{
    PacketQueue queue;
    queue.SetLimit(1 << 20, 3);
    EXPECT_FALSE(queue.Push(Block(0, false, 1, 1, 4, 0)));
    EXPECT_FALSE(queue.Push(Block(1, true, 1, 1, 4, 1)));
    EXPECT_FALSE(queue.Push(Block(0, false, 1, 1, 4, 0)));
    EXPECT_TRUE(queue.Push(Block(1, true, 1, 1, 4, 1))); // the first frame goes
    std::deque<lp3d::Packet> all = queue.TakeAll();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].status, lp3d::kDroppedFrames);
    EXPECT_FALSE(all[0].droppedBatchEnd) << "the dropped frame was inside a batch";
    EXPECT_EQ(queue.Dropped(), 1u);

    // Bytes: a frame too large for what is queued drops everything before it.
    queue.SetLimit(10, 100);
    queue.Push(Block(0, false, 1, 1, 4, 0)); // 28 bytes alone: kept, nothing older to drop
    EXPECT_TRUE(queue.Push(Block(1, true, 1, 1, 4, 1)));
    all = queue.TakeAll();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].status, lp3d::kDroppedFrames);
    EXPECT_FALSE(all[0].droppedBatchEnd);
    EXPECT_TRUE(lp3d::ReadHeader(all[1].header.data()).last);
}

// The pipeline's threads over a scripted frame source.
TEST(BatchPipelineThreads, BuildsRangeImagesAndStops)
{
    std::mutex mutex;
    std::condition_variable quiet;
    std::deque<lp3d::Packet> script;
    // Declared after what its threads use, so that it stops them first however the test ends.
    BatchPipeline pipeline;
    for (int batch = 0; batch < 2; ++batch) {
        script.push_back(Block(0, false, 2, 3, 4, 0));
        script.push_back(Block(1, true, 2, 3, 4, 2));
    }
    BatchPipeline::Settings settings;
    settings.geometry = {4, 2, 3};
    settings.accuracy = 4;
    settings.scaler = 0.5;
    settings.zDown = 1.0f;
    settings.zUp = 9.0f;
    settings.xPitch = 0.25f;
    pipeline.Start(settings, [&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (script.empty()) {
            // A quiet camera: its wait runs out (nothing ever signals it), and time-outs are not reported.
            quiet.wait_for(lock, std::chrono::milliseconds(20));
            return Failure(-11);
        }
        lp3d::Packet p = std::move(script.front());
        script.pop_front();
        return p;
    });
    QELSDK::QelRangeImage range;
    QELSDK::QelImage intensity;
    ASSERT_EQ(pipeline.TakeResult(std::chrono::seconds(20), range, intensity), 0);
    EXPECT_EQ(range.Width(), 3);
    EXPECT_EQ(range.Height(), 4);
    EXPECT_EQ(range.DataType(), QELSDK::QelDataType_Int);
    EXPECT_EQ(range.GetValue(3, 2), 3003.0);
    EXPECT_EQ(range.ResolutionZ(), 2.0);
    EXPECT_EQ(range.OffsetZ(), 1048576.0);
    EXPECT_FLOAT_EQ(static_cast<float>(range.ResolutionX()), 0.25f);
    EXPECT_EQ(range.ResolutionY(), 0.02);
    EXPECT_EQ(range.MaxValue(), 9.0);
    EXPECT_EQ(intensity.Width(), 3);
    EXPECT_EQ(intensity.Height(), 4);
    EXPECT_EQ(intensity.ImageData()[11], 3003 & 0xff);

    // A stop ends a wait for a batch at once and leaves nothing behind.
    std::thread stopper([&] { pipeline.Stop(); });
    QELSDK::QelRangeImage none;
    const int32_t code = pipeline.TakeResult(std::chrono::hours(1), none, intensity);
    stopper.join();
    EXPECT_TRUE(code == 100100024 || code == 0) << code; // the second batch may have come first
    EXPECT_EQ(pipeline.TakeResult(std::chrono::hours(1), none, intensity), 100100024);
    EXPECT_FALSE(pipeline.Running());
}

// A camera that goes quiet right after a batch: its wait time-outs, however many come before the builder takes the
// batch, do not take the batch's place.
TEST(BatchPipelineThreads, TimeOutsAfterABatchLeaveItDelivered)
{
    std::atomic<int> calls{0};
    BatchPipeline pipeline;
    BatchPipeline::Settings settings;
    settings.geometry = {2, 2, 3};
    settings.accuracy = 4;
    settings.scaler = 1.0;
    settings.zUp = 9.0f;
    pipeline.Start(settings, [&] {
        const int call = calls++;
        if (call == 0)
            return Block(0, true, 2, 3, 4, 0);
        if (call > 1000)
            std::this_thread::sleep_for(std::chrono::milliseconds(20)); // the camera's own wait, once it idles
        return Failure(-11);
    });
    QELSDK::QelRangeImage range;
    QELSDK::QelImage intensity;
    EXPECT_EQ(pipeline.TakeResult(std::chrono::seconds(20), range, intensity), 0);
    EXPECT_EQ(range.Height(), 2);
    pipeline.Stop();
}

} // namespace
