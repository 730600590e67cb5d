// The conversion library's heavy paths on 5 MP and 20 MP masks, each beside the OpenCV operation it is
// measured against, in the same run:
//   runs of a mask (QelRLC::Calc)           vs cv::findNonZero
//   painting runs (ToMAT)                    vs setTo plus one memset per run
//   region union / intersection              vs painting both plus cv::bitwise_or / bitwise_and
//   outline tracing (QelBinImageToContourArray) vs cv::findContours
//   QelRegionSeparate                        vs cv::connectedComponentsWithStats (outputs reused, and new)
// plus the two per-frame paths of the image window (Mask ROI to image, Mask ROI to outlines).
//
//   build/default/bin/bench_dataconvert [--benchmark_filter=...]
#include "internal/ConvertFrame.h"
#include "internal/QelFastLoggerPrivate.h"
#include "internal/QelRLC.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstring>
#include <map>
#include <vector>

using namespace QELMV;

namespace {

struct Size {
    int width, height;
};

// The benchmark argument is an index into this table.
const Size kSizes[] = {{2592, 1944}, {5472, 3648}}; // 5 MP and 20 MP

// About a third of the image covered by blobs with holes, plus thin strokes: the kind of mask a user paints.
cv::Mat makeMask(int width, int height, uint64_t seed)
{
    // A fixed seed draws the same mask on every run, which keeps results comparable between
    // builds.
    cv::RNG rng(seed);
    cv::Mat m = cv::Mat::zeros(height, width, CV_8UC1);
    // Radii follow the shorter side, so both sizes get similar coverage. For 1944 rows r runs from
    // 24 to 193, as the upper bound of uniform is exclusive; for 3648 rows it runs from 45 to 363.
    const int scale = std::min(width, height);
    for (int i = 0; i < 120; ++i) {
        const cv::Point c(rng.uniform(0, width), rng.uniform(0, height));
        const int r = rng.uniform(scale / 80, scale / 10);
        cv::ellipse(m, c, cv::Size(r, r / 2 + 1), rng.uniform(0, 180), 0, 360, 255, cv::FILLED);
        // Every third blob gets a hole of a quarter of its radius. The hole also erases older
        // blobs beneath it, and later blobs may paint over it.
        if (i % 3 == 0)
            cv::circle(m, c, r / 4, 0, cv::FILLED);
        if (i % 4 == 0)
            cv::line(m, c, cv::Point(rng.uniform(0, width), rng.uniform(0, height)), 255, 2);
    }
    return m;
}

// One image size's inputs: two masks, the same masks as regions, and mask a as an ROI.
struct Fixture {
    cv::Mat a, b;
    QelRegion regionA, regionB;
    QelROI maskROI;
};

// Builds the inputs for one size on first use and keeps them for the whole run. The benchmarks
// call it before their timed loop, so the building is not measured. References stay valid when the
// other size is added, because std::map does not move its elements.
const Fixture& fixture(int index)
{
    static std::map<int, Fixture> cache;
    auto it = cache.find(index);
    if (it != cache.end())
        return it->second;
    const Size s = kSizes[index];
    Fixture f;
    // The differing seeds give two different masks, so union and intersection do not work on
    // identical regions.
    f.a = makeMask(s.width, s.height, 7);
    f.b = makeMask(s.width, s.height, 8);
    QelImage ia, ib;
    ia.Mat() = f.a;
    ib.Mat() = f.b;
    QelBinImageToRegion(ia, &f.regionA);
    QelBinImageToRegion(ib, &f.regionB);
    QelBinImageToROI(ia, &f.maskROI);
    return cache.emplace(index, std::move(f)).first->second;
}

// Call after the timed loop, when the iteration count is final. Items are pixels, so items per
// second reads as pixels per second: 2592 x 1944 counts 5,038,848 per iteration. The run count is
// that of mask a alone, also where two regions are combined.
void label(benchmark::State& state, const Fixture& f)
{
    state.counters["MP"] = f.a.total() / 1e6;
    state.counters["runs"] = static_cast<double>(f.regionA.m_pPara->runs.size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * f.a.total()));
}

