// Regions of interest: generators and readers, the array record conversion, and the raster helpers.
#include "qeldata/QelData.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

// Generates regions of interest of every tested shape, then checks the raw parameter list they
// store and what the typed readers give back. A generator either stores a complete list or leaves
// the region empty, while a reader can still report a stored shape as not valid. The later tests
// skip the region object and call the raster helpers directly, turning runs or contours into an
// 8-bit canvas, rounding point lists and converting image depths. Those helpers write into
// caller-supplied outputs, so many outputs start with stale content to show whether they were
// replaced or left alone.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Reads the stored list directly, not through a typed reader, so the tests see the storage order.
// A value that is not a real records a failure, but the list is still completed.
std::vector<double> paramsOf(const QelROI& roi)
{
    std::vector<double> out;
    for (const QelVar& v : roi.m_pPara->Params().Items()) {
        EXPECT_EQ(v.ValType(), QelVar_Double);
        out.push_back(v.D());
    }
    return out;
}

QelPointArray pointsOf(std::initializer_list<QelPoint> list)
{
    QelPointArray a;
    // Elements of an initializer list are const, so the loop takes a copy of each point.
    for (QelPoint p : list)
        a.Append(p);
    return a;
}

struct GenCase {
    const char* name;
    std::function<void(QelROI&)> generate;
    QelROIType type;
    // The expected raw list, in storage order; it is empty when the generator must refuse.
    std::vector<double> params;
};

