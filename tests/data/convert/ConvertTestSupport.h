// Shared helpers of the conversion tests: captured log lines, run lists as tuples, random masks and shapes,
// and OpenCV-side references.
#pragma once

#include "internal/MemoryBound.h"
#include "internal/QelFastLoggerPrivate.h"

#include <qeldataconvert/QelDataConvert.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace convtest {

// Gives the conversion tests a log capture, run lists as comparable tuples, and references drawn
// by OpenCV. Runs are {row, first column, last column} with both columns included; qelRuns, region
// and maskOf carry them into the library's types, and tuples brings results back. rasterOf turns
// runs into a mask and referenceRuns a mask into runs, so a result can be checked in either form.
// LogCapture installs captureLine as the logger's sink, and logged searches the lines collected
// since the last clear.
struct LogLine {
    std::string message;
    std::string module;
    std::string function;
};

inline std::vector<LogLine>& capturedLines()
{
    // A static inside an inline function exists once in the program, so every file that includes
    // this header shares the same list. Access takes no lock, so only one thread may log while the
    // sink is installed.
    static std::vector<LogLine> lines;
    return lines;
}

inline void captureLine(const char* message, const char* module, const char* function, int)
{
    capturedLines().push_back({message, module, function});
}

// Lines of the conversions go to capturedLines() while the fixture lives; the memory bound is the machine's.
class LogCapture : public ::testing::Test {
protected:
    void SetUp() override
    {
        capturedLines().clear();
        QELMV::setFastLoggerSinkForTesting(&captureLine);
    }
    void TearDown() override
    {
        QELMV::setFastLoggerSinkForTesting(nullptr);
        // A test may lower the limit, as CanvasBeyondTheFreeMemoryIsRefused does with 10000;
        // without this reset it would carry over into later tests.
        qelconvert::setMemoryLimitForTesting(0);
    }
    static bool logged(const std::string& message, const std::string& function)
    {
        for (const LogLine& l : capturedLines())
            if (l.message == message && l.function == function)
                return true;
        return false;
    }
};

using RunTuple = std::tuple<int, int, int>;
using Runs = std::vector<RunTuple>;

inline Runs tuples(const std::vector<QelRun>& runs)
{
    Runs out;
    for (const QelRun& r : runs)
        out.emplace_back(r[0], r[1], r[2]);
    return out;
}

inline Runs tuples(const QelRegion& region)
{
    return tuples(region.m_pPara->runs);
}

inline std::vector<QelRun> qelRuns(const Runs& runs)
{
    std::vector<QelRun> out;
    for (const RunTuple& r : runs)
        out.emplace_back(std::get<0>(r), std::get<1>(r), std::get<2>(r));
    return out;
}

inline QelRegion region(int width, int height, const Runs& runs)
{
    QelRunArray array;
    array.Items() = qelRuns(runs);
    return QelRegion(width, height, array);
}

// Reference runs of a mask: the non-zero pixels as OpenCV lists them, joined where they follow each other.
inline Runs referenceRuns(const cv::Mat& mask)
{
    std::vector<cv::Point> points;
    if (cv::countNonZero(mask) > 0)
        cv::findNonZero(mask, points);
    Runs out;
    for (const cv::Point& p : points) {
        // findNonZero lists pixels row by row and left to right, so comparing with the last run is
        // enough. Pixels 3, 4 and 6 of row 2 give {2, 3, 4} and {2, 6, 6}.
        if (!out.empty() && std::get<0>(out.back()) == p.y && std::get<2>(out.back()) + 1 == p.x)
            std::get<2>(out.back()) = p.x;
        else
            out.emplace_back(p.y, p.x, p.x);
    }
    return out;
}

// The runs painted into a zero mask of that size (clipped), 255 on them.
inline cv::Mat rasterOf(const Runs& runs, int width, int height)
{
    cv::Mat m = cv::Mat::zeros(height, width, CV_8UC1);
    for (const RunTuple& r : runs) {
        const int row = std::get<0>(r);
        if (row < 0 || row >= height)
            continue;
        // Clipping comes before last + 1 is formed, so a run ending at INT_MAX cannot overflow.
        // With width 12, {2, -3, 17} becomes 0 to 11; an inverted {1, 7, 2} leaves first above
        // last and paints nothing.
        const int first = std::max(std::get<1>(r), 0), last = std::min(std::get<2>(r), width - 1);
        if (first <= last)
            m.row(row).colRange(first, last + 1).setTo(255);
    }
    return m;
}

