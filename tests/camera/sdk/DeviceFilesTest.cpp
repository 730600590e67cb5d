// Files a device writes: parameter files through the device, and videos through the bridge plug-in (a plug-in
// that records its calls, and the real one over OpenCV, whose video OpenCV reads back).

#include "BridgeModule.h"
#include "Device.h"
#include "FakeCamera.h"
#include "FeatureFile.h"
#include "LogCapture.h"

#include <imgconvert/QelCamImgConvert.h>

#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>

#include <opencv2/videoio.hpp>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>

using namespace qelsdk;
using namespace sdktest;
namespace fs = std::filesystem;

namespace {

// Runs a CDevice over a FakeCamera and checks what it writes: parameter files, and videos made
// through a bridge plug-in. The rig's device gets its camera from a function that hands out the
// rig's own fake, or null when it is not creatable. The plug-in comes from the folder given to
// BridgeModule, so a recording test sets that folder before its first StartRecord. One plug-in
// keeps a text of the calls it received, which the tests compare whole; the OpenCV one is judged
// by the video it leaves.
struct Rig {
    explicit Rig(bool creatable = true)
    {
        device = std::make_unique<CDevice>(DeviceRecord(1), nullptr,
                                           [this, creatable](const _QEL_DEVICE_INFO_&, VYKGENICAM::ICameraInfo*) {
                                               // The camera is a member of the rig and not a
                                               // separate object, so the rig must stay where it is
                                               // for as long as the device exists.
                                               return creatable ? static_cast<VYKGENICAM::ICamera*>(&camera) : nullptr;
                                           });
    }
    // Declared before the device, so it is destroyed after it and the device can still use its
    // camera while it closes.
    FakeCamera camera;
    std::unique_ptr<CDevice> device;
};

// The settling time and the plug-in folder are static settings that outlive a test, so the fixture
// sets them back after each one.
class DeviceFiles : public ::testing::Test {
protected:
    void SetUp() override { FeatureFile::SetSelectorSettleTimeMs(0); }
    void TearDown() override
    {
        FeatureFile::SetSelectorSettleTimeMs(50);
        BridgeModule::SetPluginFolder("");
    }
    qeltest::TempDir dir{"devicefiles"};
};

TEST_F(DeviceFiles, ParameterFileCodes)
{
    // Neither call gets as far as the file: a device that isn't open answers 100100016 first.
    Rig none(false);
    const std::string file = (dir / "p.xml").string();
    EXPECT_EQ(none.device->FeatureSave(0, file.c_str()), 100100016);
    EXPECT_EQ(none.device->FeatureLoad(0, file.c_str()), 100100016);

    Rig rig;
    CDevice& d = *rig.device;
    ASSERT_EQ(d.Open(), 0);
    EXPECT_EQ(d.FeatureSave(0, nullptr), 100100002);
    EXPECT_EQ(d.FeatureLoad(0, nullptr), 100100002);
    // A node map number that does not exist gets the same code as a map the camera has no
    // description for, as in the next line.
    EXPECT_EQ(d.FeatureSave(7, file.c_str()), 100100040);
    EXPECT_EQ(d.FeatureSave(2, file.c_str()), 100100040); // the camera gives no TL description
    // The folder of the target file is not created; the save fails and leaves nothing behind.
    EXPECT_EQ(d.FeatureSave(0, (dir / "missing" / "p.xml").c_str()), 100100034);
    EXPECT_FALSE(fs::exists(dir / "missing"));

    // The offsets start at 8 so that a reset to 0 can be seen. A file that cannot be read leaves
    // them at 8; one that is read resets them even if none of its values can be applied.
    rig.camera.map.port.pokeU32LE(0x10C, 8);
    rig.camera.map.port.pokeU32LE(0x110, 8);
    EXPECT_EQ(d.FeatureLoad(0, (dir / "absent.xml").c_str()), 100100047);
    EXPECT_EQ(rig.camera.map.port.peekU32LE(0x10C), 8u); // nothing touched, offsets included
    qeltest::writeFile(dir / "readonly.xml", R"(<VykCamStudio Version="1.0"><export_elements>
        <node name="Root" type="category" accessMode="3" value="">
        <node name="SensorWidth" type="integer" accessMode="3">99</node></node></export_elements></VykCamStudio>)");
    EXPECT_EQ(d.FeatureLoad(0, (dir / "readonly.xml").c_str()), 100100030); // nothing applied
    // The offsets are set to 0 before the file's values, also when the file holds neither.
    EXPECT_EQ(rig.camera.map.port.peekU32LE(0x10C), 0u);
    EXPECT_EQ(rig.camera.map.port.peekU32LE(0x110), 0u);
}

TEST_F(DeviceFiles, ParameterFileRoundTripBetweenDevices)
{
    Rig source;
    ASSERT_EQ(source.device->Open(), 0);
    ASSERT_EQ(source.device->SetIntValue(0, "Height", 300), 0);
    ASSERT_EQ(source.device->SetEnumValueByString(0, "UserSetSelector", "UserSet1"), 0);
    const std::string file = (dir / "params.xml").string();
    ASSERT_EQ(source.device->FeatureSave(0, file.c_str()), 0);
    // Reads the file back by itself first, so a bad file shows up here and not as a failed load
    // below.
    EXPECT_EQ(FeatureXml::Read(*std::make_unique<FeatureFileNode>(), file), true);

    // This rig has a camera of its own, so the 300 found in its register can only have come
    // through the file.
    Rig target;
    ASSERT_EQ(target.device->Open(), 0);
    EXPECT_EQ(target.device->FeatureLoad(0, file.c_str()), 0);
    EXPECT_EQ(target.camera.map.port.peekU32LE(0x108), 300u);
    EXPECT_EQ(target.camera.map.port.peekU32LE(0x180), 1u); // stored in the selected user set
    // The data-stream node map has no accessor but saves and loads all the same.
    EXPECT_EQ(source.device->FeatureSave(4, (dir / "ds.xml").c_str()), 0);
}

// RTLD_NOLOAD gives a handle only if the library is already loaded, so asking never loads the
// plug-in. An empty text therefore also stands for a plug-in that is not loaded.
const char* TakeBridgeCalls(const std::string& folder)
{
    void* module = dlopen((folder + "/libQelCamCVBridge.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!module)
        return "";
    auto take = reinterpret_cast<const char* (*)()>(dlsym(module, "TestBridgeCalls"));
    const char* calls = take ? take() : "";
    // Gives back the handle taken above. The text belongs to the plug-in, so it can be read
    // afterwards only while someone else, the device or a handle held by the test, keeps the
    // library loaded.
    dlclose(module);
    return calls;
}

// The size defaults to the 8 x 4 frames most tests grab. The fixed 25 and 80 come back in the
// plug-in's open lines.
_QEL_RECORD_PARAM_ Record(uint32_t format, const char* path, uint32_t width = 8, uint32_t height = 4)
{
    return _QEL_RECORD_PARAM_{format, width, height, 25.0f, 80, 1, path};
}

// A grabbed payload of the rig's camera.
void* GrabOne(Rig& rig, const FrameSpec& spec)
{
    rig.camera.PushFrame(spec);
    void* payload = nullptr;
    // An incomplete frame is expected to give 100100053 together with a payload, so the result is
    // returned in both cases and the caller has to free it.
    EXPECT_EQ(rig.device->Grab(&payload), spec.complete ? 0 : 100100053);
    return payload;
}

// Reduces a frame to one number that fits in the text of calls, so the converted bytes can be
// compared without storing them.
uint64_t ByteSum(const std::vector<uint8_t>& bytes)
{
    uint64_t sum = 0;
    for (uint8_t b : bytes)
        sum += b;
    return sum;
}

TEST_F(DeviceFiles, RecordingCallsAndFrameSizes)
{
    const std::string folder = std::string(SDK_BRIDGES) + "/recording";
    BridgeModule::SetPluginFolder(folder);
    Rig rig;
    CDevice& d = *rig.device;
    ASSERT_EQ(d.Open(), 0);
    ASSERT_EQ(d.StartGrabbing(), 0);

    // Refused records load nothing.
    for (auto bad : {_QEL_RECORD_PARAM_{0x01080001, 8, 4, 0.0f, 80, 1, "/x.avi"},
                     _QEL_RECORD_PARAM_{0x01080001, 8, 4, 25.0f, 80, 0, "/x.avi"},
                     _QEL_RECORD_PARAM_{0x01080001, 0, 4, 25.0f, 80, 1, "/x.avi"},
                     _QEL_RECORD_PARAM_{0x01080001, 8, 0, 25.0f, 80, 1, "/x.avi"},
                     _QEL_RECORD_PARAM_{0, 8, 4, 25.0f, 80, 1, "/x.avi"},
                     _QEL_RECORD_PARAM_{0x01080001, 8, 4, 25.0f, 0, 1, "/x.avi"}})
        EXPECT_EQ(d.StartRecord(&bad), 100100002);
    // Still empty after six refusals: the parameters are checked before the plug-in is loaded.
    EXPECT_STREQ(TakeBridgeCalls(folder), "");
    EXPECT_EQ(d.StopRecord(), 100100001);
    void* mono12 = GrabOne(rig, {1, 8, 4, 0x01100005}); // Mono12 in 16 bits
    // A valid payload is refused while nothing is being recorded, and it stays usable: the same
    // one is recorded below.
    EXPECT_EQ(d.InputOneFrame(mono12), 100100001);
    EXPECT_EQ(d.InputOneFrame(nullptr), 100100002);

    auto mono = Record(0x01100005, "/v/mono.avi");
    ASSERT_EQ(d.StartRecord(&mono), 0);
    EXPECT_EQ(d.InputOneFrame(mono12), 0);
    auto bayer = Record(0x01080009, "/v/colour.avi");
    // Starting again during a recording needs no stop. The expected text has one create and two
    // opens, with no close between them.
    ASSERT_EQ(d.StartRecord(&bayer), 0); // the same recorder opens again
    void* bayerFrame = GrabOne(rig, {2, 8, 4, 0x01080009});
    EXPECT_EQ(d.InputOneFrame(bayerFrame), 0);
    // A frame that claims more bytes than its buffer holds is never handed out, so nothing can record it.
    rig.camera.PushFrame({3, 8, 4, 0x01080009, true, 31});
    void* shortFrame = nullptr;
    // An 8 x 4 BayerRG8 frame takes 32 bytes and this one has 31, so Grab fails and, unlike for an
    // incomplete frame, gives no payload.
    EXPECT_EQ(rig.device->Grab(&shortFrame), 100100057);
    EXPECT_EQ(shortFrame, nullptr);
    EXPECT_EQ(d.StopRecord(), 0);
    EXPECT_EQ(d.StopRecord(), 100100001);

    // The frames the recorder received, converted from the payloads' bytes: Mono12 in 16-bit words to Mono8 of
    // width x height bytes, BayerRG8 to three bytes a pixel.
    auto converted = [](uint64_t frameId, uint32_t format, size_t rawBytes, uint32_t target, size_t bytes) {
        std::vector<uint8_t> raw(rawBytes), out(bytes);
        // Repeats the pattern of the fake camera's frames: byte i is i * 7 plus the frame id, cut
        // to 8 bits, so frame 2 starts 2, 9, 16.
        for (size_t i = 0; i < raw.size(); ++i)
            raw[i] = static_cast<uint8_t>(i * 7 + frameId);
        EXPECT_TRUE(QelCam_Img_Convert(format, raw.data(), 8, 4, target, out.data(), 1));
        return std::to_string(ByteSum(out));
    };
    // The sizes follow from the targets: 8 x 4 x 1 = 32 bytes for Mono8 and 8 x 4 x 3 = 96 for the
    // colour frame. The last number of an open line is 0 for mono and 1 for colour.
    const std::string expected = "create\nopen /v/mono.avi 8 4 25 80 0\nwrite 32 " +
                                 converted(1, 0x01100005, 64, 0x01080001, 32) +
                                 "\nopen /v/colour.avi 8 4 25 80 1\nwrite 96 " +
                                 converted(2, 0x01080009, 32, 0x02180014, 96) + "\nclose\nrelease\n";
    EXPECT_EQ(std::string(TakeBridgeCalls(folder)), expected);
    for (void* p : {mono12, bayerFrame})
        EXPECT_EQ(d.FreePayload(p), 0);
}

TEST_F(DeviceFiles, RecorderRefusalsAndMissingPlugIns)
{
    {
        BridgeModule::SetPluginFolder((dir / "nothing").string());
        Rig rig;
        auto r = Record(0x01080001, "/v/a.avi");
        EXPECT_EQ(rig.device->StartRecord(&r), 100100001);
    }
    // Both plug-ins load but cannot record, and the codes tell them apart: 100100004 for
    // norecorder, 100100001 for nosave.
    for (const char* variant : {"norecorder", "nosave"}) {
        BridgeModule::SetPluginFolder(std::string(SDK_BRIDGES) + "/" + variant);
        Rig rig;
        auto r = Record(0x01080001, "/v/a.avi");
        EXPECT_EQ(rig.device->StartRecord(&r), std::string(variant) == "norecorder" ? 100100004 : 100100001) << variant;
    }
    const std::string folder = std::string(SDK_BRIDGES) + "/recording";
    BridgeModule::SetPluginFolder(folder);
    // Held here, so the record of calls outlives the device's unloading of the plug-in.
    void* held = dlopen((folder + "/libQelCamCVBridge.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(held, nullptr);
    // The result is dropped on purpose: the text compared at the end has to begin with this rig's
    // own create.
    TakeBridgeCalls(folder);
    {
        // The device is never opened here: starting a recording needs the plug-in, not the camera.
        Rig rig;
        auto refused = Record(0x01080001, "/v/refuse.avi");
        EXPECT_EQ(rig.device->StartRecord(&refused), 100100004);
        auto fine = Record(0x01080001, "/v/fine.avi");
        EXPECT_EQ(rig.device->StartRecord(&fine), 0); // the recorder made for the refused start is reused
    }                                                 // the device goes with its recording open: it is finished first
    EXPECT_STREQ(TakeBridgeCalls(folder),
                 "create\nopen /v/refuse.avi 8 4 25 80 0\nopen /v/fine.avi 8 4 25 80 0\nclose\nrelease\n");
    // Closed only after the comparison, because the text lives inside the library.
    dlclose(held);
}

TEST_F(DeviceFiles, VideoThroughOpenCvReadsBack)
{
    BridgeModule::SetPluginFolder(qeltest::binPath("QelBridgeModule"));
    Rig rig;
    CDevice& d = *rig.device;
    ASSERT_EQ(d.Open(), 0);
    ASSERT_EQ(d.StartGrabbing(), 0);
    const std::string video = (dir / "clip.avi").string();
    auto record = Record(0x01080009, video.c_str(), 64, 48);
    ASSERT_EQ(d.StartRecord(&record), 0);
    for (uint64_t id = 1; id <= 10; ++id) {
        void* payload = GrabOne(rig, {id, 64, 48, 0x01080009});
        EXPECT_EQ(d.InputOneFrame(payload), 0);
        // The payload is given back as soon as InputOneFrame returns, so the recording must not
        // depend on it any longer.
        EXPECT_EQ(d.FreePayload(payload), 0);
    }
    // The recording is finished before the file is opened for reading.
    ASSERT_EQ(d.StopRecord(), 0);
    cv::VideoCapture capture(video);
    ASSERT_TRUE(capture.isOpened());
    int frames = 0;
    cv::Mat frame;
    while (capture.read(frame)) {
        EXPECT_EQ(frame.cols, 64);
        EXPECT_EQ(frame.rows, 48);
        ++frames;
    }
    // One video frame for each frame put in, none lost or repeated.
    EXPECT_EQ(frames, 10);
}

} // namespace
