// Run-length regions to and from images, point and value arrays, Mask ROIs and outlines.
#include "internal/ConvertFrame.h"
#include "internal/MemoryBound.h"
#include "internal/QelRLC.h"

#include <opencv2/core.hpp>

#include <climits>
#include <cmath>

using namespace qelconvert;

namespace QELMV {

namespace {

// Inside this namespace the name hides qelconvert::runsOf, so calls that take a matrix must be
// written with the qualifier. The result refers to the region's own list, not a copy, and must not
// be used after that list changes.
const std::vector<QelRun>& runsOf(const QelRegion& region)
{
    return region.m_pPara->runs;
}

// Pixels a run covers, in 64 bits: (r, INT_MIN, INT_MAX) alone covers 2^32.
uint64_t pixelCount(const QelRun& r)
{
    // Widening r[2] first keeps the subtraction from overflowing int. Run (5, 3, 7) gives 7 - 3 +
    // 1 = 5, and a reversed run gives 0 instead of a huge unsigned number.
    return r[1] > r[2] ? 0 : static_cast<uint64_t>(int64_t(r[2]) - r[1] + 1);
}

// A coordinate read from a value: an integer as it is, a real truncated toward zero; false for reals that are
// not finite or whose truncation leaves the int range, and for every other kind of value.
bool coordinateOf(const QelVar& v, int& out)
{
    if (v.ValType() == QelVar_Int) {
        out = v.I();
        return true;
    }
    if (v.ValType() != QelVar_Double)
        return false;
    const double t = std::trunc(v.D());
    // The comparison is written as a negation so that NaN, which fails both tests, is refused too.
    // Truncation comes first, so -3.7 gives -3 and 2147483647.9 still fits.
    if (!(t >= INT_MIN && t <= INT_MAX))
        return false;
    out = static_cast<int>(t);
    return true;
}

bool coordinateOf(double v, int& out)
{
    const double t = std::trunc(v);
    if (!(t >= INT_MIN && t <= INT_MAX))
        return false;
    out = static_cast<int>(t);
    return true;
}

// The runs of a raster of one more column and row than the largest coordinates, with the pixels set.
template <class Each> long pointRaster(int maxX, int maxY, Each each, std::vector<QelRun>& runs)
{
    try {
        // Callers must have refused INT_MAX already, because adding one to it would overflow.
        // Maxima of 4 and 2 give 5 columns and 3 rows, so pixel (4, 2) is the last one.
        cv::Mat raster = cv::Mat::zeros(maxY + 1, maxX + 1, CV_8UC1);
        // The caller's functor receives this setter and calls it once per point. Negative
        // coordinates are dropped here. The upper side is not tested, so maxX and maxY must be the
        // maxima over the very points being set. Duplicates paint the same pixel and so leave no
        // trace in the runs.
        each([&](int x, int y) {
            if (x >= 0 && y >= 0)
                raster.at<uchar>(y, x) = 255;
        });
        runs = qelconvert::runsOf(raster);
    } catch (const std::exception&) {
        return QelDC_MatrixFailed;
    }
    return QelDC_OK;
}

} // namespace

long QelBinImageToRegion(QelImage& image, QelRegion* out)
{
    ExportFrame frame("QelBinImageToRegion", __LINE__);
    // An image with rows has at least one channel, so "two or more" is "other than one" here.
    if (const long refused = checkBinImage(image))
        return refused;
    writeRegion(*out, image.Width(), image.Height(), qelconvert::runsOf(image.Mat()));
    return frame.end(__LINE__);
}

long QelImageToRegion(QelImage& image, QelRegion* out)
{
    ExportFrame frame("QelImageToRegion", __LINE__);
    // The checks run in a fixed order, so an image that fails several of them reports the first:
    // channels, then missing data, then depth.
    if (image.Channels() == 3)
        return QelDC_WrongChannels;
    if (!image.ImageData())
        return QelDC_ImageEmpty;
    if (!isEightBit(image))
        return QelDC_WrongDepth;
    cv::Mat& matrix = image.Mat();
    writeRegion(*out, matrix.cols, matrix.rows, qelconvert::runsOf(matrix));
    return frame.end(__LINE__);
}

long QelRegionToBinImage(QelImage* out, QelRegion& region)
{
    ExportFrame frame("QelRegionToBinImage", __LINE__);
    if (const long refused = checkRegionWithRuns(region, QelDC_RegionWithoutRuns))
        return refused;
    if (!canvasFits(region.Width(), region.Height()))
        return QelDC_MatrixFailed;
    try {
        ToMAT(runsOf(region), region.Width(), region.Height(), 0, 255, out->Mat());
    } catch (const std::exception&) {
        return QelDC_MatrixFailed;
    }
    return frame.end(__LINE__);
}

long QelRegionToImage(QelImage* out, QelRegion& region, int foreground, int background, int width, int height)
{
    ExportFrame frame("QelRegionToImage", __LINE__);
    // The cast folds both bounds into one test: -1 becomes 4294967295 and fails like 256 does. The
    // argument numbers do not count out, so region is 1, foreground 2 and height 5.
    if (static_cast<unsigned>(foreground) > 255)
        return invalidArgument(2);
    if (static_cast<unsigned>(background) > 255)
        return invalidArgument(3);
    if (width < 1)
        return invalidArgument(4);
    if (height < 1)
        return invalidArgument(5);
    if (const long refused = checkRegionWithRuns(region, QelDC_RegionRunsInvalid))
        return refused;
    // The canvas has the caller's size, not the region's, so it is the caller's size that must
    // fit.
    if (!canvasFits(width, height))
        return QelDC_MatrixFailed;
    try {
        // ToMAT takes the background before the foreground, the reverse of this function's own
        // parameter order.
        ToMAT(runsOf(region), width, height, background, foreground, out->Mat());
    } catch (const std::exception&) {
        return QelDC_MatrixFailed;
    }
    return frame.end(__LINE__);
}

long QelRegionToPointArray(QelRegion& region, QelPointArray* out)
{
    ExportFrame frame("QelRegionToPointArray", __LINE__);
    // Clearing comes before the checks, so a refused call leaves an empty array and not the points
    // of an earlier one.
    out->Clear();
    if (const long refused = checkRegionWithRuns(region, QelDC_RegionRunsInvalid))
        return refused;
    const std::vector<QelRun>& runs = runsOf(region);
    uint64_t count = 0;
    for (const QelRun& r : runs)
        count += pixelCount(r);
    // The division guards the multiplication: without it a large count could wrap to a small byte
    // size and pass the memory test. Counting first also lets the array be reserved once at its
    // final size.
    if (count > UINT64_MAX / sizeof(QelPoint) || !fitsInFreeMemory(count * sizeof(QelPoint)))
        return QelDC_MatrixFailed;
    std::vector<QelPoint>& points = out->Items();
    points.reserve(static_cast<size_t>(count));
    for (const QelRun& r : runs)
        for (int64_t c = r[1]; c <= r[2]; ++c)
            points.emplace_back(static_cast<double>(c), static_cast<double>(r[0]));
    return frame.end(__LINE__);
}

long QelRegionToVarArray(QelRegion& region, QelVarArray* columns, QelVarArray* rows)
{
    ExportFrame frame("QelRegionToVarArray", __LINE__);
    columns->Clear();
    rows->Clear();
    if (region.Width() < 1 || region.Height() < 1)
        return invalidArgument(1);
    const std::vector<QelRun>& runs = runsOf(region);
    if (runs.empty())
        return QelDC_RegionRunsInvalid;
    const int height = region.Height();
    uint64_t count = 0;
    // The fill loop below must skip exactly the same rows, or the reserved size and the memory
    // test would no longer match what is stored. Columns are taken as the runs give them.
    for (const QelRun& r : runs)
        if (r[0] >= 0 && r[0] < height)
            count += pixelCount(r);
    // Each pixel costs two values, one in each array, hence the factor of 2.
    if (count > UINT64_MAX / (2 * sizeof(QelVar)) || !fitsInFreeMemory(count * 2 * sizeof(QelVar)))
        return QelDC_MatrixFailed;
    columns->Items().reserve(static_cast<size_t>(count));
    rows->Items().reserve(static_cast<size_t>(count));
    for (const QelRun& r : runs) {
        if (r[0] < 0 || r[0] >= height)
            continue;
        for (int64_t c = r[1]; c <= r[2]; ++c) {
            // Both arrays grow together, so the same index in rows and columns always describes
            // one pixel.
            rows->Items().emplace_back(r[0]);
            columns->Items().emplace_back(static_cast<int>(c));
        }
    }
    return frame.end(__LINE__);
}

long QelVarArrayToRegion(QelVarArray& columns, QelVarArray& rows, QelRegion* out)
{
    ExportFrame frame("QelVarArrayToRegion", __LINE__);
    if (columns.Length() == 0)
        return invalidArgument(1);
    if (rows.Length() == 0)
        return invalidArgument(2);
    if (columns.Length() != rows.Length())
        return QelDC_LengthsDiffer;
    const std::vector<QelVar>& xs = columns.Items();
    const std::vector<QelVar>& ys = rows.Items();
    int maxX = xs[0].I(), maxY = ys[0].I();
    // Every pair is converted and checked before anything is allocated. That is what lets the
    // painting pass further down call coordinateOf again and ignore its result.
    for (size_t i = 0; i < xs.size(); ++i) {
        int x = 0, y = 0;
        if (!coordinateOf(xs[i], x))
            return invalidArgument(1);
        if (!coordinateOf(ys[i], y))
            return invalidArgument(2);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
    // Each axis must reach at least 1. Integer points (0, 5) and (0, 6) have a largest column of
    // 0, so argument 1 is refused. When both axes fall short, the rows are reported.
    if (maxY < 1)
        return invalidArgument(2);
    if (maxX < 1)
        return invalidArgument(1);
    // One more column and row than the largest values: the largest int has no room for that.
    if (maxX == INT_MAX)
        return invalidArgument(1);
    if (maxY == INT_MAX)
        return invalidArgument(2);
    if (!canvasFits(int64_t(maxX) + 1, int64_t(maxY) + 1))
        return QelDC_MatrixFailed;
    std::vector<QelRun> runs;
    const long painted = pointRaster(
        maxX, maxY,
        [&](auto set) {
            for (size_t i = 0; i < xs.size(); ++i) {
                int x = 0, y = 0;
                coordinateOf(xs[i], x);
                coordinateOf(ys[i], y);
                set(x, y);
            }
        },
        runs);
    if (painted != QelDC_OK)
        return painted;
    // CreateRegion takes the runs as three parallel arrays, so index i in each of them belongs to
    // the same run.
    QelVarArray runRows, firsts, lasts;
    for (const QelRun& r : runs) {
        runRows.Items().emplace_back(r[0]);
        firsts.Items().emplace_back(r[1]);
        lasts.Items().emplace_back(r[2]);
    }
    out->CreateRegion(maxX + 1, maxY + 1, runRows, firsts, lasts);
    return frame.end(__LINE__);
}

long QelPointArrayToRegion(QelPointArray& points, QelRegion* out)
{
    ExportFrame frame("QelPointArrayToRegion", __LINE__);
    const std::vector<QelPoint>& list = points.Items();
    if (list.empty())
        return invalidArgument(1);
    int maxX = 0, maxY = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        int x = 0, y = 0;
        // A single coordinate that does not convert refuses the whole array, before out is
        // written.
        if (!coordinateOf(list[i].x, x) || !coordinateOf(list[i].y, y))
            return invalidArgument(1);
        maxX = i == 0 ? x : std::max(maxX, x);
        maxY = i == 0 ? y : std::max(maxY, y);
    }
    // There is only one input argument, so a fault on either axis is reported as argument 1.
    if (maxX <= 0 || maxY <= 0 || maxX == INT_MAX || maxY == INT_MAX)
        return invalidArgument(1);
    if (!canvasFits(int64_t(maxX) + 1, int64_t(maxY) + 1))
        return QelDC_MatrixFailed;
    std::vector<QelRun> runs;
    const long painted = pointRaster(
        maxX, maxY,
        [&](auto set) {
            // The casts stay within int because the loop above has already passed every point
            // through coordinateOf. A coordinate of -0.5 truncates to 0 and is painted, while -1.5
            // becomes -1 and is dropped by pointRaster.
            for (const QelPoint& p : list)
                set(static_cast<int>(std::trunc(p.x)), static_cast<int>(std::trunc(p.y)));
        },
        runs);
    if (painted != QelDC_OK)
        return painted;
    writeRegion(*out, maxX + 1, maxY + 1, std::move(runs));
    return frame.end(__LINE__);
}

long QelRegionToROI(QelRegion& region, QelROI* out)
{
    ExportFrame frame("QelRegionToROI", __LINE__);
    if (const long refused = checkRegionWithRuns(region, QelDC_RegionRunsInvalid))
        return refused;
    const std::vector<QelRun>& runs = runsOf(region);
    // A Mask ROI is built only from forward runs with no negative coordinate. One run that breaks
    // this refuses the whole region, and out keeps its old value because GenMask has not been
    // called yet.
    for (const QelRun& r : runs)
        if (r[2] < r[1] || r[0] < 0 || r[1] < 0 || r[2] < 0)
            return QelDC_RegionRunsInvalid;
    QelRunArray copy;
    copy.Items() = runs;
    out->GenMask(copy, region.Width(), region.Height());
    return frame.end(__LINE__);
}

long QelRegionToContourArray(QelRegion& region, QelContourArray* out)
{
    ExportFrame frame("QelRegionToContourArray", __LINE__);
    if (const long refused = checkRegionWithRuns(region, QelDC_RegionRunsInvalid))
        return refused;
    const std::vector<QelRun>& runs = runsOf(region);
    std::vector<cv::Point> points;
    std::vector<int> counts;
    // The contours are derived from the runs themselves, with no raster painted, so there is no
    // canvas check here.
    if (!QelRLC::GetRunsContours(runs, points, counts, false))
        return QelDC_MatrixFailed;
    std::vector<std::vector<cv::Point>> outlines;
    QelRLC::Convert(points, counts, outlines);
    // An outline of one point stays as it is.
    storeOutlines(std::move(outlines), 2, out);
    return frame.end(__LINE__);
}

} // namespace QELMV