TEST(ROITest, GeneratorsStoreTheirListsOrRefuse)
{
    QelPoint a(5, 7), b(10, 20), same(5, 7);
    QelPoint c10y10(10, 10), c10y20(10, 20);
    // Points are stored with y first: a is x 5, y 7 and appears as 7, 5. The arc is the exception
    // and keeps x first, so code that reads the raw list has to look at the kind. Zero or NaN
    // radii, zero side lengths, negative sweeps and an inner radius above the outer one are
    // refused, while an inner radius of 0 or one equal to the outer is accepted.
    const GenCase cases[] = {
        {"rect1", [&](QelROI& r) { r.GenRect1(a, b); }, QelROI_Rect1, {7, 5, 20, 10}},
        {"rect1 equal x refused", [&](QelROI& r) { r.GenRect1(c10y10, c10y20); }, QelROI_Empty, {}},
        {"circle", [&](QelROI& r) { r.GenCircle(a, 3); }, QelROI_Circle, {7, 5, 3}},
        {"circle radius 0", [&](QelROI& r) { r.GenCircle(a, 0); }, QelROI_Empty, {}},
        {"circle NaN", [&](QelROI& r) { r.GenCircle(a, kNaN); }, QelROI_Empty, {}},
        {"torus", [&](QelROI& r) { r.GenTorus(a, 1, 2, 30, 90); }, QelROI_Torus, {7, 5, 1, 2, 30, 90}},
        {"torus inner = outer", [&](QelROI& r) { r.GenTorus(a, 2, 2, 0, 1); }, QelROI_Torus, {7, 5, 2, 2, 0, 1}},
        {"torus inner 0", [&](QelROI& r) { r.GenTorus(a, 0, 2, 0, 1); }, QelROI_Torus, {7, 5, 0, 2, 0, 1}},
        {"torus negative sweep", [&](QelROI& r) { r.GenTorus(a, 1, 2, 0, -1); }, QelROI_Empty, {}},
        {"torus inner > outer", [&](QelROI& r) { r.GenTorus(a, 3, 2, 0, 1); }, QelROI_Empty, {}},
        {"rect2", [&](QelROI& r) { r.GenRect2(a, 4, 6, 45); }, QelROI_Rect2, {7, 5, 4, 6, 45}},
        {"rect2 zero height", [&](QelROI& r) { r.GenRect2(a, 4, 0, 45); }, QelROI_Empty, {}},
        {"line", [&](QelROI& r) { r.GenLine(a, b); }, QelROI_Line, {7, 5, 20, 10}},
        {"line same points", [&](QelROI& r) { r.GenLine(a, same); }, QelROI_Empty, {}},
        {"ellipse", [&](QelROI& r) { r.GenEllipse(a, 3, 2, 10); }, QelROI_Ellipse, {7, 5, 3, 2, 10}},
        {"ellipse zero axis", [&](QelROI& r) { r.GenEllipse(a, 0, 2, 10); }, QelROI_Empty, {}},
        {"arc stores x first", [&](QelROI& r) { r.GenArc(a, 3, 0, 90); }, QelROI_Arc, {5, 7, 3, 0, 90}},
        {"arc negative sweep", [&](QelROI& r) { r.GenArc(a, 3, 0, -90); }, QelROI_Empty, {}},
        {"point", [&](QelROI& r) { r.GenPoint(a); }, QelROI_Point, {7, 5}},
        {"polygon",
         [&](QelROI& r) {
             // Three points are the smallest polygon accepted here. Each pair is swapped on
             // storing, so (0, 1), (2, 3), (4, 5) becomes 1, 0, 3, 2, 5, 4.
             QelPointArray p = pointsOf({{0, 1}, {2, 3}, {4, 5}});
             r.GenPolygon(p);
         },
         QelROI_Polygon,
         {1, 0, 3, 2, 5, 4}},
        {"polygon of two",
         [&](QelROI& r) {
             QelPointArray p = pointsOf({{0, 1}, {2, 3}});
             r.GenPolygon(p);
         },
         QelROI_Empty,
         {}},
        {"irregular",
         [&](QelROI& r) {
             QelPointArray p = pointsOf({{0, 1}, {2, 3}, {4, 5}});
             r.GenIrregular(p);
         },
         QelROI_Irregular,
         {1, 0, 3, 2, 5, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The region is given a point first, so a generator that refused without clearing would
        // show up as kind Point with the list 2, 1.
        QelROI roi;
        QelPoint p(1, 2);
        roi.GenPoint(p); // every generator starts from an empty ROI
        c.generate(roi);
        EXPECT_EQ(roi.ROIType(), c.type);
        // Exact comparison is fine because the arguments are stored without any calculation.
        EXPECT_EQ(paramsOf(roi), c.params);
    }
}

TEST(ROITest, PolygonFromValueArrays)
{
    QelVarArray xs, ys;
    for (int i = 0; i < 3; ++i) {
        // The xs are ints and the ys reals, yet paramsOf expects reals throughout, so the
        // generator has to convert.
        xs.Append(QelVar(i));
        ys.Append(QelVar(10.5 + i));
    }
    QelROI roi;
    roi.GenPolygon(xs, ys);
    EXPECT_EQ(paramsOf(roi), (std::vector<double>{10.5, 0, 11.5, 1, 12.5, 2}));
    QelVarArray outX(7), outY;
    ASSERT_TRUE(roi.GetPolygon(&outX, &outY));
    // The length must be 3 whatever outX was constructed with, so reading replaces and does not
    // append.
    ASSERT_EQ(outX.Length(), 3);
    EXPECT_EQ(outX[2].D(), 2);
    EXPECT_EQ(outY[0].D(), 10.5);

    ys.Append(QelVar(1));
    // The region still holds the valid polygon from above; the mismatch must clear it, not keep
    // the old shape.
    roi.GenPolygon(xs, ys);
    EXPECT_EQ(roi.ROIType(), QelROI_Empty) << "3 xs and 4 ys";
}

TEST(ROITest, ReadersReturnValidity)
{
    QelROI arc;
    QelPoint centre(5, 7);
    arc.GenArc(centre, 3, 10, 0);
    EXPECT_EQ(arc.ROIType(), QelROI_Arc);
    QelPoint c;
    // The sweep starts at -1 so that the 0 read back proves the output was written although the
    // reader returned false.
    double radius = 0, start = 0, sweep = -1;
    EXPECT_FALSE(arc.GetArc(&c, &radius, &start, &sweep)) << "a sweep of 0 is stored but not valid";
    EXPECT_EQ(c.x, 5);
    EXPECT_EQ(c.y, 7);
    EXPECT_EQ(radius, 3);
    EXPECT_EQ(start, 10);
    EXPECT_EQ(sweep, 0);

    QelROI torus;
    torus.GenTorus(centre, 0, 4, 0, 0);
    double inner = -1, outer = -1;
    EXPECT_FALSE(torus.GetTorus(&c, &inner, &outer, &start, &sweep));
    EXPECT_EQ(outer, 4);
    // Only the sweep changes from the refused read above, so the zero sweep was the reason for it
    // and the inner radius of 0 was not.
    torus.GenTorus(centre, 0, 4, 0, 5);
    EXPECT_TRUE(torus.GetTorus(&c, &inner, &outer, &start, &sweep));

    QelROI rect;
    QelPoint p1(1, 2), p2(3, 4);
    rect.GenRect1(p1, p2);
    QelPoint o1(-1, -1), o2(-1, -1);
    EXPECT_TRUE(rect.GetRect1(&o1, &o2));
    EXPECT_EQ(o1.x, 1);
    EXPECT_EQ(o2.y, 4);
    // A wrong kind writes nothing, unlike the zero-sweep arc, where the outputs are filled before
    // false is returned. A false result alone therefore does not tell whether the outputs changed.
    EXPECT_FALSE(rect.GetCircle(&o1, &radius)) << "another kind";
    EXPECT_EQ(o1.x, 1) << "outputs untouched";

    QelROI point;
    point.GenPoint(p2);
    EXPECT_TRUE(point.GetPoint(&o1));
    EXPECT_EQ(o1.x, 3);
    // The single old point must survive the failed read below, then be replaced by the four
    // polygon points, not extended to five.
    QelPointArray stale = pointsOf({{9, 9}});
    EXPECT_FALSE(point.GetPolygon(&stale));
    EXPECT_EQ(stale.Length(), 1);

    QelROI poly;
    QelPointArray pts = pointsOf({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    poly.GenPolygon(pts);
    EXPECT_TRUE(poly.GetPolygon(&stale));
    EXPECT_EQ(stale.Length(), 4);
    EXPECT_EQ(stale[2].x, 4);

    QelROI empty;
    QelPoint untouched(42, 42);
    // The null second output does no harm here, since an empty region fails the kind check.
    EXPECT_FALSE(empty.GetRect1(&untouched, nullptr));
    EXPECT_EQ(untouched.x, 42);
}

TEST(ROITest, MaskKeepsRunsAndSize)
{
    QelROI roi;
    QelPoint p1(1, 2), p2(3, 4);
    roi.GenRect1(p1, p2);
    QelRunArray runs;
    int w = -1, h = -1;
    // A mask without runs still gets the kind Mask, but GetMask rejects it and leaves the width at
    // -1.
    roi.GenMask(runs, 6, 5);
    EXPECT_EQ(roi.ROIType(), QelROI_Mask);
    EXPECT_FALSE(roi.GetMask(&runs, &w, &h)) << "no runs";
    EXPECT_EQ(w, -1);
    QelPoint o;
    // The region was a rectangle before GenMask, and none of that may remain readable.
    EXPECT_FALSE(roi.GetRect1(&o, &o));

    QelRun r(1, 2, 3);
    runs.Append(r);
    roi.GenMask(runs, 6, 5);
    QelRunArray out;
    ASSERT_TRUE(roi.GetMask(&out, &w, &h));
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 5);
    EXPECT_EQ(out.Length(), 1);

    // Copied before the reset, so a shared parameter object would leave the copy empty as well.
    QelROI copy(roi);
    roi.Reset();
    EXPECT_EQ(roi.ROIType(), QelROI_Empty);
    EXPECT_EQ(roi.m_pPara->Runs().Length(), 0);
    EXPECT_TRUE(copy.GetMask(&out, &w, &h)) << "copies are deep";
}

TEST(ROITest, ArrayStoresKindAndFields)
{
    QelROIArray array;
    QelROI mask, circle;
    QelRunArray runs;
    QelRun r(0, 1, 2);
    runs.Append(r);
    mask.GenMask(runs, 10, 11);
    QelPoint centre(1, 1);
    circle.GenCircle(centre, 2);
    array.Append(mask);
    array.Append(circle);

    QelROI selected;
    // Select copies the element at a zero-based index into the given region.
    array.Select(0, &selected);
    EXPECT_EQ(selected.ROIType(), QelROI_Mask);
    QelRunArray out;
    int w = 0, h = 0;
    ASSERT_TRUE(selected.GetMask(&out, &w, &h));
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 11);
    // Index 2 is one past the end of a two-element array and yields an empty region, not an error.
    EXPECT_EQ(array[2].ROIType(), QelROI_Empty);
    double radius = 0;
    // A null output is skipped while the others are still written.
    EXPECT_TRUE(array[1].GetCircle(nullptr, &radius));
    EXPECT_EQ(radius, 2);

    const QelROIArray& self = array;
    // Clearing the target before copying would lose both elements, since source and target are the
    // same array.
    array = self;
    EXPECT_EQ(array.Length(), 2);
    EXPECT_EQ(array[0].ROIType(), QelROI_Mask);
}

TEST(ROITest, ToMATFromRunsClipsToTheCanvas)
{
    IQelROIPara para;
    QelRunArray runs;
    // A run is row, first column, last column, both ends included. On a canvas 4 wide and 2 high,
    // r1 is cut from -2..5 to 0..3 and fills the four pixels of row 1. Rows 2 and -1 lie outside,
    // and r4 ends before it starts, so it covers nothing.
    QelRun r1(1, -2, 5), r2(2, 0, 3), r3(-1, 0, 3), r4(0, 3, 1);
    for (QelRun* r : {&r1, &r2, &r3, &r4})
        runs.Append(*r);
    // The old size, type and content are all wrong on purpose; the call has to replace every one
    // of them.
    cv::Mat out(7, 7, CV_16UC3, cv::Scalar(9, 9, 9));
    ASSERT_TRUE(para.ToMAT(runs, 4, 2, out));
    ASSERT_EQ(out.type(), CV_8UC1);
    ASSERT_EQ(out.rows, 2);
    ASSERT_EQ(out.cols, 4);
    EXPECT_EQ(cv::countNonZero(out.row(0)), 0);
    EXPECT_EQ(cv::countNonZero(out.row(1) == 255), 4);
    QelRunArray none;
    // Having no runs is a valid request for a blank canvas, whereas a negative width makes the
    // call fail.
    EXPECT_TRUE(para.ToMAT(none, 3, 3, out));
    EXPECT_EQ(cv::countNonZero(out), 0);
    EXPECT_FALSE(para.ToMAT(none, -1, 3, out));
}

TEST(ROITest, ToMATFromContoursFillsThem)
{
    IQelROIPara para;
    QelContourArray contours;
    QelContour square;
    // The corners belong to the filled area, so pixels (1, 1) and (4, 4) are expected to be set
    // too.
    square.Points() = {{1, 1}, {4, 1}, {4, 4}, {1, 4}};
    contours.Append(square);
    QelContour far;
    // Out-of-range and NaN coordinates must not overflow the integer conversion. (drawContours fills all
    // contours at once by the even-odd rule, so these stay clear of the square.)
    far.Points() = {{1e12, 1e12}, {-1e12, 1e12}, {0, 2e12}};
    contours.Append(far);
    QelContour nan;
    nan.Points() = {{kNaN, kNaN}};
    contours.Append(nan);
    contours.Append(QelContour()); // an empty contour covers nothing and is no error
    cv::Mat out;
    ASSERT_TRUE(para.ToMAT(contours, 6, 6, out));
    EXPECT_EQ(out.at<uchar>(2, 2), 255);
    EXPECT_EQ(out.at<uchar>(1, 1), 255);
    EXPECT_EQ(out.at<uchar>(4, 4), 255);
    // at() takes the row first, so this is x 5, y 0, to the right of the square and above it.
    EXPECT_EQ(out.at<uchar>(0, 5), 0);
}

TEST(ROITest, ToMATKeepsThePixelsOfFarReachingContours)
{
    // Contours reaching near the int range are clipped before filling (the fill would otherwise take
    // seconds); the pixels they cover on the canvas stay the same.
    IQelROIPara para;
    QelContourArray contours;
    QelContour lowerLeft;
    // The long edge runs along y = x and the third corner lies at large y, so the covered side is
    // where y exceeds x.
    lowerLeft.Points() = {{-1e9, -1e9}, {1e9, 1e9}, {-1e9, 1e9}};
    contours.Append(lowerLeft);
    cv::Mat out;
    ASSERT_TRUE(para.ToMAT(contours, 40, 30, out));
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            // Pixels with y - x of -1, 0 or 1 are left unchecked, since clipping and rounding may
            // move the edge by a pixel.
            if (y >= x + 2) {
                ASSERT_EQ(out.at<uchar>(y, x), 255) << x << "," << y;
            }
            if (y <= x - 2) {
                ASSERT_EQ(out.at<uchar>(y, x), 0) << x << "," << y;
            }
        }
    }
    QelContourArray covering;
    QelContour everything;
    // Each coordinate fits a 32-bit int, but the side length of 4e9 does not, so differences
    // between corners need a wider type.
    everything.Points() = {{-2e9, -2e9}, {2e9, -2e9}, {2e9, 2e9}, {-2e9, 2e9}};
    covering.Append(everything);
    ASSERT_TRUE(para.ToMAT(covering, 40, 30, out));
    EXPECT_EQ(cv::countNonZero(out), 40 * 30);
}

