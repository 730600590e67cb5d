#pragma once

#include <opencv2/core/types.hpp>

#include <vector>

namespace qeldata {

// OpenCV's polygon fill takes time in proportion to the span of the coordinates, so a contour reaching far
// outside the canvas (outside input can hold anything up to the int range) would stall the rasteriser for
// seconds. Such a contour is clipped to a window a little larger than the canvas, which keeps every
// covered pixel of the canvas; contours within reach are left exactly as they are. NaN reads as 0 and
// infinities as the far end of the window, as the integer conversion would take them.
void clipFarContour(std::vector<cv::Point2d>& contour, int width, int height);

} // namespace qeldata
