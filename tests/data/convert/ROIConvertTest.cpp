// ROIs to outlines, regions and images; binary images to Mask ROIs.
#include "ConvertTestSupport.h"

#include <cmath>

using namespace convtest;
using namespace QELMV;

namespace {

// Follows ROIs through three conversions: to outlines, to regions and to binary images. Outlines
// are first pinned point by point for the drawn kinds, and then serve as the reference themselves:
// random shapes are outlined, rounded and filled or drawn by OpenCV, and the region and image of
// the same ROI must match pixel for pixel. Mask ROIs take a separate path, since they store runs
// and a size instead of a shape. Refusals are checked together with the outputs, which have to
// stay as they were.
class ROIConvertTest : public LogCapture {};

std::vector<cv::Point2d> onlyContour(const QelContourArray& contours)
{
    // ASSERT only works in functions returning void, so a wrong count is recorded with EXPECT and
    // the caller goes on, with an empty list if there is no contour at all.
    EXPECT_EQ(contours.Length(), 1);
    return contours.Length() ? contours.Items()[0].Points() : std::vector<cv::Point2d>();
}

TEST_F(ROIConvertTest, OutlinesOfTheDrawnKinds)
{
    QelContourArray out;
    QelROI r = rect1(10, 20, 30, 40);
    ASSERT_EQ(QelROIToContourArray(r, &out), 0);
    // The far edges are exclusive: 10 to 30 covers the 20 columns 10 to 29, so the corners lie at
    // 29 and 39. The first corner is repeated to close the outline.
    EXPECT_EQ(onlyContour(out), (std::vector<cv::Point2d>{{10, 20}, {29, 20}, {29, 39}, {10, 39}, {10, 20}}));

    QelROI circle;
    QelPoint centre(50.25, 40.5);
    circle.GenCircle(centre, 12.5);
    ASSERT_EQ(QelROIToContourArray(circle, &out), 0);
    std::vector<cv::Point2d> points = onlyContour(out);
    // One point per degree from 0 to 360, both ends included. The first lies at angle 0, which is
    // 50.25 + 12.5 = 62.75.
    ASSERT_EQ(points.size(), 361u);
    EXPECT_NEAR(points.front().x, 62.75, 1e-5);
    EXPECT_NEAR(points.front().x, points.back().x, 1e-4);
    EXPECT_NEAR(points.front().y, points.back().y, 1e-4);
    for (const cv::Point2d& p : points)
        EXPECT_NEAR(std::hypot(p.x - 50.25, p.y - 40.5), 12.5, 1e-4);
    // Passing through float and back leaves a double unchanged only if it was a single-precision
    // value already.
    EXPECT_EQ(static_cast<double>(static_cast<float>(points[7].y)), points[7].y) << "single-precision values";

    QelROI ring;
    ring.GenTorus(centre, 5, 9, 0, 360);
    // A full turn has no ends to join, so it gives two closed outlines, the inner one first; the
    // second has radius 9. The tolerance of 1e-9 is out of reach for single precision at these
    // coordinates.
    ASSERT_EQ(QelROIToContourArray(ring, &out), 0);
    ASSERT_EQ(out.Length(), 2);
    EXPECT_EQ(out.Items()[0].Length(), 361);
    EXPECT_EQ(out.Items()[1].Length(), 361);
    EXPECT_NEAR(std::hypot(out.Items()[1].Points()[90].x - 50.25, out.Items()[1].Points()[90].y - 40.5), 9, 1e-9);

    QelROI band;
    band.GenTorus(centre, 5, 9, 0, 90);
    ASSERT_EQ(QelROIToContourArray(band, &out), 0);
    points = onlyContour(out);
    // A sector is one outline: 91 points for degrees 0 to 90 on each ring, plus the start point
    // again, 183 in all.
    ASSERT_EQ(points.size(), 2u * 91 + 1);
    EXPECT_EQ(points.front(), points.back());
    // Index 91 is the first outer point. It sits at 90 degrees, where the inner ring ended, so the
    // walk goes round the band without crossing it. With 3.14 it lies near 50.257; an exact pi
    // would give 50.25 and fail the tolerance.
    EXPECT_NEAR(points[91].x, 50.25 + 9 * std::cos(-90 * 3.14 / 180), 1e-9) << "outer ring reversed, 3.14 as pi";

    QelROI arc;
    QelPoint origin(0, 0);
    arc.GenArc(origin, 10, 0, 90);
    ASSERT_EQ(QelROIToContourArray(arc, &out), 0);
    points = onlyContour(out);
    // Degrees 0 to 89 take the first 90 places and the last one repeats the start, so there is no
    // point for degree 90 itself.
    ASSERT_EQ(points.size(), 91u);
    EXPECT_NEAR(points[89].x, 10 * std::cos(-89 * 3.14 / 180), 1e-12);
    EXPECT_NEAR(points[89].y, 10 * std::sin(-89 * 3.14 / 180), 1e-12);
    EXPECT_EQ(points.back(), points.front()) << "the start point again";

    QelROI rect2;
    QelPoint middle(20, 10);
    rect2.GenRect2(middle, 8, 4, 0);
    ASSERT_EQ(QelROIToContourArray(rect2, &out), 0);
    // The lengths are full sides: 8 and 4 around (20, 10) reach 4 and 2 to either side, which
    // gives 16 to 24 and 8 to 12.
    EXPECT_EQ(onlyContour(out), (std::vector<cv::Point2d>{{24, 12}, {24, 8}, {16, 8}, {16, 12}, {24, 12}}));
    rect2.GenRect2(middle, 8, 4, 90);
    ASSERT_EQ(QelROIToContourArray(rect2, &out), 0);
    points = onlyContour(out);
    // The first corner, at offset (4, 2), turns to (2, -4) and lands on (22, 6). Positive angles
    // therefore run counter-clockwise on screen, where y points down.
    EXPECT_NEAR(points[0].x, 22, 1e-5);
    EXPECT_NEAR(points[0].y, 6, 1e-5);

    QelROI polygon;
    QelPointArray corners;
    for (const QelPoint& p : {QelPoint(1, 1), QelPoint(9, 2), QelPoint(4, 8)})
        corners.Append(p);
    polygon.GenPolygon(corners);
    ASSERT_EQ(QelROIToContourArray(polygon, &out), 0);
    EXPECT_EQ(onlyContour(out), (std::vector<cv::Point2d>{{1, 1}, {9, 2}, {4, 8}, {1, 1}}));
}

TEST_F(ROIConvertTest, EllipseOutlineWalksTheAxesAtTheirAngle)
{
    struct Case {
        double a, b, angle;
    };
    for (const Case& c : {Case{20, 10, 0}, Case{10, 10, 0}, Case{30, 6, 90}, Case{15, 25, 30}}) {
        SCOPED_TRACE(c.a);
        QelROI ellipse;
        QelPoint centre(100, 80);
        ellipse.GenEllipse(centre, c.a, c.b, c.angle);
        QelContourArray out;
        ASSERT_EQ(QelROIToContourArray(ellipse, &out), 0);
        const std::vector<cv::Point2d> points = onlyContour(out);
        // The step of about 2000 / (2 pi Y) degrees gives few points for small axes.
        const float y = static_cast<float>(std::min(c.a, c.b));
        // For axes 20 and 10, y is 10 and the divisor is about 62.8 + 40 = 102.8. The step comes
        // to about 19.4 degrees, hence 19 points.
        const float step =
            2000.0f *
            std::asin(1.0f / (2.0f * static_cast<float>(CV_PI) * y + 4.0f * std::fabs(static_cast<float>(c.a - c.b))));
        EXPECT_NEAR(static_cast<double>(points.size()), std::ceil(360.0 / step), 1.0);
        EXPECT_NE(points.front(), points.back()) << "not closed";
        // The sign is turned because the ROI's angle runs counter-clockwise while y points down.
        const double rho = -c.angle * CV_PI / 180;
        for (const cv::Point2d& p : points) {
            // Back into the ellipse's own axes.
            const double dx = p.x - 100, dy = p.y - 80;
            // Undoes the rotation, so u runs along axis a and v along axis b even when b is the
            // longer one, as with 15 and 25. Each point must then satisfy the ellipse equation.
            const double u = std::cos(rho) * dx + std::sin(rho) * dy, v = -std::sin(rho) * dx + std::cos(rho) * dy;
            EXPECT_NEAR(u * u / (c.a * c.a) + v * v / (c.b * c.b), 1.0, 1e-3);
        }
    }
}

// Builds its ROI only when the loop asks for it; the lambdas refer to the centre and the special
// values of the test, which therefore must outlive the table.
struct Refusal {
    const char* name;
    std::function<QelROI()> make;
};

TEST_F(ROIConvertTest, ParametersWithoutSoundOutlineAreRefusedAndLeaveTheOutputs)
{
    const double nan = std::nan(""), inf = INFINITY;
    QelPoint c(40, 40);
    const std::vector<Refusal> cases = {
        {"circle centre NaN",
         [&] {
             QelROI r;
             QelPoint n(nan, 3);
             r.GenCircle(n, 4);
             return r;
         }},
        {"circle radius infinite",
         [&] {
             QelROI r;
             r.GenCircle(c, inf);
             return r;
         }},
        {"torus extent beyond any count",
         [&] {
             QelROI r;
             r.GenTorus(c, 2, 5, 0, 1e12);
             return r;
         }},
        {"torus start outside int",
         [&] {
             QelROI r;
             // 1e300 is finite but far outside int, and converting such a double to int is
             // undefined in C++, so it has to be refused before the degrees are counted.
             r.GenTorus(c, 2, 5, 1e300, 90);
             return r;
         }},
        {"arc start outside int",
         [&] {
             QelROI r;
             r.GenArc(c, 5, -3e9, 90);
             return r;
         }},
        {"arc extent infinite",
         [&] {
             QelROI r;
             r.GenArc(c, 5, 0, inf);
             return r;
         }},
        {"ellipse smaller axis below 1",
         [&] {
             QelROI r;
             r.GenEllipse(c, 10, 0.5, 0);
             return r;
         }},
        {"ellipse too large to walk",
         [&] {
             QelROI r;
             // By the step formula of the ellipse test, these axes would need about 18 million
             // points.
             r.GenEllipse(c, 1e7, 2e7, 0);
             return r;
         }},
        {"ellipse angle infinite",
         [&] {
             QelROI r;
             r.GenEllipse(c, 10, 5, inf);
             return r;
         }},
        {"rect2 length NaN",
         [&] {
             QelROI r;
             r.GenRect2(c, inf, 3, 0);
             return r;
         }},
        {"line end infinite",
         [&] {
             QelROI r;
             QelPoint e(inf, 4);
             r.GenLine(c, e);
             return r;
         }},
    };
    for (const Refusal& k : cases) {
        SCOPED_TRACE(k.name);
        QelROI roi = k.make();
        // An empty ROI is refused with the same code, so without this check the cases could pass
        // for the wrong reason.
        ASSERT_NE(roi.ROIType(), QelROI_Empty) << "the data model keeps such an ROI";
        QelContourArray contours;
        // An empty contour as a marker: if the output were cleared or filled despite the refusal,
        // the length would no longer be 1.
        contours.Append(QelContour());
        EXPECT_EQ(QelROIToContourArray(roi, &contours), QelDC_InvalidArgument1);
        EXPECT_EQ(contours.Length(), 1) << "untouched";
        // The qualified name is needed because the variable being declared already hides the
        // helper function region in its own initializer.
        QelRegion region = convtest::region(3, 3, {{0, 0, 0}});
        EXPECT_EQ(QelROIToRegion(roi, &region), QelDC_InvalidArgument1);
        EXPECT_EQ(tuples(region), (Runs{{0, 0, 0}}));
        QelImage image;
        EXPECT_EQ(QelROIToBinImage(&image, roi), QelDC_InvalidArgument1);
        EXPECT_EQ(image.Width(), 0);
    }
}

TEST_F(ROIConvertTest, LineLeftOfOrAboveTheImageReturnsAtOnce)
{
    QelROI line;
    // Both ends have a negative x, so no point of the line can reach column 0. This counts as
    // success, unlike the refusals above, but the outline call returns without touching the output
    // or logging its end.
    QelPoint a(-5, 3), b(-1, 40);
    line.GenLine(a, b);
    QelContourArray out;
    out.Append(QelContour());
    EXPECT_EQ(QelROIToContourArray(line, &out), 0);
    EXPECT_EQ(out.Length(), 1) << "untouched";
    EXPECT_FALSE(logged("end", "QelROIToContourArray"));

    QelRegion region;
    EXPECT_EQ(QelROIToRegion(line, &region), 0);
    EXPECT_TRUE(tuples(region).empty()) << "covers no pixel at non-negative coordinates";
}

// A drawn ROI in a random place, partly at negative coordinates.
QelROI randomShape(cv::RNG& rng, int kind)
{
    auto coord = [&] { return rng.uniform(-40.0, 160.0); };
    auto len = [&] { return rng.uniform(1.0, 60.0); };
    QelROI roi;
    QelPoint c(coord(), coord());
    switch (kind) {
    case QelROI_Rect1: {
        QelPoint b(c.x + rng.uniform(0.3, 50.0), c.y + rng.uniform(0.3, 50.0));
        roi.GenRect1(c, b);
        break;
    }
    case QelROI_Circle:
        roi.GenCircle(c, len());
        break;
    case QelROI_Torus: {
        const double inner = rng.uniform(0.0, 20.0);
        // Two of three shapes are partial sectors with a single outline; the others are full
        // rings, which give two.
        roi.GenTorus(c, inner, inner + len(), rng.uniform(-400.0, 400.0),
                     rng.uniform(0, 3) ? rng.uniform(1.0, 359.0) : 360.0);
        break;
    }
    case QelROI_Polygon:
    case QelROI_Irregular: {
        QelPointArray points;
        const int n = rng.uniform(3, 12);
        for (int i = 0; i < n; ++i)
            points.Append(QelPoint(coord(), coord()));
        if (kind == QelROI_Polygon)
            roi.GenPolygon(points);
        else
            roi.GenIrregular(points);
        break;
    }
    case QelROI_Rect2:
        roi.GenRect2(c, len(), len(), rng.uniform(-360.0, 360.0));
        break;
    case QelROI_Line: {
        QelPoint b(coord(), coord());
        roi.GenLine(c, b);
        break;
    }
    case QelROI_Ellipse:
        roi.GenEllipse(c, len(), len(), rng.uniform(-180.0, 180.0));
        break;
    case QelROI_Arc:
        // Start angles beyond a full turn in both directions and extents up to 400 also cover arcs
        // that overlap themselves.
        roi.GenArc(c, len(), rng.uniform(-720.0, 720.0), rng.uniform(1.0, 400.0));
        break;
    }
    return roi;
}

TEST_F(ROIConvertTest, RegionOfAnROIIsItsOutlineFilledAsOpenCVFillsIt)
{
    cv::RNG rng(2207);
    const int kinds[] = {QelROI_Rect1, QelROI_Circle, QelROI_Torus,   QelROI_Polygon, QelROI_Irregular,
                         QelROI_Rect2, QelROI_Line,   QelROI_Ellipse, QelROI_Arc};
    // Large enough that nothing is cut at the right or bottom: the farthest reach is a torus with
    // its centre below 160 and an outer radius below 80, so it stays under 240.
    const int canvas = 260;
    for (int round = 0; round < 60; ++round) {
        for (int kind : kinds) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " round " << round);
            QelROI roi = randomShape(rng, kind);
            QelContourArray outline;
            if (QelROIToContourArray(roi, &outline) != 0)
                continue;
            const std::vector<std::vector<cv::Point>> contours = integerContours(outline);
            cv::Mat expected;
            // Lines and arcs are strokes, not areas, so the reference draws them one pixel wide.
            // The polyline is left open, though an arc's outline repeats its start point and so
            // includes the stroke back to it.
            if (kind == QelROI_Line || kind == QelROI_Arc) {
                expected = cv::Mat::zeros(canvas, canvas, CV_8UC1);
                cv::polylines(expected, contours, false, 255, 1, cv::LINE_8);
            } else {
                expected = filled(contours, canvas, canvas);
            }
            QelRegion region;
            ASSERT_EQ(QelROIToRegion(roi, &region), 0);
            const Runs runs = tuples(region);
            EXPECT_EQ(differingPixels(rasterOf(runs, canvas, canvas), expected), 0);
            // Painting the runs and reading them back yields them sorted, joined and clipped.
            // Equality therefore means they were in that form before, which the pixel comparison
            // alone would not notice.
            EXPECT_EQ(runs, referenceRuns(rasterOf(runs, canvas, canvas))) << "sorted, merged, no negative pixel";
            const Runs refRuns = referenceRuns(expected);
            // The size follows from the covered pixels: a last run of {2, 3, 8} gives width 9 and
            // height 3. With nothing covered, both stay 0.
            int width = 0, height = 0;
            for (const RunTuple& r : refRuns) {
                width = std::max(width, std::get<2>(r) + 1);
                height = std::max(height, std::get<0>(r) + 1);
            }
            EXPECT_EQ(region.Width(), width) << "one past the last covered column";
            EXPECT_EQ(region.Height(), height) << "one past the last covered row";

            QelImage image;
            ASSERT_EQ(QelROIToBinImage(&image, roi), 0);
            ASSERT_EQ(image.Width(), width);
            ASSERT_EQ(image.Height(), height);
            // A shape entirely at negative coordinates gives an image of size 0, which has no
            // pixels to compare.
            if (width > 0 && height > 0) {
                EXPECT_EQ(differingPixels(image.Mat(), expected(cv::Rect(0, 0, width, height))), 0);
            }
        }
    }
}

