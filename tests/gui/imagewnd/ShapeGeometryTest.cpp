// The interactive shapes on their own: the parameter list as master copy, handle drags, hit tests, the rake,
// grid and icons of the rectangles, arrow heads, spokes, cursors and the mask picture.
#include "ImageWndTestSupport.h"

#include "scene/ItemGeometry.h"
#include "shapes/GeometryFunctions.h"
#include "shapes/HandleItems.h"
#include "shapes/MaskImage.h"
#include "shapes/ODAnnular.h"
#include "shapes/ODAnyLine.h"
#include "shapes/ODCircle.h"
#include "shapes/ODEllipse.h"
#include "shapes/ODLine.h"
#include "shapes/ODPoint.h"
#include "shapes/ODPolygon.h"
#include "shapes/ODRect1.h"
#include "shapes/ODRect2.h"
#include "shapes/RakeLines.h"

#include <qeldata/QelPointArray.h>

#include <QGraphicsEllipseItem>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace imagewndtest;

namespace {

// The view's width of 1000 matters to the icon test, which derives the icon size from it. Shapes
// are locals of the test bodies, so they are destroyed before the fixture's view and scene.
class Shapes : public ::testing::Test {
protected:
    QGraphicsScene* scene() { return v.scene(); }
    StandaloneView v{QSize(1000, 700)};
};

// The tolerance holds for each axis, not for the distance. A NaN coordinate compares false and so
// fails the check.
bool near(QPointF a, QPointF b, double tolerance = 1e-4)
{
    return std::fabs(a.x() - b.x()) <= tolerance && std::fabs(a.y() - b.y()) <= tolerance;
}

// The lines of a path as (start, end) pairs of its move-to/line-to runs.
QVector<QLineF> lines(const QPainterPath& path)
{
    // Starts at element 1 because a line needs the element before it as its start. Move-to and
    // curve elements add nothing, while a closed subpath's closing segment is a line-to element
    // and is counted.
    QVector<QLineF> out;
    for (int i = 1; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isLineTo())
            out.append(QLineF(path.elementAt(i - 1), e));
    }
    return out;
}

// The list keeps the corners in the order given, (110, 70) before (10, 20), while the shown rect
// is already sorted. Only finishEdit sorts the list itself.
TEST_F(Shapes, Rect1KeepsItsListUntilTheReleaseNormalisesIt)
{
    ODRect1 r(scene());
    r.setParams(110, 70, 10, 20);
    r.updateShape();
    EXPECT_EQ(r.rect(), QRectF(10, 20, 100, 50));
    EXPECT_EQ(r.params(), (QVector<double>{110, 70, 10, 20}));
    double x1, y1, x2, y2;
    int mode, count;
    ASSERT_TRUE(r.getParams(&x1, &y1, &x2, &y2, &mode, &count));
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(count, 0);

    // Handle 1 dragged across the opposite corner flips the rectangle about it.
    r.setParams(10, 10, 100, 100);
    r.updateShape();
    // Two drags are needed to show that nothing is sorted in between. After the first the list is
    // 150, 150, 100, 100, and handle 1 still means its first corner. Sorted at that point, the
    // second drag would move the (100, 100) corner and leave a box from 150 to 160.
    for (QPointF to : {QPointF(150, 150), QPointF(160, 160)}) {
        r.moveHandle(1, to);
        r.updateShape();
    }
    EXPECT_EQ(r.rect(), QRectF(QPointF(100, 100), QPointF(160, 160)));
    r.finishEdit();
    EXPECT_EQ(r.params(), (QVector<double>{100, 100, 160, 160}));

    // Edge handles move one edge only.
    r.moveHandle(2, QPointF(500, 120));
    r.moveHandle(8, QPointF(110, 500));
    EXPECT_EQ(r.params(), (QVector<double>{110, 120, 160, 160}));

    QVector<double> wrong{1, 2, 3};
    // The list is stored even with three numbers, so getParams has to check the length and refuse
    // it rather than read past the end.
    r.setParamList(wrong);
    EXPECT_FALSE(r.getParams(&x1, &y1, &x2, &y2, &mode, &count));
    r.updateParams(5);
    EXPECT_EQ(r.params().size(), 4) << "a list of another length is rebuilt whole";
}