// A binary mask of blobs with holes, thin lines, single pixels and pixels on the border.
inline cv::Mat randomMask(cv::RNG& rng, int width, int height)
{
    cv::Mat m = cv::Mat::zeros(height, width, CV_8UC1);
    const int shapes = rng.uniform(1, 8);
    for (int i = 0; i < shapes; ++i) {
        const cv::Point c(rng.uniform(-5, width + 5), rng.uniform(-5, height + 5));
        // The upper bound of uniform is exclusive, and the max keeps the range non-empty for tiny
        // masks: 1 x 1 gives radius 1.
        const int r = rng.uniform(1, std::max(2, std::min(width, height) / 3));
        switch (rng.uniform(0, 5)) {
        case 0:
            cv::circle(m, c, r, 255, cv::FILLED);
            cv::circle(m, c, r / 2, 0, cv::FILLED);
            break;
        case 1:
            cv::rectangle(m, cv::Rect(c.x, c.y, r, rng.uniform(1, r + 1)), 255, cv::FILLED);
            break;
        case 2:
            cv::line(m, c, cv::Point(rng.uniform(0, width), rng.uniform(0, height)), 255, 1, cv::LINE_8);
            break;
        case 3:
            m.at<uchar>(rng.uniform(0, height), rng.uniform(0, width)) = 255;
            break;
        default:
            cv::ellipse(m, c, cv::Size(r, r / 2 + 1), rng.uniform(0, 180), 0, 360, 255, cv::FILLED);
            break;
        }
    }
    if (rng.uniform(0, 3) == 0) {
        cv::Mat noise(height, width, CV_8UC1);
        // Values run from 0 to 11, so about one pixel in twelve is set, in roughly a third of the
        // masks.
        rng.fill(noise, cv::RNG::UNIFORM, 0, 12);
        m.setTo(255, noise == 0);
    }
    return m;
}

inline QelImage imageOf(const cv::Mat& m)
{
    QelImage image;
    image.Mat() = m;
    return image;
}

inline QelROI rect1(double x1, double y1, double x2, double y2)
{
    QelROI roi;
    QelPoint a(x1, y1), b(x2, y2);
    roi.GenRect1(a, b);
    return roi;
}

inline QelROI maskOf(const Runs& runs, int width, int height)
{
    QelROI roi;
    QelRunArray array;
    array.Items() = qelRuns(runs);
    roi.GenMask(array, width, height);
    return roi;
}

inline std::vector<std::vector<cv::Point>> integerContours(const QelContourArray& contours)
{
    std::vector<std::vector<cv::Point>> out;
    for (const QelContour& c : contours.Items()) {
        out.emplace_back();
        for (const cv::Point2d& p : c.Points())
            out.back().emplace_back(cvRound(p.x), cvRound(p.y));
    }
    return out;
}

// The contours filled as the conversions fill them: all at once, 8-connected.
inline cv::Mat filled(const std::vector<std::vector<cv::Point>>& contours, int width, int height)
{
    cv::Mat m = cv::Mat::zeros(height, width, CV_8UC1);
    std::vector<std::vector<cv::Point>> drawn;
    for (const auto& c : contours)
        if (!c.empty())
            drawn.push_back(c);
    // Index -1 fills all contours in one go, which makes overlaps even-odd: an outline inside
    // another leaves a hole. Filling them one by one would cover it.
    if (!drawn.empty())
        cv::drawContours(m, drawn, -1, 255, cv::FILLED, cv::LINE_8, cv::noArray(), INT_MAX);
    return m;
}

inline int differingPixels(const cv::Mat& a, const cv::Mat& b)
{
    // Comparing matrices of unequal size would throw; -1 cannot be mistaken for a count and fails
    // a check for 0.
    if (a.size() != b.size())
        return -1;
    return cv::countNonZero(a != b);
}

} // namespace convtest
