/*
 * Finds the non-zero pixels of 8-bit images as horizontal runs (row, first column, last column)
 * and as outlines, and turns runs back into outlines. An object is used in the order SetParam,
 * Calc, then the readers. Calc traces outlines at once if the mode asks for them, but for runs it
 * just remembers the image, which the next Runs() call scans. Outlines are held flat, as one
 * vector of points and a count per outline, until Convert splits them.
 */
#include "internal/QelRLC.h"

#include "internal/MemoryBound.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstring>

namespace {

// memcpy allows a load from any column, where a cast pointer could be misaligned.
inline uint64_t load64(const uchar* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Subtracting 1 turns a zero byte into 0xFF, whose top bit survives the masks. A byte of 0x80 or
// more is dropped by `~v`. A borrow can mark a further byte above a zero one, which does not
// change the yes or no answer.
inline bool hasZeroByte(uint64_t v)
{
    return ((v - 0x0101010101010101ull) & ~v & 0x8080808080808080ull) != 0;
}

// Runs of columns [x0, x1) of one 8-bit single-channel row. Long stretches of background or foreground are
// skipped eight pixels at a time.
void scanRow(const uchar* row, int x0, int x1, int y, std::vector<QelRun>& runs)
{
    int x = x0;
    while (x < x1) {
        // The bound x + 8 <= x1 keeps the load inside the range; the single steps after it find
        // the exact border and handle the last few pixels.
        while (x + 8 <= x1 && load64(row + x) == 0)
            x += 8;
        while (x < x1 && row[x] == 0)
            ++x;
        if (x >= x1)
            break;
        const int start = x;
        while (x + 8 <= x1 && !hasZeroByte(load64(row + x)))
            x += 8;
        while (x < x1 && row[x] != 0)
            ++x;
        // x now stands on the first column after the run, so x - 1 is its inclusive end: the
        // pixels 0 0 7 7 0 give columns 2 to 3.
        runs.emplace_back(y, start, x - 1);
    }
}

inline bool anyChannel(const uchar* pixel, int channels)
{
    for (int c = 0; c < channels; ++c)
        if (pixel[c])
            return true;
    return false;
}

void scanRowChannels(const uchar* row, int channels, int x0, int x1, int y, std::vector<QelRun>& runs)
{
    int x = x0;
    while (x < x1) {
        while (x < x1 && !anyChannel(row + static_cast<size_t>(x) * channels, channels))
            ++x;
        if (x >= x1)
            break;
        const int start = x;
        while (x < x1 && anyChannel(row + static_cast<size_t>(x) * channels, channels))
            ++x;
        runs.emplace_back(y, start, x - 1);
    }
}

// 255 where any channel is non-zero.
cv::Mat foregroundOf(const cv::Mat& image)
{
    // The image itself is returned, sharing its pixels. Its values need not be 255, as
    // findContours takes any non-zero pixel as foreground.
    if (image.type() == CV_8UC1)
        return image;
    cv::Mat mask(image.rows, image.cols, CV_8UC1);
    const int channels = image.channels();
    for (int y = 0; y < image.rows; ++y) {
        const uchar* in = image.ptr<uchar>(y);
        uchar* out = mask.ptr<uchar>(y);
        for (int x = 0; x < image.cols; ++x)
            out[x] = anyChannel(in + static_cast<size_t>(x) * channels, channels) ? 255 : 0;
    }
    return mask;
}

// Contours of 3 and 2 points become five points in a row and the counts 3 and 2.
void flatten(std::vector<std::vector<cv::Point>>& contours, std::vector<cv::Point>& points, std::vector<int>& counts)
{
    size_t total = 0;
    for (const auto& c : contours)
        total += c.size();
    points.clear();
    counts.clear();
    points.reserve(total);
    counts.reserve(contours.size());
    for (const auto& c : contours) {
        points.insert(points.end(), c.begin(), c.end());
        counts.push_back(static_cast<int>(c.size()));
    }
}

} // namespace

// Keeps the mode; the other arguments have no effect.
void QelRLC::SetParam(char, char mode, bool, int, int, int, bool, bool)
{
    m_mode = mode;
}

int QelRLC::Calc(cv::Mat& image, bool withRuns)
{
    m_runs.clear();
    m_points.clear();
    m_counts.clear();
    m_pending = cv::Mat();
    if (image.empty())
        return 0;
    CV_Assert(image.depth() == CV_8U && image.dims <= 2);
    // This shares the pixels with the caller's image, so a change made to them before Runs() is
    // called shows up in the runs.
    if (withRuns)
        m_pending = image;
    if (m_mode == kRunsAndOutlines) {
        std::vector<std::vector<cv::Point>> contours;
        // RETR_LIST returns the borders of holes as well as outer ones, and CHAIN_APPROX_NONE
        // keeps every border pixel.
        cv::findContours(foregroundOf(image), contours, cv::RETR_LIST, cv::CHAIN_APPROX_NONE);
        flatten(contours, m_points, m_counts);
    }
    return 0;
}

std::vector<QelRun>& QelRLC::Runs()
{
    if (!m_pending.empty()) {
        GetRuns(m_pending, cv::Rect(0, 0, m_pending.cols, m_pending.rows), m_runs);
        // Dropping the image releases its buffer and makes later calls return the stored runs
        // without a second scan.
        m_pending = cv::Mat();
    }
    return m_runs;
}

// Appends to `runs` without clearing it, from the top row down and left to right within a row. The
// part of `rect` outside the image is ignored.
void QelRLC::GetRuns(const cv::Mat& image, cv::Rect rect, std::vector<QelRun>& runs)
{
    rect &= cv::Rect(0, 0, image.cols, image.rows);
    if (rect.empty() || image.empty())
        return;
    CV_Assert(image.depth() == CV_8U && image.dims <= 2);
    const int channels = image.channels();
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        const uchar* row = image.ptr<uchar>(y);
        if (channels == 1)
            scanRow(row, rect.x, rect.x + rect.width, y, runs);
        else
            scanRowChannels(row, channels, rect.x, rect.x + rect.width, y, runs);
    }
}

