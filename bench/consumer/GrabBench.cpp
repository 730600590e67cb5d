// The consumer's grab path over the mock producer, which delivers frames as fast as buffers come back:
// microseconds per frame (GetImage and Release) beside the bare GenTL road over the same mock, and the delay
// from a frame's delivery to the caller per grab strategy (frames every 2 ms).
//
//   build/default/bin/bench_consumer_grab [--benchmark_filter=...]
#include <genicam/VykGeniCam.h>
#include <gentl/GenTLExports.h>
#include <mockcti/MockCti.h>

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <chrono>
#include <filesystem>

namespace {

using namespace VYKGENICAM;

// The device registers, the reported fill size and the buffers of BM_BareGenTL all derive from
// these, which keeps them in step: 640 x 480 = 307200 bytes.
constexpr uint32_t kWidth = 640, kHeight = 480;

// Both copies of the mock are installed with this script. BM_BareGenTL opens the device by the id
// given here, so the two strings must stay equal.
Json::Value script()
{
    Json::Value d;
    d["id"] = "BenchCamera";
    d["serial"] = "BENCH1";
    d["xml"] = mockcti::describe(mockcti::kCameraNodes);
    d["registers"] = mockcti::cameraRegisters(kWidth, kHeight);
    Json::Value s;
    s["tlType"] = "U3V";
    s["devices"].append(d);
    return s;
}

Json::Value frameTemplate()
{
    Json::Value f;
    f["width"] = kWidth;
    f["height"] = kHeight;
    f["bytes"] = 0; // the frame's bytes are not written: the road of a buffer is what is measured
    // A full frame is reported although no bytes are written.
    f["sizeFilled"] = kWidth * kHeight;
    return f;
}

// Switches the mock's own frame delivery on or off. With the default interval of 0 the pace is set
// by the buffers coming back.
void autoFrames(const mockcti::Control& control, bool on, uint64_t intervalUs = 0)
{
    Json::Value req;
    req["cmd"] = "auto";
    req["on"] = on;
    req["frame"] = frameTemplate();
    req["intervalUs"] = static_cast<Json::UInt64>(intervalUs);
    control.request(req);
}

// The member control is built before the constructor's body installs the mock, so requests may be
// sent only from the body onwards.
struct Session {
    Session()
    {
        // The mock has to be in the folder before Init and Discovery, which are to find it there.
        mockcti::install(mockcti::consumerFolder(), "Bench.cti", script());
        Init();
        std::vector<ICameraInfo*> infos = Discovery(nullptr);
        // If no camera was discovered, at() throws instead of passing on an invalid pointer.
        info = infos.at(0);
        camera = CreateCamera(info);
        camera->Open(1);
        // The mock's logging is switched off before the first timed loop, so that it does not add
        // to the time per frame.
        Json::Value quiet;
        quiet["cmd"] = "logging";
        quiet["on"] = false;
        control.request(quiet);
    }
    ~Session()
    {
        camera->Release();
        info->Release();
        UnInit();
    }
    ICameraInfo* info = nullptr;
    ICamera* camera = nullptr;
    mockcti::Control control{mockcti::consumerFolder() / "Bench.cti"};
};

// Made on first use, ahead of the timed loop, and shared by BM_GrabPath and BM_Latency. Each of
// them must therefore stop its grab before it returns.
Session& session()
{
    static Session s;
    return s;
}

void BM_GrabPath(benchmark::State& state)
{
    Session& s = session();
    s.camera->StartGrab(GrabStrategy_OneByOne, ~0ull);
    autoFrames(s.control, true);
    for (auto _ : state) {
        IImage* image = nullptr;
        // After an error the loop is left with break and not with return, so the frames and the
        // grab are still stopped for the next benchmark.
        if (s.camera->GetImage(&image, 5000) != 0) {
            state.SkipWithError("no frame");
            break;
        }
        benchmark::DoNotOptimize(image->GetFrameId());
        // Gives the buffer back. The mock delivers only into returned buffers, so without this the
        // loop would soon wait in vain.
        image->Release();
    }
    autoFrames(s.control, false);
    s.camera->StopGrab();
    state.SetItemsProcessed(state.iterations());
}

// The same frames through the bare GenTL functions of a second copy of the mock: the producer's own share.
void BM_BareGenTL(benchmark::State& state)
{
    using namespace GenTL;
    // A file of its own makes dlopen load a separate library with separate state, beside the
    // Bench.cti that the session uses.
    const auto path = mockcti::consumerFolder() / "Bare.cti";
    mockcti::install(mockcti::consumerFolder(), "Bare.cti", script());
    void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto fn = [&](const char* name) { return ::dlsym(lib, name); };
    reinterpret_cast<PGCInitLib>(fn("GCInitLib"))();
    TL_HANDLE system = nullptr;
    IF_HANDLE iface = nullptr;
    DEV_HANDLE device = nullptr;
    DS_HANDLE stream = nullptr;
    EVENT_HANDLE event = nullptr;
    // Each handle is obtained from the one before it: system, interface, device, stream. The
    // device list is updated before the device is opened by its id.
    reinterpret_cast<PTLOpen>(fn("TLOpen"))(&system);
    reinterpret_cast<PTLOpenInterface>(fn("TLOpenInterface"))(system, "MockInterface0", &iface);
    reinterpret_cast<PIFUpdateDeviceList>(fn("IFUpdateDeviceList"))(iface, nullptr, 1000);
    reinterpret_cast<PIFOpenDevice>(fn("IFOpenDevice"))(iface, "BenchCamera", DEVICE_ACCESS_CONTROL, &device);
    reinterpret_cast<PDevOpenDataStream>(fn("DevOpenDataStream"))(device, "Stream0", &stream);
    // The producer fills this memory directly, so it must neither move nor be freed before the
    // library is closed.
    std::vector<std::vector<uint8_t>> memory(8, std::vector<uint8_t>(kWidth * kHeight));
    // Looked up once, so that the timed loop does not pay for dlsym.
    auto queue = reinterpret_cast<PDSQueueBuffer>(fn("DSQueueBuffer"));
    for (auto& m : memory) {
        BUFFER_HANDLE buffer = nullptr;
        reinterpret_cast<PDSAnnounceBuffer>(fn("DSAnnounceBuffer"))(stream, m.data(), m.size(), nullptr, &buffer);
        queue(stream, buffer);
    }
    // Registered before acquisition starts, so that no finished buffer goes unreported.
    reinterpret_cast<PGCRegisterEvent>(fn("GCRegisterEvent"))(stream, EVENT_NEW_BUFFER, &event);
    reinterpret_cast<PDSStartAcquisition>(fn("DSStartAcquisition"))(stream, 0, GENTL_INFINITE);
    mockcti::Control control(path);
    Json::Value quiet;
    quiet["cmd"] = "logging";
    quiet["on"] = false;
    control.request(quiet);
    autoFrames(control, true);
    auto getData = reinterpret_cast<PEventGetData>(fn("EventGetData"));
    for (auto _ : state) {
        EVENT_NEW_BUFFER_DATA data{};
        // EventGetData takes the capacity in size and writes the used size back, so it is set anew
        // for each call.
        size_t size = sizeof data;
        if (getData(event, &data, &size, 5000) != GC_ERR_SUCCESS) {
            state.SkipWithError("no frame");
            break;
        }
        // With only eight buffers announced, delivery would dry up after eight frames if they were
        // not queued again.
        queue(stream, data.BufferHandle);
    }
    autoFrames(control, false);
    reinterpret_cast<PGCCloseLib>(fn("GCCloseLib"))();
    ::dlclose(lib);
    state.SetItemsProcessed(state.iterations());
}

// Delay from the mock's delivery (its time stamp) to the caller, frames every 2 ms.
void BM_Latency(benchmark::State& state)
{
    Session& s = session();
    s.camera->StartGrab(static_cast<int32_t>(state.range(0)), ~0ull);
    // A frame every 2000 us leaves the caller time to wait for the next one, so the figure shows
    // the hand-over and not a backlog.
    autoFrames(s.control, true, 2000);
    double totalUs = 0;
    for (auto _ : state) {
        IImage* image = nullptr;
        if (s.camera->GetImage(&image, 5000) != 0) {
            state.SkipWithError("no frame");
            break;
        }
        // The difference is meaningful only while the mock stamps its frames in nanoseconds of
        // this same steady clock. A gap of 45000 ns adds 45 us to the total.
        const auto now =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        totalUs += static_cast<double>(now - static_cast<int64_t>(image->GetTimestamp())) / 1000.0;
        image->Release();
    }
    autoFrames(s.control, false);
    s.camera->StopGrab();
    state.counters["latency_us"] = benchmark::Counter(totalUs / static_cast<double>(state.iterations()));
}

BENCHMARK(BM_GrabPath)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_BareGenTL)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
// The count is fixed because the pace is set by the mock: 500 frames at 2 ms take about one second
// per strategy.
BENCHMARK(BM_Latency)
    ->Arg(GrabStrategy_OneByOne)
    ->Arg(GrabStrategy_Latest)
    ->Arg(GrabStrategy_Upcoming)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(500);

} // namespace

int main(int argc, char** argv)
{
    // A result of 0 or more is the exit code of a run that is already finished; a negative one
    // means that this process is to go on with the benchmarks.
    const int early = mockcti::runInConsumerFolder(argc, argv);
    if (early >= 0)
        return early;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove_all(mockcti::consumerFolder());
    return 0;
}
