#pragma once

#include "internal/QelFastLoggerPrivate.h"

#include <qeldataconvert/QelDataConvert.h>

#include <opencv2/core/mat.hpp>

#include <vector>

namespace qelconvert {

inline constexpr const char* kModule = "QelDataconvert";

// The code for input argument n (from 1, outputs not counted).
constexpr long invalidArgument(int n)
{
    return QELMV::QelDC_InvalidArgument1 + (n - 1);
}

// The frame every export shares: a "start" line when it is made, before any argument is checked, and an
// "end" line only where the work completes.
class ExportFrame {
public:
    ExportFrame(const char* name, int line) : m_name(name) { m_log.Log("start", kModule, name, line); }
    // Writes the end line; 0.
    long end(int line)
    {
        m_log.Log("end", kModule, m_name, line);
        return QELMV::QelDC_OK;
    }

private:
    QELMV::QelFastLoggerPrivate m_log;
    const char* m_name;
};

// Paints the runs into the matrix: height x width single-channel 8-bit (reused when it already is), the
// background everywhere (saturated to 0..255), then the low byte of the foreground on the runs' pixels inside
// the canvas. OpenCV and allocation failures throw.
void ToMAT(const std::vector<QelRun>& runs, int width, int height, int background, int foreground, cv::Mat& matrix);
// Replaces the array's content with the closed outlines of the single-channel 8-bit matrix's foreground; an
// empty array when tracing fails.
void MatToContours(cv::Mat matrix, QelContourArray* out);
// Traces as MatToContours does, without its log lines; tracing failures throw.
void traceOutlines(cv::Mat& matrix, QelContourArray* out);
// The runs of an 8-bit matrix's foreground (non-zero in any channel), by row then first column.
std::vector<QelRun> runsOf(cv::Mat& matrix);

// The first failed check of an image that must be a single-channel 8-bit image with rows: QelDC_ImageEmpty,
// QelDC_WrongChannels, QelDC_WrongDepth in that order; 0 when it passes.
long checkBinImage(const QelImage& image);
// The first failed check of a region read as a whole: absent (width below 1) or without runs.
long checkRegionWithRuns(const QelRegion& region, long withoutRuns);

// Replaces the array's content with the contours.
void storeContours(std::vector<std::vector<cv::Point2d>> contours, QelContourArray* out);
// The same with integer outlines, each of at least closeFrom points closed by a copy of its first point.
void storeOutlines(std::vector<std::vector<cv::Point>> outlines, size_t closeFrom, QelContourArray* out);

// Replaces the region's size and runs; the outline cache no longer describes the runs and is dropped.
void writeRegion(QelRegion& region, int width, int height, std::vector<QelRun> runs);
// The depth of the image's own matrix is 8-bit unsigned (every code other than that, 16-bit float included).
bool isEightBit(const QelImage& image);

} // namespace qelconvert
