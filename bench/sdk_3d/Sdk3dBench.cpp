// Costs of the SDK's 3D batch path and of its image copy, each beside memcpy of the same bytes:
//   - decoding one frame of 100 lines x 2000 points into the batch (accuracy 4 and 2), and copying it;
//   - building the range image and intensity image of a finished batch of 1000 lines;
//   - the grab thread's hand-over of frames to the assembler while frames come at 10,000 lines a second (the time
//     between taking one frame and being ready for the next, and frames dropped);
//   - an SDK image made from a grabbed 5-megapixel frame.

#include "BatchPipeline.h"
#include "Img.h"
#include "Lp3dFrames.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

using namespace qelsdk;

namespace {

constexpr int kLines = 1000, kPerFrame = 100, kPoints = 2000;

lp3d::Packet Frame(uint32_t index, bool last, int accuracy)
{
    lp3d::Packet p;
    p.header.assign(lp3d::kHeaderSize, 0);
    p.header[15] = static_cast<uint8_t>(index);
    p.header[16] = last ? 1 : 0;
    p.data.resize(static_cast<size_t>(kPerFrame) * kPoints * accuracy);
    for (size_t i = 0; i < p.data.size(); ++i)
        p.data[i] = static_cast<uint8_t>(i * 7 + 1);
    return p;
}

void BM_DecodeFrame(benchmark::State& state)
{
    const int accuracy = static_cast<int>(state.range(0));
    lp3d::BatchAssembler assembler({kLines, kPerFrame, kPoints}, accuracy);
    const lp3d::Packet frame = Frame(3, false, accuracy);
    lp3d::Profile profile;
    for (auto _ : state) {
        assembler.Feed(frame, profile);
        benchmark::DoNotOptimize(assembler.Depth());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(frame.data.size()));
}
BENCHMARK(BM_DecodeFrame)->Arg(4)->Arg(2);

void BM_MemcpyFrame(benchmark::State& state)
{
    const size_t bytes = static_cast<size_t>(kPerFrame) * kPoints * static_cast<size_t>(state.range(0));
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_MemcpyFrame)->Arg(4)->Arg(2);

// The build thread's work for one batch: range image shaped and filled, intensity image made.
void BM_BuildBatch(benchmark::State& state)
{
    const size_t values = static_cast<size_t>(kLines) * kPoints;
    std::vector<int32_t> depth(values, 1234);
    std::vector<uint8_t> intensity(values, 77);
    for (auto _ : state) {
        QELSDK::QelRangeImage range;
        QELSDK::QelImage image;
        range.SetSize(kPoints, kLines, 4);
        range.SetInfo(1.0, 1048576.0, 0.01, 0.0, 0.02, 0.0);
        range.SetValue(depth.data(), 4, 0, 100, 0, kLines - 1);
        image.CreateImage(intensity.data(), kPoints, kLines, kPoints, 1, QELSDK::QelImageType_UChar);
        benchmark::DoNotOptimize(range.Data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(values * 5));
}
BENCHMARK(BM_BuildBatch)->Unit(benchmark::kMillisecond);

void BM_MemcpyBatch(benchmark::State& state)
{
    const size_t bytes = static_cast<size_t>(kLines) * kPoints * 5;
    std::vector<uint8_t> from(bytes, 1), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_MemcpyBatch)->Unit(benchmark::kMillisecond);

// Frames of 100 lines every 10 ms (10,000 lines a second) through the three threads for one second. The grab
// thread's hand-over is the time from the end of one frame's copy to its readiness for the next; a grab thread
// that waited on the assembler would show it there, and in dropped frames.
void BM_PipelineAt10kLines(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const lp3d::Packet prototype = Frame(0, false, 4);
    for (auto _ : state) {
        BatchPipeline pipeline;
        BatchPipeline::Settings settings;
        settings.geometry = {kLines, kPerFrame, kPoints};
        settings.accuracy = 4;
        std::atomic<int> sent{0};
        std::atomic<int64_t> worstHandOverNs{0}, totalHandOverNs{0};
        Clock::time_point lastReturn{};
        const Clock::time_point start = Clock::now();
        pipeline.Start(settings, [&] {
            const Clock::time_point entered = Clock::now();
            if (lastReturn != Clock::time_point{}) {
                const int64_t ns = std::chrono::duration_cast<std::chrono::nanoseconds>(entered - lastReturn).count();
                totalHandOverNs += ns;
                if (ns > worstHandOverNs)
                    worstHandOverNs = ns;
            }
            const int n = sent++;
            std::this_thread::sleep_until(start + std::chrono::milliseconds(10) * n);
            lp3d::Packet p;
            if (n >= 100) {
                p.status = -11;
            } else {
                p = prototype; // the copy out of the producer's buffer
                p.header[15] = static_cast<uint8_t>(n % 10);
                p.header[16] = n % 10 == 9 ? 1 : 0;
            }
            lastReturn = Clock::now();
            return p;
        });
        QELSDK::QelRangeImage range;
        QELSDK::QelImage intensity;
        int batches = 0;
        while (sent < 100 && batches < 10)
            if (pipeline.TakeResult(std::chrono::milliseconds(200), range, intensity) == 0)
                ++batches;
        pipeline.Stop();
        state.counters["batches"] = batches;
        state.counters["dropped"] = static_cast<double>(pipeline.DroppedFrames());
        state.counters["handover_us_max"] = static_cast<double>(worstHandOverNs.load()) / 1000.0;
        state.counters["handover_us_mean"] = static_cast<double>(totalHandOverNs.load()) / 1000.0 / 99.0;
    }
}
BENCHMARK(BM_PipelineAt10kLines)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// A grabbed frame whose display data is there already, as the consumer hands it to the SDK.
class GrabbedFrame final : public VYKGENICAM::IImage {
public:
    GrabbedFrame(uint64_t width, uint64_t height) : m_width(width), m_height(height), m_pixels(width * height, 9) {}
    bool IsComplete() override { return true; }
    uint32_t GetPayloadType() override { return 1; }
    void* GetBase() override { return m_pixels.data(); }
    uint64_t GetBufferSize() override { return m_pixels.size(); }
    bool IsImagePresent() override { return true; }
    uint64_t GetFrameId() override { return 1; }
    uint64_t GetImageOffset() override { return 0; }
    uint64_t GetWidth() override { return m_width; }
    uint64_t GetHeight() override { return m_height; }
    uint64_t GetPixelFormat() override { return 0x01080001; }
    uint64_t GetOffsetX() override { return 0; }
    uint64_t GetOffsetY() override { return 0; }
    uint64_t GetPaddingX() override { return 0; }
    uint64_t GetPaddingY() override { return 0; }
    std::vector<VYKGENICAM::IChunk*> GetChunkList() override { return {}; }
    uint64_t GetTimestamp() override { return 0; }
    uint64_t GetMissingPackets() override { return 0; }
    uint64_t GetResendRequests() override { return 0; }
    uint64_t GetResendReceived() override { return 0; }
    uint64_t GetDisplayBits() override { return 8; }
    uint64_t GetDisplayChannels() override { return 1; }
    uint64_t GetDisplayLineSize() override { return m_width; }
    void* GetDisplayData() override { return m_pixels.data(); }
    void SetUserData(void*) override {}
    void* GetUserData() override { return nullptr; }
    void Release() override {}
    uint64_t GetSizeFilled() override { return m_pixels.size(); }

private:
    uint64_t m_width, m_height;
    std::vector<uint8_t> m_pixels;
};

void BM_ImgFrom5MpFrame(benchmark::State& state)
{
    GrabbedFrame frame(2448, 2048);
    for (auto _ : state) {
        Img* img = new Img(frame);
        benchmark::DoNotOptimize(img->ImageData());
        img->Release();
    }
    state.SetBytesProcessed(state.iterations() * 2448 * 2048);
}
BENCHMARK(BM_ImgFrom5MpFrame)->Unit(benchmark::kMicrosecond);

void BM_Memcpy5Mp(benchmark::State& state)
{
    const size_t bytes = 2448 * 2048;
    std::vector<uint8_t> from(bytes, 9);
    for (auto _ : state) {
        // A fresh destination each time, as the image's copy has.
        std::unique_ptr<uint8_t[]> to(new uint8_t[bytes]);
        std::memcpy(to.get(), from.data(), bytes);
        benchmark::DoNotOptimize(to.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_Memcpy5Mp)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
