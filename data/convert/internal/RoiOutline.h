#pragma once

#include <qeldata/QelROI.h>

#include <opencv2/core/types.hpp>

#include <vector>

namespace qelconvert {

using Outline = std::vector<std::vector<cv::Point2d>>;

enum class OutlineResult {
    Built,
    // A Line entirely left of column 0 or above row 0: nothing to draw, the caller leaves its output as it was.
    LineOutside,
    // Parameters that give no sound outline: not finite, angles beyond the int range, an Ellipse whose smaller
    // semi-axis is below 1, or more points than kMaxOutlinePoints.
    Invalid,
};

// No outline holds more points than this; a larger one is refused rather than built.
inline constexpr size_t kMaxOutlinePoints = size_t(1) << 20;

// The outline of an ROI of a drawn kind (Rect1, Circle, Torus, Polygon, Irregular, Rect2, Line, Ellipse, Arc),
// from the values its getter returns whether or not the getter finds them valid. Other kinds: Invalid.
OutlineResult roiOutline(const QelROI& roi, Outline& out);

} // namespace qelconvert