TEST_F(Shapes, Rect1GridCellsAndLines)
{
    ODRect1 r(scene());
    r.setParams(0, 0, 90, 60);
    r.updateShape();
    QVector<QPointF> tl{QPointF(9, 9)}, br{QPointF(9, 9)};
    r.getGriddingPoints(&tl, &br);
    EXPECT_EQ(tl.size(), 1) << "no grid yet: the vectors stay";

    // Counts are lines, not cells: 3 horizontal lines over a height of 60 and 4 vertical ones over
    // 90 both space by 30, which makes 2 rows of 3 cells. Cells are listed row by row, and the
    // same index in both vectors names one cell.
    r.setGrid(6, 3, 4);
    r.setRakeShown(true);
    r.getGriddingPoints(&tl, &br);
    EXPECT_EQ(tl, (QVector<QPointF>{{0, 0}, {30, 0}, {60, 0}, {0, 30}, {30, 30}, {60, 30}}));
    EXPECT_EQ(br, (QVector<QPointF>{{30, 30}, {60, 30}, {90, 30}, {30, 60}, {60, 60}, {90, 60}}));
    QVector<double> ys, xs;
    for (const QLineF& l : lines(r.linesItem()->path())) {
        if (l.dy() == 0)
            ys.append(l.y1());
        else
            xs.append(l.x1());
    }
    EXPECT_EQ(ys, (QVector<double>{0, 30, 60}));
    EXPECT_EQ(xs, (QVector<double>{0, 30, 60, 90}));

    // Cell widths stay unrounded; drawn lines are whole.
    r.setParams(0, 0, 100, 100);
    // Four vertical lines over 100 are 33.33 apart. The line at 66.67 is drawn at 66, so the drawn
    // positions are cut down, not rounded to the nearest.
    r.setGrid(6, 2, 4);
    r.getGriddingPoints(&tl, &br);
    EXPECT_FLOAT_EQ(float(br[0].x()), 33.333332f);
    xs.clear();
    for (const QLineF& l : lines(r.linesItem()->path()))
        if (l.dx() == 0)
            xs.append(l.x1());
    EXPECT_EQ(xs, (QVector<double>{0, 33, 66, 100}));

    // One direction with a single line: no cells, and no lines that way (its spacing would divide by zero).
    struct Lines {
        int rows, cols;
        int horizontal, vertical;
    };
    for (const Lines& c : {Lines{1, 4, 0, 4}, Lines{0, 3, 0, 3}, Lines{3, 1, 3, 0}, Lines{1, 1, 0, 0}}) {
        r.setGrid(6, c.rows, c.cols);
        r.getGriddingPoints(&tl, &br);
        // The 1 by 1 case is checked for its drawn lines only; its cell list is left unasserted.
        if (c.rows > 1 || c.cols > 1) {
            EXPECT_TRUE(tl.isEmpty()) << c.rows << "x" << c.cols;
        }
        int h = 0, w = 0;
        // The conditional yields the counter itself, so the increment lands on h for a level line
        // and on w for any other.
        for (const QLineF& l : lines(r.linesItem()->path()))
            (l.dy() == 0 ? h : w)++;
        EXPECT_EQ(h, c.horizontal) << c.rows << "x" << c.cols;
        EXPECT_EQ(w, c.vertical) << c.rows << "x" << c.cols;
    }
    // Line counts are held, so the cell list stays bounded.
    r.setGrid(6, 1 << 30, 1 << 30);
    r.getGriddingPoints(&tl, &br);
    EXPECT_EQ(tl.size(), (ODRect1::kMaxGridLines - 1) * (ODRect1::kMaxGridLines - 1));
}

TEST_F(Shapes, RakeArrowsAndTheirHeads)
{
    // Three downward arrows at x 0, 50 and 100, wings of 50 / 15 -> 3 units.
    const QPainterPath rake = rakePath(QRectF(0, 0, 100, 50), 0, 3);
    QVector<QLineF> shafts, wings;
    // Shafts are 50 long and wings about 3, so a limit of 10 tells them apart.
    for (const QLineF& l : lines(rake))
        (l.length() > 10 ? shafts : wings).append(l);
    EXPECT_EQ(shafts, (QVector<QLineF>{{0, 0, 0, 50}, {50, 0, 50, 50}, {100, 0, 100, 50}}));
    ASSERT_EQ(wings.size(), 6);
    for (const QLineF& w : wings) {
        EXPECT_NEAR(w.length(), 3.0, 1e-3);
        EXPECT_LT(std::min(w.y1(), w.y2()), 50) << "the head points down, its wings reach back";
    }
    // One line leaves no spacing between arrows to work with, so nothing is drawn. Direction 5
    // draws nothing even with three lines.
    EXPECT_TRUE(rakePath(QRectF(0, 0, 100, 50), 2, 1).isEmpty());
    EXPECT_TRUE(rakePath(QRectF(0, 0, 100, 50), 5, 3).isEmpty());
    // A zero-length line has no head and no undefined numbers.
    const QPainterPath dot = arrowPath(QPointF(7, 7), QPointF(7, 7));
    EXPECT_EQ(dot.boundingRect(), QRectF(7, 7, 0, 0));
    // Counts beyond the bound draw the bound: five elements an arrow.
    EXPECT_EQ(rakePath(QRectF(0, 0, 10, 1000), 0, 1 << 30).elementCount(), kMaxRakeLines * 5);
}