TEST_F(ROIConvertTest, CircleRegionMatchesOpenCVsCircleUpToItsPolygon)
{
    cv::RNG rng(7);
    for (int i = 0; i < 40; ++i) {
        const double r = rng.uniform(3.0, 80.0);
        // Centres from 90 to 110 with radii below 80 keep the circle between 10 and 190, so the
        // 220 canvas never cuts it.
        QelPoint c(rng.uniform(90.0, 110.0), rng.uniform(90.0, 110.0));
        QelROI circle;
        circle.GenCircle(c, r);
        QelRegion region;
        ASSERT_EQ(QelROIToRegion(circle, &region), 0);
        cv::Mat expected = cv::Mat::zeros(220, 220, CV_8UC1);
        cv::circle(expected, cv::Point(cvRound(c.x), cvRound(c.y)), cvRound(r), 255, cv::FILLED, cv::LINE_8);
        const int differ = differingPixels(rasterOf(tuples(region), 220, 220), expected);
        // OpenCV's circle takes a whole-numbered centre and radius, so the two may differ along
        // the edge. The bound is the circumference plus 8: a radius of 10 allows 70 pixels.
        EXPECT_LE(differ, 2 * CV_PI * r + 8) << "radius " << r << ": at most a one-pixel rim";
    }
}

