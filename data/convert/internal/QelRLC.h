#pragma once

#include <qeldata/QelRun.h>

#include <opencv2/core/mat.hpp>

#include <vector>

// Run calculator: the runs of an image's foreground (pixels non-zero in any channel), listed by row and then by
// first column, and in the tracing mode also its outlines, 8-connected, holes included, every boundary pixel
// kept. A conversion makes one object per call.
class QelRLC {
public:
    static constexpr char kRunsOnly = 0;
    static constexpr char kRunsAndOutlines = 6;

    // The callers pass their full parameter set; this calculator reads only the mode (kRunsOnly or
    // kRunsAndOutlines).
    void SetParam(char, char mode, bool, int, int, int, bool, bool);
    // Replaces the results with those of the 8-bit image (runs only when withRuns). The runs are read from the
    // image when they are first asked for, so a caller that only traces never pays for them; the image must
    // not change before then. Always 0; allocation failures throw.
    int Calc(cv::Mat& image, bool withRuns);

    std::vector<QelRun>& Runs();
    const std::vector<cv::Point>& OutlinePoints() const { return m_points; }
    const std::vector<int>& OutlineCounts() const { return m_counts; }

    // Appends the runs of the foreground inside the rectangle (clipped to the image), in image coordinates.
    static void GetRuns(const cv::Mat& image, cv::Rect rect, std::vector<QelRun>& runs);
    // Outlines of the pixels the runs cover (inverted runs cover none), in the runs' coordinates; only the
    // outer outlines when outerOnly. False, with empty outputs, when the runs' bounding raster would not fit
    // into the free memory.
    static bool GetRunsContours(const std::vector<QelRun>& runs, std::vector<cv::Point>& points,
                                std::vector<int>& counts, bool outerOnly);
    // Splits the points into consecutive outlines of the given lengths (a count past the end takes what is left).
    static void Convert(const std::vector<cv::Point>& points, const std::vector<int>& counts,
                        std::vector<std::vector<cv::Point>>& outlines);

private:
    char m_mode = kRunsOnly;
    cv::Mat m_pending; // the image whose runs are still to be read
    std::vector<QelRun> m_runs;
    std::vector<cv::Point> m_points;
    std::vector<int> m_counts;
};