// A run holds its row, first column and last column, with the last one included, hence the + 1:
// {4, 10, 12} sets three bytes in row 4. The image must be 8-bit, single-channel and large enough
// for every run, as nothing is clipped. Clearing first removes what the previous iteration
// painted.
void paintByMemset(const std::vector<QelRun>& runs, cv::Mat& m)
{
    m.setTo(0);
    for (const QelRun& r : runs)
        std::memset(m.ptr<uchar>(r[0]) + r[1], 255, static_cast<size_t>(r[2] - r[1] + 1));
}

void Runs_QelRLC(benchmark::State& state)
{
    const Fixture& f = fixture(static_cast<int>(state.range(0)));
    // Copies only the Mat header, giving Calc a non-const object over the fixture's own pixels.
    cv::Mat m = f.a;
    for (auto _ : state) {
        // Made anew per iteration, so construction and its allocations are part of the figure.
        QelRLC rlc;
        rlc.SetParam(1, QelRLC::kRunsOnly, true, -1, -1, 1, false, false);
        rlc.Calc(m, true);
        benchmark::DoNotOptimize(rlc.Runs().data());
    }
    label(state, f);
}

void Runs_findNonZero(benchmark::State& state)
{
    const Fixture& f = fixture(static_cast<int>(state.range(0)));
    // Kept across iterations, so its storage is reused after the first one. The result has one
    // point per set pixel, where the run version has one entry per stretch of them.
    std::vector<cv::Point> points;
    for (auto _ : state) {
        cv::findNonZero(f.a, points);
        benchmark::DoNotOptimize(points.data());
    }
    label(state, f);
}

void Paint_ToMAT(benchmark::State& state)
{
    const Fixture& f = fixture(static_cast<int>(state.range(0)));
    cv::Mat m;
    for (auto _ : state)
        qelconvert::ToMAT(f.regionA.m_pPara->runs, f.a.cols, f.a.rows, 0, 255, m);
    label(state, f);
}

void Paint_setToMemset(benchmark::State& state)
{
    const Fixture& f = fixture(static_cast<int>(state.range(0)));
    cv::Mat m(f.a.rows, f.a.cols, CV_8UC1);
    for (auto _ : state)
        paintByMemset(f.regionA.m_pPara->runs, m);
    label(state, f);
}

// The operation is a template argument, so union and intersection share one body. The regions are
// copied before timing because Op takes them by non-const reference and the fixture is const.
template <long (*Op)(QelRegion&, QelRegion&, QelRegion*)> void SetOp_Regions(benchmark::State& state)
{
    const Fixture& f = fixture(static_cast<int>(state.range(0)));
    QelRegion a = f.regionA, b = f.regionB, out;
    for (auto _ : state)
        Op(a, b, &out);
    label(state, f);
}

// Starts from runs like SetOp_Regions and paints both masks in every iteration, so the figure
// covers the whole detour through images. The result stays an image and is not turned back into
// runs.
template <bool Union> void SetOp_PaintBitwise(benchmark::State& state)
{
    const Fixture& f = fixture(static_cast<int>(state.range(0)));
    cv::Mat a(f.a.rows, f.a.cols, CV_8UC1), b(f.a.rows, f.a.cols, CV_8UC1), out;
    for (auto _ : state) {
        paintByMemset(f.regionA.m_pPara->runs, a);
        paintByMemset(f.regionB.m_pPara->runs, b);
        if (Union)
            cv::bitwise_or(a, b, out);
        else
            cv::bitwise_and(a, b, out);
    }
    label(state, f);
}

void Trace_BinImageToContourArray(benchmark::State& state)
{
    const Fixture& f = fixture(static_cast<int>(state.range(0)));
    QelImage image;
    image.Mat() = f.a;
    QelContourArray out;
    for (auto _ : state)
        QelBinImageToContourArray(image, &out);
    label(state, f);
}

void Trace_findContours(benchmark::State& state)
{
    const Fixture& f = fixture(static_cast<int>(state.range(0)));
    std::vector<std::vector<cv::Point>> contours;
    // RETR_LIST returns hole outlines as well as outer ones, and CHAIN_APPROX_NONE keeps every
    // outline pixel instead of only the corners.
    for (auto _ : state)
        cv::findContours(f.a, contours, cv::RETR_LIST, cv::CHAIN_APPROX_NONE);
    label(state, f);
}