TEST_F(Shapes, Rect1IconsSitInTheBottomRightCorner)
{
    // The icon size follows the first view's width (1000 / 35 = 28, held at 48) but not the zoom.
    ODRect1 r(scene());
    r.setParams(10, 10, 200, 100);
    r.updateShape();
    r.setIconShown(true);
    // Both icons sit flush with the corner (200, 100): cancel starts at 200 - 48 = 152, confirm
    // one icon further left at 104, and both at y 100 - 48 = 52. iconAt answers 1 for confirm, 2
    // for cancel and -1 elsewhere or while the icons are hidden.
    EXPECT_EQ(r.bodyItem()->confirmRect(), QRectF(104, 52, 48, 48));
    EXPECT_EQ(r.bodyItem()->cancelRect(), QRectF(152, 52, 48, 48));
    EXPECT_EQ(r.iconAt(QPointF(160, 60)), 2);
    EXPECT_EQ(r.iconAt(QPointF(110, 60)), 1);
    EXPECT_EQ(r.iconAt(QPointF(50, 60)), -1);
    EXPECT_FALSE(r.bodyItem()->boundingRect().isEmpty());
    r.setIconShown(false);
    EXPECT_EQ(r.iconAt(QPointF(160, 60)), -1);
    EXPECT_EQ(r.iconAt(QPointF(110, 60)), -1);

    // 2000 / 35 is 57 in whole numbers, above the floor of 48, so this time the view's width
    // decides. The size is read after setMode, not straight after the resize.
    v.view.resize(2000, 700);
    r.setMode(1);
    EXPECT_EQ(r.bodyItem()->iconSize(), 57);
}

TEST_F(Shapes, Rect2TurnsAboutItsOriginAndDragsInItsOwnFrame)
{
    ODRect2 r(scene());
    // The list holds centre, width and height; the angle is kept outside it. The turning origin is
    // a further value of its own, so it is brought to the centre before the turned shape is built.
    r.setParams(100, 100, 40, 20);
    r.setAngle(90);
    r.updateRotationOrigin();
    r.updateShape();
    const QRectF shown = r.bodyItem()->mapToScene(r.bodyItem()->rect()).boundingRect();
    EXPECT_NEAR(shown.width(), 20, 1e-6);
    EXPECT_NEAR(shown.height(), 40, 1e-6);
    EXPECT_TRUE(near(shown.center(), QPointF(100, 100)));
    r.showHandles();
    // Handle keys count from 0, so key 8 is handle 9, the turning handle. Unturned it stands above
    // the box; 90 degrees counterclockwise put it on the left, 20 from the centre.
    EXPECT_TRUE(near(r.handles().value(8).center(), QPointF(80, 100)));

    // Angle 0: handle 5 dragged twice keeps the opposite corner (40, 45).
    ODRect2 s(scene());
    s.setParams(50, 50, 20, 10);
    s.updateRotationOrigin();
    s.updateShape();
    // The box spans x 40 to 60 and y 45 to 55. The first drag gives width 30 - 40 = -10 and height
    // 25, the second width 25 - 40 = -15 and height 30, with the centre halfway at (32.5, 60). The
    // negative width stays until finishEdit, so handle 5 keeps meaning the same corner when it
    // crosses the opposite one.
    s.moveHandle(5, QPointF(30, 70));
    s.moveHandle(5, QPointF(25, 75));
    EXPECT_EQ(s.centre(), QPointF(32.5, 60));
    EXPECT_EQ(s.width(), -15);
    EXPECT_EQ(s.height(), 30);
    s.updateShape();
    EXPECT_EQ(s.bodyItem()->mapToScene(s.bodyItem()->rect()).boundingRect(), QRectF(QPointF(25, 45), QPointF(40, 75)));
    s.finishEdit();
    EXPECT_EQ(s.params(), (QVector<double>{32.5, 60, 15, 30}));
    EXPECT_EQ(s.origin(), QPointF(32.5, 60));
    const QVector<double> before = s.params();
    s.updateParams(9);
    EXPECT_EQ(s.params(), before);

    // Turned 30: after any box drag and the release the shown rectangle stays and the origin is the centre.
    for (int handle = 1; handle <= 8; ++handle) {
        ODRect2 t(scene());
        t.setParams(200, 150, 80, 40);
        t.setAngle(30);
        t.updateRotationOrigin();
        t.updateShape();
        t.moveHandle(handle, QPointF(260, 120));
        t.updateShape();
        // A drag moves the centre of a turned box away from the origin it turns about. Moving the
        // origin alone to the new centre would make the box jump, so finishEdit must adjust the
        // centre with it; comparing corners before and after would show such a jump.
        const QPolygonF dragged = t.bodyItem()->mapToScene(t.bodyItem()->rect());
        t.finishEdit();
        t.updateShape();
        const QPolygonF settled = t.bodyItem()->mapToScene(t.bodyItem()->rect());
        ASSERT_EQ(dragged.size(), settled.size());
        for (int i = 0; i < dragged.size(); ++i)
            EXPECT_TRUE(near(dragged[i], settled[i], 1e-3)) << "handle " << handle << " corner " << i;
        EXPECT_EQ(t.origin(), t.centre());
    }
}

