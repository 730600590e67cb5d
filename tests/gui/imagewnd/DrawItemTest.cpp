// Draw items built from the data model's regions and overlays: kinds, geometry, refusals, texts and colours.
#include "ImageWndTestSupport.h"

#include "scene/DrawItem.h"
#include "scene/ForegroundLayer.h"
#include "scene/ItemGeometry.h"

#include <qeldata/QelFont.h>
#include <qeldata/QelOverlay.h>
#include <qeldata/QelROI.h>
#include <qeldata/QelRegion.h>

#include <QFontMetrics>
#include <QtMath>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace imagewndtest;

namespace {

// Ordered comparisons with NaN are false, so a check of the form "too large, refuse" would let it
// pass; it needs a case of its own beside the infinities.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The ROI cases keep the result in a named local before handing it on, while the overlay
// generators are given the temporary directly.
QelPointArray points(std::initializer_list<QPointF> list)
{
    QelPointArray out;
    for (const QPointF& p : list)
        out.Append(QelPoint(p.x(), p.y()));
    return out;
}

// One row of the table: make fills an untouched QelROI, and the other fields say what the item
// built from it must report.
struct RoiCase {
    const char* name;
    // The lambdas capture the test's points by reference, so a case must not outlive the test body
    // that declares them.
    std::function<void(QelROI&)> make;
    int kind;          // -1: no drawing
    QRectF bounds;     // of the path's control points
    // In degrees, with the opposite sign to the region's own angle: a region turned by 30 gives an
    // item at -30.
    double angle;
};

TEST(DrawItem, RegionsGiveTheirKindAndOutline)
{
    QelPoint c(50, 40), p(10, 10), q(30, 25);
    // The bounds show how sizes are read. For rect2, 20 and 10 are full lengths: around (50, 40)
    // they give 40 to 60 by 35 to 45. For the ellipse they are radii: 30 to 70 by 30 to 50. Both
    // boxes are those of the unturned shape, as the path carries no rotation and the angle is
    // reported apart.
    const RoiCase cases[] = {
        {"rect1", [&](QelROI& r) { r.GenRect1(p, q); }, 0, QRectF(10, 10, 20, 15), 0},
        {"rect2", [&](QelROI& r) { r.GenRect2(c, 20, 10, 30); }, 6, QRectF(40, 35, 20, 10), -30},
        {"ellipse", [&](QelROI& r) { r.GenEllipse(c, 20, 10, 45); }, 8, QRectF(30, 30, 40, 20), -45},
        {"circle", [&](QelROI& r) { r.GenCircle(c, 5); }, 1, QRectF(45, 35, 10, 10), 0},
        {"polygon", [&](QelROI& r) { auto a = points({{0, 0}, {10, 0}, {0, 8}}); r.GenPolygon(a); }, 4,
         QRectF(0, 0, 10, 8), 0},
        {"irregular", [&](QelROI& r) { auto a = points({{1, 1}, {5, 9}, {9, 2}}); r.GenIrregular(a); }, 5,
         QRectF(1, 1, 8, 8), 0},
        {"line", [&](QelROI& r) { r.GenLine(p, q); }, 7, QRectF(10, 10, 20, 15), 0},
        {"point", [&](QelROI& r) { r.GenPoint(p); }, 10, QRectF(5, 5, 10, 10), 0},
        {"torus", [&](QelROI& r) { r.GenTorus(c, 5, 10, 0, 90); }, 2, QRectF(), 0},
        {"arc", [&](QelROI& r) { r.GenArc(c, 10, 0, 90); }, 9, QRectF(), 0},
        {"empty", [&](QelROI&) {}, -1, QRectF(), 0},
        {"mask", [&](QelROI& r) { QelRunArray runs; runs.Append(QelRun(0, 0, 3)); r.GenMask(runs, 8, 8); }, -1,
         QRectF(), 0},
    };
    for (const RoiCase& c : cases) {
        // A new region for each case; "empty" relies on it, since its lambda does nothing and must
        // meet a region that no generator has touched.
        QelROI roi;
        c.make(roi);
        const DrawItem item(roi, nullptr);
        // A refused region gives an invalid item whose kind reads -1, so the one number in the
        // table covers both checks.
        EXPECT_EQ(item.isValid(), c.kind != -1) << c.name;
        EXPECT_EQ(item.kind(), c.kind) << c.name;
        // A null rectangle means the bounds are not compared. The torus, the arc and the refused
        // cases use it.
        if (!c.bounds.isNull()) {
            EXPECT_EQ(item.path().boundingRect(), c.bounds) << c.name;
        }
        EXPECT_EQ(item.angle(), c.angle) << c.name;
    }
}

TEST(DrawItem, OverlaysWithoutAFixedDrawingAreRefused)
{
    QelPoint p(10, 10), q(30, 25);
    QelRegion region;
    QelImage image = monoImage(2, 2);
    QelFont font;
    // Each record must be refused by both item classes. The last lambda does nothing and stands
    // for an overlay that was never filled.
    const std::function<void(QelOverlay&)> refused[] = {
        [&](QelOverlay& o) { o.GenRakeRect1(p, q, 1, 3); },
        [&](QelOverlay& o) { o.GenPolyLine(points({{0, 0}, {1, 1}, {2, 0}})); },
        [&](QelOverlay& o) { o.GenRakeRect2(p, 10, 5, 0, 1, 3); },
        [&](QelOverlay& o) { o.GenSpokeTorus(p, 5, 10, 0, 90, 4, 3); },
        [&](QelOverlay& o) { o.GenImage(p, image); },
        [&](QelOverlay& o) { o.GenRegion(region); },
        [&](QelOverlay&) {},
    };
    for (const auto& make : refused) {
        QelOverlay o;
        make(o);
        EXPECT_FALSE(DrawItem(o, nullptr).isValid()) << o.OverlayType();
        EXPECT_FALSE(ForegroundItem(o).isValid()) << o.OverlayType();
    }
    // Counter-check that not every overlay is refused: an arrow is drawn under the same kind 7 as
    // a plain line, and a text has kind 16.
    QelOverlay arrow;
    arrow.GenArrowLine(p, q);
    EXPECT_EQ(DrawItem(arrow, nullptr).kind(), 7);
    QelOverlay text;
    text.GenText(p, "x", font);
    EXPECT_EQ(DrawItem(text, nullptr).kind(), 16);
}

// Outside numbers (reader texts parsed with "%f" take "inf" and "nan") make a record undrawable instead of
// reaching a float-to-int conversion.
TEST(DrawItem, NonFiniteAndHugeNumbersAreRefused)
{
    // 1e300 and -3e9 do not fit a 32-bit int. 2e7 would, but is refused as well, so the accepted
    // range ends below what an int can hold.
    const double bad[] = {kNaN, kInf, -kInf, 1e300, -3e9, 2e7};
    for (double v : bad) {
        // Only one number is bad in each record: c carries it in x, and ok is used where the angle
        // or the sweep carries it. A refusal can then have only one cause.
        QelPoint c(v, 5), ok(5, 5);
        // The data model's generators take these values as they stand.
        QelROI roi;
        roi.GenRect2(c, 10, 10, 0);
        EXPECT_FALSE(DrawItem(roi, nullptr).isValid()) << v;
        roi.GenRect2(ok, 10, 10, v);
        EXPECT_FALSE(DrawItem(roi, nullptr).isValid()) << "angle " << v;
        roi.GenTorus(ok, 1, 5, v, 90);
        EXPECT_FALSE(DrawItem(roi, nullptr).isValid()) << "start " << v;
        QelOverlay arc;
        // The sweep is passed without its sign, so -inf repeats the +inf case, and NaN stays NaN.
        arc.GenArc(ok, 5, 0, std::fabs(v));
        EXPECT_FALSE(DrawItem(arc, nullptr).isValid()) << "sweep " << v;
        QelOverlay polygon;
        // One bad vertex between two good ones must be enough to refuse the whole polygon.
        polygon.GenPolygon(points({{0, 0}, {v, 1}, {2, 0}}));
        EXPECT_FALSE(DrawItem(polygon, nullptr).isValid()) << "vertex " << v;
        QelOverlay text;
        QelFont font;
        text.GenText(c, "x", font);
        EXPECT_FALSE(DrawItem(text, nullptr).isValid()) << "text " << v;
    }
    // A pen too wide to paint is a number no reader sends.
    QelOverlay wide;
    wide.GenCircle(QelPoint(5, 5), 3);
    // The circle is drawable in itself, which leaves the width of 100000 as the only reason for
    // the refusal.
    wide.SetPen(1, 2, 3, 100000);
    EXPECT_FALSE(DrawItem(wide, nullptr).isValid());
}

TEST(DrawItem, PointCrossesTakeTheScenePointSize)
{
    StandaloneView v;
    QelOverlay point;
    point.GenPoint(QelPoint(10, 10));
    // Without a scene the cross reaches 5 to each side of the point, hence the box from 5 to 15.
    EXPECT_EQ(DrawItem(point, nullptr).path().boundingRect(), QRectF(5, 5, 10, 10));
    // The point size is the length of one arm, not of the whole cross: 8 around (10, 10) gives 2
    // to 18.
    v.scene()->setPointSize(8);
    const QPainterPath cross = DrawItem(point, v.scene()).path();
    // Two separate strokes, each a move and a line: the horizontal one first, then the vertical
    // one.
    ASSERT_EQ(cross.elementCount(), 4);
    EXPECT_EQ(QPointF(cross.elementAt(0)), QPointF(2, 10));
    EXPECT_EQ(QPointF(cross.elementAt(1)), QPointF(18, 10));
    EXPECT_EQ(QPointF(cross.elementAt(2)), QPointF(10, 2));
    EXPECT_EQ(QPointF(cross.elementAt(3)), QPointF(10, 18));
}

TEST(DrawItem, PolygonsCloseAndFreeLinesStayOpen)
{
    QelROI roi;
    QelPointArray three = points({{0, 0}, {10, 0}, {0, 10}});
    roi.GenPolygon(three);
    const QPainterPath polygon = DrawItem(roi, nullptr).path();
    // Three corners plus the closing line back to the first one.
    ASSERT_EQ(polygon.elementCount(), 4);
    EXPECT_EQ(QPointF(polygon.elementAt(3)), QPointF(0, 0));
    // The same region is filled again, so the free line must replace the polygon and not add to
    // it.
    roi.GenIrregular(three);
    // Moved to the first point, then a line to every point (the painter path drops the empty first segment).
    const QPainterPath line = DrawItem(roi, nullptr).path();
    ASSERT_EQ(line.elementCount(), 3);
    EXPECT_EQ(QPointF(line.elementAt(0)), QPointF(0, 0));
    // The path ends at the last point given; a fourth element back to (0, 0) would mean it had
    // been closed.
    EXPECT_EQ(QPointF(line.elementAt(2)), QPointF(0, 10));
}

TEST(DrawItem, ArrowHeadsAreTruncatedWings)
{
    // a and b are the outer ends of the two wings, in whole pixels and on either side of the
    // shaft: 3 and -3 for the horizontal arrow, (7, 2) and (2, 7) for the diagonal one.
    struct Case {
        QPointF from, to, a, b;
    } cases[] = {
        {{0, 0}, {100, 0}, {93, 3}, {93, -3}},
        {{10, 10}, {0, 0}, {7, 2}, {2, 7}},
    };
    for (const Case& c : cases) {
        QelOverlay arrow;
        arrow.GenArrowLine(QelPoint(c.from.x(), c.from.y()), QelPoint(c.to.x(), c.to.y()));
        const QPainterPath path = DrawItem(arrow, nullptr).path();
        // Elements 0 and 1 are the shaft. The head follows as one stroke from the first wing to
        // the tip and on to the second wing, which is why the tip appears again at index 3.
        ASSERT_EQ(path.elementCount(), 5);
        EXPECT_EQ(QPointF(path.elementAt(2)), c.a);
        EXPECT_EQ(QPointF(path.elementAt(3)), c.to);
        EXPECT_EQ(QPointF(path.elementAt(4)), c.b);
    }
}

// The sector's start angle is folded (-30 is drawn from 330, 370 from 10); an arc's is used as it stands.
TEST(DrawItem, SectorStartsFoldedArcsNot)
{
    const QPointF c(100, 100);
    struct Case {
        double start;
        double folded;
    } cases[] = {{-30, 330}, {370, 10}, {45, 45}};
    for (const Case& k : cases) {
        QelOverlay torus;
        torus.GenTorus(QelPoint(c.x(), c.y()), 20, 40, k.start, 60);
        const QPainterPath path = DrawItem(torus, nullptr).path();
        // The path starts on the inner circle of radius 20 at the folded angle. The sine is
        // subtracted because y grows downwards on screen while angles run counter-clockwise: 45
        // degrees gives about (114.14, 85.86).
        const double a = qDegreesToRadians(k.folded);
        // The painter path places arc ends on its Bézier ellipse, a hundredth of a pixel off the circle.
        EXPECT_NEAR(path.elementAt(0).x, c.x() + 20 * std::cos(a), 0.02) << k.start;
        EXPECT_NEAR(path.elementAt(0).y, c.y() - 20 * std::sin(a), 0.02) << k.start;
    }
    QelOverlay arc;
    // 400 is more than a full turn and must reach arcTo unchanged.
    arc.GenArc(QelPoint(c.x(), c.y()), 30, 400, 20);
    QPainterPath expected;
    // arcTo first draws a line from the current position to the start of the arc, so starting at
    // the centre makes that spoke part of the expected path. The box 70, 70, 60, 60 is the circle
    // of radius 30 around (100, 100).
    expected.moveTo(c);
    expected.arcTo(QRectF(70, 70, 60, 60), 400, 20);
    EXPECT_EQ(DrawItem(arc, nullptr).path(), expected);
}

TEST(DrawItem, TextsDropLineBreaksAndSizeTheirBox)
{
    QelFont font(QelVar("Liberation Sans"), 20);
    font.weight = 700;
    font.italic = true;
    font.strikeOut = true;
    QelOverlay overlay;
    QelPoint at(12.7, 30.2);
    overlay.GenText(at, "AB\r\nC", font);
    const DrawItem item(overlay, nullptr);
    ASSERT_TRUE(item.isValid());
    // The carriage return and the line feed vanish without leaving a space between B and C.
    EXPECT_EQ(item.text(), QStringLiteral("ABC"));
    const QFont f = item.font();
    EXPECT_EQ(f.family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(f.pointSize(), 20);
    EXPECT_EQ(f.weight(), int(QFont::Bold));
    EXPECT_TRUE(f.italic());
    EXPECT_TRUE(f.strikeOut());
    const QFontMetrics metrics(f);
    // The position loses its fractions, 12.7 to 12 and 30.2 to 30, and the box is twice as wide
    // and high as the text. Measuring with the item's own font keeps the expectation right
    // whichever font the system supplies.
    EXPECT_EQ(item.textRect(), QRect(12, 30, 2 * metrics.horizontalAdvance("ABC"), 2 * metrics.height()));

    // Wide texts are taken as they stand; sizes are held to what can be drawn.
    QelOverlay wide;
    // QFont does not accept a point size of 0, so the item has to raise it to 1.
    font.size = 0;
    wide.GenText(at, L"\u00e9t\u00e9", font);
    const DrawItem wideItem(wide, nullptr);
    EXPECT_EQ(wideItem.text(), QString::fromUtf8("\xc3\xa9t\xc3\xa9"));
    EXPECT_EQ(wideItem.font().pointSize(), 1);
}

TEST(DrawItem, RecordWeightsMapOntoQtsScale)
{
    // Between the named weights the mapping is linear: 450 lies halfway between 400 and 500, so it
    // becomes (50 + 57) / 2 = 53 in whole numbers. Records outside 100 to 900 are held at the
    // ends, 1 as Thin and 5000 as Black.
    struct Case {
        int record;
        int qt;
    } cases[] = {{1, QFont::Thin},   {100, QFont::Thin},     {400, QFont::Normal}, {500, QFont::Medium},
                 {700, QFont::Bold}, {900, QFont::Black},    {5000, QFont::Black}, {450, (50 + 57) / 2}};
    for (const Case& c : cases) {
        QelFont record(QelVar("Liberation Serif"), 12);
        record.weight = c.record;
        QFont font;
        applyRecordFont(record, &font);
        EXPECT_EQ(font.weight(), c.qt) << c.record;
    }
}

// Colours set on an overlay stay; default ones take what the background layer offers.
TEST(DrawItem, ExplicitColoursStay)
{
    QelOverlay plain, pinned;
    plain.GenCircle(QelPoint(5, 5), 3);
    pinned.GenCircle(QelPoint(5, 5), 3);
    pinned.SetPen(10, 20, 30, 4);
    pinned.SetBrush(1, 2, 3, 40);
    DrawItem a(plain, nullptr), b(pinned, nullptr);
    EXPECT_EQ(a.penColor(), QColor(0, 0, 255));
    // The default brush has alpha 0, so an overlay without a brush of its own is drawn as an
    // outline with no visible fill.
    EXPECT_EQ(a.brushColor(), QColor(227, 224, 184, 0));
    // Both items are offered the same colours through the same setters; the item itself decides,
    // by whether its overlay had set its own, if it takes them.
    for (DrawItem* item : {&a, &b}) {
        item->setPenColor(Qt::red);
        item->setBrushColor(Qt::yellow);
    }
    EXPECT_EQ(a.penColor(), QColor(Qt::red));
    EXPECT_EQ(a.brushColor(), QColor(Qt::yellow));
    EXPECT_EQ(b.penColor(), QColor(10, 20, 30));
    EXPECT_EQ(b.brushColor(), QColor(1, 2, 3, 40));
    EXPECT_EQ(b.penWidth(), 4.0f);
}

} // namespace
