// Regions to and from images, point and value arrays, Mask ROIs and outlines.
#include "ConvertTestSupport.h"

#include <climits>
#include <cmath>

using namespace convtest;
using namespace QELMV;

namespace {

// Adds nothing to LogCapture; the fixture only groups these tests under one name and gives them
// the base's log capturing.
class RegionConvertTest : public LogCapture {};

// Appends in list order, which matters because the conversions pair columns and rows by index.
QelVarArray vars(std::initializer_list<QelVar> list)
{
    QelVarArray a;
    for (const QelVar& v : list)
        a.Append(v);
    return a;
}

QelPointArray points(std::initializer_list<QelPoint> list)
{
    QelPointArray a;
    for (const QelPoint& p : list)
        a.Append(p);
    return a;
}

// Each random mask goes image to region to image. The region is checked against runs read straight
// from the mask, so an error that cancels itself out on the way back still shows.
TEST_F(RegionConvertTest, ImagesToRegionsAndBackAgainstOpenCV)
{
    // A fixed seed makes the run repeatable, so a failing round fails again on the next start.
    cv::RNG rng(3);
    for (int i = 0; i < 60; ++i) {
        // The upper bound of uniform is exclusive, so sizes run from 1 to 119 and can include
        // single rows and single columns.
        const int w = rng.uniform(1, 120), h = rng.uniform(1, 120);
        const cv::Mat m = randomMask(rng, w, h);
        QelImage image = imageOf(m);
        QelRegion region;
        ASSERT_EQ(QelBinImageToRegion(image, &region), 0);
        EXPECT_EQ(region.Width(), w);
        EXPECT_EQ(region.Height(), h);
        EXPECT_EQ(tuples(region), referenceRuns(m));
        // A mask without painted pixels gives a region without runs, which QelRegionToBinImage
        // refuses, so there is no way back to check.
        if (tuples(region).empty())
            continue;
        QelImage back;
        ASSERT_EQ(QelRegionToBinImage(&back, region), 0);
        EXPECT_EQ(differingPixels(back.Mat(), m), 0);
    }
}

TEST_F(RegionConvertTest, ImageViewsIntoLargerImagesAreReadRowByRow)
{
    cv::RNG rng(8);
    const cv::Mat whole = randomMask(rng, 90, 60);
    // The view covers columns 13 to 53 and rows 7 to 36 of the 90 x 60 image. Its rows are 41
    // pixels long but lie a full parent row apart in memory.
    QelImage view = imageOf(whole(cv::Rect(13, 7, 41, 30)));
    // Guards the point of the test: were the view packed into its own buffer, reading it as one
    // block would pass too.
    ASSERT_FALSE(view.Mat().isContinuous());
    QelRegion region;
    ASSERT_EQ(QelBinImageToRegion(view, &region), 0);
    EXPECT_EQ(tuples(region), referenceRuns(view.Mat()));
    QelContourArray outlines;
    ASSERT_EQ(QelBinImageToContourArray(view, &outlines), 0);
    // The outline conversion reads the same view by its own call, so its contours are filled on a
    // 41 x 30 canvas and compared pixel by pixel.
    EXPECT_EQ(differingPixels(filled(integerContours(outlines), 41, 30), view.Mat()), 0);
}

TEST_F(RegionConvertTest, ImageToRegionTakesPixelsNonZeroInAnyChannel)
{
    cv::RNG rng(4);
    for (int channels : {1, 2, 4}) {
        SCOPED_TRACE(channels);
        std::vector<cv::Mat> planes;
        cv::Mat any = cv::Mat::zeros(30, 40, CV_8UC1);
        for (int c = 0; c < channels; ++c) {
            // Dividing by 255 turns painted pixels into 1, and the factor gives channel c the
            // value c + 1. Values as small as 1 must therefore count, and a pixel may be set in
            // one channel alone.
            planes.push_back(randomMask(rng, 40, 30) / 255 * (c + 1));
            // The OR of the planes is non-zero exactly where at least one channel is, for example
            // 1 | 2 = 3, so it serves as the expected mask.
            any |= planes.back();
        }
        cv::Mat merged;
        cv::merge(planes, merged);
        QelImage image = imageOf(merged);
        QelRegion region;
        ASSERT_EQ(QelImageToRegion(image, &region), 0);
        EXPECT_EQ(tuples(region), referenceRuns(any));
        EXPECT_EQ(region.Width(), 40);
        // The binary conversion is stricter than QelImageToRegion: it refuses two channels and
        // leaves the run already in the output.
        if (channels == 2) {
            QelRegion refused = convtest::region(1, 1, {{0, 0, 0}});
            EXPECT_EQ(QelBinImageToRegion(image, &refused), QelDC_WrongChannels);
            EXPECT_EQ(tuples(refused), (Runs{{0, 0, 0}}));
        }
    }
    // The pixels of the colour image are left unset because its three channels alone get it
    // refused, although 1, 2 and 4 channels are accepted.
    QelImage colour = imageOf(cv::Mat(3, 3, CV_8UC3)), none;
    QelImage wide = imageOf(cv::Mat(3, 3, CV_16UC1, cv::Scalar(1)));
    QelRegion region;
    EXPECT_EQ(QelImageToRegion(colour, &region), QelDC_WrongChannels);
    EXPECT_EQ(QelImageToRegion(none, &region), QelDC_ImageEmpty);
    EXPECT_EQ(QelImageToRegion(wide, &region), QelDC_WrongDepth);
}

TEST_F(RegionConvertTest, PaintingRegionsIntoImages)
{
    // A run is row, first column, last column. This one ends at 120 in a region 100 wide, so
    // painting must stop at column 99.
    QelRegion r = region(100, 50, {{10, 90, 120}});
    QelImage image;
    ASSERT_EQ(QelRegionToBinImage(&image, r), 0);
    EXPECT_EQ(referenceRuns(image.Mat()), (Runs{{10, 90, 99}}));
    EXPECT_EQ(image.Mat().size(), cv::Size(100, 50));

    // Two different faults: a width of 0 makes the region itself invalid, while the 10 x 10 region
    // is valid but has nothing to paint.
    QelRegion noWidth = region(0, 50, {{1, 1, 1}}), noRuns = region(10, 10, {});
    EXPECT_EQ(QelRegionToBinImage(&image, noWidth), QelDC_InvalidArgument1);
    EXPECT_EQ(QelRegionToBinImage(&image, noRuns), QelDC_RegionWithoutRuns);

    struct ImageCase {
        int foreground, background, width, height;
        long code;
    };
    // This region is invalid as well, so a code for a later argument proves that the numbers are
    // checked first. Only the last case, with all numbers in range, gets as far as
    // InvalidArgument1.
    QelRegion gone = region(0, 0, {});
    for (const ImageCase& c : {ImageCase{300, 0, 5, 5, QelDC_InvalidArgument2},
                               {-1, 0, 5, 5, QelDC_InvalidArgument2},
                               {0, 256, 5, 5, QelDC_InvalidArgument3},
                               {0, 0, 0, 5, QelDC_InvalidArgument4},
                               {0, 0, 5, 0, QelDC_InvalidArgument5},
                               {0, 0, 5, 5, QelDC_InvalidArgument1}})
        EXPECT_EQ(QelRegionToImage(&image, gone, c.foreground, c.background, c.width, c.height), c.code)
            << "before the region is looked at";
    // The same region gets RegionWithoutRuns from QelRegionToBinImage but RegionRunsInvalid here,
    // so callers can't share one check for both.
    EXPECT_EQ(QelRegionToImage(&image, noRuns, 1, 0, 5, 5), QelDC_RegionRunsInvalid);

    // On a canvas 95 wide the run 90 to 120 is cut to columns 90 to 94, which gives 5 foreground
    // pixels; the other 1135 of 95 x 12 take the background value 7.
    ASSERT_EQ(QelRegionToImage(&image, r, 128, 7, 95, 12), 0);
    EXPECT_EQ(image.Mat().size(), cv::Size(95, 12)) << "the size given, not the region's";
    EXPECT_EQ(cv::countNonZero(image.Mat() == 128), 5);
    EXPECT_EQ(cv::countNonZero(image.Mat() == 7), 95 * 12 - 5);

    // One byte less than the 5000 that the 100 x 50 canvas needs, so the limit is tested right at
    // its edge.
    qelconvert::setMemoryLimitForTesting(4999);
    EXPECT_EQ(QelRegionToBinImage(&image, r), QelDC_MatrixFailed) << "100 x 50 bytes above the free memory";
    EXPECT_EQ(QelRegionToImage(&image, r, 1, 0, 100, 50), QelDC_MatrixFailed);
}

// A canvas of more pixels than an int counts (65536 x 32769) is refused before anything is allocated, whatever
// memory is free: OpenCV's fill overflowed on it. The runs are few; the canvas alone is the fault.
TEST_F(RegionConvertTest, CanvasesBeyondAnIntOfPixelsAreRefused)
{
    // 65536 x 32769 is 2147549184, which is 65537 more than INT_MAX. Each side fits an int; only
    // the product doesn't.
    constexpr int kWide = 65536, kTall = 32769;
    QelRegion huge = region(kWide, kTall, {{5, 10, 20}});
    // A small filled image stands in the output beforehand, so that the size check after the three
    // refusals can tell whether it was replaced.
    QelImage image = imageOf(cv::Mat(2, 3, CV_8UC1, cv::Scalar(9)));
    EXPECT_EQ(QelRegionToBinImage(&image, huge), QelDC_MatrixFailed);
    EXPECT_EQ(QelRegionToImage(&image, huge, 255, 0, kWide, kTall), QelDC_MatrixFailed);
    QelROI mask = maskOf({{5, 10, 20}}, kWide, kTall);
    EXPECT_EQ(QelROIToBinImage(&image, mask), QelDC_MatrixFailed);
    EXPECT_EQ(image.Mat().size(), cv::Size(3, 2)) << "the output is untouched";

    // The same width with 4 rows is only 262144 pixels and must pass, so it is the product that is
    // limited and not the width. The run is cut from 70000 to column 65535.
    QelRegion wideButShort = region(kWide, 4, {{2, 65530, 70000}});
    ASSERT_EQ(QelRegionToBinImage(&image, wideButShort), 0);
    EXPECT_EQ(referenceRuns(image.Mat()), (Runs{{2, 65530, kWide - 1}}));
}

TEST_F(RegionConvertTest, RegionsToPointAndValueArrays)
{
    // The runs cover a row above the region, a normal row, a row equal to the height, and a run
    // whose last column lies before its first.
    QelRegion r = region(10, 4, {{-1, 2, 3}, {1, 5, 7}, {4, 0, 0}, {2, 9, 8}});
    // The point already in the array must be gone afterwards: the result replaces the content and
    // is not appended to it.
    QelPointArray pts = points({QelPoint(9, 9)});
    ASSERT_EQ(QelRegionToPointArray(r, &pts), 0);
    std::vector<std::pair<double, double>> got;
    for (const QelPoint& p : pts.Items())
        got.emplace_back(p.x, p.y);
    EXPECT_EQ(got, (std::vector<std::pair<double, double>>{{2, -1}, {3, -1}, {5, 1}, {6, 1}, {7, 1}, {0, 4}}))
        << "every row kept, not compared with the size; inverted runs give nothing";

    // Here rows outside 0 to 3 are dropped, unlike in the point conversion. What remains is the
    // run {1, 5, 7}, giving the pairs (5, 1), (6, 1) and (7, 1).
    QelVarArray columns = vars({QelVar(1)}), rows;
    ASSERT_EQ(QelRegionToVarArray(r, &columns, &rows), 0);
    ASSERT_EQ(columns.Length(), 3) << "rows -1 and height dropped";
    EXPECT_EQ(columns[0].I(), 5);
    EXPECT_EQ(rows[2].I(), 1);
    EXPECT_EQ(columns[2].ValType(), QelVar_Int);

    QelRegion flat = region(10, 0, {{0, 0, 0}});
    EXPECT_EQ(QelRegionToVarArray(flat, &columns, &rows), QelDC_InvalidArgument1);
    EXPECT_EQ(columns.Length(), 0) << "cleared first";

    // (0, 0, INT_MAX) alone would be 2^31 points.
    QelRegion endless = region(10, 10, {{0, 0, INT_MAX}});
    // With a fixed limit of 2^30 bytes the refusal doesn't depend on the memory of the machine:
    // 2^31 points exceed it at any element size.
    qelconvert::setMemoryLimitForTesting(1u << 30);
    pts = points({QelPoint(1, 1)});
    EXPECT_EQ(QelRegionToPointArray(endless, &pts), QelDC_MatrixFailed);
    // A refusal for size still empties the array, so the point put in above doesn't survive.
    EXPECT_EQ(pts.Length(), 0);
    EXPECT_EQ(QelRegionToVarArray(endless, &columns, &rows), QelDC_MatrixFailed);
    // This run has 2^32 columns. Counted in 32 bits, last - first + 1 would wrap to 0 and the run
    // would pass for an empty one.
    QelRegion negative = region(10, 10, {{0, INT_MIN, INT_MAX}});
    EXPECT_EQ(QelRegionToPointArray(negative, &pts), QelDC_MatrixFailed);
}

// One pair of refused inputs with the code expected for it; name appears in the trace of a
// failure.
struct ValueCase {
    const char* name;
    QelVarArray columns;
    QelVarArray rows;
    long code;
};

TEST_F(RegionConvertTest, ValueArraysToRegions)
{
    QelRegion out;
    // The pairs are (2, 3) and (5, 1). The size is the largest value plus one, 5 + 1 by 3 + 1, and
    // the runs come out sorted by row rather than in input order.
    QelVarArray cols = vars({QelVar(2), QelVar(5)}), rows = vars({QelVar(3), QelVar(1)});
    ASSERT_EQ(QelVarArrayToRegion(cols, rows, &out), 0);
    EXPECT_EQ(out.Width(), 6);
    EXPECT_EQ(out.Height(), 4);
    EXPECT_EQ(tuples(out), (Runs{{1, 5, 5}, {3, 2, 2}}));

    // The pair (2.9, 1) becomes column 2, (-3, 2) is dropped, and (4, 2.5) lands in row 2. A
    // negative value is thus skipped without failing the call.
    cols = vars({QelVar(2.9), QelVar(-3), QelVar(4)});
    rows = vars({QelVar(1), QelVar(2), QelVar(2.5)});
    ASSERT_EQ(QelVarArrayToRegion(cols, rows, &out), 0);
    EXPECT_EQ(tuples(out), (Runs{{1, 2, 2}, {2, 4, 4}})) << "reals truncated, negative values not painted";

    const double nan = std::nan("");
    // The largest column and the largest row must each be at least 1, so values that are all 0 are
    // refused. INT_MAX is refused because the width, one more, would not fit an int. The value
    // 2000000000 does fit, but its canvas would have about 4 x 10^18 pixels.
    const std::vector<ValueCase> cases = {
        {"no columns", {}, vars({QelVar(1)}), QelDC_InvalidArgument1},
        {"no rows", vars({QelVar(1)}), {}, QelDC_InvalidArgument2},
        {"lengths differ", vars({QelVar(1)}), vars({QelVar(1), QelVar(2)}), QelDC_LengthsDiffer},
        {"a text column", vars({QelVar(1), QelVar("a")}), vars({QelVar(1), QelVar(2)}), QelDC_InvalidArgument1},
        {"an empty row value", vars({QelVar(1), QelVar(2)}), vars({QelVar(1), QelVar()}), QelDC_InvalidArgument2},
        {"NaN column", vars({QelVar(nan)}), vars({QelVar(3)}), QelDC_InvalidArgument1},
        {"infinite row", vars({QelVar(3)}), vars({QelVar(INFINITY)}), QelDC_InvalidArgument2},
        {"column beyond int", vars({QelVar(1e12)}), vars({QelVar(3)}), QelDC_InvalidArgument1},
        {"largest int column", vars({QelVar(INT_MAX)}), vars({QelVar(3)}), QelDC_InvalidArgument1},
        {"rows all below 1", vars({QelVar(4)}), vars({QelVar(0)}), QelDC_InvalidArgument2},
        {"columns all below 1", vars({QelVar(0)}), vars({QelVar(4)}), QelDC_InvalidArgument1},
        {"canvas beyond the free memory", vars({QelVar(2000000000)}), vars({QelVar(2000000000)}), QelDC_MatrixFailed},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Holds a known run before each call, so a refusal that had already written to the output
        // would be noticed.
        QelRegion untouched = region(1, 1, {{0, 0, 0}});
        QelVarArray columns = c.columns, rowsIn = c.rows;
        EXPECT_EQ(QelVarArrayToRegion(columns, rowsIn, &untouched), c.code);
        EXPECT_EQ(tuples(untouched), (Runs{{0, 0, 0}}));
    }
}

TEST_F(RegionConvertTest, PointArraysToRegions)
{
    QelRegion out;
    // Truncation goes towards zero, so -0.5 stays in as column 0 while -3 is dropped and leaves
    // row 2 without a run. The size is 4 + 1 by 3 + 1.
    QelPointArray pts = points({QelPoint(-0.5, 3), QelPoint(4.7, 1), QelPoint(-3, 2)});
    ASSERT_EQ(QelPointArrayToRegion(pts, &out), 0);
    EXPECT_EQ(out.Width(), 5);
    EXPECT_EQ(out.Height(), 4);
    EXPECT_EQ(tuples(out), (Runs{{1, 4, 4}, {3, 0, 0}})) << "-0.5 truncates to column 0";

    struct Case {
        const char* name;
        QelPointArray points;
        long code;
    };
    // Both axes sit in one argument, so a fault in x or y gives InvalidArgument1 alike. A single
    // NaN or out-of-range value refuses the whole array even when another point is good; -1e10 is
    // not merely skipped as negative.
    const std::vector<Case> cases = {
        {"no points", {}, QelDC_InvalidArgument1},
        {"all on x = 0", points({QelPoint(0, 1), QelPoint(0, 5)}), QelDC_InvalidArgument1},
        {"NaN", points({QelPoint(3, 3), QelPoint(std::nan(""), 1)}), QelDC_InvalidArgument1},
        {"infinite", points({QelPoint(3, INFINITY)}), QelDC_InvalidArgument1},
        {"beyond int", points({QelPoint(3, -1e10), QelPoint(3, 3)}), QelDC_InvalidArgument1},
        {"canvas beyond the free memory", points({QelPoint(2e9, 2e9)}), QelDC_MatrixFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QelRegion untouched = region(1, 1, {{0, 0, 0}});
        QelPointArray in = c.points;
        EXPECT_EQ(QelPointArrayToRegion(in, &untouched), c.code);
        EXPECT_EQ(tuples(untouched), (Runs{{0, 0, 0}}));
    }
}

TEST_F(RegionConvertTest, RegionsToMaskROIs)
{
    QelRegion r = region(20, 10, {{1, 2, 3}, {4, 0, 19}});
    QelROI roi;
    ASSERT_EQ(QelRegionToROI(r, &roi), 0);
    QelRunArray runs;
    int w = 0, h = 0;
    // The mask must carry over the region's size as well as its runs, since the last column alone,
    // 19, would not tell the height of 10.
    ASSERT_TRUE(roi.GetMask(&runs, &w, &h));
    EXPECT_EQ(tuples(runs.Items()), tuples(r));
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 10);

    // An inverted run, a negative row and a negative first column are refused. The last list
    // begins with a good run, so checking only the first one would not be enough.
    for (const Runs& malformed : {Runs{{1, 5, 4}}, Runs{{-1, 0, 1}}, Runs{{0, -2, 1}}, Runs{{0, 0, 1}, {2, -3, -1}}}) {
        QelRegion bad = region(20, 10, malformed);
        QelROI untouched;
        EXPECT_EQ(QelRegionToROI(bad, &untouched), QelDC_RegionRunsInvalid);
        EXPECT_EQ(untouched.ROIType(), QelROI_Empty);
    }
    // A region with a valid size but no runs gets the same code as one with malformed runs.
    QelRegion noRuns = region(5, 5, {});
    EXPECT_EQ(QelRegionToROI(noRuns, &roi), QelDC_RegionRunsInvalid);
}

// Runs become outlines, and the outlines are filled again on a canvas of the same size. A lost
// blob or a shifted edge then shows as differing pixels.
TEST_F(RegionConvertTest, RegionOutlinesRefilledGiveTheRegionBack)
{
    cv::RNG rng(9);
    for (int i = 0; i < 60; ++i) {
        const int w = rng.uniform(1, 80), h = rng.uniform(1, 80);
        const cv::Mat m = randomMask(rng, w, h);
        const Runs runs = referenceRuns(m);
        // Skips masks without painted pixels, which have no outline to compare.
        if (runs.empty())
            continue;
        QelRegion r = region(w, h, runs);
        QelContourArray outlines;
        ASSERT_EQ(QelRegionToContourArray(r, &outlines), 0);
        for (const QelContour& c : outlines.Items()) {
            // An outline of several points repeats its first point at the end; a single point has
            // nothing to close and is left out of the check.
            if (c.Length() > 1) {
                EXPECT_EQ(c.Points().front(), c.Points().back());
            }
        }
        EXPECT_EQ(differingPixels(filled(integerContours(outlines), w, h), m), 0);
    }

    // The run is row 2, column 3, while the outline point is x = 3, y = 2, so a swap of the axes
    // would be caught.
    QelRegion dot = region(5, 5, {{2, 3, 3}});
    QelContourArray outlines;
    ASSERT_EQ(QelRegionToContourArray(dot, &outlines), 0);
    ASSERT_EQ(outlines.Length(), 1);
    EXPECT_EQ(outlines.Items()[0].Points(), (std::vector<cv::Point2d>{{3, 2}})) << "one point stays unclosed";

    // The run lies wholly outside the 5 x 5 area, at negative coordinates. Neither clipping nor an
    // offset may show in the result.
    QelRegion shifted = region(5, 5, {{-4, -9, -7}});
    ASSERT_EQ(QelRegionToContourArray(shifted, &outlines), 0);
    EXPECT_EQ(outlines.Items()[0].Points().front(), cv::Point2d(-9, -4)) << "outlines keep the runs' coordinates";

    // The 2^32 columns of this run can't be given a canvas. The refusal must leave the one outline
    // from the call before.
    QelRegion span = region(5, 5, {{0, INT_MIN, INT_MAX}});
    EXPECT_EQ(QelRegionToContourArray(span, &outlines), QelDC_MatrixFailed);
    EXPECT_EQ(outlines.Length(), 1) << "untouched";
}

} // namespace
