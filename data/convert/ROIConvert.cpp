// ROIs to images, regions and outlines, and binary images to Mask ROIs.
#include "internal/ConvertFrame.h"
#include "internal/MemoryBound.h"
#include "internal/QelROIDataConvert.h"
#include "internal/RoiOutline.h"
#include "internal/ScratchRaster.h"

#include <algorithm>

using namespace qelconvert;

namespace QELMV {

namespace {

bool drawsNothing(const QelROI& roi)
{
    return roi.ROIType() == QelROI_Empty || roi.ROIType() == QelROI_Point;
}

// Empty and Point ROIs are refused; a Mask's runs are taken as stored, cut to its width at the right and its
// height at the bottom; any other kind goes through the ROI converter.
long runsOfROI(QelROI& roi, std::vector<QelRun>& runs, int& width, int& height)
{
    if (drawsNothing(roi))
        return invalidArgument(1);
    if (roi.ROIType() != QelROI_Mask)
        return QelROIDataConvert().ROItoRun(roi, &runs, &width, &height, nullptr);
    QelRunArray stored;
    // A Mask already holds runs, so they are read directly instead of being derived again from
    // geometry.
    if (!roi.GetMask(&stored, &width, &height))
        return QelDC_MaskWithoutRuns;
    runs.clear();
    for (const QelRun& r : stored.Items()) {
        // With a width of 10, run (2, 7, 15) is stored as (2, 7, 9). Run (2, 10, 15) begins past
        // the last column and is dropped whole, because cutting it would give (2, 10, 9), which
        // ends before it starts.
        if (r[0] >= height || r[1] >= width)
            continue;
        runs.emplace_back(r[0], r[1], std::min(r[2], width - 1));
    }
    return QelDC_OK;
}

} // namespace

long QelROIToBinImage(QelImage* out, QelROI& roi)
{
    ExportFrame frame("QelROIToBinImage", __LINE__);
    std::vector<QelRun> runs;
    int width = 0, height = 0;
    // Any nonzero code is passed straight back, and out has not been touched at that point.
    if (const long result = runsOfROI(roi, runs, width, height))
        return result;
    // The size is checked before ToMAT gets the output matrix, so a canvas that does not fit is
    // refused with out unchanged.
    if (!canvasFits(width, height))
        return QelDC_MatrixFailed;
    try {
        ToMAT(runs, width, height, 0, 255, out->Mat());
    } catch (const std::exception&) {
        return QelDC_MatrixFailed;
    }
    return frame.end(__LINE__);
}

long QelROIToRegion(QelROI& roi, QelRegion* out)
{
    ExportFrame frame("QelROIToRegion", __LINE__);
    std::vector<QelRun> runs;
    int width = 0, height = 0;
    if (const long result = runsOfROI(roi, runs, width, height))
        return result;
    // The runs go into the region without being painted, which is why no canvas check is made
    // here.
    writeRegion(*out, width, height, std::move(runs));
    return frame.end(__LINE__);
}

long QelROIToContourArray(QelROI& roi, QelContourArray* out)
{
    ExportFrame frame("QelROIToContourArray", __LINE__);
    if (drawsNothing(roi))
        return invalidArgument(1);
    // A Mask has no geometric parameters to build an outline from, so it is painted and traced.
    // The other kinds go to roiOutline, which computes points without a raster.
    if (roi.ROIType() == QelROI_Mask) {
        QelRunArray runs;
        int width = 0, height = 0;
        if (!roi.GetMask(&runs, &width, &height))
            return QelDC_MaskWithoutRuns;
        // The painted mask and the tracer's own copy of it.
        if (!canvasFits(width, height, 2))
            return QelDC_MatrixFailed;
        ScratchRaster mask(height, width, CV_8UC1);
        ToMAT(runs.Items(), width, height, 0, 255, mask.mat());
        traceOutlines(mask.mat(), out);
        return frame.end(__LINE__);
    }
    Outline outline;
    switch (roiOutline(roi, outline)) {
    case OutlineResult::Invalid:
        return invalidArgument(1);
    // A line lying wholly left of or above the origin counts as success: the call returns before
    // storeContours, so nothing is added to out.
    case OutlineResult::LineOutside:
        return QelDC_OK;
    case OutlineResult::Built:
        break;
    }
    storeContours(std::move(outline), out);
    return frame.end(__LINE__);
}

long QelBinImageToROI(QelImage& image, QelROI* out)
{
    ExportFrame frame("QelBinImageToROI", __LINE__);
    if (const long refused = checkBinImage(image))
        return refused;
    QelRunArray runs;
    runs.Items() = runsOf(image.Mat());
    out->GenMask(runs, image.Width(), image.Height());
    return frame.end(__LINE__);
}

} // namespace QELMV