TEST_F(ROIConvertTest, MaskRunsAreCutToTheMaskSize)
{
    QelROI roi = maskOf({{3, 20, 150}, {4, 100, 120}, {-2, -5, 4}, {60, 1, 2}, {5, 9, 3}}, 100, 50);
    QelRegion region;
    ASSERT_EQ(QelROIToRegion(roi, &region), 0);
    EXPECT_EQ(region.Width(), 100);
    EXPECT_EQ(region.Height(), 50);
    EXPECT_EQ(tuples(region), (Runs{{3, 20, 99}, {-2, -5, 4}, {5, 9, 3}}))
        << "a run past the width is cut, one starting at it or below the height dropped, the rest kept as stored";

    QelImage image;
    ASSERT_EQ(QelROIToBinImage(&image, roi), 0);
    // The region keeps {-2, -5, 4} and {5, 9, 3} as stored; painting drops both, the first for its
    // row and the second because it is inverted, so only row 3 shows.
    EXPECT_EQ(differingPixels(image.Mat(), rasterOf({{3, 20, 99}, {-2, -5, 4}}, 100, 50)), 0);

    // It has a size but no runs, which is reported with its own code and not as the invalid
    // argument an empty ROI gives.
    QelROI hollow = maskOf({}, 10, 10);
    QelContourArray contours;
    EXPECT_EQ(QelROIToBinImage(&image, hollow), QelDC_MaskWithoutRuns);
    EXPECT_EQ(QelROIToRegion(hollow, &region), QelDC_MaskWithoutRuns);
    EXPECT_EQ(QelROIToContourArray(hollow, &contours), QelDC_MaskWithoutRuns);
}

