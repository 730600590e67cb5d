#pragma once

#include <qeldata/QelROI.h>

#include <vector>

namespace QELMV {

// The ROI converter: the runs of the pixels an ROI covers, and set operations on run lists. Results are runs
// listed by row and then by first column, merged where they touch; inputs may come in any order, overlapping
// or inverted (first column after last, covering nothing). A conversion makes one object per call.
class QelROIDataConvert {
public:
    // The covered pixels of the ROI at non-negative coordinates and the size of the image they imply: one past
    // the last covered column and row (a Mask keeps its own size and loses the runs outside it). Drawn kinds
    // fill their outline (a Torus the band between its radii; Line and Arc are a 1-pixel line). Empty and Point
    // ROIs cover nothing. 0; QelDC_ROIConverterNote, with no runs and size 0 x 0, when the ROI's getter finds its
    // values invalid; QelDC_InvalidArgument1 for values without a sound outline or coordinates beyond
    // +-2^30; QelDC_MatrixFailed when the ROI's bounding raster would not fit into the free memory. The last
    // argument is not used.
    long ROItoRun(QelROI& roi, std::vector<QelRun>* runs, int* width, int* height, int* extra);

    long RunOr(const std::vector<QelRun>& a, const std::vector<QelRun>& b, std::vector<QelRun>* out);
    long RunAnd(const std::vector<QelRun>& a, const std::vector<QelRun>& b, std::vector<QelRun>* out);
    // a minus b.
    long RunSub(const std::vector<QelRun>& a, const std::vector<QelRun>& b, std::vector<QelRun>* out);
    long RunXor(const std::vector<QelRun>& a, const std::vector<QelRun>& b, std::vector<QelRun>* out);
    // Union of any number of lists.
    long RunOr(std::vector<std::vector<QelRun>>& lists, std::vector<QelRun>* out);
};

} // namespace QELMV

namespace qelconvert {

// Sorts by row, then first column, drops inverted runs and merges runs that overlap or touch. Lists that are
// in that form already are left as they are, at the cost of one pass.
void normalizeRuns(std::vector<QelRun>& runs);

} // namespace qelconvert