TEST_F(Shapes, RotationHandlesFollowThePointer)
{
    struct Turn {
        QPointF offset;
        double angle;
    };
    // The turning handle stands above the box, so the angle is the pointer's direction
    // counterclockwise from straight up, and straight up reads 360 rather than 0. The last offset
    // would give about 270.57 exactly, but half a unit of height counts as level, as in lineAngle,
    // hence 270.
    const Turn turns[] = {{{0, -50}, 360}, {{-50, 0}, 90}, {{0, 50}, 180}, {{50, 0}, 270}, {{50, -0.5}, 270}};
    for (const Turn& t : turns) {
        ODRect2 r(scene());
        r.setParams(100, 100, 40, 20);
        r.updateRotationOrigin();
        r.moveHandle(9, QPointF(100, 100) + t.offset);
        double cx, cy, w, h, angle;
        int mode, count;
        ASSERT_TRUE(r.getParams(&cx, &cy, &w, &h, &angle, &mode, &count));
        EXPECT_NEAR(angle, t.angle, 1e-3) << t.offset.x() << "," << t.offset.y();
        ODEllipse e(scene());
        e.setParams(100, 100, 20, 10, 0);
        e.updateShape();
        e.moveHandle(9, QPointF(100, 100) + t.offset);
        EXPECT_NEAR(e.angle(), t.angle, 1e-3) << "ellipse";
    }
    // A turned rectangle moved keeps its angle.
    ODRect2 r(scene());
    r.setParams(10, 10, 4, 4);
    r.setAngle(45);
    r.updateShape();
    r.moveBy(QPointF(10, 5));
    EXPECT_EQ(r.params(), (QVector<double>{20, 15, 4, 4}));
    EXPECT_EQ(r.angle(), 45);
}

TEST_F(Shapes, BoxCursorsTurnWithTheBoxInSteps)
{
    QMap<int, QRectF> handles;
    // The keys run from 0 to 8 while the cases name handles 1 to 9. Squares 6 wide and 10 apart do
    // not overlap, so each centre hits one handle.
    for (int k = 0; k < 9; ++k)
        handles.insert(k, QRectF(k * 10, 0, 6, 6));
    Rect2HandleItem item;
    item.setHandles(handles);
    struct Case {
        float angle;
        int handle;
        Qt::CursorShape cursor;
    };
    // A negative angle turns the item counterclockwise. Handle 1, at the top left, shows the
    // falling diagonal at -10, too small a turn to change it; at -45 it lies to the left and shows
    // the horizontal cursor, at -90 at the bottom left with the rising diagonal. Handle 9 keeps
    // its cross.
    const Case cases[] = {
        {-90, 2, Qt::SizeHorCursor}, {-90, 1, Qt::SizeBDiagCursor}, {-10, 1, Qt::SizeFDiagCursor},
        {-10, 2, Qt::SizeVerCursor}, {-10, 4, Qt::SizeHorCursor},   {0, 8, Qt::SizeHorCursor},
        {-90, 9, Qt::CrossCursor},   {45, 9, Qt::CrossCursor},      {-45, 1, Qt::SizeHorCursor},
    };
    for (const Case& c : cases) {
        item.setAngle(c.angle);
        EXPECT_EQ(item.cursorAt(handles.value(c.handle - 1).center()), c.cursor) << c.angle << " " << c.handle;
    }
    EXPECT_EQ(item.cursorAt(QPointF(500, 500)), Qt::ArrowCursor);
}

