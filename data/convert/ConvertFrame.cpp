/*
 * Holds the steps the conversions share: painting runs on an 8-bit canvas, tracing a canvas into
 * outlines or runs, checking inputs and storing results. A trace sets the mode of a QelRLC, calls
 * Calc and then reads the outlines or runs, in that order. Outlines leave the tracer as integer
 * points, are closed, become double points and are moved into the caller's array. Each trace uses
 * its own local tracer, so no result carries over between calls.
 */
#include "internal/ConvertFrame.h"

#include "internal/QelRLC.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstring>

namespace qelconvert {

namespace {

QelRLC outlineTracer()
{
    QelRLC rlc;
    rlc.SetParam(1, QelRLC::kRunsAndOutlines, true, -1, -1, 1, false, false);
    return rlc;
}

// Steps after a tracer's Calc: closed outlines in double coordinates, in the tracer's order.
void closedOutlines(const QelRLC& rlc, QelContourArray* out)
{
    std::vector<std::vector<cv::Point>> outlines;
    QelRLC::Convert(rlc.OutlinePoints(), rlc.OutlineCounts(), outlines);
    storeOutlines(std::move(outlines), 1, out);
}

} // namespace

void ToMAT(const std::vector<QelRun>& runs, int width, int height, int background, int foreground, cv::Mat& matrix)
{
    QELMV::QelFastLoggerPrivate log;
    log.Log("start", kModule, "ToMAT", __LINE__);
    if (matrix.rows != height || matrix.cols != width || matrix.type() != CV_8UC1 || matrix.dims != 2 || !matrix.data)
        matrix.create(height, width, CV_8UC1);
    matrix.setTo(cv::Scalar(static_cast<double>(background)));
    // Keeps the low byte, so 256 paints 0 and -1 paints 255. The background goes through setTo,
    // which saturates instead.
    const uchar paint = static_cast<uchar>(foreground & 0xFF);
    // Each run is clipped to the canvas before it is painted, so a run of any length costs one row at most.
    for (const QelRun& run : runs) {
        const int row = run[0];
        if (row < 0 || row >= height)
            continue;
        // Both run ends are inclusive: on a canvas 10 wide, the run (2, -3, 4) paints columns 0 to
        // 4 of row 2, five bytes.
        const int first = std::max(run[1], 0);
        const int last = std::min(run[2], width - 1);
        if (first > last)
            continue;
        std::memset(matrix.ptr<uchar>(row) + first, paint, static_cast<size_t>(last - first + 1));
    }
    log.Log("end", kModule, "ToMAT", __LINE__);
}

// A tracer exception ends here with `out` emptied; traceOutlines does the same work but lets the
// exception reach its caller.
void MatToContours(cv::Mat matrix, QelContourArray* out)
{
    QELMV::QelFastLoggerPrivate log;
    log.Log("start", kModule, "MatToContours", __LINE__);
    QelRLC rlc = outlineTracer();
    try {
        rlc.Calc(matrix, true);
    } catch (const std::exception&) {
        out->Clear();
        return;
    }
    closedOutlines(rlc, out);
    log.Log("end", kModule, "MatToContours", __LINE__);
}

void traceOutlines(cv::Mat& matrix, QelContourArray* out)
{
    QelRLC rlc = outlineTracer();
    rlc.Calc(matrix, true);
    closedOutlines(rlc, out);
}

// In this mode Calc just remembers the matrix, and the scan happens inside Runs(). The move takes
// the vector out of the local tracer without a copy.
std::vector<QelRun> runsOf(cv::Mat& matrix)
{
    QelRLC rlc;
    rlc.SetParam(1, QelRLC::kRunsOnly, true, -1, -1, 1, false, false);
    rlc.Calc(matrix, true);
    return std::move(rlc.Runs());
}

// Callers take a non-zero result as a refusal, so QelDC_OK has to stay zero.
long checkBinImage(const QelImage& image)
{
    if (image.Height() <= 0)
        return QELMV::QelDC_ImageEmpty;
    if (image.Channels() >= 2)
        return QELMV::QelDC_WrongChannels;
    if (!isEightBit(image))
        return QELMV::QelDC_WrongDepth;
    return QELMV::QelDC_OK;
}

// The caller decides through `withoutRuns` what a region with a size but no runs means; passing
// QelDC_OK lets it through.
long checkRegionWithRuns(const QelRegion& region, long withoutRuns)
{
    if (region.Width() < 1)
        return invalidArgument(1);
    if (region.m_pPara->runs.empty())
        return withoutRuns;
    return QELMV::QelDC_OK;
}

void storeContours(std::vector<std::vector<cv::Point2d>> contours, QelContourArray* out)
{
    std::vector<QelContour> stored(contours.size());
    for (size_t i = 0; i < contours.size(); ++i)
        stored[i].Points() = std::move(contours[i]);
    out->Items() = std::move(stored);
}

// `closeFrom` is the smallest point count that gets a closing point. It must be at least 1, since
// front() of an empty outline is undefined. With 1, the single point (3, 4) is stored twice.
void storeOutlines(std::vector<std::vector<cv::Point>> outlines, size_t closeFrom, QelContourArray* out)
{
    for (auto& outline : outlines)
        if (outline.size() >= closeFrom)
            outline.push_back(outline.front());
    std::vector<std::vector<cv::Point2d>> points;
    IQelROIPara::VectorI2D(std::move(outlines), points);
    storeContours(std::move(points), out);
}

void writeRegion(QelRegion& region, int width, int height, std::vector<QelRun> runs)
{
    IQelRegionPara& para = *region.m_pPara;
    para.width = width;
    para.height = height;
    para.runs = std::move(runs);
    // Hierarchy and contours kept from the former runs would not match the new ones.
    para.hierarchy.clear();
    para.contours.clear();
}

bool isEightBit(const QelImage& image)
{
    return image.Mat().depth() == CV_8U;
}

} // namespace qelconvert
