// Contours to and from images, regions, point and value arrays, and merging a filled contour into an image.
#include "ConvertTestSupport.h"

#include <climits>
#include <cmath>

using namespace convtest;
using namespace QELMV;

namespace {

class ContourConvertTest : public LogCapture {};

QelContour contourOf(std::initializer_list<cv::Point2d> list)
{
    QelContour c;
    c.Points() = list;
    return c;
}

QelContourArray arrayOf(std::initializer_list<QelContour> list)
{
    QelContourArray a;
    for (const QelContour& c : list)
        a.Items().push_back(c);
    return a;
}

// Corner coordinates are pixels that belong to the shape, so the filled square covers columns and
// rows 0 to 9, which is 100 pixels. The counts and run lengths in the tests below rest on that.
const QelContour kSquare = contourOf({{0, 0}, {9, 0}, {9, 9}, {0, 9}});

// Random masks are traced to outlines, then filled again in three ways: by the test helper, as an
// image and as a region. Each result must match the mask pixel for pixel. The fixed seed repeats
// the same masks on every run.
TEST_F(ContourConvertTest, TracedOutlinesGiveTheImageBackThroughEveryRasteriser)
{
    cv::RNG rng(21);
    for (int i = 0; i < 50; ++i) {
        const int w = rng.uniform(2, 100), h = rng.uniform(2, 100);
        const cv::Mat m = randomMask(rng, w, h);
        QelImage image = imageOf(m);
        QelContourArray outlines;
        ASSERT_EQ(QelBinImageToContourArray(image, &outlines), 0);
        // Tracing a blank mask succeeds with no outlines. The loop stops here for it because the
        // conversions back refuse an array without contours.
        if (outlines.Length() == 0) {
            EXPECT_EQ(cv::countNonZero(m), 0);
            continue;
        }
        // Compares buffer addresses, not pixels: after tracing, the image must still refer to the
        // mask's own memory.
        EXPECT_EQ(image.Mat().data, m.data) << "traced in place";
        EXPECT_EQ(differingPixels(filled(integerContours(outlines), w, h), m), 0);

        QelImage painted;
        ASSERT_EQ(QelContourArrayToBinImage(&painted, outlines, w, h), 0);
        EXPECT_EQ(differingPixels(painted.Mat(), m), 0);

        // The region conversion fails when the first contour is empty, while the image conversion
        // accepts that, so only this part is guarded.
        if (outlines.Items()[0].Length() > 0) {
            QelRegion region;
            ASSERT_EQ(QelContourArrayToRegion(outlines, w, h, &region), 0);
            EXPECT_EQ(tuples(region), referenceRuns(m));
            EXPECT_EQ(region.Width(), w);
        }
    }
}

TEST_F(ContourConvertTest, ContourArraysToImagesAndRegions)
{
    QelImage image;
    QelContourArray square = arrayOf({kSquare});
    struct SizeCase {
        int width, height;
        long code;
    };
    // Sides of 1 and 32001 are refused, with one code for the width and another for the height.
    // The 1 by 1 case is wrong in both and reports the width, so the width is checked first.
    for (const SizeCase& c : {SizeCase{32000, 2, 0},
                              {32001, 2, QelDC_InvalidArgument2},
                              {1, 1, QelDC_InvalidArgument2},
                              {2, 1, QelDC_InvalidArgument3},
                              {2, 32001, QelDC_InvalidArgument3}})
        EXPECT_EQ(QelContourArrayToBinImage(&image, square, c.width, c.height), c.code) << c.width << "x" << c.height;

    QelContourArray none, oneEmpty = arrayOf({QelContour()}), firstEmpty = arrayOf({QelContour(), kSquare});
    EXPECT_EQ(QelContourArrayToBinImage(&image, none, 5, 5), QelDC_InvalidArgument1);
    EXPECT_EQ(QelContourArrayToBinImage(&image, oneEmpty, 5, 5), QelDC_InvalidArgument1);
    ASSERT_EQ(QelContourArrayToBinImage(&image, firstEmpty, 20, 20), 0);
    EXPECT_EQ(cv::countNonZero(image.Mat()), 100) << "an empty contour covers nothing; the others are drawn";

    // Starts with a single run (row 0, columns 0 to 0), so that the check after the four refused
    // calls can tell an untouched region from a cleared one.
    QelRegion region = convtest::region(1, 1, {{0, 0, 0}});
    EXPECT_EQ(QelContourArrayToRegion(none, 5, 5, &region), QelDC_InvalidArgument1);
    EXPECT_EQ(QelContourArrayToRegion(square, 1, 5, &region), QelDC_InvalidArgument2);
    EXPECT_EQ(QelContourArrayToRegion(square, 5, 1, &region), QelDC_InvalidArgument3);
    EXPECT_EQ(QelContourArrayToRegion(firstEmpty, 20, 20, &region), QelDC_RasteriseFailed);
    EXPECT_EQ(tuples(region), (Runs{{0, 0, 0}}));
    // Width 6 cuts each run from columns 0 to 9 down to 0 to 5. Height 40 exceeds the square, so
    // its ten rows still give ten runs.
    ASSERT_EQ(QelContourArrayToRegion(square, 6, 40, &region), 0);
    EXPECT_EQ(region.Width(), 6);
    EXPECT_EQ(tuples(region).size(), 10u);
    EXPECT_EQ(std::get<2>(tuples(region).back()), 5) << "clipped to the width";

    // The 100 by 100 canvas needs 10000 pixels and no longer fits. The two conversions report this
    // with different codes.
    qelconvert::setMemoryLimitForTesting(1000);
    EXPECT_EQ(QelContourArrayToRegion(square, 100, 100, &region), QelDC_RasteriseFailed);
    EXPECT_EQ(QelContourArrayToBinImage(&image, square, 100, 100), QelDC_MatrixFailed);
}

TEST_F(ContourConvertTest, FarContoursAreDrawnWithoutStallingTheRasteriser)
{
    // A fill walks every row a polygon spans; a vertex two billion rows away must not be walked.
    QelContourArray far = arrayOf({contourOf({{5, -2e9}, {50, 10}, {90, 50}})});
    QelImage image;
    ASSERT_EQ(QelContourArrayToBinImage(&image, far, 100, 100), 0);
    EXPECT_GT(cv::countNonZero(image.Mat()), 0);
}

// No canvas size is passed here: the largest coordinate, 9, gives a side of 9 + 1 = 10.
TEST_F(ContourConvertTest, ContourToRegionSizesTheRegionByItsLargestPoint)
{
    QelRegion region;
    QelContour square = kSquare;
    ASSERT_EQ(QelContourToRegion(square, &region), 0);
    EXPECT_EQ(region.Width(), 10);
    EXPECT_EQ(region.Height(), 10);
    Runs expected;
    for (int row = 0; row < 10; ++row)
        expected.emplace_back(row, 0, 9);
    EXPECT_EQ(tuples(region), expected);

    struct Case {
        const char* name;
        QelContour contour;
        long code;
    };
    // The codes separate two stages. Coordinates that are not finite or do not fit an int, such as
    // 3e9, are refused as an argument. 2e9 still fits an int, so that contour gets further and
    // fails on the size of its canvas.
    const std::vector<Case> cases = {
        {"no points", QelContour(), QelDC_InvalidArgument1},
        {"left of x = -2", contourOf({{-3, 0}, {-2.6, 5}, {-5, 5}}), QelDC_RasteriseFailed},
        {"NaN", contourOf({{1, 1}, {std::nan(""), 4}}), QelDC_InvalidArgument1},
        {"infinite", contourOf({{1, INFINITY}, {3, 4}}), QelDC_InvalidArgument1},
        {"beyond int", contourOf({{1, 1}, {3e9, 4}}), QelDC_InvalidArgument1},
        {"canvas beyond the free memory", contourOf({{0, 0}, {2e9, 0}, {2e9, 2e9}}), QelDC_RasteriseFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QelRegion untouched = convtest::region(1, 1, {{0, 0, 0}});
        QelContour in = c.contour;
        EXPECT_EQ(QelContourToRegion(in, &untouched), c.code);
        EXPECT_EQ(tuples(untouched), (Runs{{0, 0, 0}}));
    }
}

TEST_F(ContourConvertTest, ContoursToAndFromPointAndValueArrays)
{
    // These values are exact in binary floating point, so the round trips can be compared for
    // equality.
    QelContour c = contourOf({{1.5, 2}, {-3, 4.25}});
    QelPointArray pts;
    ASSERT_EQ(QelContourToPointArray(c, &pts), 0);
    ASSERT_EQ(pts.Length(), 2);
    EXPECT_EQ(pts[1].x, -3);
    EXPECT_EQ(pts[1].y, 4.25);

    QelContour back;
    ASSERT_EQ(QelPointArrayToContour(pts, &back), 0);
    EXPECT_EQ(back.Points(), c.Points());

    QelVarArray xs, ys;
    ASSERT_EQ(QelContourToVarArray(c, &xs, &ys), 0);
    EXPECT_EQ(xs[0].ValType(), QelVar_Double);
    EXPECT_EQ(xs[0].D(), 1.5);
    EXPECT_EQ(ys[1].D(), 4.25);
    ASSERT_EQ(QelVarArrayToContour(xs, ys, &back), 0);
    EXPECT_EQ(back.Points(), c.Points());

    QelContour empty;
    // The outputs still hold two entries from the calls above, so a length of 0 shows that a
    // refused call empties them too.
    EXPECT_EQ(QelContourToPointArray(empty, &pts), QelDC_InvalidArgument1);
    EXPECT_EQ(pts.Length(), 0) << "cleared first";
    EXPECT_EQ(QelContourToVarArray(empty, &xs, &ys), QelDC_InvalidArgument1);
    EXPECT_EQ(xs.Length() + ys.Length(), 0);
    QelPointArray noPoints;
    EXPECT_EQ(QelPointArrayToContour(noPoints, &back), QelDC_InvalidArgument1);
    EXPECT_EQ(back.Length(), 0);

    QelVarArray x, y;
    x.Append(QelVar(1));
    x.Append(QelVar(2.0));
    x.Append(QelVar("a"));
    for (int v : {4, 5, 6})
        y.Append(QelVar(v));
    // Integers and doubles are both read as coordinates. The text at index 2 stops the loop after
    // (1, 4) and (2, 5).
    EXPECT_EQ(QelVarArrayToContour(x, y, &back), QelDC_InvalidArgument1);
    EXPECT_EQ(back.Points(), (std::vector<cv::Point2d>{{1, 4}, {2, 5}})) << "the points read so far stay";
    y.Remove(2);
    // Unlike the bad value above, differing lengths leave no points behind, although the first
    // pairs could be read.
    EXPECT_EQ(QelVarArrayToContour(x, y, &back), QelDC_LengthsDiffer);
    EXPECT_EQ(back.Length(), 0);
    QelVarArray none;
    // An empty y array gets its own code, not the one for differing lengths.
    EXPECT_EQ(QelVarArrayToContour(x, none, &back), QelDC_InvalidArgument2);
}

TEST_F(ContourConvertTest, MergingAddsOrRemovesTheFilledContourInACopy)
{
    cv::Mat m = cv::Mat::zeros(40, 60, CV_8UC1);
    cv::rectangle(m, cv::Rect(5, 5, 10, 10), 255, cv::FILLED);
    cv::circle(m, cv::Point(40, 20), 8, 255, cv::FILLED);
    const cv::Mat original = m.clone();
    QelImage image = imageOf(m);

    // The circle spans x 32 to 48 and y 12 to 28, so this contour covers it completely and removal
    // leaves just the square.
    QelContour cover = contourOf({{30, 10}, {50, 10}, {50, 30}, {30, 30}});
    QelContourArray outlines;
    ASSERT_EQ(QelMergContour(image, cover, false, &outlines), 0);
    EXPECT_EQ(differingPixels(m, original), 0) << "the image passed in is unchanged";
    cv::Mat expected = original.clone();
    // The contour's border is removed too: 30 to 50 is 21 columns, not 20.
    expected(cv::Rect(30, 10, 21, 21)).setTo(0);
    EXPECT_EQ(differingPixels(filled(integerContours(outlines), 60, 40), expected), 0);
    EXPECT_EQ(outlines.Length(), 1) << "only the square's outline is left";

    QelContour bridge = contourOf({{14, 8}, {35, 8}, {35, 12}, {14, 12}});
    ASSERT_EQ(QelMergContour(image, bridge, true, &outlines), 0);
    // Starts from the original again, with the circle present, because the first merge did not
    // change the image.
    expected = original.clone();
    expected(cv::Rect(14, 8, 22, 5)).setTo(255);
    EXPECT_EQ(differingPixels(filled(integerContours(outlines), 60, 40), expected), 0);

    struct Refused {
        cv::Mat image;
        QelContour contour;
        long code;
    };
    const std::vector<Refused> refused = {
        {cv::Mat(4, 4, CV_8UC3), cover, QelDC_WrongChannels},
        {cv::Mat(), cover, QelDC_ImageEmpty},
        {cv::Mat(4, 0, CV_8UC1), cover, QelDC_ImageEmpty},
        {cv::Mat(4, 4, CV_8UC1), QelContour(), QelDC_InvalidArgument1},
        {cv::Mat(4, 4, CV_16UC1), cover, QelDC_WrongDepth},
    };
    for (const Refused& r : refused) {
        QelImage in = imageOf(r.image);
        QelContour c = r.contour;
        // Holds one contour beforehand, so a length of 1 afterwards shows that a refused merge
        // does not clear its output.
        QelContourArray untouched = arrayOf({kSquare});
        EXPECT_EQ(QelMergContour(in, c, true, &untouched), r.code);
        EXPECT_EQ(untouched.Length(), 1);
    }
}

} // namespace