TEST_F(Shapes, EllipseTurnsItsItemAndResizesAboutItsCentre)
{
    ODEllipse e(scene());
    e.setParams(50, 40, 20, 10, 30);
    e.updateShape();
    // The list holds half axes, so 20 and 10 about (50, 40) give a rect 40 by 20.
    EXPECT_EQ(e.ellipseItem()->rect(), QRectF(30, 30, 40, 20));
    EXPECT_EQ(e.ellipseItem()->transformOriginPoint(), QPointF(50, 40));
    // Qt turns items clockwise for positive angles, the shapes count counterclockwise, so the sign
    // is flipped on the item.
    EXPECT_EQ(e.ellipseItem()->rotation(), -30);
    double cx, cy, a, b, angle;
    ASSERT_TRUE(e.getParams(&cx, &cy, &a, &b, &angle));
    EXPECT_EQ(QVector<double>({cx, cy, a, b, angle}), (QVector<double>{50, 40, 20, 10, 30}));

    // Handle 4 (right) takes the whole distance, not only the horizontal offset.
    ODEllipse f(scene());
    f.setParams(100, 100, 20, 10, 0);
    f.updateShape();
    // The offset is (30, -40), whose length is 50; the horizontal part alone would give 30.
    f.moveHandle(4, QPointF(130, 60));
    EXPECT_EQ(f.params()[2], 50);
    f.moveHandle(9, QPointF(100, 50));
    EXPECT_EQ(f.params()[2], 50) << "turning leaves the list";

    // Drawn by a press without a drag: nothing to read back.
    ODEllipse g(scene(), QPointF(5, 5));
    EXPECT_FALSE(g.getParams(&cx, &cy, &a, &b, &angle));
}

TEST_F(Shapes, CircleAndArcHandlesSetTheRadius)
{
    ODCircle c(scene());
    c.setParams(10, 20, 5);
    c.updateShape();
    EXPECT_EQ(c.ellipseItem()->rect(), QRectF(5, 15, 10, 10));
    // The pointer is 7 from the centre, which becomes the radius; the centre does not move.
    c.moveHandle(3, QPointF(3, 20));
    EXPECT_EQ(c.params(), (QVector<double>{10, 20, 7}));
    c.moveBy(QPointF(3, -2));
    EXPECT_EQ(c.params(), (QVector<double>{13, 18, 7}));
    ODCircle drawn(scene(), QPointF(4, 4));
    double x, y, r, start, span;
    EXPECT_FALSE(drawn.getParams(&x, &y, &r));

    ODARC arc(scene());
    arc.setParams(100, 100, 50, 30, -90);
    arc.updateShape();
    arc.updateHandles();
    // Qt places arc ends on its curve approximation, within hundredths.
    EXPECT_TRUE(near(arc.handles().value(1).center(), pointOnCircle(QPointF(100, 100), 50, -60), 0.05));
    // The pointer is 70 below the centre. Its direction is ignored although the handle lies on the
    // arc's end, so start and span must come back unchanged.
    arc.moveHandle(2, QPointF(100, 170));
    ASSERT_TRUE(arc.getParams(&x, &y, &r, &start, &span));
    EXPECT_EQ(QVector<double>({r, start, span}), (QVector<double>{70, 30, -90})) << "the radius only";
}

