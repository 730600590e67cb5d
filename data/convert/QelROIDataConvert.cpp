// The runs an ROI covers.
#include "internal/QelROIDataConvert.h"

#include "internal/MemoryBound.h"
#include "internal/QelRLC.h"
#include "internal/RoiOutline.h"
#include "internal/Rounding.h"

#include <qeldataconvert/QelDataConvert.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace QELMV {

namespace {

using namespace qelconvert;

// A rasterised ROI keeps its runs (12 bytes each, at most one per two pixels) beside its raster.
constexpr uint64_t kRasterBytesPerPixel = 8;

// In its default state, no runs on a 0 x 0 canvas, it is also what ROItoRun hands out after an
// error.
struct Covered {
    std::vector<QelRun> runs;
    int width = 0;
    int height = 0;
};

// The canvas a list of runs at non-negative coordinates implies.
void sizeFromRuns(Covered& c)
{
    for (const QelRun& r : c.runs) {
        // Run ends are inclusive, hence the + 1: a run in row 4 from column 2 to 9 needs a canvas
        // of width 10 and height 5.
        c.width = std::max(c.width, r[2] + 1);
        c.height = std::max(c.height, r[0] + 1);
    }
}

// Uses the getters' results as the validity test and discards the values they read. A kind without
// a case here is refused, so a new ROI kind has to be added before ROItoRun will draw it.
bool getterFindsValid(const QelROI& roi)
{
    QelPoint p, q;
    double a = 0, b = 0, d = 0, e = 0;
    QelPointArray points;
    switch (roi.ROIType()) {
    case QelROI_Rect1:
        return roi.GetRect1(&p, &q);
    case QelROI_Circle:
        return roi.GetCircle(&p, &a);
    case QelROI_Torus:
        return roi.GetTorus(&p, &a, &b, &d, &e);
    case QelROI_Polygon:
        return roi.GetPolygon(&points);
    case QelROI_Irregular:
        return roi.GetIrregular(&points);
    case QelROI_Rect2:
        return roi.GetRect2(&p, &a, &b, &d);
    case QelROI_Line:
        return roi.GetLine(&p, &q);
    case QelROI_Ellipse:
        return roi.GetEllipse(&p, &a, &b, &d);
    case QelROI_Arc:
        return roi.GetArc(&p, &a, &b, &d);
    default:
        return false;
    }
}

long maskRuns(const QelROI& roi, Covered& c)
{
    QelRunArray stored;
    if (!roi.GetMask(&stored, &c.width, &c.height))
        return QelDC_ROIConverterNote;
    for (const QelRun& r : stored.Items()) {
        if (r[0] < 0 || r[0] >= c.height)
            continue;
        // Clips to the mask's own canvas: with width 100, columns -5 to 120 become 0 to 99. A run
        // wholly outside ends with first > last and is dropped.
        const int64_t first = std::max(r[1], 0), last = std::min<int64_t>(r[2], int64_t(c.width) - 1);
        if (first <= last)
            c.runs.emplace_back(r[0], static_cast<int>(first), static_cast<int>(last));
    }
    normalizeRuns(c.runs);
    return QelDC_OK;
}

// The filled outline of an axis-parallel rectangle is the rectangle between its rounded corners: made
// directly, without a raster.
long rect1Runs(const QelROI& roi, Covered& c)
{
    QelPoint p1, p2;
    roi.GetRect1(&p1, &p2);
    int64_t c0, c1, r0, r1;
    // The second corner is exclusive, hence the - 1: corners (2, 3) and (6, 5) cover columns 2 to
    // 5 in rows 3 and 4, which gives two runs on a canvas of 6 x 5.
    if (!roundCoordinate(p1.x, c0) || !roundCoordinate(p2.x - 1, c1) || !roundCoordinate(p1.y, r0) ||
        !roundCoordinate(p2.y - 1, r1))
        return QelDC_InvalidArgument1;
    const int64_t left = std::max<int64_t>(std::min(c0, c1), 0), right = std::max(c0, c1);
    const int64_t top = std::max<int64_t>(std::min(r0, r1), 0), bottom = std::max(r0, r1);
    // A rectangle wholly at negative coordinates covers nothing, which is a valid result and not
    // an error.
    if (right < 0 || bottom < 0)
        return QelDC_OK;
    // There is one run per row, so the need depends on the height alone: 1000 rows ask for 1000 *
    // 12 * 2 = 24000 free bytes.
    if (!fitsInFreeMemory(static_cast<uint64_t>(bottom - top + 1) * sizeof(QelRun) * 2))
        return QelDC_MatrixFailed;
    c.runs.reserve(static_cast<size_t>(bottom - top + 1));
    for (int64_t row = top; row <= bottom; ++row)
        c.runs.emplace_back(static_cast<int>(row), static_cast<int>(left), static_cast<int>(right));
    c.width = static_cast<int>(right + 1);
    c.height = static_cast<int>(bottom + 1);
    return QelDC_OK;
}

// Fills (or, for the line kinds, draws) the outline on a raster that spans its bounding box at non-negative
// coordinates, and reads the runs back.
long rasterRuns(Outline& outline, bool filled, Covered& c)
{
    int64_t left = INT64_MAX, right = INT64_MIN, top = INT64_MAX, bottom = INT64_MIN;
    for (const auto& contour : outline) {
        for (const cv::Point2d& p : contour) {
            int64_t x, y;
            if (!roundCoordinate(p.x, x) || !roundCoordinate(p.y, y))
                return QelDC_InvalidArgument1;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // left > right means that no point was seen and the start values still stand. Neither that nor
    // an outline wholly at negative coordinates is an error.
    if (left > right || right < 0 || bottom < 0)
        return QelDC_OK;
    // Even offsets keep the rounding of halves to even unchanged when the raster is moved to the box.
    const int64_t ox = std::max<int64_t>(left, 0) & ~int64_t(1);
    // With `left` at 7 the offset is 6: x = 8.5 moves to 2.5, rounds to 2 and returns as 8, just
    // as 8.5 itself rounds. An offset of 7 would give 1.5, then 2, then 9.
    const int64_t oy = std::max<int64_t>(top, 0) & ~int64_t(1);
    const int64_t width = right - ox + 1, height = bottom - oy + 1;
    if (!canvasFits(width, height, kRasterBytesPerPixel))
        return QelDC_MatrixFailed;

    cv::Mat raster;
    if (filled) {
        QelContourArray shifted;
        for (auto& contour : outline) {
            QelContour moved;
            for (cv::Point2d& p : contour)
                moved.Points().emplace_back(p.x - static_cast<double>(ox), p.y - static_cast<double>(oy));
            shifted.Items().push_back(std::move(moved));
        }
        IQelROIPara().ToMAT(shifted, static_cast<int>(width), static_cast<int>(height), raster);
    } else {
        raster = cv::Mat::zeros(static_cast<int>(height), static_cast<int>(width), CV_8UC1);
        std::vector<std::vector<cv::Point>> lines;
        IQelROIPara::VectorD2I(std::move(outline), lines);
        // These points are already rounded, so the integer shift cannot change them further.
        for (auto& polyline : lines)
            for (cv::Point& p : polyline)
                p -= cv::Point(static_cast<int>(ox), static_cast<int>(oy));
        // The polylines stay open and one pixel wide, so an arc covers its stroke and not the
        // chord between its ends.
        cv::polylines(raster, lines, false, cv::Scalar(255), 1, cv::LINE_8);
    }
    QelRLC::GetRuns(raster, cv::Rect(0, 0, raster.cols, raster.rows), c.runs);
    for (QelRun& r : c.runs) {
        r[0] += static_cast<int>(oy);
        r[1] += static_cast<int>(ox);
        r[2] += static_cast<int>(ox);
    }
    // Has to follow the shift above, because the canvas is counted from 0 and not from the box:
    // raster columns 1 to 5 with an offset of 6 become 7 to 11, so the width is 12.
    sizeFromRuns(c);
    return QelDC_OK;
}

long drawnRuns(const QelROI& roi, Covered& c)
{
    if (roi.ROIType() == QelROI_Rect1)
        return rect1Runs(roi, c);
    Outline outline;
    switch (roiOutline(roi, outline)) {
    case OutlineResult::Invalid:
        return QelDC_InvalidArgument1;
    // A line that misses the canvas is a valid ROI that covers nothing.
    case OutlineResult::LineOutside:
        return QelDC_OK;
    case OutlineResult::Built:
        break;
    }
    const bool filled = roi.ROIType() != QelROI_Line && roi.ROIType() != QelROI_Arc;
    return rasterRuns(outline, filled, c);
}

} // namespace

// Empty and point ROIs give no runs, a 0 x 0 canvas and QelDC_OK. The outputs are written on
// errors too, and the last argument is ignored.
long QelROIDataConvert::ROItoRun(QelROI& roi, std::vector<QelRun>* runs, int* width, int* height, int*)
{
    Covered c;
    long result = QelDC_OK;
    switch (roi.ROIType()) {
    case QelROI_Empty:
    case QelROI_Point:
        break;
    case QelROI_Mask:
        result = maskRuns(roi, c);
        break;
    default:
        result = getterFindsValid(roi) ? drawnRuns(roi, c) : QelDC_ROIConverterNote;
        break;
    }
    // A helper that failed may already have put runs or a size into `c`; the reset keeps such
    // partial results from the caller.
    if (result != QelDC_OK)
        c = Covered();
    *runs = std::move(c.runs);
    *width = c.width;
    *height = c.height;
    return result;
}

} // namespace QELMV
