// The run calculator on random masks (borders, one-pixel lines, holes, diagonal-only neighbours): its runs are
// the mask's foreground, its outlines and the outlines of its runs fill back to the mask, and normalising a
// shuffled, repeated list of the runs gives the runs again.
#include "internal/QelRLC.h"
#include "internal/QelROIDataConvert.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdlib>

namespace {

// Each bit is one pixel, row by row, lowest bit first; pixels beyond the data stay 0. A set pixel
// takes 1 + byte % 255, which is never 0, so foreground values vary: byte 5 sets the first and
// third of its eight pixels to 6.
cv::Mat maskFrom(const uint8_t* data, size_t size, int width, int height)
{
    cv::Mat m = cv::Mat::zeros(height, width, CV_8UC1);
    for (int i = 0; i < width * height; ++i) {
        const size_t bit = static_cast<size_t>(i);
        if (bit / 8 < size && (data[bit / 8] >> (bit % 8) & 1))
            m.at<uchar>(i / width, i % width) = static_cast<uchar>(1 + data[bit / 8] % 255);
    }
    return m;
}

// Splits the flat point list into outlines by the counts, then fills them. All outlines go into a
// single drawContours call, because only then do hole outlines cut holes instead of being filled
// over.
cv::Mat refilled(const std::vector<cv::Point>& points, const std::vector<int>& counts, int width, int height)
{
    std::vector<std::vector<cv::Point>> outlines;
    QelRLC::Convert(points, counts, outlines);
    cv::Mat m = cv::Mat::zeros(height, width, CV_8UC1);
    if (!outlines.empty())
        cv::drawContours(m, outlines, -1, 255, cv::FILLED, cv::LINE_8, cv::noArray(), INT_MAX);
    return m;
}

// Aborts rather than using assert, so the checks also work in builds with NDEBUG defined.
void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first three bytes hold the width, the height and the channel count; the mask bits start
    // after them.
    if (size < 3)
        return 0;
    const int width = 1 + data[0] % 64, height = 1 + data[1] % 64, channels = 1 + data[2] % 4;
    cv::Mat mask = maskFrom(data + 3, size - 3, width, height);
    // The comparison gives 0 or 255, the same two values the refilled masks use, so the pictures
    // can be compared directly.
    const cv::Mat binary = mask != 0;

    QelRLC rlc;
    rlc.SetParam(1, QelRLC::kRunsAndOutlines, true, -1, -1, 1, false, false);
    cv::Mat input = mask;
    if (channels > 1) {
        // The foreground spread over the channels: a pixel counts when any of them is set.
        std::vector<cv::Mat> planes(static_cast<size_t>(channels), cv::Mat::zeros(height, width, CV_8UC1));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                planes[static_cast<size_t>((x + y) % channels)].at<uchar>(y, x) = mask.at<uchar>(y, x);
        cv::merge(planes, input);
    }
    rlc.Calc(input, true);
    std::vector<QelRun> runs = rlc.Runs();
    // The lengths of the runs, with both end columns included, must add up to the foreground
    // count; {2,5,9} counts 5. This catches overlapping runs, which painting them would hide.
    check(cv::countNonZero(binary) == [&] {
        int covered = 0;
        for (const QelRun& r : runs)
            covered += r[2] - r[1] + 1;
        return covered;
    }());
    cv::Mat fromRuns = cv::Mat::zeros(height, width, CV_8UC1);
    // colRange leaves out its end, hence the + 1. A run outside the mask fails OpenCV's own range
    // check here.
    for (const QelRun& r : runs)
        fromRuns.row(r[0]).colRange(r[1], r[2] + 1).setTo(255);
    check(cv::countNonZero(fromRuns != binary) == 0);
    // The outlines the calculator made from the image must fill back to the mask.
    check(cv::countNonZero(refilled(rlc.OutlinePoints(), rlc.OutlineCounts(), width, height) != binary) == 0);

    std::vector<cv::Point> points;
    std::vector<int> counts;
    // Here the outlines are derived from the runs alone, so this path is checked apart from the
    // one above.
    check(QelRLC::GetRunsContours(runs, points, counts, false));
    check(cv::countNonZero(refilled(points, counts, width, height) != binary) == 0);

    std::vector<QelRun> shuffled = runs;
    // Repeats the first half of the runs. They are copied from runs, since a vector must not
    // insert a range of its own elements.
    shuffled.insert(shuffled.end(), runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(runs.size() / 2));
    std::reverse(shuffled.begin(), shuffled.end());
    // An inverted run, first column 9 and last 3, which normalising has to drop. With five runs
    // the list now has 5 + 2 + 1 = 8 entries and must return to five.
    shuffled.emplace_back(0, 9, 3);
    qelconvert::normalizeRuns(shuffled);
    // The size is compared first, so std::equal cannot read past the end of the shorter list.
    check(shuffled.size() == runs.size() &&
          std::equal(runs.begin(), runs.end(), shuffled.begin(),
                     [](const QelRun& a, const QelRun& b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }));
    return 0;
}