void Separate_QelRegionSeparate(benchmark::State& state)
{
    const Fixture& f = fixture(static_cast<int>(state.range(0)));
    QelRegion region = f.regionA, first, second;
    for (auto _ : state)
        QelRegionSeparate(region, &first, &second);
    label(state, f);
}

void Separate_connectedComponentsWithStats(benchmark::State& state)
{
    const Fixture& f = fixture(static_cast<int>(state.range(0)));
    // Declared outside the loop, so OpenCV reuses the label and statistics buffers while size and
    // type stay the same. This leaves allocation out of all but the first iteration.
    cv::Mat labels, stats, centroids;
    for (auto _ : state)
        cv::connectedComponentsWithStats(f.a, labels, stats, centroids, 8, CV_32S);
    label(state, f);
}

// As a caller that keeps nothing between calls gets it: new label and statistics images every time.
void Separate_connectedComponentsWithStats_newOutputs(benchmark::State& state)
{
    const Fixture& f = fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Declared inside the loop, so allocating and freeing the outputs counts in each
        // iteration. The difference from the benchmark above is the price of fresh buffers.
        cv::Mat labels, stats, centroids;
        cv::connectedComponentsWithStats(f.a, labels, stats, centroids, 8, CV_32S);
    }
    label(state, f);
}

void Frame_MaskROIToBinImage(benchmark::State& state)
{
    const Fixture& f = fixture(static_cast<int>(state.range(0)));
    QelROI roi = f.maskROI;
    QelImage image;
    for (auto _ : state)
        QelROIToBinImage(&image, roi);
    label(state, f);
}

void Frame_MaskROIToContourArray(benchmark::State& state)
{
    const Fixture& f = fixture(static_cast<int>(state.range(0)));
    QelROI roi = f.maskROI;
    QelContourArray out;
    for (auto _ : state)
        QelROIToContourArray(roi, &out);
    label(state, f);
}

// Runs fn once per entry of kSizes; a further Arg needs a further entry there, since fixture does
// not check the index. The expansion ends without a semicolon so that a Name call can be chained
// to it.
#define QEL_DATACONVERT_BENCH(fn) BENCHMARK(fn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(0.3)

QEL_DATACONVERT_BENCH(Runs_QelRLC);
QEL_DATACONVERT_BENCH(Runs_findNonZero);
QEL_DATACONVERT_BENCH(Paint_ToMAT);
QEL_DATACONVERT_BENCH(Paint_setToMemset);
// Name replaces the template expression in the report, which also gives --benchmark_filter a plain
// text to match.
QEL_DATACONVERT_BENCH(SetOp_Regions<QelRegionAdd>)->Name("SetOp_QelRegionAdd");
QEL_DATACONVERT_BENCH(SetOp_PaintBitwise<true>)->Name("SetOp_paint_bitwise_or");
QEL_DATACONVERT_BENCH(SetOp_Regions<QelRegionAnd>)->Name("SetOp_QelRegionAnd");
QEL_DATACONVERT_BENCH(SetOp_PaintBitwise<false>)->Name("SetOp_paint_bitwise_and");
QEL_DATACONVERT_BENCH(Trace_BinImageToContourArray);
QEL_DATACONVERT_BENCH(Trace_findContours);
QEL_DATACONVERT_BENCH(Separate_QelRegionSeparate);
QEL_DATACONVERT_BENCH(Separate_connectedComponentsWithStats);
QEL_DATACONVERT_BENCH(Separate_connectedComponentsWithStats_newOutputs);
QEL_DATACONVERT_BENCH(Frame_MaskROIToBinImage);
QEL_DATACONVERT_BENCH(Frame_MaskROIToContourArray);

} // namespace

// The benchmarks above register themselves during static initialisation, and masks are built only
// when a benchmark that needs them runs. A filtered run therefore skips sizes it does not use.
BENCHMARK_MAIN();