// Paints the runs on a raster of their bounding box and traces that. Returns true with no outlines
// when no run covers a pixel, and false when the memory checks refuse.
bool QelRLC::GetRunsContours(const std::vector<QelRun>& runs, std::vector<cv::Point>& points, std::vector<int>& counts,
                             bool outerOnly)
{
    points.clear();
    counts.clear();
    // 64 bits, because the distance between two int coordinates can exceed an int.
    int64_t top = INT64_MAX, bottom = INT64_MIN, left = INT64_MAX, right = INT64_MIN;
    uint64_t covered = 0;
    for (const QelRun& r : runs) {
        if (r[1] > r[2])
            continue;
        top = std::min<int64_t>(top, r[0]);
        bottom = std::max<int64_t>(bottom, r[0]);
        left = std::min<int64_t>(left, r[1]);
        right = std::max<int64_t>(right, r[2]);
        covered += static_cast<uint64_t>(int64_t(r[2]) - r[1] + 1);
    }
    if (top > bottom)
        return true;
    const int64_t width = right - left + 1, height = bottom - top + 1;
    // The raster and its copy inside the tracer, and at most two outline points per covered pixel, each held
    // as integer and double points on the way out.
    constexpr uint64_t kBytesPerOutlinePoint = 96;
    if (!qelconvert::canvasFits(width, height, 2))
        return false;
    const uint64_t area = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    // Overlapping runs count a pixel twice in `covered`, so the box area caps it. A box of 100 x
    // 100 with 500 covered pixels needs 2 * 10000 + 500 * 96 = 68000 bytes.
    if (!qelconvert::fitsInFreeMemory(2 * area + std::min(area, covered) * kBytesPerOutlinePoint))
        return false;

    cv::Mat raster = cv::Mat::zeros(static_cast<int>(height), static_cast<int>(width), CV_8UC1);
    for (const QelRun& r : runs) {
        if (r[1] > r[2])
            continue;
        uchar* row = raster.ptr<uchar>(static_cast<int>(r[0] - top));
        std::memset(row + (r[1] - left), 255, static_cast<size_t>(int64_t(r[2]) - r[1] + 1));
    }
    std::vector<std::vector<cv::Point>> contours;
    // The offset moves the traced points from the box back to the coordinates of the runs.
    cv::findContours(raster, contours, outerOnly ? cv::RETR_EXTERNAL : cv::RETR_LIST, cv::CHAIN_APPROX_NONE,
                     cv::Point(static_cast<int>(left), static_cast<int>(top)));
    flatten(contours, points, counts);
    return true;
}

void QelRLC::Convert(const std::vector<cv::Point>& points, const std::vector<int>& counts,
                     std::vector<std::vector<cv::Point>>& outlines)
{
    outlines.clear();
    outlines.resize(counts.size());
    size_t at = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        // A negative count is taken as 0 and a count beyond the remaining points is cut: five
        // points with counts 3 and 4 give outlines of 3 and 2.
        const size_t n = std::min(static_cast<size_t>(std::max(counts[i], 0)), points.size() - at);
        // Room for the closing point that most callers append.
        outlines[i].reserve(n + 1);
        outlines[i].assign(points.begin() + static_cast<std::ptrdiff_t>(at),
                           points.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    }
}
