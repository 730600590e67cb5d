// Handle checks per second: the camera API's registry (a lock-free slot cache in front of its locked maps, with a
// pin per call) beside the plain alternative, a std::shared_mutex over an unordered_map of shared_ptr entries,
// whose "pin" is the shared_ptr copy. Each at 1, 4 and 16 threads, all threads on one device (its pin count is
// shared) or each on its own. A whole API call with the log off shows what the frame adds around the check.

#include "ApiContext.h"
#include "FakeInfo.h"

#include <QelCamBase.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <shared_mutex>
#include <unordered_map>

namespace {

constexpr int kDevices = 16;

// Sixteen registered devices without cameras, made once.
const std::vector<void*>& Handles()
{
    static const std::vector<void*> handles = [] {
        auto* discovery = new sdktest::FakeDiscovery; // lives for the process, as the set refers to its infos
        std::vector<sdktest::FakeInfo*> infos;
        for (int i = 0; i < kDevices; ++i)
            infos.push_back(sdktest::GigeInfo("BENCH" + std::to_string(i)));
        discovery->Set(infos);
        auto& context = qelsdk::ApiContext::Instance();
        context.SetDiscoverySource([discovery](uint64_t mask) { return discovery->Found(mask); });
        context.SetCameraFactory([](const _QEL_DEVICE_INFO_&, VYKGENICAM::ICameraInfo*) { return nullptr; });
        auto list = std::make_unique<_QEL_DEVICE_INFO_LIST_>();
        QelCam_DiscoveryDevices(list.get(), 0);
        std::vector<void*> made;
        for (uint32_t i = 0; i < list->count; ++i) {
            void* handle = nullptr;
            QelCam_CreateDevice(&handle, &list->devices[i]);
            made.push_back(handle);
        }
        return made;
    }();
    return handles;
}

void* HandleFor(const benchmark::State& state)
{
    const bool shared = state.range(0) == 0;
    return Handles()[shared ? 0 : state.thread_index() % kDevices];
}

void SetLabel(benchmark::State& state)
{
    state.SetLabel(state.range(0) == 0 ? "one device" : "a device per thread");
    state.SetItemsProcessed(state.iterations());
}

void BM_RegistryPin(benchmark::State& state)
{
    void* handle = HandleFor(state);
    auto& context = qelsdk::ApiContext::Instance();
    for (auto _ : state) {
        qelsdk::DevicePin pin = context.Pin(handle);
        benchmark::DoNotOptimize(pin.Entry());
    }
    SetLabel(state);
}

// The alternative: one reader-writer mutex over the map, the entry held by a shared_ptr copy.
struct SharedMutexRegistry {
    struct Entry {
        int value = 0;
    };
    std::shared_mutex mutex;
    std::unordered_map<const void*, std::shared_ptr<Entry>> map;

    static SharedMutexRegistry& Instance()
    {
        static SharedMutexRegistry registry = [] {
            SharedMutexRegistry r;
            for (void* handle : Handles())
                r.map.emplace(handle, std::make_shared<Entry>());
            return r;
        }();
        return registry;
    }
    std::shared_ptr<Entry> Find(const void* handle)
    {
        std::shared_lock<std::shared_mutex> lock(mutex);
        const auto it = map.find(handle);
        return it == map.end() ? nullptr : it->second;
    }

private:
    SharedMutexRegistry() = default;
    SharedMutexRegistry(SharedMutexRegistry&& other) : map(std::move(other.map)) {}
};

void BM_SharedMutexMap(benchmark::State& state)
{
    void* handle = HandleFor(state);
    auto& registry = SharedMutexRegistry::Instance();
    for (auto _ : state) {
        std::shared_ptr<SharedMutexRegistry::Entry> entry = registry.Find(handle);
        benchmark::DoNotOptimize(entry.get());
    }
    SetLabel(state);
}

void BM_ApiCallLogOff(benchmark::State& state)
{
    void* handle = HandleFor(state);
    QelCamGrabStrategy strategy;
    for (auto _ : state)
        benchmark::DoNotOptimize(QelCamBase_GetGrabStrategy(handle, &strategy));
    SetLabel(state);
}

// Argument 0: every thread on one device; 1: a device per thread.
void Threads(benchmark::internal::Benchmark* b)
{
    b->Arg(0)->Arg(1)->Threads(1)->Threads(4)->Threads(16)->UseRealTime();
}

BENCHMARK(BM_RegistryPin)->Apply(Threads);
BENCHMARK(BM_SharedMutexMap)->Apply(Threads);
BENCHMARK(BM_ApiCallLogOff)->Apply(Threads);

} // namespace

BENCHMARK_MAIN();