TEST_F(Shapes, AnnulusRingSpokesAndHandleRules)
{
    ODAnnular ring(scene());
    // The sweep goes in as -90 and reads back as 90, a quarter turn counterclockwise from the
    // right. ODARC differs: its span of -90 is read back as -90.
    ring.setParams(100, 100, 20, 40, 0, -90);
    ring.setSpokes(4, 3);
    ring.updateShape();
    double cx, cy, inner, outer, start, sweep;
    int direction, count;
    ASSERT_TRUE(ring.getParams(&cx, &cy, &inner, &outer, &start, &sweep, &direction, &count));
    EXPECT_EQ(QVector<double>({cx, cy, inner, outer, start, sweep}), (QVector<double>{100, 100, 20, 40, 0, 90}));
    const QRectF box = ring.ringItem()->path().boundingRect();
    EXPECT_TRUE(near(box.topLeft(), QPointF(100, 60), 1e-3) && near(box.bottomRight(), QPointF(140, 100), 1e-3))
        << "the upper right quarter";
    // Spokes at 0, 45 and 90 degrees from radius 20 to 40, heads 40 / 15 long at the outer end.
    QVector<QLineF> spokes, barbs;
    for (const QLineF& l : lines(ring.spokeItem()->path()))
        (l.length() > 10 ? spokes : barbs).append(l);
    ASSERT_EQ(spokes.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(near(spokes[i].p1(), pointOnCircle(QPointF(100, 100), 20, 45.0f * i), 1e-3)) << i;
        EXPECT_TRUE(near(spokes[i].p2(), pointOnCircle(QPointF(100, 100), 40, 45.0f * i), 1e-3)) << i;
    }
    ASSERT_EQ(barbs.size(), 6);
    for (const QLineF& b : barbs)
        EXPECT_NEAR(b.length(), 40.0 / 15, 1e-3);
    // One spoke leaves no spacing over the sweep, direction 6 draws none even with three, and a
    // count of 0 gives none. Each setSpokes is followed by updateShape before the path is read.
    for (auto [dir, n] : {std::pair{4, 1}, std::pair{6, 3}, std::pair{5, 0}}) {
        ring.setSpokes(dir, n);
        ring.updateShape();
        EXPECT_TRUE(ring.spokeItem()->path().isEmpty()) << dir << " " << n;
    }

    struct Drag {
        double inner, outer;
        int handle;
        double distance;
        double innerAfter, outerAfter;
    };
    // The radii keep a gap of 5. Handle 3 pulled to 40 stops at 30 - 5 = 25, and handle 4 pushed
    // in to 12 stops at 20 + 5 = 25. The third case shows that dragging the outer radius can
    // change the inner one too: 3 becomes 19.1.
    for (const Drag& d : {Drag{10, 30, 3, 40, 25, 30}, Drag{20, 40, 4, 12, 20, 25}, Drag{3, 10, 4, 50, 19.1, 50}}) {
        ODAnnular a(scene());
        a.setParams(0, 0, d.inner, d.outer, 0, -90);
        a.updateShape();
        a.moveHandle(d.handle, QPointF(0, -d.distance));
        EXPECT_NEAR(a.params()[2], d.innerAfter, 1e-9) << d.handle << " to " << d.distance;
        EXPECT_NEAR(a.params()[3], d.outerAfter, 1e-9) << d.handle << " to " << d.distance;
    }
    // Handle 2 onto the start gives a full ring; handle 1 onto the end an empty one.
    ODAnnular a(scene());
    // The ring runs from 90 (up) to 180 (left). The drag targets lie 15 from the centre, between
    // the radii, so only their direction counts: (0, -15) is the start and (-15, 0) the end. Start
    // and end then coincide both times, and the dragged handle decides between a sweep of 360 and
    // 0.
    a.setParams(0, 0, 10, 20, 90, -90);
    a.updateShape();
    a.moveHandle(2, QPointF(0, -15));
    a.getParams(&cx, &cy, &inner, &outer, &start, &sweep, &direction, &count);
    EXPECT_NEAR(sweep, 360, 1e-3);
    // Restores the quarter ring, since the drag before left a full one.
    a.setParams(0, 0, 10, 20, 90, -90);
    a.moveHandle(1, QPointF(-15, 0));
    a.getParams(&cx, &cy, &inner, &outer, &start, &sweep, &direction, &count);
    EXPECT_NEAR(sweep, 0, 1e-3);

    // The drawing form: all handles on the press point, the outer one wins; no stacking value yet.
    ODAnnular drawn(scene(), QPointF(50, 50));
    EXPECT_EQ(drawn.hitTest(QPointF(50, 50), true), 4);
    EXPECT_EQ(drawn.zValue(), 0);
}

