// Cost the device layer adds to each grabbed frame: Grab and FreePayload of the device object beside the
// consumer's own GetImage and Release, over the mock producer delivering frames as fast as buffers come back,
// with the SDK log off and at level 7; and the device's part alone over an in-process camera, also of a node read.

#include "CallTrace.h"
#include "Device.h"
#include "FakeCamera.h"
#include "SdkLog.h"

#include <genicam/VykGeniCam.h>
#include <mockcti/MockCti.h>

#include <log4cpp/Category.hh>
#include <log4cpp/FileAppender.hh>
#include <log4cpp/PatternLayout.hh>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace VYKGENICAM;

namespace {

constexpr const char* kFolderVariable = "QEL_CONSUMER_FOLDER";

Json::Value Frame()
{
    Json::Value f;
    f["width"] = 64;
    f["height"] = 48;
    f["fill"] = 0x55;
    f["bytes"] = 64 * 48;
    return f;
}

// The consumer's camera of the mock device, grabbing, with the mock delivering frames on its own.
struct Source {
    Source()
    {
        Init();
        auto infos = DiscoveryByTLType(0x1ff);
        if (infos.size() != 1)
            std::abort();
        info = infos[0];
        control = std::make_unique<mockcti::Control>(fs::path(std::getenv(kFolderVariable)) / "P.cti");
    }
    ~Source()
    {
        info->Release();
        UnInit();
    }
    void autoFrames(bool on)
    {
        Json::Value request;
        request["cmd"] = "auto";
        request["device"] = "d";
        request["on"] = on;
        request["frame"] = Frame();
        request["intervalUs"] = 0;
        control->request(request);
    }
    ICameraInfo* info = nullptr;
    std::unique_ptr<mockcti::Control> control;
};

void BM_ConsumerGetImageRelease(benchmark::State& state)
{
    Source source;
    ICamera* camera = CreateCamera(source.info);
    camera->Open(1);
    camera->StartGrab(GrabStrategy_OneByOne, ~0ull);
    source.autoFrames(true);
    for (auto _ : state) {
        IImage* image = nullptr;
        if (camera->GetImage(&image, 1000) != 0 || !image)
            state.SkipWithError("no frame");
        if (image)
            image->Release();
    }
    source.autoFrames(false);
    camera->StopGrab();
    camera->Close();
    camera->Release();
}

// Routes the SDK log into a file at level 7 for the benchmark's lifetime.
struct LogAtLevel7 {
    LogAtLevel7()
    {
        path = fs::temp_directory_path() / ("sdk_device_bench_" + std::to_string(getpid()) + ".log");
        auto* appender = new log4cpp::FileAppender("bench", path.string());
        auto* layout = new log4cpp::PatternLayout();
        layout->setConversionPattern("%d: %p %c %x: %m%n");
        appender->setLayout(layout);
        log4cpp::Category::getRoot().addAppender(appender);
        log4cpp::Category::getRoot().setPriority(qelsdk::LevelPriority(7));
        qelsdk::SetLogActive(true);
    }
    ~LogAtLevel7()
    {
        qelsdk::SetLogActive(false);
        log4cpp::Category::getRoot().removeAllAppenders();
        fs::remove(path);
    }
    fs::path path;
};

void SdkGrabFree(benchmark::State& state, bool logOn)
{
    std::unique_ptr<LogAtLevel7> log;
    if (logOn)
        log = std::make_unique<LogAtLevel7>();
    Source source;
    _QEL_DEVICE_INFO_ record{};
    record.tlType = QelCam_TLType_Usb3;
    record.devType = QelCam_DeviceType_2D;
    std::snprintf(record.transport.usb3.serialNumber, sizeof record.transport.usb3.serialNumber, "S1");
    qelsdk::CDevice device(record, source.info);
    device.Open();
    device.StartGrabbing();
    source.autoFrames(true);
    for (auto _ : state) {
        void* payload = nullptr;
        if (device.Grab(&payload) != 0)
            state.SkipWithError("no frame");
        if (payload)
            device.FreePayload(payload);
    }
    source.autoFrames(false);
    device.StopGrabbing();
    device.Close();
}

void BM_SdkGrabFreePayload(benchmark::State& state)
{
    SdkGrabFree(state, false);
}

void BM_SdkGrabFreePayloadLogLevel7(benchmark::State& state)
{
    SdkGrabFree(state, true);
}

// The device's own share: an in-process camera hands out a frame at once, so the time is the device's (and the
// fake image's allocation, which the consumer also makes).
void BM_SdkOverheadInProcessCamera(benchmark::State& state)
{
    sdktest::FakeCamera camera;
    qelsdk::CDevice device(sdktest::DeviceRecord(1), nullptr,
                           [&](const _QEL_DEVICE_INFO_&, ICameraInfo*) { return static_cast<ICamera*>(&camera); });
    device.Open();
    device.StartGrabbing();
    for (auto _ : state) {
        camera.PushFrame({1, 64, 48});
        void* payload = nullptr;
        device.Grab(&payload);
        device.FreePayload(payload);
    }
    device.StopGrabbing();
}

void BM_InProcessCameraAlone(benchmark::State& state)
{
    sdktest::FakeCamera camera;
    camera.Open(1);
    camera.StartGrab(0, ~0ull);
    for (auto _ : state) {
        camera.PushFrame({1, 64, 48});
        IImage* image = nullptr;
        camera.GetImage(&image, 5000);
        image->Release();
    }
}

// A node read through the device over the in-process camera's node map, from one thread and from eight at once:
// the path of every typed getter once the node's description is loaded (the map's registers are in memory, so the
// time is the device's and the node map's).
void BM_SdkNodeReadInProcessCamera(benchmark::State& state)
{
    static sdktest::FakeCamera* camera = nullptr;
    static qelsdk::CDevice* device = nullptr;
    if (state.thread_index() == 0) {
        camera = new sdktest::FakeCamera;
        device = new qelsdk::CDevice(sdktest::DeviceRecord(1), nullptr, [](const _QEL_DEVICE_INFO_&, ICameraInfo*) {
            return static_cast<ICamera*>(camera);
        });
        device->Open();
        _QEL_INT_VALUE_ value{};
        device->GetIntValue(0, "Width", &value);
    }
    for (auto _ : state) {
        _QEL_INT_VALUE_ value{};
        if (device->GetIntValue(0, "Width", &value) != 0)
            state.SkipWithError("read refused");
        benchmark::DoNotOptimize(value);
    }
    if (state.thread_index() == 0) {
        delete device;
        delete camera;
    }
}

BENCHMARK(BM_ConsumerGetImageRelease)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_SdkGrabFreePayload)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_SdkGrabFreePayloadLogLevel7)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_InProcessCameraAlone)->UseRealTime();
BENCHMARK(BM_SdkOverheadInProcessCamera)->UseRealTime();
BENCHMARK(BM_SdkNodeReadInProcessCamera)->Threads(1)->Threads(8)->UseRealTime();

} // namespace

