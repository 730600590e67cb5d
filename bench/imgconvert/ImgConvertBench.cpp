// Megapixels per second of QelCamImgConvert and of OpenCV's closest operation on the same 5 MP image, in the
// same run, with one thread and with all processors.
//
//   build/default/bin/bench_imgconvert [--benchmark_filter=...]
//   QEL_BENCH_THREADS=1,4,16 build/default/bin/bench_imgconvert
#include "imgconvert/PfncFormats.h"
#include "imgconvert/QelCamImgConvert.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace pfnc = qel::pfnc;

namespace {

// One frame is 2592 * 1944 = 5,038,848 pixels, about 5.04 MP. The width divides by 4, so the
// packed source sizes in the table of cases come out as whole bytes.
constexpr int Width = 2592, Height = 1944;
constexpr double MegaPixels = Width * Height / 1e6;

// Each 32-bit draw fills four bytes, lowest first, and the inner bound cuts the last draw short
// when n is not a multiple of 4. The same seed gives the same bytes on each run.
std::vector<uint8_t> randomBytes(size_t n, uint32_t seed)
{
    std::vector<uint8_t> v(n);
    std::mt19937 rng(seed);
    for (size_t i = 0; i < n; i += 4) {
        const uint32_t r = rng();
        for (size_t k = 0; k < 4 && i + k < n; ++k)
            v[i + k] = static_cast<uint8_t>(r >> (8 * k));
    }
    return v;
}

// 12-bit samples in 16-bit words, as a camera delivers them.
cv::Mat randomWords(int bits, uint32_t seed)
{
    cv::Mat m(Height, Width, CV_16UC1);
    cv::RNG rng(seed);
    // The upper bound is exclusive: bits = 10 gives samples from 0 to 1023.
    rng.fill(m, cv::RNG::UNIFORM, 0, 1 << bits);
    return m;
}

void report(benchmark::State& state)
{
    // kIsRate divides the total by the elapsed time, which is wall time because the registrations
    // ask for UseRealTime; work spread over several threads therefore shows as a higher rate.
    state.counters["MP/s"] =
        benchmark::Counter(MegaPixels * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

struct Case {
    std::string name;
    uint32_t src;
    uint32_t dst;
    // Both sizes must match the formats above for a Width x Height image, since runOurs allocates
    // its buffers from them.
    size_t srcBytes;
    size_t dstBytes;
    std::function<void()> opencv; // the nearest OpenCV operation, on prepared matrices
    std::string opencvName;
};

void runOurs(benchmark::State& state, const Case& c, int threads)
{
    QelCam_Img_SetMaxThreads(static_cast<uint32_t>(threads));
    // The source format's code doubles as the seed. Both buffers are made before the timed loop,
    // so allocation and filling are not measured.
    const auto src = randomBytes(c.srcBytes, c.src);
    std::vector<uint8_t> dst(c.dstBytes);
    for (auto _ : state) {
        if (!QelCam_Img_ConvertEx(c.src, src.data(), Width, Height, c.dst, dst.data(), 1, 0))
            state.SkipWithError("conversion refused");
        // Together with ClobberMemory, this makes the compiler treat the output as read, so the
        // writes cannot be dropped.
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    report(state);
}

void runOpenCv(benchmark::State& state, const Case& c, int threads)
{
    // This setting holds for the whole process, so it is set again on each run rather than left
    // over from a case with another thread count.
    cv::setNumThreads(threads);
    for (auto _ : state) {
        c.opencv();
        benchmark::ClobberMemory();
    }
    report(state);
}

} // namespace

int main(int argc, char** argv)
{
    const size_t n = static_cast<size_t>(Width) * Height;
    // Static storage lets the capture-less lambdas in the table name these matrices. The outputs
    // start empty: OpenCV allocates them on the first call and reuses them while size and type
    // stay the same.
    static cv::Mat mono8(Height, Width, CV_8UC1), mono16 = randomWords(10, 1), wide, narrow;
    cv::randu(mono8, 0, 256);
    static cv::Mat bayer8(Height, Width, CV_8UC1), bayer16 = randomWords(12, 2), bgr8, bgr16;
    cv::randu(bayer8, 0, 256);
    static cv::Mat yuv(Height, Width, CV_8UC2), rgb(Height, Width, CV_8UC3), swapped;
    cv::randu(yuv, 0, 256);
    cv::randu(rgb, 0, 256);

    // Sizes follow the bits per pixel: Mono10p takes 5 bytes for 4 pixels, hence n * 5 / 4. For
    // the packed formats OpenCV starts from unpacked samples, so its figure contains no bit
    // unpacking. BayerRG pairs with COLOR_BayerBG2BGR because OpenCV names the pattern after the
    // second row's second and third pixels.
    const std::vector<Case> cases = {
        {"Mono12Packed_Mono16", pfnc::Mono12Packed, pfnc::Mono16, n * 3 / 2, n * 2,
         [] { mono8.convertTo(wide, CV_16U, 16); }, "Mat::convertTo 8U->16U"},
        {"Mono10p_Mono8", pfnc::Mono10p, pfnc::Mono8, n * 5 / 4, n, [] { mono16.convertTo(narrow, CV_8U, 0.25); },
         "Mat::convertTo 16U->8U"},
        {"BayerRG8_BGR8", pfnc::BayerRG8, pfnc::BGR8, n, n * 3,
         [] { cv::cvtColor(bayer8, bgr8, cv::COLOR_BayerBG2BGR); }, "cvtColor BayerBG2BGR 8U"},
        {"BayerRG12_BGR16", pfnc::BayerRG12, pfnc::BGR16, n * 2, n * 6,
         [] { cv::cvtColor(bayer16, bgr16, cv::COLOR_BayerBG2BGR); }, "cvtColor BayerBG2BGR 16U"},
        {"YUV422_8_BGR8", pfnc::YUV422_8, pfnc::BGR8, n * 2, n * 3,
         [] { cv::cvtColor(yuv, bgr8, cv::COLOR_YUV2BGR_YUYV); }, "cvtColor YUV2BGR_YUYV"},
        {"YUV422_8_UYVY_BGR8", pfnc::YUV422_8_UYVY, pfnc::BGR8, n * 2, n * 3,
         [] { cv::cvtColor(yuv, bgr8, cv::COLOR_YUV2BGR_UYVY); }, "cvtColor YUV2BGR_UYVY"},
        {"RGB8_BGR8", pfnc::RGB8, pfnc::BGR8, n * 3, n * 3, [] { cv::cvtColor(rgb, swapped, cv::COLOR_RGB2BGR); },
         "cvtColor RGB2BGR"},
    };

    // Thread counts: 1 and all processors, or the list in QEL_BENCH_THREADS (e.g. "1,4,16").
    std::vector<int> threadCounts = {1, static_cast<int>(std::thread::hardware_concurrency())};
    if (const char* list = std::getenv("QEL_BENCH_THREADS")) {
        threadCounts.clear();
        for (const char* p = list; *p;) {
            char* end = nullptr;
            const long v = std::strtol(p, &end, 10);
            if (end == p)
                break;
            if (v > 0)
                threadCounts.push_back(static_cast<int>(v));
            // Steps over the one character that ended the number, whatever it is, but stays on the
            // terminator. "1,4,16" yields 1, 4 and 16; "4,x,8" stops at x and keeps only 4.
            p = *end ? end + 1 : end;
        }
    }
    for (int threads : threadCounts) {
        for (const Case& c : cases) {
            // The lambda copies the case and the thread count, because it runs only later, in
            // RunSpecifiedBenchmarks.
            benchmark::RegisterBenchmark((c.name + "/ours/threads:" + std::to_string(threads)).c_str(),
                                         [c, threads](benchmark::State& s) { runOurs(s, c, threads); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
            benchmark::RegisterBenchmark((c.name + "/opencv/threads:" + std::to_string(threads)).c_str(),
                                         [c, threads](benchmark::State& s) { runOpenCv(s, c, threads); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
