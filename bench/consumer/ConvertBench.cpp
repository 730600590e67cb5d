// The consumer's display conversion on one thread beside OpenCV's nearest operation on the same image: Bayer
// demosaicing (1280x1024, 2448x2048), 4:2:2 YUV, and Mono12p / Mono10p unpacking beside a memcpy of the output.
//
//   build/default/bin/bench_consumer_convert [--benchmark_filter=...]
#include "internal/ImgTool.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <random>
#include <vector>

namespace {

using VYKGENICAM::CImgTool;

// The fixed seed gives the same bytes on each call with the same size, so both sides of a
// comparison convert identical input.
std::vector<uint8_t> randomBytes(size_t n)
{
    std::vector<uint8_t> v(n);
    std::mt19937 rng(15);
    for (auto& b : v)
        b = static_cast<uint8_t>(rng());
    return v;
}

// The callers pass the size of the output, not of the input, so that rates of different input
// formats can be set side by side.
void bytesPerSecond(benchmark::State& state, size_t bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void BM_Demosaic_Consumer(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const auto raw = randomBytes(size_t(w) * h);
    // Made once outside the timed loop, so its construction is not measured.
    CImgTool tool;
    for (auto _ : state)
        benchmark::DoNotOptimize(tool.ConvertForDisplay(raw.data(), w, h, 0x01080009, true, true));
    bytesPerSecond(state, size_t(w) * h * 3);
}

void BM_Demosaic_OpenCV(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    auto raw = randomBytes(size_t(w) * h);
    // The Mat wraps raw without copying, so raw must outlive it. The first cvtColor allocates out;
    // later passes reuse it, as size and type stay the same.
    cv::Mat in(h, w, CV_8UC1, raw.data()), out;
    for (auto _ : state) {
        cv::cvtColor(in, out, cv::COLOR_BayerBG2BGR);
        benchmark::DoNotOptimize(out.data);
    }
    bytesPerSecond(state, size_t(w) * h * 3);
}

void BM_Yuv422_Consumer(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    // 4:2:2 data takes two bytes per pixel: 1280x1024 reads 2621440 bytes, while the rate counts
    // 3932160 bytes of output.
    const auto raw = randomBytes(size_t(w) * h * 2);
    CImgTool tool;
    for (auto _ : state)
        benchmark::DoNotOptimize(tool.ConvertForDisplay(raw.data(), w, h, state.range(2), true, true));
    bytesPerSecond(state, size_t(w) * h * 3);
}

void BM_Yuv422_OpenCV(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    auto raw = randomBytes(size_t(w) * h * 2);
    cv::Mat in(h, w, CV_8UC2, raw.data()), out;
    // Only two formats are registered, so whatever is not the first is taken as YUYV. A further
    // format in yuvSizes needs its own case here.
    const int code = state.range(2) == 0x0210001F ? cv::COLOR_YUV2BGR_UYVY : cv::COLOR_YUV2BGR_YUYV;
    for (auto _ : state) {
        cv::cvtColor(in, out, code);
        benchmark::DoNotOptimize(out.data);
    }
    bytesPerSecond(state, size_t(w) * h * 3);
}

void BM_Unpack_Consumer(benchmark::State& state)
{
    const int w = 2448, h = 2048;
    const uint64_t format = static_cast<uint64_t>(state.range(0));
    // The packed size comes from the library's own layout, so the input fits what the conversion
    // expects for that format.
    const auto raw = randomBytes(CImgTool::GetImageLayout(format, w, h).size);
    CImgTool tool;
    for (auto _ : state)
        benchmark::DoNotOptimize(tool.ConvertForDisplay(raw.data(), w, h, format, true, true));
    bytesPerSecond(state, size_t(w) * h);
}

// The yardstick for unpacking: a plain copy of 2448 x 2048 = 5013504 bytes, the same count that
// BM_Unpack_Consumer reports per pass.
void BM_Unpack_Memcpy(benchmark::State& state)
{
    const size_t n = size_t(2448) * 2048;
    const auto in = randomBytes(n);
    std::vector<uint8_t> out(n);
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), n);
        benchmark::DoNotOptimize(out.data());
    }
    bytesPerSecond(state, n);
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Args({1280, 1024})->Args({2448, 2048})->Unit(benchmark::kMicrosecond);
}

// Registers four runs, each format at both sizes; the benchmarks read the format back as range(2).
void yuvSizes(benchmark::internal::Benchmark* b)
{
    for (int64_t format : {0x02100032, 0x0210001F})
        b->Args({1280, 1024, format})->Args({2448, 2048, format});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Demosaic_Consumer)->Apply(sizes);
BENCHMARK(BM_Demosaic_OpenCV)->Apply(sizes);
BENCHMARK(BM_Yuv422_Consumer)->Apply(yuvSizes);
BENCHMARK(BM_Yuv422_OpenCV)->Apply(yuvSizes);
BENCHMARK(BM_Unpack_Consumer)->Arg(0x010C0047)->Arg(0x010A0046)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Unpack_Memcpy)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // OpenCV would otherwise be free to spread a conversion over several cores, and the comparison
    // is meant for one thread.
    cv::setNumThreads(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
