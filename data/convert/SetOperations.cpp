// Union, intersection, difference, symmetric difference and complement of ROIs and regions, and region
// equality and separation.
#include "internal/ConvertFrame.h"
#include "internal/MemoryBound.h"
#include "internal/QelROIDataConvert.h"
#include "internal/ScratchRaster.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

using namespace qelconvert;

namespace QELMV {

namespace {

// Works out set operations on lists of runs, each a row with its first and last column.
// Two-operand ROI calls convert both ROIs to runs plus the image size they imply, held in this
// struct, settle Empty operands and missing runs, then combine the lists and store a Mask.
// Two-operand region calls read the stored runs directly and finish by replacing the output
// region's runs. Complements are subtractions from a full rectangle, while separation goes through
// a painted image and its labels. Results are gathered in local lists before an output is written.
struct RoiRuns {
    std::vector<QelRun> runs;
    int width = 0;
    int height = 0;
};

// The ROI converter's runs; its note that an ROI's values are invalid counts as success here.
long runsOf(QelROI& roi, RoiRuns& out)
{
    const long result = QelROIDataConvert().ROItoRun(roi, &out.runs, &out.width, &out.height, nullptr);
    return result == QelDC_ROIConverterNote ? QelDC_OK : result;
}

// Tests the kind alone: a Point, or an ROI whose values are invalid, has no runs either but is not
// Empty here.
bool isEmpty(const QelROI& roi)
{
    return roi.ROIType() == QelROI_Empty;
}

bool isPoint(const QelROI& roi)
{
    return roi.ROIType() == QelROI_Point;
}

QelRunArray runArray(std::vector<QelRun> runs)
{
    QelRunArray array;
    array.Items() = std::move(runs);
    return array;
}

// The output becomes a copy of the input, made a Mask of the input's runs and size.
void copyAsMask(QelROI* out, const QelROI& input, RoiRuns& runs)
{
    *out = input;
    // The mask is generated after the assignment, which would otherwise overwrite it.
    QelRunArray array = runArray(std::move(runs.runs));
    out->GenMask(array, runs.width, runs.height);
}

// The output becomes an empty ROI, then a Mask of the given runs and size.
void emptyAsMask(QelROI* out, RoiRuns& runs)
{
    *out = QelROI();
    QelRunArray array = runArray(std::move(runs.runs));
    out->GenMask(array, runs.width, runs.height);
}

void writeMask(QelROI* out, std::vector<QelRun> runs, int width, int height)
{
    QelRunArray array = runArray(std::move(runs));
    out->GenMask(array, width, height);
}

// Only the width decides, so a region with a size but no runs still counts as present.
bool present(const QelRegion& region)
{
    return region.Width() > 0;
}

// The reference points into the region's own parameter block, so callers finish reading it before
// they write an output that may be the same region.
const std::vector<QelRun>& runsOf(const QelRegion& region)
{
    return region.m_pPara->runs;
}

// The runs of the pixels with that label, found inside the label's bounding box.
std::vector<QelRun> labelRuns(const cv::Mat& labels, const cv::Mat& stats, int label)
{
    // The box may also hold background and pixels of other parts, so each pixel is compared with
    // the label itself rather than with zero.
    const int left = stats.at<int>(label, cv::CC_STAT_LEFT), top = stats.at<int>(label, cv::CC_STAT_TOP);
    const int right = left + stats.at<int>(label, cv::CC_STAT_WIDTH);
    const int bottom = top + stats.at<int>(label, cv::CC_STAT_HEIGHT);
    std::vector<QelRun> runs;
    for (int y = top; y < bottom; ++y) {
        const int* row = labels.ptr<int>(y);
        int x = left;
        // With left 2, right 6 and labels 1 1 0 1 in columns 2 to 5, this emits columns 2..3 and
        // 5..5. The last column is inclusive, hence x - 1.
        while (x < right) {
            while (x < right && row[x] != label)
                ++x;
            if (x == right)
                break;
            const int start = x;
            while (x < right && row[x] == label)
                ++x;
            runs.emplace_back(y, start, x - 1);
        }
    }
    return runs;
}

enum class RoiOp { Add, And, Sub, Xor };

// Error returns leave the output as it was. The order of the checks decides which code a caller
// sees when several apply.
long combineROIs(const char* name, int line, RoiOp op, QelROI& a, QelROI& b, QelROI* out)
{
    ExportFrame frame(name, line);
    if (isEmpty(a) && isEmpty(b))
        return invalidArgument(1);
    // Intersection and symmetric difference refuse a Point, even beside an Empty operand: Empty
    // And Point returns the code for argument 2. Union and difference let a Point through as an
    // operand without runs.
    if (op == RoiOp::And || op == RoiOp::Xor) {
        if (isPoint(a))
            return invalidArgument(1);
        if (isPoint(b))
            return invalidArgument(2);
    }
    // An ROI with invalid values passes the conversion with no runs and size 0 x 0, so the checks
    // for empty run lists below also deal with it.
    RoiRuns ra, rb;
    if (const long result = runsOf(a, ra))
        return result;
    if (const long result = runsOf(b, rb))
        return result;

    QelROIDataConvert converter;
    std::vector<QelRun> combined;
    // Union and symmetric difference need room for both operands: 100 x 50 with 80 x 90 gives 100
    // x 90.
    int width = std::max(ra.width, rb.width), height = std::max(ra.height, rb.height);
    switch (op) {
    case RoiOp::Add:
    case RoiOp::Xor:
        if (isEmpty(a)) {
            copyAsMask(out, b, rb);
            return QelDC_OK;
        }
        if (isEmpty(b)) {
            copyAsMask(out, a, ra);
            return QelDC_OK;
        }
        // It takes two lists without runs to fail. A Point added to a rectangle simply yields the
        // rectangle's runs.
        if (ra.runs.empty() && rb.runs.empty())
            return QelDC_NoRunsToCombine;
        if (op == RoiOp::Add)
            converter.RunOr(ra.runs, rb.runs, &combined);
        else
            converter.RunXor(ra.runs, rb.runs, &combined);
        break;
    case RoiOp::And:
        // An Empty operand makes the intersection an empty Mask and a success, with the size its
        // own conversion gave.
        if (isEmpty(a)) {
            emptyAsMask(out, ra);
            return QelDC_OK;
        }
        if (isEmpty(b)) {
            emptyAsMask(out, rb);
            return QelDC_OK;
        }
        if (ra.runs.empty() && rb.runs.empty())
            return QelDC_NoRunsToCombine;
        converter.RunAnd(ra.runs, rb.runs, &combined);
        // The intersection cannot reach outside the first operand, so that operand's size is kept:
        // 100 x 50 with 80 x 90 stays 100 x 50.
        width = ra.width;
        height = ra.height;
        break;
    case RoiOp::Sub:
        // Both being Empty was refused above, so the first operand is not Empty here, though it
        // may still lack runs.
        if (isEmpty(b)) {
            if (ra.runs.empty())
                return QelDC_NoRunsToCombine;
            copyAsMask(out, a, ra);
            return QelDC_OK;
        }
        if (isEmpty(a)) {
            emptyAsMask(out, ra);
            return QelDC_OK;
        }
        if (ra.runs.empty())
            return QelDC_NoRunsToCombine;
        // The second operand can lack runs without being Empty, as a Point does; nothing is taken
        // away then.
        if (rb.runs.empty()) {
            copyAsMask(out, a, ra);
            return QelDC_OK;
        }
        // The list is this call's own conversion result, so sorting and merging it in place does
        // not touch the ROI.
        normalizeRuns(ra.runs);
        converter.RunSub(ra.runs, rb.runs, &combined);
        width = ra.width;
        height = ra.height;
        break;
    }
    writeMask(out, std::move(combined), width, height);
    // Reached only after runs were actually combined; the shortcuts above that copy or empty the
    // output return success without an end line.
    return frame.end(__LINE__);
}

enum class RegionOp { Add, And, Sub, Xor };

// Presence is settled before any runs are read, and two present regions are combined even if one
// or both have no runs.
long combineRegions(const char* name, int line, RegionOp op, QelRegion& a, QelRegion& b, QelRegion* out)
{
    ExportFrame frame(name, line);
    const bool hasA = present(a), hasB = present(b);
    if (!hasA && !hasB) {
        // With both operands absent the call fails in every case, but union and symmetric
        // difference also reset the output, while the other two leave it alone.
        if (op == RegionOp::Add || op == RegionOp::Xor)
            *out = QelRegion();
        return invalidArgument(1);
    }
    if (!hasA || !hasB) {
        // One operand is absent here. Union and symmetric difference copy the present one,
        // difference copies only a present first operand, and all remaining cases give a default
        // region.
        const bool copyA = hasA && op != RegionOp::And;
        const bool copyB = hasB && (op == RegionOp::Add || op == RegionOp::Xor);
        *out = copyA ? a : copyB ? b : QelRegion();
        return QelDC_OK;
    }
    QelROIDataConvert converter;
    std::vector<QelRun> combined;
    // Only intersection replaces this size with the first region's; difference keeps the maximum
    // of both.
    int width = std::max(a.Width(), b.Width()), height = std::max(a.Height(), b.Height());
    switch (op) {
    case RegionOp::Add:
        converter.RunOr(runsOf(a), runsOf(b), &combined);
        break;
    case RegionOp::Xor:
        converter.RunXor(runsOf(a), runsOf(b), &combined);
        break;
    case RegionOp::And:
        converter.RunAnd(runsOf(a), runsOf(b), &combined);
        width = a.Width();
        height = a.Height();
        break;
    case RegionOp::Sub: {
        // Sorting works on a copy because the first region is an input and its stored runs must
        // keep their order.
        std::vector<QelRun> sorted = runsOf(a);
        normalizeRuns(sorted);
        if (const long result = converter.RunSub(sorted, runsOf(b), &combined))
            return result;
        break;
    }
    }
    writeRegion(*out, width, height, std::move(combined));
    return frame.end(__LINE__);
}

// The runs of the rectangle from (0, 0) to (width, height) as the ROI converter gives them.
long rectangleRuns(int width, int height, std::vector<QelRun>& runs, int& w, int& h)
{
    QelPoint origin(0, 0), corner(width, height);
    QelROI rectangle;
    rectangle.GenRect1(origin, corner);
    const long result = QelROIDataConvert().ROItoRun(rectangle, &runs, &w, &h, nullptr);
    return result == QelDC_ROIConverterNote ? QelDC_OK : result;
}

} // namespace

// The name and line are handed on so that the shared routine logs this export rather than itself.
long QelROIAdd(QelROI& a, QelROI& b, QelROI* out)
{
    return combineROIs("QelROIAdd", __LINE__, RoiOp::Add, a, b, out);
}

long QelROIAnd(QelROI& a, QelROI& b, QelROI* out)
{
    return combineROIs("QelROIAnd", __LINE__, RoiOp::And, a, b, out);
}

long QelROISub(QelROI& a, QelROI& b, QelROI* out)
{
    return combineROIs("QelROISub", __LINE__, RoiOp::Sub, a, b, out);
}

long QelROIXor(QelROI& a, QelROI& b, QelROI* out)
{
    return combineROIs("QelROIXor", __LINE__, RoiOp::Xor, a, b, out);
}

long QelROIAdd(QelROIArray rois, QelROI* out)
{
    // The name of the array form carries the word for "array".
    ExportFrame frame("QelROIAdd数组", __LINE__);
    const int count = rois.Length();
    // An array holding nothing but Empty ROIs is an invalid argument, whereas an array of length
    // zero has a code of its own.
    if (count > 0) {
        int i = 0;
        while (i < count && isEmpty(rois[i]))
            ++i;
        if (i == count)
            return invalidArgument(1);
    }
    if (count == 0)
        return QelDC_ROIArrayEmpty;
    std::vector<std::vector<QelRun>> kept;
    int width = 0, height = 0;
    bool conversionFailed = false;
    try {
        for (int i = 0; i < count; ++i) {
            QelROI roi = rois[i];
            if (isEmpty(roi))
                continue;
            RoiRuns r;
            // Unlike the two-operand form, the converter's note about invalid values counts as a
            // failure here. The ROI is skipped, and the failure matters only if no other ROI
            // supplies runs.
            if (QelROIDataConvert().ROItoRun(roi, &r.runs, &r.width, &r.height, nullptr) != QelDC_OK) {
                conversionFailed = true;
                continue;
            }
            if (r.runs.empty())
                continue;
            kept.push_back(std::move(r.runs));
            width = std::max(width, r.width);
            height = std::max(height, r.height);
        }
    } catch (const std::exception&) {
        return QelDC_MatrixFailed;
    }
    // One ROI with runs is enough to succeed. Otherwise a failed conversion takes precedence over
    // ROIs that merely cover nothing.
    if (kept.empty())
        return conversionFailed ? QelDC_NoROIConverted : QelDC_NoRunsToCombine;
    std::vector<QelRun> united;
    QelROIDataConvert().RunOr(kept, &united);
    writeMask(out, std::move(united), width, height);
    return frame.end(__LINE__);
}

// The complement is relative to the image the ROI implies: if its last covered pixel is column 9,
// row 4, the Mask gets size 10 x 5.
long QelROINot(QelROI& roi, QelROI* out)
{
    ExportFrame frame("QelROINot", __LINE__);
    if (isEmpty(roi) || isPoint(roi))
        return invalidArgument(1);
    RoiRuns r;
    if (const long result = runsOf(roi, r))
        return result;
    // A Mask without runs is told apart from other kinds by its own code.
    if (r.runs.empty())
        return roi.ROIType() == QelROI_Mask ? QelDC_MaskWithoutRuns : QelDC_NoRunsToCombine;
    std::vector<QelRun> rectangle;
    int w = 0, h = 0;
    if (const long result = rectangleRuns(r.width, r.height, rectangle, w, h))
        return result;
    std::vector<QelRun> complement;
    QelROIDataConvert().RunSub(rectangle, r.runs, &complement);
    writeMask(out, std::move(complement), r.width, r.height);
    return frame.end(__LINE__);
}

long QelRegionAdd(QelRegion& a, QelRegion& b, QelRegion* out)
{
    return combineRegions("QelRegionAdd", __LINE__, RegionOp::Add, a, b, out);
}

long QelRegionAnd(QelRegion& a, QelRegion& b, QelRegion* out)
{
    return combineRegions("QelRegionAnd", __LINE__, RegionOp::And, a, b, out);
}

long QelRegionSub(QelRegion& a, QelRegion& b, QelRegion* out)
{
    return combineRegions("QelRegionSub", __LINE__, RegionOp::Sub, a, b, out);
}

long QelRegionXor(QelRegion& a, QelRegion& b, QelRegion* out)
{
    return combineRegions("QelRegionXor", __LINE__, RegionOp::Xor, a, b, out);
}

long QelRegionArrayAdd(QelRegionArray& regions, QelRegion* out)
{
    ExportFrame frame("QelRegionArrayAdd", __LINE__);
    const int count = regions.Length();
    if (count == 0)
        return invalidArgument(1);
    std::vector<std::vector<QelRun>> lists;
    lists.reserve(static_cast<size_t>(count));
    int width = 0, height = 0;
    for (int i = 0; i < count; ++i) {
        QelRegion region = regions[i];
        // The first region sets the size and later ones can only enlarge it.
        width = i == 0 ? region.Width() : std::max(width, region.Width());
        height = i == 0 ? region.Height() : std::max(height, region.Height());
        lists.push_back(std::move(region.m_pPara->runs));
    }
    std::vector<QelRun> united;
    QelROIDataConvert().RunOr(lists, &united);
    writeRegion(*out, width, height, std::move(united));
    return frame.end(__LINE__);
}

long QelRegionNot(QelRegion& region, QelRegion* out)
{
    ExportFrame frame("QelRegionNot", __LINE__);
    if (region.Width() < 1 || region.Height() < 1)
        return invalidArgument(1);
    std::vector<QelRun> rectangle;
    int w = 0, h = 0;
    // A rectangle too large for the memory would otherwise subtract from nothing and report success.
    if (const long result = rectangleRuns(region.Width(), region.Height(), rectangle, w, h))
        return result;
    std::vector<QelRun> complement;
    // A region without runs is accepted, and its complement is the whole rectangle.
    QelROIDataConvert().RunSub(rectangle, runsOf(region), &complement);
    writeRegion(*out, region.Width(), region.Height(), std::move(complement));
    return frame.end(__LINE__);
}

long QelRegionEqual(QelRegion& a, QelRegion& b, bool* equal)
{
    ExportFrame frame("QelRegionEqual", __LINE__);
    const std::vector<QelRun>& ra = runsOf(a);
    const std::vector<QelRun>& rb = runsOf(b);
    // Tested before presence, so two absent regions without runs get this code and not the one for
    // an invalid argument.
    if (ra.empty() || rb.empty())
        return QelDC_CompareWithoutRuns;
    if (!present(a)) {
        if (!present(b))
            return invalidArgument(1);
        *equal = false;
        return QelDC_OK;
    }
    if (!present(b) || ra.size() != rb.size()) {
        *equal = false;
        return QelDC_OK;
    }
    // Compares the stored lists position by position, so order and splitting count; the regions'
    // sizes are not compared.
    for (size_t i = 0; i < ra.size(); ++i) {
        if (ra[i][0] != rb[i][0] || ra[i][1] != rb[i][1] || ra[i][2] != rb[i][2]) {
            *equal = false;
            return QelDC_OK;
        }
    }
    *equal = true;
    return frame.end(__LINE__);
}

long QelRegionSeparate(QelRegion& region, QelRegion* first, QelRegion* second)
{
    ExportFrame frame("QelRegionSeparate", __LINE__);
    if (region.Width() < 1 || region.Height() < 1)
        return invalidArgument(1);
    // Painted image and 32-bit labels.
    if (!canvasFits(region.Width(), region.Height(), 5))
        return QelDC_MatrixFailed;
    // One byte per painted pixel and four per label make the five checked above: 1000 x 1000
    // pixels need 5,000,000 bytes.
    ScratchRaster canvas(region.Height(), region.Width(), CV_8UC1), labelled(region.Height(), region.Width(), CV_32S);
    QelImage painted;
    painted.Mat() = canvas.mat(); // painted in place: the painter reuses a buffer of the right size and type
    const long painting = QelRegionToBinImage(&painted, region);
    if (painting == QelDC_RegionWithoutRuns) {
        // Nothing was painted, so there is nothing to label.
        *first = QelRegion();
        *second = QelRegion();
        return frame.end(__LINE__);
    }
    if (painting != QelDC_OK)
        return painting;
    cv::Mat& labels = labelled.mat();
    cv::Mat stats, centroids;
    const int count = cv::connectedComponentsWithStats(painted.Mat(), labels, stats, centroids, 8, CV_32S);
    // The parts are read straight from the labels, inside each part's bounding box: the same runs as the parts
    // painted into images of their own and traced, without two more images of the region's size.
    QelRegion* outputs[2] = {first, second};
    for (int label = 1; label <= 2; ++label) {
        std::vector<QelRun> runs;
        // The count includes background label 0, so a single part gives 2 and the second output
        // gets the full size but no runs. Parts from label 3 on are not returned.
        if (label < count)
            runs = labelRuns(labels, stats, label);
        // The size comes from the label matrix, so the second output is right even if the first
        // one overwrote the input region.
        writeRegion(*outputs[label - 1], labels.cols, labels.rows, std::move(runs));
    }
    return frame.end(__LINE__);
}

} // namespace QELMV