TEST_F(ROIConvertTest, MaskOutlinesRefilledGiveTheMaskBack)
{
    cv::RNG rng(11);
    for (int i = 0; i < 80; ++i) {
        const int w = rng.uniform(1, 90), h = rng.uniform(1, 90);
        const cv::Mat m = randomMask(rng, w, h);
        QelROI roi = maskOf(referenceRuns(m), w, h);
        QelContourArray outlines;
        // A random mask may come out blank, and a Mask ROI without runs is refused rather than
        // outlined.
        if (referenceRuns(m).empty())
            continue;
        ASSERT_EQ(QelROIToContourArray(roi, &outlines), 0);
        for (const QelContour& c : outlines.Items())
            EXPECT_EQ(c.Points().front(), c.Points().back()) << "closed";
        // This only holds if the borders of holes are among the outlines: filled together with the
        // outer ones, they cut the holes out again.
        EXPECT_EQ(differingPixels(filled(integerContours(outlines), w, h), m), 0);
    }
}

TEST_F(ROIConvertTest, CanvasBeyondTheFreeMemoryIsRefused)
{
    QelPoint far(5e8, 5e8);
    QelROI circle;
    circle.GenCircle(far, 3);
    QelRegion region;
    ASSERT_EQ(QelROIToRegion(circle, &region), 0) << "a region needs no raster of its canvas";
    // Neighbouring floats are 32 apart at 5e8, so a radius of 3 cannot be resolved and only a
    // lower limit is checked. As an image, a canvas of this size would take about 2.5e17 bytes.
    EXPECT_GT(region.Width(), 500000000) << "the outline's single precision makes it coarse out there";
    QelImage image;
    EXPECT_EQ(QelROIToBinImage(&image, circle), QelDC_MatrixFailed);

    QelPoint origin(0, 0);
    QelROI huge;
    huge.GenCircle(origin, 9e8);
    // Here even the runs are too many: the part at non-negative coordinates spans about 9e8 rows,
    // each needing a run of its own.
    EXPECT_EQ(QelROIToRegion(huge, &region), QelDC_MatrixFailed);

    // At one byte per pixel, the 200 x 200 mask needs 40000 bytes and exceeds this limit. Image
    // and outlines go through such a raster and fail; the region only takes over its single run
    // and succeeds.
    qelconvert::setMemoryLimitForTesting(10000);
    QelROI big = maskOf({{0, 0, 5}}, 200, 200);
    EXPECT_EQ(QelROIToBinImage(&image, big), QelDC_MatrixFailed);
    QelContourArray outlines;
    EXPECT_EQ(QelROIToContourArray(big, &outlines), QelDC_MatrixFailed);
    EXPECT_EQ(QelROIToRegion(big, &region), 0);

    QelROI farOut = rect1(-2e9, 0, 10, 10);
    // -2e9 would still fit an int, so the accepted range of coordinates is narrower than int. The
    // answer is an invalid argument, not a lack of memory.
    EXPECT_EQ(QelROIToRegion(farOut, &region), QelDC_InvalidArgument1) << "beyond the coordinate reach";
}

TEST_F(ROIConvertTest, BinImageBecomesAMaskOfItsRuns)
{
    cv::RNG rng(5);
    const cv::Mat m = randomMask(rng, 70, 40);
    QelImage image = imageOf(m);
    QelROI roi;
    ASSERT_EQ(QelBinImageToROI(image, &roi), 0);
    QelRunArray runs;
    int w = 0, h = 0;
    ASSERT_TRUE(roi.GetMask(&runs, &w, &h));
    // The mask takes the size of the whole image, not of its covered part as drawn ROIs do, so
    // blank borders are kept.
    EXPECT_EQ(w, 70);
    EXPECT_EQ(h, 40);
    EXPECT_EQ(tuples(runs.Items()), referenceRuns(m));

    QelImage colour = imageOf(cv::Mat(4, 4, CV_8UC3, cv::Scalar::all(255)));
    // A valid ROI of another kind serves as the marker: had the refused call written its output,
    // the type would no longer be Rect1.
    QelROI untouched = rect1(0, 0, 5, 5);
    EXPECT_EQ(QelBinImageToROI(colour, &untouched), QelDC_WrongChannels);
    EXPECT_EQ(untouched.ROIType(), QelROI_Rect1);
}

} // namespace
