// Overlays: generators and their tests, readers with their precision, text, image and region kinds,
// conversion from ROIs and contours, pen and brush.
#include "qeldata/QelData.h"

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <functional>
#include <limits>
#include <vector>

namespace {

// Comparisons such as r <= 0 are false for NaN, so a size check written that way would let it
// through. The cases below make sure that NaN is refused like a zero size.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

QelPointArray pointsOf(std::initializer_list<QelPoint> list)
{
    QelPointArray a;
    for (QelPoint p : list)
        a.Append(p);
    return a;
}

// One generator call and the kind expected afterwards. QelOverlay_Empty as the type means that the
// arguments must be refused.
struct GenCase {
    const char* name;
    std::function<void(QelOverlay&)> generate;
    QelOverlayType type;
};

TEST(OverlayTest, NewOverlayDefaults)
{
    QelOverlay o;
    EXPECT_EQ(o.OverlayType(), QelOverlay_Empty);
    long r = -1, g = -1, b = -1, w = -1;
    EXPECT_TRUE(o.GetPen(&r, &g, &b, &w));
    EXPECT_EQ((std::vector<long>{r, g, b, w}), (std::vector<long>{0, 0, 255, 1}));
    long a = -1;
    EXPECT_TRUE(o.GetBrush(&r, &g, &b, &a));
    // The last brush value is 0 by default, and neither redraw flag is set until SetPen or
    // SetBrush is called.
    EXPECT_EQ((std::vector<long>{r, g, b, a}), (std::vector<long>{227, 224, 184, 0}));
    EXPECT_FALSE(o.m_pOverlay->isRedrawPen());
    EXPECT_FALSE(o.m_pOverlay->isRedrawBrush());
    // The implementation reports success as 0, while the public GetPen returns true for the same
    // call. Mixing up the two conventions would turn the meaning around.
    EXPECT_EQ(o.m_pOverlay->GetPen(&r, &g, &b, &w), 0);
}

TEST(OverlayTest, GeneratorsAcceptOrRefuse)
{
    // The points are picked for the edge cases: same equals a in both coordinates, so an arrow
    // between them has no length, and c10y10 and c10y20 share x = 10, so a rectangle between them
    // has no width.
    const QelPoint a(5, 7), b(10, 20), same(5, 7), c10y10(10, 10), c10y20(10, 20);
    const QelPointArray three = pointsOf({{0, 0}, {1, 0}, {1, 1}}), two = pointsOf({{0, 0}, {1, 0}});
    // The rows sit on both sides of each limit. Rake codes 0 and 3 pass while -1 and 4 do not,
    // spoke codes 4 and 5 pass while 3 does not, and line counts start at 2. A torus needs 0 <
    // inner < outer, but its sweep may be 0; an arc refuses a negative sweep.
    const GenCase cases[] = {
        {"point", [&](QelOverlay& o) { o.GenPoint(a); }, QelOverlay_Point},
        {"arrow", [&](QelOverlay& o) { o.GenArrowLine(a, b); }, QelOverlay_ArrowLine},
        {"arrow same points", [&](QelOverlay& o) { o.GenArrowLine(a, same); }, QelOverlay_Empty},
        {"line", [&](QelOverlay& o) { o.GenLine(a, b); }, QelOverlay_Line},
        {"rect1", [&](QelOverlay& o) { o.GenRect1(a, b); }, QelOverlay_Rect1},
        {"rect1 equal x", [&](QelOverlay& o) { o.GenRect1(c10y10, c10y20); }, QelOverlay_Empty},
        {"rake1", [&](QelOverlay& o) { o.GenRakeRect1(a, b, 3, 2); }, QelOverlay_RakeRect1},
        {"rake1 code 4", [&](QelOverlay& o) { o.GenRakeRect1(a, b, 4, 2); }, QelOverlay_Empty},
        {"rake1 count 1", [&](QelOverlay& o) { o.GenRakeRect1(a, b, 0, 1); }, QelOverlay_Empty},
        {"circle", [&](QelOverlay& o) { o.GenCircle(a, 3); }, QelOverlay_Circle},
        {"circle NaN", [&](QelOverlay& o) { o.GenCircle(a, kNaN); }, QelOverlay_Empty},
        {"ellipse", [&](QelOverlay& o) { o.GenEllipse(a, 1, 2, 3); }, QelOverlay_Ellipse},
        {"ellipse 0", [&](QelOverlay& o) { o.GenEllipse(a, 0, 2, 3); }, QelOverlay_Empty},
        {"polygon", [&](QelOverlay& o) { o.GenPolygon(three); }, QelOverlay_Polygon},
        {"polygon of two", [&](QelOverlay& o) { o.GenPolygon(two); }, QelOverlay_Empty},
        {"polyline of two", [&](QelOverlay& o) { o.GenPolyLine(two); }, QelOverlay_Empty},
        {"polyline", [&](QelOverlay& o) { o.GenPolyLine(three); }, QelOverlay_PolyLine},
        {"irregular", [&](QelOverlay& o) { o.GenIrregular(three); }, QelOverlay_Irregular},
        {"rect2", [&](QelOverlay& o) { o.GenRect2(a, 1, 2, 3); }, QelOverlay_Rect2},
        {"rect2 NaN", [&](QelOverlay& o) { o.GenRect2(a, kNaN, 2, 3); }, QelOverlay_Empty},
        {"rake2", [&](QelOverlay& o) { o.GenRakeRect2(a, 1, 2, 3, 0, 5); }, QelOverlay_RakeRect2},
        {"rake2 code -1", [&](QelOverlay& o) { o.GenRakeRect2(a, 1, 2, 3, -1, 5); }, QelOverlay_Empty},
        {"torus", [&](QelOverlay& o) { o.GenTorus(a, 1, 2, 0, 90); }, QelOverlay_Torus},
        {"torus inner = outer", [&](QelOverlay& o) { o.GenTorus(a, 2, 2, 0, 90); }, QelOverlay_Empty},
        {"torus inner 0", [&](QelOverlay& o) { o.GenTorus(a, 0, 2, 0, 90); }, QelOverlay_Empty},
        {"torus sweep 0", [&](QelOverlay& o) { o.GenTorus(a, 1, 2, 0, 0); }, QelOverlay_Torus},
        {"spoke 4", [&](QelOverlay& o) { o.GenSpokeTorus(a, 1, 2, 0, 90, 4, 2); }, QelOverlay_SpokeTorus},
        {"spoke 5", [&](QelOverlay& o) { o.GenSpokeTorus(a, 1, 2, 0, 90, 5, 2); }, QelOverlay_SpokeTorus},
        {"spoke 3", [&](QelOverlay& o) { o.GenSpokeTorus(a, 1, 2, 0, 90, 3, 2); }, QelOverlay_Empty},
        {"spoke count 1", [&](QelOverlay& o) { o.GenSpokeTorus(a, 1, 2, 0, 90, 4, 1); }, QelOverlay_Empty},
        {"arc", [&](QelOverlay& o) { o.GenArc(a, 3, 0, 90); }, QelOverlay_Arc},
        {"arc negative sweep", [&](QelOverlay& o) { o.GenArc(a, 3, 0, -1); }, QelOverlay_Empty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QelOverlay o;
        o.GenPoint(QelPoint(1, 1)); // refused shapes leave the overlay empty, not as it was
        c.generate(o);
        EXPECT_EQ(o.OverlayType(), c.type);
    }
}

TEST(OverlayTest, ReadersWriteTheGeneratorsArguments)
{
    QelOverlay o;
    QelPoint c;
    double r = 0, s = 0, w = 0, h = 0, angle = 0;

    o.GenCircle(QelPoint(5, 7), 3);
    EXPECT_TRUE(o.GetCircle(&c, &r));
    EXPECT_EQ(c.x, 5);
    EXPECT_EQ(c.y, 7);
    EXPECT_EQ(r, 3);
    QelOverlay fromRoi;
    QelROI arcRoi;
    QelPoint centre(5, 7);
    arcRoi.GenArc(centre, 3, 0, 90);
    // The same arc is generated directly and through an ROI. Both must read back the same centre,
    // which shows that the two classes keep the arc's parameters in the same order.
    o.GenArc(centre, 3, 0, 90);
    ASSERT_TRUE(o.GetArc(&c, &r, &s, &w));
    EXPECT_EQ(c.x, 5);
    EXPECT_EQ(c.y, 7);
    EXPECT_EQ(w, 90);
    fromRoi.FromROI(arcRoi);
    QelPoint c2;
    ASSERT_TRUE(fromRoi.GetArc(&c2, &r, &s, &w)) << "an Arc list moves between ROI and overlay unchanged";
    EXPECT_EQ(c2.x, 5);

    // Lines come back in single precision, circle centres at full precision.
    o.GenLine(QelPoint(0.1, 0), QelPoint(0.2, 0));
    QelPoint p1, p2;
    ASSERT_TRUE(o.GetLine(&p1, &p2));
    // This is 0.1 rounded to float and widened back to double. Comparing with 0.1 itself would
    // fail, so callers must not expect line ends to come back exactly.
    EXPECT_EQ(p1.x, 0.10000000149011612);
    EXPECT_EQ(p2.x, 0.20000000298023224);
    o.GenCircle(QelPoint(0.1, 0.2), 0.3);
    ASSERT_TRUE(o.GetCircle(&c, &r));
    EXPECT_EQ(c.x, 0.1);
    EXPECT_EQ(r, 0.3);
    // Precision is mixed within this one shape: the centre passes through float, while width and
    // height keep their full double value. For the rake form below, the sizes pass through float
    // as well.
    o.GenRect2(QelPoint(0.1, 0.2), 0.3, 0.4, 0.5);
    ASSERT_TRUE(o.GetRect2(&c, &w, &h, &angle));
    EXPECT_EQ(c.x, static_cast<double>(0.1f));
    EXPECT_EQ(w, 0.3);
    o.GenRakeRect2(QelPoint(0.1, 0.2), 0.3, 0.4, 0.5, 2, 3);
    int code = -1, count = -1;
    ASSERT_TRUE(o.GetRakeRect2(&c, &w, &h, &angle, &code, &count));
    EXPECT_EQ(w, static_cast<double>(0.3f)) << "rake sizes are single precision";
    EXPECT_EQ(code, 2);
    EXPECT_EQ(count, 3);

    o.GenRakeRect1(QelPoint(1, 2), QelPoint(3, 4), 1, 6);
    ASSERT_TRUE(o.GetRakeRect1(&p1, &p2, &code, &count));
    EXPECT_EQ(p2.y, 4);
    EXPECT_EQ(count, 6);

    o.GenSpokeTorus(QelPoint(1, 2), 0.5, 1.5, 10, 20, 5, 4);
    double inner = 0, outer = 0;
    ASSERT_TRUE(o.GetSpokeTorus(&c, &inner, &outer, &s, &w, &code, &count));
    EXPECT_EQ(inner, 0.5);
    EXPECT_EQ(code, 5);

    o.GenTorus(QelPoint(1, 2), 1, 2, 30, 0);
    // The result is false, but the outputs are filled all the same. This differs from reading
    // another kind, where nothing is written, so false alone does not tell whether the outputs are
    // fresh.
    EXPECT_FALSE(o.GetTorus(&c, &inner, &outer, &s, &w)) << "sweep 0 is stored but not valid";
    EXPECT_EQ(outer, 2);
    EXPECT_EQ(s, 30);
    EXPECT_EQ(w, 0);

    o.GenEllipse(QelPoint(1, 2), 3, 4, 5);
    ASSERT_TRUE(o.GetEllipse(&c, &r, &s, &angle));
    EXPECT_EQ(s, 4);

    // The array starts with a point in it to show that the reader replaces the contents: the
    // length afterwards is 3, not 4.
    QelPointArray pts = pointsOf({{9, 9}});
    o.GenPolyLine(pointsOf({{1, 2}, {3, 4}, {5, 6}}));
    ASSERT_TRUE(o.GetPolyLine(&pts));
    ASSERT_EQ(pts.Length(), 3);
    EXPECT_EQ(pts[2].y, 6);
    // A polyline and a polygon hold the same sort of point list, but a reader accepts only its own
    // kind.
    EXPECT_FALSE(o.GetPolygon(&pts));
}

TEST(OverlayTest, ReadersOfAnotherKindTouchNothing)
{
    QelOverlay rect;
    rect.GenRect1(QelPoint(0, 0), QelPoint(10, 10));
    QelPoint untouched(42, 43);
    // The preset values cannot come from the rectangle, whose coordinates are 0 and 10, so a write
    // by a reader of the wrong kind would be seen.
    double radius = -5, a = -5, b = -5, c = -5, d = -5;
    int code = -9, count = -9;
    EXPECT_FALSE(rect.GetCircle(&untouched, &radius));
    EXPECT_FALSE(rect.GetTorus(&untouched, &a, &b, &c, &d));
    EXPECT_FALSE(rect.GetSpokeTorus(&untouched, &a, &b, &c, &d, &code, &count));
    EXPECT_FALSE(rect.GetRakeRect2(&untouched, &a, &b, &c, &code, &count));
    EXPECT_EQ(untouched.x, 42);
    EXPECT_EQ(radius, -5) << "double outputs are untouched too";
    EXPECT_EQ(a, -5);
    EXPECT_EQ(code, -9);
    QelVar text("kept");
    QelImage image;
    QelRegion region;
    EXPECT_FALSE(rect.GetPoint(&untouched));
    EXPECT_FALSE(rect.GetText(&untouched, &text, nullptr));
    EXPECT_STREQ(text.S(), "kept");
    EXPECT_FALSE(rect.GetImage(&untouched, &image));
    EXPECT_FALSE(rect.GetRegion(&region));
    QelPoint p1(1, 1), p2(1, 1);
    QelOverlay refused;
    // Both corners have x = 10, so the rectangle is refused and the overlay is empty. Its own
    // reader then fails as well and leaves p1 at 1.
    refused.GenRect1(QelPoint(10, 10), QelPoint(10, 20));
    EXPECT_FALSE(refused.GetRect1(&p1, &p2));
    EXPECT_EQ(p1.x, 1);
}

TEST(OverlayTest, TextKeepsTheFontFields)
{
    QelVar name(L"Sans");
    QelFont font(name, 12);
    QelOverlay o;
    QelPoint at(3, 4);
    o.GenText(at, L"\u00c4rger", font);
    EXPECT_EQ(o.OverlayType(), QelOverlay_Text);
    QelPoint p;
    QelVar text;
    QelFont out;
    // Marks the field before the read. GetText must fill the other font fields but leave this one,
    // so the 7 has to survive.
    out.reserved = 7;
    ASSERT_TRUE(o.GetText(&p, &text, &out));
    EXPECT_EQ(p.x, 3);
    // The text keeps its character width: a wide string is returned as a wide string, and the
    // narrow text further down as a narrow one.
    EXPECT_EQ(text.ValType(), QelVar_WString);
    EXPECT_STREQ(text.WS(), L"\u00c4rger");
    EXPECT_EQ(out.size, 12);
    EXPECT_EQ(out.weight, 500);
    EXPECT_FALSE(out.italic || out.underline || out.strikeOut);
    EXPECT_STREQ(out.name.WS(), L"Sans");
    EXPECT_EQ(out.reserved, 7) << "the unread flag byte is left alone";

    // Only underline is set here, yet italic is expected below as well. A default QelFont starts
    // out italic, unlike one built from a name and a size, which has no style flags set.
    QelFont styled;
    styled.underline = true;
    o.GenText(at, "narrow", styled);
    ASSERT_TRUE(o.GetText(&p, &text, nullptr));
    EXPECT_EQ(text.ValType(), QelVar_String);
    QelVarArray asArray;
    QelFont f2;
    // The implementation returns the text as an array of values, here with one entry, where the
    // public call returns a single QelVar.
    ASSERT_TRUE(o.m_pOverlay->GetText(&p, &asArray, &f2));
    ASSERT_EQ(asArray.Length(), 1);
    EXPECT_TRUE(f2.italic);
    EXPECT_TRUE(f2.underline);
}

TEST(OverlayTest, ImagesAreClonedBothWays)
{
    unsigned char pixels[4] = {1, 2, 3, 4};
    QelImage image(pixels, 0, 2, 2, 1, QelImage_8U);
    QelOverlay o;
    QelPoint at(6, 8);
    o.GenImage(at, image);
    // Changes the caller's image after it was stored. The overlay must still give back 1, as it
    // holds its own pixels.
    image.ImageData()[0] = 99;
    QelImage out;
    QelPoint p;
    ASSERT_TRUE(o.GetImage(&p, &out));
    EXPECT_EQ(out.ImageData()[0], 1);
    EXPECT_EQ(p.x, 6);
    EXPECT_EQ(p.y, 8);
    // Changes the image that was read out. A second read still gives 2, so GetImage returns a
    // fresh clone and callers cannot edit the overlay through it.
    out.ImageData()[1] = 50;
    QelImage again;
    o.GetImage(nullptr, &again);
    EXPECT_EQ(again.ImageData()[1], 2);
    QelOverlay copy(o);
    // Resetting the first overlay would take the pixels away from the copy if the two shared them.
    o.Reset();
    EXPECT_TRUE(copy.GetImage(nullptr, &again)) << "copies own their pixels";
}

TEST(OverlayTest, RegionsAndROIs)
{
    QelRunArray runs;
    QelRun r(1, 2, 3);
    runs.Append(r);
    QelROI mask;
    mask.GenMask(runs, 8, 9);
    QelOverlay o;
    // A mask ROI becomes a region overlay, and its size of 8 by 9 has to travel with the runs,
    // since one short run alone does not tell the size.
    o.FromROI(mask);
    EXPECT_EQ(o.OverlayType(), QelOverlay_Region);
    QelRegion region;
    ASSERT_TRUE(o.GetRegion(&region));
    EXPECT_EQ(region.Width(), 8);
    EXPECT_EQ(region.Height(), 9);
    ASSERT_EQ(region.m_pPara->runs.size(), 1u);

    QelOverlay fromRegion;
    fromRegion.GenRegion(region);
    QelRegion back;
    ASSERT_TRUE(fromRegion.GetRegion(&back));
    EXPECT_EQ(back.Height(), 9);

    o.SetPen(0, 255, 0, 2);
    QelROI empty;
    // Converting an empty ROI clears the shape. Pen and brush are held apart from the shape, so
    // the green pen set just before is still there.
    o.FromROI(empty);
    EXPECT_EQ(o.OverlayType(), QelOverlay_Empty);
    long penRed, penGreen, penBlue, penWidth;
    o.GetPen(&penRed, &penGreen, &penBlue, &penWidth);
    EXPECT_EQ(penGreen, 255) << "FromROI keeps the pen";

    QelROI torus;
    QelPoint centre(1, 1);
    // The ROI accepts an inner radius of 0, which GenTorus of the overlay refuses. FromROI copies
    // the values without that check, so the overlay has the torus kind while its reader returns
    // false.
    torus.GenTorus(centre, 0, 3, 0, 10);
    o.FromROI(torus);
    EXPECT_EQ(o.OverlayType(), QelOverlay_Torus);
    double inner, outer, s, sw;
    EXPECT_FALSE(o.GetTorus(&centre, &inner, &outer, &s, &sw)) << "values pass unchanged, inner 0 is not valid here";

    // Pairs each ROI kind with the overlay kind it must turn into. Mask, arc and torus are left
    // out because they have checks of their own above. A new ROI kind needs an entry here and a
    // case in the switch; without a case it would be built as a point.
    const std::pair<QelROIType, QelOverlayType> map[] = {
        {QelROI_Rect1, QelOverlay_Rect1},     {QelROI_Circle, QelOverlay_Circle},
        {QelROI_Polygon, QelOverlay_Polygon}, {QelROI_Irregular, QelOverlay_Irregular},
        {QelROI_Rect2, QelOverlay_Rect2},     {QelROI_Line, QelOverlay_Line},
        {QelROI_Ellipse, QelOverlay_Ellipse}, {QelROI_Point, QelOverlay_Point},
    };
    QelPoint a(1, 2), b(3, 4);
    QelPointArray three = pointsOf({{0, 0}, {1, 0}, {1, 1}});
    for (const auto& [roiType, overlayType] : map) {
        QelROI roi;
        switch (roiType) {
        case QelROI_Rect1:
            roi.GenRect1(a, b);
            break;
        case QelROI_Circle:
            roi.GenCircle(a, 2);
            break;
        case QelROI_Polygon:
            roi.GenPolygon(three);
            break;
        case QelROI_Irregular:
            roi.GenIrregular(three);
            break;
        case QelROI_Rect2:
            roi.GenRect2(a, 1, 2, 3);
            break;
        case QelROI_Line:
            roi.GenLine(a, b);
            break;
        case QelROI_Ellipse:
            roi.GenEllipse(a, 1, 2, 3);
            break;
        default:
            roi.GenPoint(a);
            break;
        }
        // Checks first that the ROI itself was built. Otherwise a refused generator would look
        // like an error in the conversion.
        ASSERT_EQ(roi.ROIType(), roiType);
        QelOverlay mapped;
        mapped.FromROI(roi);
        EXPECT_EQ(mapped.OverlayType(), overlayType) << roiType;
    }
}

TEST(OverlayTest, FromContourHasNoMinimum)
{
    QelContour contour;
    // Two points are fewer than the three a valid point shape needs. FromContour still stores
    // them, each as an x and a y, and GetIrregular then returns false but hands the points out.
    contour.Points() = {{1, 2}, {3, 4}};
    QelOverlay o;
    o.FromContour(contour);
    EXPECT_EQ(o.OverlayType(), QelOverlay_Irregular);
    QelPointArray pts;
    EXPECT_FALSE(o.GetIrregular(&pts));
    ASSERT_EQ(pts.Length(), 2) << "four parameters, two points";
    EXPECT_EQ(pts[1].x, 3);
}

TEST(OverlayTest, PenAndBrushSurviveShapes)
{
    QelOverlay o;
    o.SetPen(0, 255, 0, 2);
    o.GenCircle(QelPoint(1, 1), 3);
    // Neither a new shape nor Reset touches the pen. An overlay that is used again therefore keeps
    // its old colour and width until SetPen is called.
    o.Reset();
    long r, g, b, w;
    o.GetPen(&r, &g, &b, &w);
    EXPECT_EQ((std::vector<long>{r, g, b, w}), (std::vector<long>{0, 255, 0, 2}));
    EXPECT_TRUE(o.m_pOverlay->isRedrawPen());
    // The two flags are independent: setting the pen does not mark the brush as changed.
    EXPECT_FALSE(o.m_pOverlay->isRedrawBrush());
    o.SetBrush(1, 2, 3, 4);
    QelOverlay copy;
    // Assignment carries the redraw flags along with the colours. Without the flag, the copy would
    // look as if its brush were still the default one.
    copy = o;
    EXPECT_TRUE(copy.m_pOverlay->isRedrawBrush());
    long a;
    copy.GetBrush(&r, &g, &b, &a);
    EXPECT_EQ(a, 4);
}

} // namespace