TEST_F(Shapes, LinesSnapToPixelsAndArrowHeadsAreWhole)
{
    ODLine line(scene());
    // The item's line is rounded to whole pixels, 30.5 going up to 31, while the list keeps the
    // float values. That is why the value read back is compared with double(10.4f) and not with
    // 10.4.
    line.setParams(10.4f, 20.6f, 30.5f, 40.2f);
    line.updateShape();
    EXPECT_EQ(line.lineItem()->line(), QLineF(10, 21, 31, 40));
    double x1, y1, x2, y2;
    ASSERT_TRUE(line.getParams(&x1, &y1, &x2, &y2));
    EXPECT_EQ(x1, double(10.4f));
    line.setParams(0, 50, 100, 50);
    line.updateShape();
    // The hit band reaches 7 to the side of the line but not 8.
    EXPECT_EQ(line.hitTest(QPointF(50, 57), false), 1);
    EXPECT_EQ(line.hitTest(QPointF(50, 58), false), 0);

    // Freshly drawn: the first handle hit reports the other end, then the real one.
    ODLine drawn(scene(), QPointF(5, 5));
    drawn.moveHandle(2, QPointF(60, 5));
    drawn.updateHandles();
    // This hit test changes state: the first call uses up the swapped answer, so the two identical
    // calls must stay in this order.
    EXPECT_EQ(drawn.hitTest(QPointF(5, 5), true), 2);
    EXPECT_EQ(drawn.hitTest(QPointF(5, 5), true), 1);

    struct Head {
        QPointF p1, p2, a, b;
    };
    // The wings end 7 back from the tip and 3 to either side: for a tip at (100, 0) that is (93,
    // 3) and (93, -3). A line without length is treated as pointing right, so its wings end at 5 -
    // 7 = -2 and 5 plus or minus 3.
    const Head heads[] = {{{0, 0}, {100, 0}, {93, 3}, {93, -3}},
                          {{0, 0}, {0, 100}, {-3, 93}, {3, 93}},
                          {{5, 5}, {5, 5}, {-2, 8}, {-2, 2}}};
    for (const Head& h : heads) {
        // The head is the last three elements: move to A, line to the tip, line to B.
        const QPainterPath path = arrowLinePath(h.p1, h.p2);
        const int n = path.elementCount();
        // The checks below index back from the end, so a shorter path has to stop the test here.
        ASSERT_GE(n, 3);
        EXPECT_EQ(QPointF(path.elementAt(n - 3)), h.a) << h.p2.x() << "," << h.p2.y();
        EXPECT_EQ(QPointF(path.elementAt(n - 2)), h.p2);
        EXPECT_EQ(QPointF(path.elementAt(n - 1)), h.b) << h.p2.x() << "," << h.p2.y();
    }
    ODArrowLine arrow(scene(), QPointF(5, 5));
    EXPECT_EQ(arrow.hitTest(QPointF(5, 5), true), 2) << "ends on one point: the tip is dragged";
}

TEST_F(Shapes, FreeLinesExtendAtTheirEndsAndHitInside)
{
    ODAnyLine line(scene());
    line.setParams({0, 0, 100, 0, 100, 100});
    line.updateShape();
    // Closed, the path is the triangle below the top edge and left of x 100, and (80, 20) lies
    // inside it although it is 20 from the nearest edge drawn level.
    EXPECT_EQ(line.hitTest(QPointF(80, 20), false), 1) << "the test closes the path";
    EXPECT_EQ(line.hitTest(QPointF(20, 80), false), 0);
    // Dragging an end adds a point instead of moving one: handle 1 puts it before the first point,
    // handle 2 after the last. Two drags of handle 2 therefore add two points, giving six in all.
    line.moveHandle(1, QPointF(-10, 0));
    line.moveHandle(2, QPointF(100, 110));
    line.moveHandle(2, QPointF(100, 120));
    EXPECT_EQ(line.params(), (QVector<double>{-10, 0, 0, 0, 100, 0, 100, 100, 100, 110, 100, 120}));
    line.moveBy(QPointF(1, 2));
    QelPointArray out;
    ASSERT_TRUE(line.getPoints(&out));
    ASSERT_EQ(out.Length(), 6);
    EXPECT_EQ(QPointF(out[5].x, out[5].y), QPointF(101, 122));

    ODAnyCloseLine closed(scene());
    closed.appendPoint(QPointF(0, 0));
    closed.appendPoint(QPointF(50, 0));
    closed.appendPoint(QPointF(50, 50));
    closed.updatePreview();
    EXPECT_EQ(lines(closed.pathItem()->path()).size(), 2) << "drawn: no closing segment";
    closed.updateShape();
    EXPECT_EQ(lines(closed.pathItem()->path()).size(), 3);

    ODAnyLine empty(scene());
    // With no points there are no ends to put handles on, and updateHandles must not read a first
    // or last point.
    empty.setParams({});
    empty.updateHandles();
    EXPECT_TRUE(empty.handles().isEmpty());
}