TEST(ROITest, VectorConversionsRoundHalfToEven)
{
    std::vector<std::vector<cv::Point>> ints;
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2. Adding 0.5 and
    // truncating would turn 2.5 into 3.
    IQelROIPara::VectorD2I({{{2.5, 3.5}, {-2.5, 0.49}, {1.5, -1.5}}}, ints);
    ASSERT_EQ(ints.size(), 1u);
    EXPECT_EQ(ints[0][0], cv::Point(2, 4));
    EXPECT_EQ(ints[0][1], cv::Point(-2, 0));
    EXPECT_EQ(ints[0][2], cv::Point(2, -2));
    // Starts with two contours, so a size of 1 afterwards shows that the old content was dropped.
    std::vector<std::vector<cv::Point2d>> doubles{{{9, 9}}, {}};
    IQelROIPara::VectorI2D({{{1, 2}}}, doubles);
    ASSERT_EQ(doubles.size(), 1u);
    EXPECT_EQ(doubles[0][0], cv::Point2d(1, 2));
}

struct CovertCase {
    const char* name;
    int srcType;
    double value;
    int depth;
    bool ok;
    // Ignored when ok is false.
    double expected;
};

TEST(ROITest, ImageDataCovertTable)
{
    // Widening from 8 to 16 bits multiplies by 257, so 128 becomes 32896 and 255 becomes exactly
    // 65535. Signed sources are shifted so that their minimum lands on 0; for 32 bits one output
    // step is 2^24, which puts 1 << 24 at 128 + 1 = 129. Three channels are accepted for 8U to 16U
    // but refused for 8U to 8U.
    const CovertCase cases[] = {
        {"8U to 16U", CV_8UC1, 128, CV_16U, true, 32896},
        {"8U 255 to 16U", CV_8UC3, 255, CV_16U, true, 65535},
        {"16U to 8U saturates", CV_16UC1, 65535, CV_8U, true, 255},
        {"16S min to 8U", CV_16SC1, -32768, CV_8U, true, 0},
        {"8S to 8U", CV_8SC1, -128, CV_8U, true, 0},
        {"8S 127 to 8U", CV_8SC1, 127, CV_8U, true, 255},
        {"32S to 8U", CV_32SC1, 1 << 24, CV_8U, true, 129},
        {"8U3 to 8U refused", CV_8UC3, 1, CV_8U, false, 0},
        {"32F to 8U refused", CV_32FC1, 1, CV_8U, false, 0},
        {"16S to 16U refused", CV_16SC1, 1, CV_16U, false, 0},
        {"8U to 32F refused", CV_8UC1, 1, CV_32F, false, 0},
    };
    IQelROIPara para;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cv::Mat src(2, 2, c.srcType, cv::Scalar::all(c.value));
        // Size, type and value differ from any result in the table, so a refused call that touched
        // dst would be noticed.
        cv::Mat dst(1, 1, CV_64FC1, cv::Scalar(-7));
        EXPECT_EQ(para.ImageDataCovert(src, &dst, c.depth), c.ok);
        if (c.ok) {
            EXPECT_EQ(dst.depth(), c.depth);
            EXPECT_EQ(dst.channels(), src.channels());
            cv::Mat asDouble;
            dst.convertTo(asDouble, CV_64F);
            // The column is counted in single doubles, not pixels, so multiplying by the channel
            // count reaches the first channel of the last pixel: index 3 for three channels.
            EXPECT_EQ(asDouble.at<double>(1, 1 * src.channels()), c.expected);
        } else {
            EXPECT_EQ(dst.at<double>(0, 0), -7) << "dst unchanged";
        }
    }
    cv::Mat same(1, 1, CV_8UC1, cv::Scalar(3));
    cv::Mat shared;
    ASSERT_TRUE(para.ImageDataCovert(same, &shared, CV_8U));
    // Nothing is copied in this case, so a later write through either image shows in both.
    EXPECT_EQ(shared.data, same.data) << "an 8-bit source is shared";
    EXPECT_FALSE(para.ImageDataCovert(same, nullptr, CV_8U));
}

} // namespace
