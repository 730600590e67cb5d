// Records of the data model shown on layer 1 and read back: every region and overlay kind, refusals, the mask,
// texts, and the by-id bookkeeping of the layer.
#include "ShapeTestSupport.h"

#include "scene/ItemIds.h"
#include "shapes/MaskImage.h"
#include "shapes/ODAnnular.h"
#include "shapes/ODPolygon.h"
#include "shapes/ODRect1.h"
#include "shapes/ODText.h"

#include <qeldata/IQelOverlay.h>
#include <qeldata/QelFont.h>
#include <qeldata/QelOverlay.h>
#include <qeldata/QelOverlayPath.h>
#include <qeldata/QelROI.h>
#include <qeldata/QelRegion.h>
#include <qeldata/QelVar.h>

#include <QGraphicsPixmapItem>
#include <QGraphicsTextItem>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace imagewndtest;

namespace {

// Outside values for the refusal cases further down. NaN compares false with everything, itself
// included, so a plain range test such as "v > limit" lets it through; infinity fails such a test.
// Both kinds therefore need their own cases.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// What a region says about itself, as text, so tables compare one string.
QString describe(QelROI& r)
{
    // The locals are shared by the cases below, and each getter fills the ones its kind needs, so
    // the getter has to run before the text is built. Which quantity a, b, c and d hold depends on
    // the kind.
    QelPoint p, q;
    double a = 0, b = 0, c = 0, d = 0;
    QelPointArray pts;
    // Nine significant digits tell any two single-precision values apart, so narrowing becomes
    // visible: 60.3 stored as a float prints as 60.2999992, while 30.5, which a float holds
    // exactly, still prints as 30.5. With six digits both precisions would print 60.3.
    auto n = [](double v) { return QString::number(v, 'g', 9); };
    switch (r.ROIType()) {
    case QelROI_Rect1:
        r.GetRect1(&p, &q);
        return QStringLiteral("rect1 %1 %2 %3 %4").arg(n(p.x), n(p.y), n(q.x), n(q.y));
    case QelROI_Rect2:
        r.GetRect2(&p, &a, &b, &c);
        return QStringLiteral("rect2 %1 %2 %3 %4 %5").arg(n(p.x), n(p.y), n(a), n(b), n(c));
    case QelROI_Ellipse:
        r.GetEllipse(&p, &a, &b, &c);
        return QStringLiteral("ellipse %1 %2 %3 %4 %5").arg(n(p.x), n(p.y), n(a), n(b), n(c));
    case QelROI_Circle:
        r.GetCircle(&p, &a);
        return QStringLiteral("circle %1 %2 %3").arg(n(p.x), n(p.y), n(a));
    case QelROI_Torus:
        r.GetTorus(&p, &a, &b, &c, &d);
        return QStringLiteral("torus %1 %2 %3 %4 %5 %6").arg(n(p.x), n(p.y), n(a), n(b), n(c), n(d));
    case QelROI_Arc:
        r.GetArc(&p, &a, &b, &c);
        return QStringLiteral("arc %1 %2 %3 %4 %5").arg(n(p.x), n(p.y), n(a), n(b), n(c));
    case QelROI_Line:
        r.GetLine(&p, &q);
        return QStringLiteral("line %1 %2 %3 %4").arg(n(p.x), n(p.y), n(q.x), n(q.y));
    case QelROI_Point:
        r.GetPoint(&p);
        return QStringLiteral("point %1 %2").arg(n(p.x), n(p.y));
    case QelROI_Polygon:
    case QelROI_Irregular: {
        // The two point-list kinds are stored alike but read by different getters; the word in
        // front keeps them apart in the comparison, so a polygon that came back as a free line
        // would fail even with equal points.
        if (r.ROIType() == QelROI_Polygon)
            r.GetPolygon(&pts);
        else
            r.GetIrregular(&pts);
        QString s = r.ROIType() == QelROI_Polygon ? QStringLiteral("polygon") : QStringLiteral("irregular");
        for (int i = 0; i < pts.Length(); ++i)
            s += QStringLiteral(" %1,%2").arg(n(pts[i].x), n(pts[i].y));
        return s;
    }
    // Only the canvas size and the number of runs go into the text, not the runs themselves. Ten
    // runs on a 400 x 320 canvas give "mask 400x320 runs 10" wherever they lie, so pixel positions
    // need a check of their own.
    case QelROI_Mask: {
        QelRunArray runs;
        int w = 0, h = 0;
        r.GetMask(&runs, &w, &h);
        return QStringLiteral("mask %1x%2 runs %3").arg(w).arg(h).arg(runs.Length());
    }
    // Besides a region that was never filled, this also takes any kind without a case above; a new
    // region kind needs its case here before a table can tell it from an empty one.
    default:
        return QStringLiteral("empty");
    }
}

// The overlay counterpart of the text above, with the same words for kinds both records know. Pen,
// brush and text content are not part of it, so tests that care about those read them separately.
QString describe(QelOverlay& o)
{
    QelPoint p, q;
    double a = 0, b = 0, c = 0, d = 0;
    int dir = 0, count = 0;
    QelPointArray pts;
    auto n = [](double v) { return QString::number(v, 'g', 9); };
    // Reads `pts` by reference at the time of the call, so the matching getter must have filled it
    // first.
    auto list = [&](const char* name) {
        QString s = QString::fromLatin1(name);
        for (int i = 0; i < pts.Length(); ++i)
            s += QStringLiteral(" %1,%2").arg(n(pts[i].x), n(pts[i].y));
        return s;
    };
    switch (o.OverlayType()) {
    case QelOverlay_Point:
        o.GetPoint(&p);
        return QStringLiteral("point %1 %2").arg(n(p.x), n(p.y));
    case QelOverlay_Line:
        o.GetLine(&p, &q);
        return QStringLiteral("line %1 %2 %3 %4").arg(n(p.x), n(p.y), n(q.x), n(q.y));
    case QelOverlay_ArrowLine:
        o.GetArrowLine(&p, &q);
        return QStringLiteral("arrow %1 %2 %3 %4").arg(n(p.x), n(p.y), n(q.x), n(q.y));
    case QelOverlay_Rect1:
        o.GetRect1(&p, &q);
        return QStringLiteral("rect1 %1 %2 %3 %4").arg(n(p.x), n(p.y), n(q.x), n(q.y));
    case QelOverlay_RakeRect1:
        o.GetRakeRect1(&p, &q, &dir, &count);
        // The first arg() call fills %1 to %4 in one pass, and each later call fills the lowest
        // marker still left: dir goes to %5 and count to %6. Changing the order of the calls would
        // swap the numbers without any error.
        return QStringLiteral("rake1 %1 %2 %3 %4 %5 %6").arg(n(p.x), n(p.y), n(q.x), n(q.y)).arg(dir).arg(count);
    case QelOverlay_Rect2:
        o.GetRect2(&p, &a, &b, &c);
        return QStringLiteral("rect2 %1 %2 %3 %4 %5").arg(n(p.x), n(p.y), n(a), n(b), n(c));
    case QelOverlay_RakeRect2:
        o.GetRakeRect2(&p, &a, &b, &c, &dir, &count);
        return QStringLiteral("rake2 %1 %2 %3 %4 %5 %6 %7").arg(n(p.x), n(p.y), n(a), n(b), n(c)).arg(dir).arg(count);
    case QelOverlay_Circle:
        o.GetCircle(&p, &a);
        return QStringLiteral("circle %1 %2 %3").arg(n(p.x), n(p.y), n(a));
    case QelOverlay_Ellipse:
        o.GetEllipse(&p, &a, &b, &c);
        return QStringLiteral("ellipse %1 %2 %3 %4 %5").arg(n(p.x), n(p.y), n(a), n(b), n(c));
    case QelOverlay_Torus:
        o.GetTorus(&p, &a, &b, &c, &d);
        return QStringLiteral("torus %1 %2 %3 %4 %5 %6").arg(n(p.x), n(p.y), n(a), n(b), n(c), n(d));
    case QelOverlay_SpokeTorus:
        o.GetSpokeTorus(&p, &a, &b, &c, &d, &dir, &count);
        return QStringLiteral("spokes %1 %2 %3 %4 %5 %6 %7 %8")
            .arg(n(p.x), n(p.y), n(a), n(b), n(c), n(d))
            .arg(dir)
            .arg(count);
    case QelOverlay_Arc:
        o.GetArc(&p, &a, &b, &c);
        return QStringLiteral("arc %1 %2 %3 %4 %5").arg(n(p.x), n(p.y), n(a), n(b), n(c));
    case QelOverlay_Polygon:
        o.GetPolygon(&pts);
        return list("polygon");
    case QelOverlay_PolyLine:
        o.GetPolyLine(&pts);
        return list("polyline");
    case QelOverlay_Irregular:
        o.GetIrregular(&pts);
        return list("irregular");
    // Kinds without a case show their number instead of a common word, so a failed comparison
    // tells which kind came back.
    default:
        return QStringLiteral("type %1").arg(int(o.OverlayType()));
    }
}

// One row of the region table: `make` fills a fresh region, `shapeType` is the number the shape's
// type() must give, and `back` is the describe() text of the region read back, which may differ
// from what was put in.
struct RoiCase {
    const char* name;
    std::function<void(QelROI&)> make;
    int shapeType;
    const char* back; // what getROIShape gives
};

// Every region kind shown on layer 1 becomes its shape and reads back as itself (angles folded, single-precision
// kinds narrowed, the torus's sweep keeping its sign).
TEST(ShapeRecords, EveryRegionKindReadsBack)
{
    ShapeWindow w;
    // 10.4, 20.6 and 40.2 have no exact single-precision form but 30.5 has, so the line case shows
    // which coordinates change on the way through the shape.
    QelPoint c(150, 120), p(20, 30), q(90, 70);
    QelPoint frac(10.4, 20.6), frac2(30.5, 40.2);
    // The expected texts carry the conversions: -30 + 360 = 330 and 725.5 - 2 * 360 = 5.5 for the
    // rectangles, and -30 becomes 330 for the start of the torus while its sweep stays 90. The arc
    // is the exception: its start of -20 comes back as -20. The lambdas capture the points by
    // reference, so those must outlive the table.
    const RoiCase cases[] = {
        {"rect1", [&](QelROI& r) { r.GenRect1(p, q); }, 3, "rect1 20 30 90 70"},
        {"rect2 -30", [&](QelROI& r) { r.GenRect2(c, 80, 40, -30); }, 4, "rect2 150 120 80 40 330"},
        {"rect2 725.5", [&](QelROI& r) { r.GenRect2(c, 80, 40, 725.5); }, 4, "rect2 150 120 80 40 5.5"},
        {"ellipse", [&](QelROI& r) { r.GenEllipse(c, 60.3, 30, 135); }, 5, "ellipse 150 120 60.2999992 30 135"},
        {"circle", [&](QelROI& r) { r.GenCircle(c, 45); }, 6, "circle 150 120 45"},
        {"polygon",
         [&](QelROI& r) {
             auto a = pointArray({{1, 2}, {50, 5}, {30, 60}});
             r.GenPolygon(a);
         },
         7, "polygon 1,2 50,5 30,60"},
        {"irregular",
         [&](QelROI& r) {
             auto a = pointArray({{5, 5}, {9, 7}, {12, 30}, {3, 3}});
             r.GenIrregular(a);
         },
         8, "irregular 5,5 9,7 12,30 3,3"},
        {"line", [&](QelROI& r) { r.GenLine(frac, frac2); }, 2, "line 10.3999996 20.6000004 30.5 40.2000008"},
        {"point", [&](QelROI& r) { r.GenPoint(p); }, 1, "point 20 30"},
        {"torus", [&](QelROI& r) { r.GenTorus(c, 20, 50, -30, 90); }, 9, "torus 150 120 20 50 330 90"},
        {"arc", [&](QelROI& r) { r.GenArc(c, 40, -20, 100); }, 10, "arc 150 120 40 -20 100"},
    };
    // All shapes stay on the layer of one window, so each read back also has to find its own shape
    // among the earlier ones, and the count after the loop can be compared with the table size.
    for (const RoiCase& rc : cases) {
        QelROI roi;
        rc.make(roi);
        const long id = w.wnd.displayROI(roi, TuvImageWnd::LayerShapes);
        ASSERT_GE(id, 0) << rc.name;
        ODShape* shape = w.layer()->shapeById(id);
        // Must be a fatal check, since the next line dereferences the pointer.
        ASSERT_NE(shape, nullptr) << rc.name;
        EXPECT_EQ(shape->type(), rc.shapeType) << rc.name;
        QelROI back;
        ASSERT_EQ(w.wnd.getROIShape(id, &back), 0) << rc.name;
        EXPECT_EQ(describe(back), QString::fromLatin1(rc.back)) << rc.name;
    }
    // A region that was never filled is refused with -1 and leaves nothing behind: the layer still
    // lists just the 11 shapes of the table.
    QelROI empty;
    EXPECT_EQ(w.wnd.displayROI(empty, TuvImageWnd::LayerShapes), -1);
    EXPECT_EQ(w.wnd.getShapeIDS(TuvImageWnd::LayerShapes).size(), int(std::size(cases)));
}

// One row of the overlay table. It differs from the region rows by `regionForm`: some overlay
// kinds have no counterpart among the regions, and for those getROIShape must answer -1.
struct OverlayCase {
    const char* name;
    std::function<void(QelOverlay&)> make;
    int shapeType;
    const char* back; // what getOverlayShape gives
    bool regionForm;  // getROIShape answers 0
};

// Each overlay is shown, read back as an overlay and then asked for as a region, all by the same
// id. Kinds that are refused at display time are checked after the table.
TEST(ShapeRecords, EveryOverlayKindReadsBack)
{
    ShapeWindow w;
    QelPoint c(150, 120), p(20, 30), q(90, 70);
    // Arrow, polyline and both rakes are the rows without a region form. The spoke torus shares
    // shape type 9 with the plain torus and does have one; only the overlay read back keeps its
    // two extra numbers, 5 and 6. Angles fold here too: -30 gives 330, and 400 gives 40.
    const OverlayCase cases[] = {
        {"point", [&](QelOverlay& o) { o.GenPoint(p); }, 1, "point 20 30", true},
        {"line", [&](QelOverlay& o) { o.GenLine(p, q); }, 2, "line 20 30 90 70", true},
        {"arrow", [&](QelOverlay& o) { o.GenArrowLine(p, q); }, 11, "arrow 20 30 90 70", false},
        {"rect1", [&](QelOverlay& o) { o.GenRect1(p, q); }, 3, "rect1 20 30 90 70", true},
        {"rake1", [&](QelOverlay& o) { o.GenRakeRect1(p, q, 1, 4); }, 14, "rake1 20 30 90 70 1 4", false},
        {"rect2", [&](QelOverlay& o) { o.GenRect2(c, 80, 40, -30); }, 4, "rect2 150 120 80 40 330", true},
        {"rake2", [&](QelOverlay& o) { o.GenRakeRect2(c, 80, 40, 30, 3, 5); }, 15, "rake2 150 120 80 40 30 3 5", false},
        {"circle", [&](QelOverlay& o) { o.GenCircle(c, 45); }, 6, "circle 150 120 45", true},
        {"ellipse", [&](QelOverlay& o) { o.GenEllipse(c, 60, 30, 400); }, 5, "ellipse 150 120 60 30 40", true},
        {"polygon",
         [&](QelOverlay& o) {
             o.GenPolygon(pointArray({{1, 2}, {50, 5}, {30, 60}}));
         },
         7, "polygon 1,2 50,5 30,60", true},
        {"polyline",
         [&](QelOverlay& o) {
             o.GenPolyLine(pointArray({{1, 2}, {50, 5}, {30, 60}}));
         },
         12, "polyline 1,2 50,5 30,60", false},
        {"irregular",
         [&](QelOverlay& o) {
             o.GenIrregular(pointArray({{1, 2}, {50, 5}, {30, 60}}));
         },
         8, "irregular 1,2 50,5 30,60", true},
        // A plain torus reads back as a torus; a spoke torus as one.
        {"torus", [&](QelOverlay& o) { o.GenTorus(c, 20, 50, 10, 200); }, 9, "torus 150 120 20 50 10 200", true},
        {"spokes", [&](QelOverlay& o) { o.GenSpokeTorus(c, 20, 50, 10, 200, 5, 6); }, 9,
         "spokes 150 120 20 50 10 200 5 6", true},
        {"arc", [&](QelOverlay& o) { o.GenArc(c, 40, 20, 100); }, 10, "arc 150 120 40 20 100", true},
    };
    for (const OverlayCase& oc : cases) {
        QelOverlay overlay;
        oc.make(overlay);
        const long id = w.wnd.displayOverlay(overlay, TuvImageWnd::LayerShapes);
        ASSERT_GE(id, 0) << oc.name;
        EXPECT_EQ(w.layer()->shapeById(id)->type(), oc.shapeType) << oc.name;
        QelOverlay back;
        ASSERT_EQ(w.wnd.getOverlayShape(id, &back), 0) << oc.name;
        EXPECT_EQ(describe(back), QString::fromLatin1(oc.back)) << oc.name;
        QelROI region;
        EXPECT_EQ(w.wnd.getROIShape(id, &region), oc.regionForm ? 0 : -1) << oc.name;
        // `region` is new in every round and so starts out empty; finding it still empty shows
        // that a refused read leaves the caller's record alone.
        if (!oc.regionForm) {
            EXPECT_EQ(region.ROIType(), QelROI_Empty) << oc.name << ": nothing written";
        }
    }
    // Two overlays that make no shape: one that was never filled, and one that holds an image.
    for (auto make :
         {std::function<void(QelOverlay&)>([](QelOverlay&) {}), std::function<void(QelOverlay&)>([](QelOverlay& o) {
              QelImage image = monoImage(4, 4);
              QelPoint at(1, 1);
              o.GenImage(at, image);
          })}) {
        QelOverlay refused;
        make(refused);
        EXPECT_EQ(w.wnd.displayOverlay(refused, TuvImageWnd::LayerShapes), -1);
    }
}

// Pen and brush of a shape from an overlay: the scene's, replaced by what the overlay set; written back first.
TEST(ShapeRecords, OverlayColoursAndSmallRectangles)
{
    ShapeWindow w;
    // The window's pen and brush are set before anything is shown, because the plain overlay takes
    // its colours from them. All numbers differ from those of `own`, so a mixed-up source would
    // show in the comparison.
    w.wnd.setPen(10, 20, 30, 4);
    w.wnd.setBrush(1, 2, 3, 0);
    QelPoint p(20, 30), q(90, 70), c(100, 100);
    QelOverlay plain, own;
    plain.GenRect1(p, q);
    own.GenRect1(p, q);
    own.SetPen(200, 100, 50, 3);
    own.SetBrush(5, 6, 7, 8);
    const long plainId = w.wnd.displayOverlay(plain, TuvImageWnd::LayerShapes);
    const long ownId = w.wnd.displayOverlay(own, TuvImageWnd::LayerShapes);
    // The expected values are four numbers each in the order GetPen and GetBrush deliver them; the
    // fourth one goes through `x` in both calls below.
    struct Expect {
        long id;
        long pen[4];
        long brush[4];
    };
    for (const Expect& e :
         {Expect{plainId, {10, 20, 30, 4}, {1, 2, 3, 0}}, Expect{ownId, {200, 100, 50, 3}, {5, 6, 7, 8}}}) {
        QelOverlay back;
        ASSERT_EQ(w.wnd.getOverlayShape(e.id, &back), 0);
        long r, g, b, x;
        back.GetPen(&r, &g, &b, &x);
        // Comparing the four numbers as one vector reports them together when one is wrong,
        // instead of stopping at a single component.
        EXPECT_EQ(QVector<long>({r, g, b, x}), QVector<long>(std::begin(e.pen), std::end(e.pen)));
        back.GetBrush(&r, &g, &b, &x);
        EXPECT_EQ(QVector<long>({r, g, b, x}), QVector<long>(std::begin(e.brush), std::end(e.brush)));
    }
    // A rectangle 1.5 wide reads back as an empty overlay (0); as a region it becomes a hundredth wide only when
    // dragged flat.
    QelOverlay thin;
    // The width is 21.5 - 20 = 1.5 and the height 40, so one short side is enough for the empty
    // result. The call still returns 0: the shape exists, only the overlay it gives is empty.
    QelPoint t1(20, 30), t2(21.5, 70);
    thin.GenRect1(t1, t2);
    const long thinId = w.wnd.displayOverlay(thin, TuvImageWnd::LayerShapes);
    QelOverlay back;
    EXPECT_EQ(w.wnd.getOverlayShape(thinId, &back), 0);
    EXPECT_EQ(back.OverlayType(), QelOverlay_Empty);
    // The cast relies on a Rect1 overlay making shape type 3, as the overlay table checks; for
    // another kind it would be undefined behaviour.
    auto* rect = static_cast<ODRect1*>(w.layer()->shapeById(thinId));
    // Left and right edge both at 40 gives a width of exactly zero. The region read back then has
    // its right edge at 40.01, so it keeps a width above zero.
    rect->setParams(40, 30, 40, 70);
    QelROI region;
    ASSERT_EQ(w.wnd.getROIShape(thinId, &region), 0);
    EXPECT_EQ(describe(region), QStringLiteral("rect1 40 30 40.01 70"));
    QelOverlay narrow2;
    // The same rule for a rotatable rectangle: 1.9 wide and 50 high, angle 0, reads back as an
    // empty overlay with result 0.
    narrow2.GenRect2(c, 1.9, 50, 0);
    const long narrowId = w.wnd.displayOverlay(narrow2, TuvImageWnd::LayerShapes);
    EXPECT_EQ(w.wnd.getOverlayShape(narrowId, &back), 0);
    EXPECT_EQ(back.OverlayType(), QelOverlay_Empty);
}

// A text overlay takes another path than the shapes: it ends up in the layer's texts() and not in
// shapes(), yet shares the id-based calls for reading back and hiding. The test follows position,
// words, colour and font in both directions.
TEST(ShapeRecords, TextsAreAnnotationsThatReadBack)
{
    ShapeWindow w;
    // Set before the text is shown, since the annotation's text colour is expected to be this pen
    // colour.
    w.wnd.setPen(0, 200, 100, 1);
    QelOverlay text;
    QelFont font(QelVar("DejaVu Sans"), 22);
    // Weight, italic and underline are changed from plain settings while strikeOut is left alone,
    // so the read back is tested for flags that are set as well as for one that is not.
    font.weight = 700;
    font.italic = true;
    font.underline = true;
    QelPoint at(30, 40);
    // The wide literal contains a letter outside ASCII, which a conversion through a plain narrow
    // string could spoil.
    text.GenText(at, L"Zone Ä 1", font);
    const long id = w.wnd.displayOverlay(text, TuvImageWnd::LayerShapes);
    ASSERT_GE(id, 0);
    ASSERT_EQ(w.layer()->texts().size(), 1);
    EXPECT_TRUE(w.layer()->shapes().isEmpty()) << "a text is no shape";
    ODText* annotation = w.layer()->texts().first();
    EXPECT_EQ(annotation->item()->toPlainText(), QStringLiteral("Zone Ä 1"));
    EXPECT_EQ(annotation->item()->pos(), QPointF(30, 40));
    EXPECT_EQ(annotation->item()->defaultTextColor(), QColor(0, 200, 100));

    QelOverlay back;
    ASSERT_EQ(w.wnd.getOverlayShape(id, &back), 0);
    QelPoint p;
    QelVar words;
    QelFont f;
    ASSERT_TRUE(back.GetText(&p, &words, &f));
    EXPECT_EQ(QString::fromWCharArray(words.WS()), QStringLiteral("Zone Ä 1"));
    EXPECT_EQ(QPointF(p.x, p.y), QPointF(30, 40));
    EXPECT_EQ(QString::fromWCharArray(f.name.WS()), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(f.size, 22);
    EXPECT_EQ(f.weight, 700);
    EXPECT_TRUE(f.italic);
    EXPECT_TRUE(f.underline);
    EXPECT_FALSE(f.strikeOut);
    QelROI region;
    EXPECT_EQ(w.wnd.getROIShape(id, &region), -1) << "a text has no region form";

    // Hidden, changed and shown again: the new text.
    EXPECT_EQ(w.wnd.visibleShape(id, false), 0);
    EXPECT_TRUE(annotation->item()->toPlainText().isEmpty());
    annotation->setText(QStringLiteral("changed"));
    EXPECT_EQ(w.wnd.visibleShape(id, true), 0);
    EXPECT_EQ(annotation->item()->toPlainText(), QStringLiteral("changed"));
}

// Masks: a region shown as one colour; the region stays readable under the mask's id (also after removal).
TEST(ShapeRecords, MasksShowRegionsAndKeepThem)
{
    ShapeWindow w;
    // Set before the mask is made: the picture's colour comes from the window's brush at that
    // time, with 128 as the alpha seen in the pixel check.
    w.wnd.setBrush(0, 0, 255, 128);
    // Ten runs, one for each row from 10 to 19, each covering columns 5 to 24. The number of runs
    // reappears in the text of the region read back.
    QelRunArray runs;
    for (int row = 10; row < 20; ++row)
        runs.Append(QelRun(row, 5, 24));
    QelROI roi;
    roi.GenMask(runs, 400, 320);
    const long first = w.wnd.displayROI(roi, TuvImageWnd::LayerShapes);
    ASSERT_GE(first, 0);
    MaskImage* mask = w.layer()->mask();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->id(), first);
    // pixel() takes x first: (10, 15) is column 10 of row 15 and lies inside the runs, while (30,
    // 15) is in the same row but past column 24 and must stay fully transparent, which is the
    // value 0.
    EXPECT_EQ(mask->maskPicture().pixel(10, 15), qRgba(0, 0, 255, 128));
    EXPECT_EQ(mask->maskPicture().pixel(30, 15), 0u);
    EXPECT_EQ(mask->pixmapItem()->zValue(), -1);
    EXPECT_FALSE(w.wnd.getShapeIDS(TuvImageWnd::LayerShapes).contains(first)) << "the mask is not listed";
    QelOverlay none;
    EXPECT_EQ(w.wnd.getOverlayShape(first, &none), -1);

    // A region overlay replaces it; opaque green unless the overlay set its brush.
    QelRegion region(400, 320, runs);
    // This overlay sets no brush of its own. The window's brush is still the half-transparent blue
    // from above, so a green pixel proves that a region overlay does not fall back to it.
    QelOverlay regionOverlay;
    regionOverlay.GenRegion(region);
    const long second = w.wnd.displayOverlay(regionOverlay, TuvImageWnd::LayerShapes);
    ASSERT_GE(second, 0);
    EXPECT_EQ(w.layer()->mask()->maskPicture().pixel(10, 15), qRgba(0, 255, 0, 255));
    // The old id splits here: as something on the screen it is unknown and gives -1, but the
    // region stored under it can still be read.
    EXPECT_EQ(w.wnd.visibleShape(first, false), -1) << "the first mask is gone";
    QelROI back;
    ASSERT_EQ(w.wnd.getROIShape(first, &back), 0);
    EXPECT_EQ(describe(back), QStringLiteral("mask 400x320 runs 10"));
    EXPECT_EQ(w.wnd.getROIShape(second, &back), -1) << "a region overlay's region is not kept";
    w.wnd.removeShape(second);
    EXPECT_EQ(w.layer()->mask(), nullptr);

    // Conversions that fail make no mask and give -1: a canvas no picture can hold, a region without runs.
    QelROI huge;
    // 100000 x 100000 is 10^10 pixels, while the runs are the valid ones used before, so the
    // canvas size is the reason for the refusal.
    huge.GenMask(runs, 100000, 100000);
    EXPECT_EQ(w.wnd.displayROI(huge, TuvImageWnd::LayerShapes), -1);
    QelRunArray noRuns;
    QelRegion empty(400, 320, noRuns);
    QelOverlay emptyOverlay;
    emptyOverlay.GenRegion(empty);
    EXPECT_EQ(w.wnd.displayOverlay(emptyOverlay, TuvImageWnd::LayerShapes), -1);
    // The mask was removed before these two attempts, so a null pointer here means that neither of
    // them left a half-made one behind.
    EXPECT_EQ(w.layer()->mask(), nullptr);

    // Stored mask regions are bounded: the oldest go first.
    long firstKept = -1;
    // After the first mask of this loop come kMaxMaskRegions + 2 more, enough to push its region
    // out of the store whatever was in there before. The newest one must still be readable.
    for (int i = 0; i < ShaperLayer::kMaxMaskRegions + 3; ++i) {
        const long id = w.wnd.displayROI(roi, TuvImageWnd::LayerShapes);
        if (i == 0)
            firstKept = id;
    }
    EXPECT_EQ(w.wnd.getROIShape(firstKept, &back), -1);
    EXPECT_EQ(w.wnd.getROIShape(w.layer()->mask()->id(), &back), 0);
}

// Outside numbers: a record with a number that is not finite or beyond the record limit, or a point list beyond
// its bound, gives -1 and no shape; so does a window without a background image.
TEST(ShapeRecords, RecordsWithOutsideNumbersMakeNothing)
{
    ShapeWindow w;
    // Three kinds of bad coordinate: `bad` is not a number, while `far` is finite but beyond the
    // record limit. `ok` and `c` are harmless, so in each case below the refusal comes from the
    // one bad value.
    QelPoint bad(kNaN, 5), ok(5, 5), far(1e9, 5), c(50, 50);
    // Each function fills one region with a single fault, placed in turn in corners, sizes,
    // centres, radii and angles, so a check that skips one of these fields is found by the index
    // printed with the failure.
    std::vector<std::function<void(QelROI&)>> regions = {
        [&](QelROI& r) { r.GenRect1(ok, far); },
        [&](QelROI& r) { r.GenRect2(c, kInf, 10, 0); },
        [&](QelROI& r) { r.GenRect2(c, 10, 10, kNaN); },
        [&](QelROI& r) { r.GenEllipse(c, 10, 5, kInf); },
        [&](QelROI& r) { r.GenCircle(bad, 4); },
        [&](QelROI& r) { r.GenTorus(c, 5, 10, 0, kInf); },
        [&](QelROI& r) { r.GenArc(c, 1e300, 0, 90); },
        [&](QelROI& r) { r.GenLine(ok, bad); },
        [&](QelROI& r) { r.GenPoint(bad); },
        [&](QelROI& r) {
            // One bad coordinate in the middle of the list is enough to refuse the whole polygon;
            // the good points around it do not make a smaller one.
            auto a = pointArray({{1, 1}, {kNaN, 2}, {3, 3}});
            r.GenPolygon(a);
        },
        [&](QelROI& r) {
            QelPointArray many;
            // The loop runs up to and including kMaxPoints and so appends one point more than
            // allowed. The remainders keep x below 300 and y below 200, which leaves the count as
            // the only reason to refuse.
            for (int i = 0; i <= ODPolygon::kMaxPoints; ++i)
                many.Append(QelPoint(i % 300, i % 200));
            r.GenIrregular(many);
        },
    };
    for (size_t i = 0; i < regions.size(); ++i) {
        QelROI roi;
        regions[i](roi);
        EXPECT_EQ(w.wnd.displayROI(roi, TuvImageWnd::LayerShapes), -1) << "region case " << i;
    }
    QelOverlay spokes, rake;
    // Here the faulty value is the first angle, after the two radii; in the rake it is the
    // rectangle's angle. The trailing integers are ordinary.
    spokes.GenSpokeTorus(c, 5, 10, kNaN, 90, 4, 3);
    rake.GenRakeRect2(c, 10, 10, kInf, 1, 3);
    EXPECT_EQ(w.wnd.displayOverlay(spokes, TuvImageWnd::LayerShapes), -1);
    EXPECT_EQ(w.wnd.displayOverlay(rake, TuvImageWnd::LayerShapes), -1);
    // Checked once after all refusals, so a shape left on the layer by any of them would be seen
    // here.
    EXPECT_TRUE(w.wnd.getShapeIDS(TuvImageWnd::LayerShapes).isEmpty());

    // Huge counts are drawn bounded.
    QelOverlay manySpokes;
    // Unlike a bad coordinate, a huge count is accepted. Code that made one line per requested
    // spoke or rake would run out of time or memory here.
    manySpokes.GenSpokeTorus(c, 5, 40, 0, 90, 4, std::numeric_limits<int>::max());
    EXPECT_GE(w.wnd.displayOverlay(manySpokes, TuvImageWnd::LayerShapes), 0);
    QelOverlay manyRakes;
    QelPoint p(1, 1), q(100, 100);
    manyRakes.GenRakeRect1(p, q, 0, std::numeric_limits<int>::max());
    EXPECT_GE(w.wnd.displayOverlay(manyRakes, TuvImageWnd::LayerShapes), 0);
    QelROI grid;
    grid.GenRect1(p, q);
    const long gridId = w.wnd.displayROI(grid, TuvImageWnd::LayerShapes);
    // One count is the largest int and the other the most negative, so both ends of the range go
    // through the same call, and it still reports success.
    EXPECT_EQ(w.wnd.setRectGridding(gridId, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()), 0);

    // A window to which no background image was given. Circle and path hold valid numbers, so the
    // -1 comes from the window's state and not from the record.
    HostedWindow noImage;
    QelROI roi;
    roi.GenCircle(c, 5);
    EXPECT_EQ(noImage.wnd.displayROI(roi, TuvImageWnd::LayerShapes), -1);
    QelOverlayPath path;
    path.AddCircle(c, 5);
    EXPECT_EQ(noImage.wnd.displayOverlayPath(path, TuvImageWnd::LayerShapes), -1);
}

// The by-id operations of layer 1 and its stacking counters.
TEST(ShapeRecords, ByIdOperationsAndStacking)
{
    ShapeWindow w;
    QelPoint c(100, 100), p(10, 10), q(200, 150);
    QelROI r;
    r.GenRect1(p, q);
    EXPECT_EQ(w.layer()->bottomZ(), 0);
    const long rect = w.wnd.displayROI(r, TuvImageWnd::LayerShapes);
    EXPECT_EQ(w.layer()->bottomZ(), -2) << "the conversion and the shape's constructor each take one step";
    // The counter stands at -2 but the shape at -1: it ends up with the z of the first of the two
    // steps. The rake further down differs and sits at the counter's value itself.
    EXPECT_EQ(w.layer()->shapeById(rect)->zValue(), -1);
    r.GenRect2(c, 40, 20, 0);
    const long rect2 = w.wnd.displayROI(r, TuvImageWnd::LayerShapes);
    EXPECT_LT(w.layer()->shapeById(rect2)->zValue(), w.layer()->shapeById(rect)->zValue())
        << "a new shape lies below the earlier ones";
    QelOverlay rake;
    rake.GenRakeRect1(p, q, 0, 3);
    const long rakeId = w.wnd.displayOverlay(rake, TuvImageWnd::LayerShapes);
    EXPECT_EQ(w.layer()->shapeById(rakeId)->zValue(), w.layer()->bottomZ()) << "a rake keeps its construction z";
    QelOverlay text;
    QelFont font;
    text.GenText(p, L"t", font);
    const long textId = w.wnd.displayOverlay(text, TuvImageWnd::LayerShapes);
    QelRunArray runs;
    runs.Append(QelRun(1, 1, 5));
    r.GenMask(runs, 50, 50);
    const long maskId = w.wnd.displayROI(r, TuvImageWnd::LayerShapes);
    // Ids grow in the order of display across shapes, texts and masks, so one id names one item
    // whatever its kind.
    EXPECT_LT(rect, rect2);
    EXPECT_LT(rakeId, textId);
    EXPECT_LT(textId, maskId);
    // Shapes come first and the text after them; the mask has an id but is not listed.
    EXPECT_EQ(w.wnd.getShapeIDS(TuvImageWnd::LayerShapes), (QList<long>{rect, rect2, rakeId, textId}));

    struct IdCase {
        long id;
        long movable, selectable, gridding, visible;
    };
    // Well above the last id given out, so it names nothing on this layer.
    const long unknown = maskId + 1000;
    // Columns are the results for movable, selectable, gridding and visible. Shapes accept all
    // four, a text can be made movable and visible, a mask only visible, and an unknown id gives
    // -1 throughout. The rake accepts gridding although it yields no cells below.
    const IdCase cases[] = {
        {rect, 0, 0, 0, 0},      {rakeId, 0, 0, 0, 0},      {textId, 0, -1, -1, 0},
        {maskId, -1, -1, -1, 0}, {unknown, -1, -1, -1, -1},
    };
    // Movable is switched off first, so the last check expects false for every row; for the mask
    // and the unknown id it is false because there is nothing to move.
    for (const IdCase& ic : cases) {
        EXPECT_EQ(w.layer()->setShapeMovable(ic.id, false), ic.movable) << ic.id;
        EXPECT_EQ(w.layer()->setShapeSelectable(ic.id, false), ic.selectable) << ic.id;
        EXPECT_EQ(w.wnd.setRectGridding(ic.id, 2, 3), ic.gridding) << ic.id;
        EXPECT_EQ(w.layer()->setShapeVisible(ic.id, true), ic.visible) << ic.id;
        EXPECT_EQ(w.wnd.isShapeMovable(ic.id), false) << ic.id;
    }
    // Gridding acts on axis-aligned rectangles only; a 2 x 3 grid gives six cells.
    QVector<QPointF> tl, br;
    // Success with empty lists means that the shape exists but has no grid, which is not the same
    // as the -1 for an unknown id.
    EXPECT_EQ(w.wnd.getRectGriddingPoints(rakeId, &tl, &br), 0);
    EXPECT_TRUE(tl.isEmpty());
    EXPECT_EQ(w.wnd.getRectGriddingPoints(rect2, &tl, &br), 0);
    EXPECT_TRUE(tl.isEmpty());
    ASSERT_EQ(w.wnd.getRectGriddingPoints(rect, &tl, &br), 0);
    EXPECT_EQ(tl.size(), 6);
    // The last of the six cells ends at the rectangle's own lower right corner, so the cells reach
    // its far edge without a rounding gap.
    EXPECT_EQ(br.last(), QPointF(200, 150));

    // Raised three times from a fresh layer: top z 3.
    for (long id : {rect, rect2, rakeId})
        w.layer()->shapeById(id)->bringToFront();
    EXPECT_EQ(w.layer()->topZ(), 3);

    // Selecting by id; an id that matches nothing still empties the selection.
    emit w.wnd.selectShape(rect2);
    EXPECT_EQ(w.layer()->selection().size(), 1);
    EXPECT_TRUE(w.layer()->shapeById(rect2)->isSelected());
    emit w.wnd.selectShape(unknown);
    EXPECT_TRUE(w.layer()->selection().isEmpty());
    EXPECT_FALSE(w.layer()->shapeById(rect2)->isSelected());

    // A selected shape hidden draws nothing, shows no handles and is no longer under the mouse.
    emit w.wnd.selectShape(rect2);
    EXPECT_EQ(w.wnd.visibleShape(rect2, false), 0);
    EXPECT_FALSE(w.layer()->shapeById(rect2)->isSelected());
    // (100, 100) is the centre of rect2, so its absence from the hit list can only come from being
    // hidden.
    EXPECT_TRUE(w.layer()->shapesAt(QPointF(100, 100)).indexOf(w.layer()->shapeById(rect2)) < 0);

    // Removal by id, shape and text alike; ids of other layers leave layer 1 alone.
    w.wnd.removeShapeList({rect, textId});
    EXPECT_EQ(w.wnd.getShapeIDS(TuvImageWnd::LayerShapes), (QList<long>{rect2, rakeId}));
    w.wnd.clearLayer(TuvImageWnd::LayerShapes);
    EXPECT_TRUE(w.wnd.getShapeIDS(TuvImageWnd::LayerShapes).isEmpty());
    EXPECT_EQ(w.layer()->bottomZ(), -8) << "clearing keeps the counters";
}

// Ids beyond 32 bits name shapes exactly.
TEST(ShapeRecords, IdsBeyondThirtyTwoBits)
{
    ShapeWindow w;
    QelPoint c(100, 100);
    QelROI roi;
    roi.GenCircle(c, 10);
    // Each seed probes another way of losing the upper bits. Cut to 32 bits, 2^31 - 1 stays
    // itself, 2^32 - 1 becomes -1 and 2^40 becomes 0.
    for (qint64 seed : {(qint64(1) << 31) - 1, (qint64(1) << 32) - 1, qint64(1) << 40}) {
        seedItemIdsForTesting(seed);
        const long id = w.wnd.displayROI(roi, TuvImageWnd::LayerShapes);
        // Holds only where long has 64 bits; with a 32-bit long the two larger seeds would not fit
        // into the id type.
        EXPECT_EQ(id, seed);
        const long other = w.wnd.displayROI(roi, TuvImageWnd::LayerShapes);
        QelROI back;
        EXPECT_EQ(w.wnd.getROIShape(id, &back), 0);
        // Looking up the shortened id may succeed only if shortening changed nothing, as for 2^31
        // - 1. For the other seeds a hit would mean that ids are compared in 32 bits somewhere.
        EXPECT_EQ(w.wnd.getROIShape(long(qint32(id)), &back), id == qint32(id) ? 0 : -1);
        // Only the named shape may go; `other`, made right after it from the same region, must
        // still be readable.
        w.wnd.removeShape(id);
        EXPECT_EQ(w.wnd.getROIShape(id, &back), -1);
        EXPECT_EQ(w.wnd.getROIShape(other, &back), 0);
    }
}

// A path is shown overlay by overlay, and one that cannot be shown does not stop the rest. The
// call returns the id of the first shape that was really made.
TEST(ShapeRecords, OverlayPathsShowEveryOverlay)
{
    ShapeWindow w;
    QelOverlayPath path;
    QelImage image = monoImage(4, 4);
    QelPoint at(1, 1), c(50, 50), p(10, 10), q(40, 40);
    // The image goes in first so that the skip happens before any shape exists; the returned id
    // must then belong to the rectangle, type 3. Of three overlays added, two end up on the layer.
    path.AddImage(at, image);
    path.AddRect1(p, q);
    path.AddCircle(c, 5);
    const long first = w.wnd.displayOverlayPath(path, TuvImageWnd::LayerShapes);
    ASSERT_GE(first, 0);
    EXPECT_EQ(w.layer()->shapeById(first)->type(), 3) << "the image was skipped";
    EXPECT_EQ(w.wnd.getShapeIDS(TuvImageWnd::LayerShapes).size(), 2);
}

} // namespace