TEST_F(Shapes, PolygonsHitTheirBoundsAndPointsTheirSquare)
{
    ODPolygon p(scene());
    p.setParams({0, 0, 100, 0, 100, 100, 90, 100, 90, 10, 0, 10}); // an L
    p.updateShape();
    EXPECT_EQ(p.hitTest(QPointF(20, 60), false), 1) << "outside the L, inside its bounds";
    QelPointArray out;
    ASSERT_TRUE(p.getPoints(&out));
    EXPECT_EQ(out.Length(), 6);
    // Removing one point drops two numbers, from 12 to 10.
    p.removePoint(5);
    EXPECT_EQ(p.params().size(), 10);
    // No point answers to handle 42, so the drag must neither add to the list nor write beyond it.
    p.moveHandle(42, QPointF(1, 1));
    EXPECT_EQ(p.params().size(), 10);

    ODPoint point(scene());
    point.setPosition(50, 50);
    point.updateShape();
    // The area is a square reaching 3 to each side, not a circle: (52.9, 52.9) is about 4.1 away
    // diagonally and still hits.
    EXPECT_EQ(point.hitTest(QPointF(52.9, 52.9), false), 1);
    EXPECT_EQ(point.hitTest(QPointF(53.5, 50), false), 0);
    // At half scale the handle is 12 wide, so it reaches 6 to each side and takes in 55.9.
    point.setViewScale(0.5f);
    EXPECT_EQ(point.hitTest(QPointF(55.9, 50), true), 1) << "handles grow when the image is shown small";
    EXPECT_EQ(point.markItem()->path().boundingRect(), QRectF(45, 45, 10, 10));
}

TEST_F(Shapes, HandleSizeFollowsTheViewScale)
{
    ODPoint p(scene());
    // The side is 6 divided by the scale but never under 6: 0.5 gives 12, while 2 would give 3 and
    // is held at 6.
    for (auto [scale, side] : {std::pair{0.5f, 12.0}, std::pair{1.0f, 6.0}, std::pair{2.0f, 6.0}}) {
        p.setViewScale(scale);
        EXPECT_EQ(p.handleRect(QPointF(0, 0)).width(), side) << scale;
    }
}

TEST(MaskImage, SetPixelsTakeTheColourOthersStayClear)
{
    StandaloneView v;
    QelImage image = monoImage(4, 3, 0);
    cv::Mat& m = image.Mat();
    // The lowest bit decides whether a pixel is set, not its being non-zero: 255 and 3 count, 254
    // does not, hence the two set pixels expected below.
    m.at<uint8_t>(0, 0) = 255;
    m.at<uint8_t>(1, 2) = 3;
    m.at<uint8_t>(2, 3) = 254; // lowest bit clear
    // A view into a wider image: rows are read with their stride.
    QelImage wide = monoImage(8, 3, 0);
    wide.Mat()(cv::Rect(0, 0, 4, 3)).setTo(0);
    // Size and type match, so copyTo writes into the wide image's own pixels through the temporary
    // header.
    m.copyTo(wide.Mat()(cv::Rect(0, 0, 4, 3)));
    // The right half is all set. If rows were read as if packed 4 bytes apart instead of 8, these
    // pixels would appear in the mask and raise the count above 2.
    wide.Mat()(cv::Rect(4, 0, 4, 3)).setTo(255);
    QelImage view;
    view.Mat() = wide.Mat()(cv::Rect(0, 0, 4, 3));

    for (QelImage* source : {&image, &view}) {
        MaskImage mask(v.scene());
        mask.setColor(1, 2, 3, 4);
        EXPECT_TRUE(mask.maskPicture().isNull()) << "no image yet";
        ASSERT_TRUE(mask.setImage(*source));
        // A colour set after the image recolours the mask, so the first colour must not show in
        // the picture.
        mask.setColor(10, 20, 30, 200);
        const QImage picture = mask.maskPicture();
        ASSERT_EQ(picture.size(), QSize(4, 3));
        int set = 0;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                set += picture.pixel(x, y) == qRgba(10, 20, 30, 200);
        EXPECT_EQ(set, 2);
        // Column 3 of row 2 holds 254, so it must be fully transparent.
        EXPECT_EQ(picture.pixel(3, 2), 0u);
        // QImage takes x first and cv::Mat the row first, so this is the pixel written as (1, 2)
        // above.
        EXPECT_EQ(picture.pixel(2, 1), qRgba(10, 20, 30, 200));
    }
    MaskImage refused(v.scene());
    // Three channels are refused although every byte has its lowest bit set, and so is an image
    // without pixels.
    QelImage colour = filledImage(4, 4, CV_8UC3, cv::Scalar(255, 255, 255));
    EXPECT_FALSE(refused.setImage(colour));
    EXPECT_FALSE(refused.setImage(QelImage()));
}

} // namespace