// Runs again with the consumer library linked into a private folder holding a copy of the mock producer, so the
// consumer finds exactly that producer beside itself.
int main(int argc, char** argv)
{
    if (!std::getenv(kFolderVariable)) {
        std::string folder = (fs::temp_directory_path() / "qelsdkbench-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            return 1;
        const fs::path bin = fs::canonical("/proc/self/exe").parent_path();
        setenv("QEL_BIN_DIR", bin.c_str(), 0); // where the mock producer was built
        fs::create_symlink(bin / "libVykGeniCam.so", fs::path(folder) / "libVykGeniCam.so");
        Json::Value device;
        device["id"] = "d";
        device["serial"] = "S1";
        device["tlType"] = "U3V";
        device["xml"] = mockcti::describe(mockcti::kCameraNodes);
        device["registers"] = mockcti::cameraRegisters(64, 48);
        Json::Value script;
        script["tlType"] = "U3V";
        script["devices"].append(device);
        mockcti::install(folder, "P.cti", script);
        const char* old = std::getenv("LD_LIBRARY_PATH");
        const std::string path = folder + ":" + bin.string() + (old && *old ? ":" + std::string(old) : "");
        setenv("LD_LIBRARY_PATH", path.c_str(), 1);
        setenv(kFolderVariable, folder.c_str(), 1);
        execv("/proc/self/exe", argv);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(std::getenv(kFolderVariable));
    return 0;
}
