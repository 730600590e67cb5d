// ROIs to images, regions and outlines, and binary images to Mask ROIs.
#include "internal/ConvertFrame.h"
#include "internal/MemoryBound.h"
#include "internal/QelROIDataConvert.h"
#include "internal/RoiOutline.h"

#include <algorithm>

using namespace qelconvert;

namespace QELMV {

namespace {

bool drawsNothing(const QelROI& roi)
{
    return roi.ROIType() == QelROI_Empty || roi.ROIType() == QelROI_Point;
}

// A Mask's runs as stored, cut to its width at the right and its height at the bottom; any other kind through
// the ROI converter.
long runsOfROI(QelROI& roi, std::vector<QelRun>& runs, int& width, int& height)
{
    if (roi.ROIType() != QelROI_Mask)
        return QelROIDataConvert().ROItoRun(roi, &runs, &width, &height, nullptr);
    QelRunArray stored;
    if (!roi.GetMask(&stored, &width, &height))
        return QelDC_MaskWithoutRuns;
    runs.clear();
    for (const QelRun& r : stored.Items()) {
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
    if (drawsNothing(roi))
        return invalidArgument(1);
    std::vector<QelRun> runs;
    int width = 0, height = 0;
    if (const long result = runsOfROI(roi, runs, width, height))
        return result;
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
    if (drawsNothing(roi))
        return invalidArgument(1);
    std::vector<QelRun> runs;
    int width = 0, height = 0;
    if (const long result = runsOfROI(roi, runs, width, height))
        return result;
    writeRegion(*out, width, height, std::move(runs));
    return frame.end(__LINE__);
}

long QelROIToContourArray(QelROI& roi, QelContourArray* out)
{
    ExportFrame frame("QelROIToContourArray", __LINE__);
    if (drawsNothing(roi))
        return invalidArgument(1);
    if (roi.ROIType() == QelROI_Mask) {
        QelRunArray runs;
        int width = 0, height = 0;
        if (!roi.GetMask(&runs, &width, &height))
            return QelDC_MaskWithoutRuns;
        // The painted mask and the tracer's own copy of it.
        if (!canvasFits(width, height, 2))
            return QelDC_MatrixFailed;
        cv::Mat mask;
        ToMAT(runs.Items(), width, height, 0, 255, mask);
        traceOutlines(mask, out);
        return frame.end(__LINE__);
    }
    Outline outline;
    switch (roiOutline(roi, outline)) {
    case OutlineResult::Invalid:
        return invalidArgument(1);
    case OutlineResult::LineOutside:
        return QelDC_OK;
    case OutlineResult::Built:
        break;
    }
    std::vector<QelContour> contours(outline.size());
    for (size_t i = 0; i < outline.size(); ++i)
        contours[i].Points() = std::move(outline[i]);
    out->Items() = std::move(contours);
    return frame.end(__LINE__);
}

long QelBinImageToROI(QelImage& image, QelROI* out)
{
    ExportFrame frame("QelBinImageToROI", __LINE__);
    if (image.Height() <= 0)
        return QelDC_ImageEmpty;
    if (image.Channels() >= 2)
        return QelDC_WrongChannels;
    if (!isEightBit(image))
        return QelDC_WrongDepth;
    QelRunArray runs;
    runs.Items() = runsOf(image.Mat());
    out->GenMask(runs, image.Width(), image.Height());
    return frame.end(__LINE__);
}

} // namespace QELMV
