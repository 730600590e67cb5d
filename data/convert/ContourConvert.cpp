// Outline contours to and from images, regions, point arrays and value arrays.
#include "internal/ConvertFrame.h"
#include "internal/MemoryBound.h"
#include "internal/QelRLC.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <climits>
#include <cmath>

using namespace qelconvert;

namespace QELMV {

namespace {

// Applies to QelContourArrayToBinImage: a side of 32000 passes, 32001 is an invalid argument. The
// region conversions have no such limit and rely on canvasFits.
constexpr int kLargestImageSide = 32000;

// Guards the D() calls in QelVarArrayToContour, which refuses an element of another type before
// reading it as a double.
bool isNumber(const QelVar& v)
{
    return v.ValType() == QelVar_Int || v.ValType() == QelVar_Double;
}

// Also false for NaN, because both comparisons fail, so a NaN coordinate is refused along with
// infinities.
bool withinInt(double v)
{
    return v >= INT_MIN && v <= INT_MAX;
}

} // namespace

// An unsuitable image is refused before `out` is touched. If the trace itself throws,
// MatToContours catches it and the caller gets an emptied `out`.
long QelBinImageToContourArray(QelImage& image, QelContourArray* out)
{
    ExportFrame frame("QelBinImageToContourArray", __LINE__);
    if (const long refused = checkBinImage(image))
        return refused;
    MatToContours(image.Mat(), out);
    return frame.end(__LINE__);
}

long QelContourArrayToBinImage(QelImage* out, QelContourArray& contours, int width, int height)
{
    ExportFrame frame("QelContourArrayToBinImage", __LINE__);
    const std::vector<QelContour>& list = contours.Items();
    // A lone empty contour counts as no input; a longer list passes this check whatever its
    // contours hold.
    if (list.empty() || (list.size() == 1 && list[0].Length() == 0))
        return invalidArgument(1);
    if (width < 2)
        return invalidArgument(2);
    if (height < 2)
        return invalidArgument(3);
    if (width > kLargestImageSide)
        return invalidArgument(2);
    if (height > kLargestImageSide)
        return invalidArgument(3);
    // With both sides at most 32000 there are at most 1,024,000,000 pixels, below the INT_MAX
    // bound in canvasFits, so here it can refuse only for lack of free memory.
    if (!canvasFits(width, height))
        return QelDC_MatrixFailed;
    cv::Mat& matrix = out->Mat();
    try {
        if (matrix.rows != height || matrix.cols != width || matrix.type() != CV_8UC1 || matrix.dims != 2)
            matrix.create(height, width, CV_8UC1);
        // A reused buffer still holds its former pixels and create() does not initialise new ones.
        // The zero fill also provides the background that stays if drawing fails.
        matrix.setTo(0);
    } catch (const std::exception&) {
        return QelDC_MatrixFailed;
    }
    // Empty contours cover no pixel and are left out; a failure while drawing leaves the image as far as it got.
    try {
        IQelROIPara().ToMAT(contours, width, height, matrix);
    } catch (const std::exception&) {
    }
    return frame.end(__LINE__);
}

// `out` is written in the last step, so after an error it keeps its former region. The region gets
// the caller's width and height, not the bounding box of the contours.
long QelContourArrayToRegion(QelContourArray& contours, int width, int height, QelRegion* out)
{
    ExportFrame frame("QelContourArrayToRegion", __LINE__);
    const std::vector<QelContour>& list = contours.Items();
    if (list.empty())
        return invalidArgument(1);
    if (width < 2)
        return invalidArgument(2);
    if (height < 2)
        return invalidArgument(3);
    if (list[0].Length() == 0 || !canvasFits(width, height))
        return QelDC_RasteriseFailed;
    cv::Mat raster;
    try {
        // ToMAT can fail by returning false or by throwing; both end in the same code.
        if (!IQelROIPara().ToMAT(contours, width, height, raster))
            return QelDC_RasteriseFailed;
    } catch (const std::exception&) {
        return QelDC_RasteriseFailed;
    }
    std::vector<QelRun> runs;
    QelRLC::GetRuns(raster, cv::Rect(0, 0, raster.cols, raster.rows), runs);
    writeRegion(*out, width, height, std::move(runs));
    return frame.end(__LINE__);
}

long QelContourToRegion(QelContour& contour, QelRegion* out)
{
    ExportFrame frame("QelContourToRegion", __LINE__);
    const std::vector<cv::Point2d>& points = contour.Points();
    if (points.empty())
        return invalidArgument(1);
    // Starting below any finite coordinate gives the true maximum even for a contour that lies
    // wholly at negative coordinates.
    double maxX = -INFINITY, maxY = -INFINITY;
    for (const cv::Point2d& p : points) {
        if (!withinInt(p.x) || !withinInt(p.y))
            return invalidArgument(1);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // The canvas reaches from 0 to the largest coordinate: a largest x of 9.4 gives round(10.4) =
    // 10 columns, a largest y of 4 gives 5 rows. A largest x of -5 gives -4, which canvasFits
    // refuses.
    const double width = std::round(maxX + 1), height = std::round(maxY + 1);
    // A coordinate of 2147483647 passes the check per point, but one more no longer fits an int,
    // so the size is checked again before it is cast.
    if (!withinInt(width) || !withinInt(height))
        return invalidArgument(1);
    if (!canvasFits(static_cast<int64_t>(width), static_cast<int64_t>(height)))
        return QelDC_RasteriseFailed;
    QelContourArray alone;
    alone.Append(contour);
    cv::Mat raster;
    try {
        if (!IQelROIPara().ToMAT(alone, static_cast<int>(width), static_cast<int>(height), raster))
            return QelDC_RasteriseFailed;
    } catch (const std::exception&) {
        return QelDC_RasteriseFailed;
    }
    writeRegion(*out, raster.cols, raster.rows, runsOf(raster));
    return frame.end(__LINE__);
}

// `out` is emptied before the contour is checked, so the invalid argument result leaves no old
// points behind.
long QelContourToPointArray(QelContour& contour, QelPointArray* out)
{
    ExportFrame frame("QelContourToPointArray", __LINE__);
    out->Clear();
    if (contour.Length() == 0)
        return invalidArgument(1);
    std::vector<QelPoint>& points = out->Items();
    points.reserve(contour.Points().size());
    for (const cv::Point2d& p : contour.Points())
        points.emplace_back(p.x, p.y);
    return frame.end(__LINE__);
}

// Fills two parallel arrays: x[i] and y[i] belong to the same point, which is the layout
// QelVarArrayToContour reads back.
long QelContourToVarArray(QelContour& contour, QelVarArray* x, QelVarArray* y)
{
    ExportFrame frame("QelContourToVarArray", __LINE__);
    x->Clear();
    y->Clear();
    if (contour.Length() == 0)
        return invalidArgument(1);
    for (const cv::Point2d& p : contour.Points()) {
        x->Items().emplace_back(p.x);
        y->Items().emplace_back(p.y);
    }
    return frame.end(__LINE__);
}

long QelPointArrayToContour(QelPointArray& points, QelContour* out)
{
    ExportFrame frame("QelPointArrayToContour", __LINE__);
    out->Points().clear();
    if (points.Length() == 0)
        return invalidArgument(1);
    out->FromPointArray(points);
    return frame.end(__LINE__);
}

long QelVarArrayToContour(QelVarArray& x, QelVarArray& y, QelContour* out)
{
    ExportFrame frame("QelVarArrayToContour", __LINE__);
    *out = QelContour();
    if (x.Length() == 0)
        return invalidArgument(1);
    if (y.Length() == 0)
        return invalidArgument(2);
    if (x.Length() != y.Length())
        return QelDC_LengthsDiffer;
    std::vector<cv::Point2d>& points = out->Points();
    // Pairs are appended as they are checked. A non-numeric x[2] therefore returns with points 0
    // and 1 already in `out`.
    for (size_t i = 0; i < x.Items().size(); ++i) {
        if (!isNumber(x.Items()[i]))
            return invalidArgument(1);
        if (!isNumber(y.Items()[i]))
            return invalidArgument(2);
        points.emplace_back(x.Items()[i].D(), y.Items()[i].D());
    }
    return frame.end(__LINE__);
}

// Paints the contour into a copy of the image, as foreground when `add` is set and as background
// otherwise, then traces the whole result.
long QelMergContour(QelImage& image, QelContour& contour, bool add, QelContourArray* out)
{
    ExportFrame frame("QelMergContour", __LINE__);
    if (image.Channels() != 1)
        return QelDC_WrongChannels;
    if (image.Width() <= 0)
        return QelDC_ImageEmpty;
    if (contour.Length() == 0)
        return invalidArgument(1);
    if (!isEightBit(image))
        return QelDC_WrongDepth;
    // Copying a cv::Mat shares its pixels, so without the clone the painting below would change
    // the caller's image.
    cv::Mat merged = image.Mat().clone();
    QelContourArray alone;
    alone.Append(contour);
    cv::Mat cover;
    IQelROIPara().ToMAT(alone, merged.cols, merged.rows, cover);
    // `cover` acts as the mask: pixels where it is zero keep their value.
    merged.setTo(add ? 255 : 0, cover);
    // Because the whole picture is traced again, an added contour that overlaps an existing area
    // comes out joined with it.
    MatToContours(merged, out);
    return frame.end(__LINE__);
}

} // namespace QELMV
