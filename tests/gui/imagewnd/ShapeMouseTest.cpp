// The mouse on layer 1, through the window's viewport: drawing every kind through its facade call, picking,
// moving, resizing and turning shapes, stacks, locks, icons, polygons, free-hand lines, points and texts. Every
// gesture is reported once, at its release.
#include "ShapeTestSupport.h"

#include "scene/ItemGeometry.h"
#include "shapes/HandleItems.h"
#include "shapes/ODAnnular.h"
#include "shapes/ODAnyLine.h"
#include "shapes/ODCircle.h"
#include "shapes/ODEllipse.h"
#include "shapes/ODLine.h"
#include "shapes/ODPoint.h"
#include "shapes/ODPolygon.h"
#include "shapes/ODRect1.h"
#include "shapes/ODRect2.h"
#include "shapes/ODText.h"
#include "tools/ODPolygonTool.h"

#include <qeldata/QelOverlay.h>
#include <qeldata/QelROI.h>

#include <QGraphicsTextItem>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <functional>

using namespace imagewndtest;

namespace {

QString clicked(long id)
{
    return QStringLiteral("clicked %1").arg(id);
}

long newestShape(ShapeWindow& w)
{
    const QVector<ODShape*>& shapes = w.layer()->shapes();
    return shapes.isEmpty() ? -1 : shapes.last()->id();
}

struct DrawCase {
    const char* name;
    std::function<long(TuvImageWnd&)> choose;
    QPointF from, to;
    int type;
    // The record the shape reads back as, checked on the shape itself.
    std::function<void(ODShape*, QPointF from, QPointF to)> check;
};

// Each draw call, then one drag: a new shape of its kind under the drag, reported once as clicked, the window
// back in select mode.
TEST(ShapeMouse, EveryDrawCallDrawsItsKind)
{
    const DrawCase cases[] = {
        {"line",
         &TuvImageWnd::drawLine,
         {50, 50},
         {150, 100},
         2,
         [](ODShape* s, QPointF a, QPointF b) {
             EXPECT_EQ(s->params(), (QVector<double>{a.x(), a.y(), b.x(), b.y()}));
         }},
        {"arrow",
         &TuvImageWnd::drawArrowLine,
         {50, 50},
         {150, 100},
         11,
         [](ODShape* s, QPointF a, QPointF b) {
             EXPECT_EQ(s->params(), (QVector<double>{a.x(), a.y(), b.x(), b.y()}));
         }},
        {"rect",
         &TuvImageWnd::drawRect,
         {50, 50},
         {150, 100},
         3,
         [](ODShape* s, QPointF a, QPointF b) {
             EXPECT_EQ(s->params(), (QVector<double>{a.x(), a.y(), b.x(), b.y()}));
         }},
        {"rect dragged up-left",
         &TuvImageWnd::drawRect,
         {150, 100},
         {50, 50},
         3,
         [](ODShape* s, QPointF a, QPointF b) {
             EXPECT_EQ(s->params(), (QVector<double>{b.x(), b.y(), a.x(), a.y()}));
         }},
        {"rotated rect",
         &TuvImageWnd::drawRotateRect,
         {100, 100},
         {160, 140},
         4,
         [](ODShape* s, QPointF a, QPointF b) {
             // The 2 x 2 start hangs right of and below the press; its top-left corner follows the mouse.
             EXPECT_EQ(s->params(), (QVector<double>{(b.x() + a.x() + 2) / 2, (b.y() + a.y() + 2) / 2,
                                                     b.x() - a.x() - 2, b.y() - a.y() - 2}));
         }},
        {"ellipse",
         &TuvImageWnd::drawEllipse,
         {100, 100},
         {140, 120},
         5,
         [](ODShape* s, QPointF a, QPointF b) {
             EXPECT_EQ(s->params(), (QVector<double>{a.x(), a.y(), b.x() - a.x(), b.y() - a.y()}));
         }},
        {"circle",
         &TuvImageWnd::drawCircle,
         {100, 100},
         {130, 140},
         6,
         [](ODShape* s, QPointF a, QPointF) {
             EXPECT_EQ(s->params(), (QVector<double>{a.x(), a.y(), 50}));
         }},
        {"torus",
         &TuvImageWnd::drawTorus,
         {100, 100},
         {130, 140},
         9,
         [](ODShape* s, QPointF a, QPointF) {
             // The hole grows with the ring until it passes 5: at the second of four steps (outer 25).
             EXPECT_EQ(s->params(), (QVector<double>{a.x(), a.y(), 0.382 * 25, 50}));
             EXPECT_FALSE(static_cast<ODAnnular*>(s)->isSpokeTorus());
         }},
    };
    for (const DrawCase& dc : cases) {
        ShapeWindow w;
        const QPointF from = w.landing(dc.from), to = w.landing(dc.to);
        ASSERT_EQ(dc.choose(w.wnd), 0) << dc.name;
        EXPECT_EQ(w.scene()->drawMode(), dc.type == 11 ? 11 : dc.type) << dc.name;
        w.drag(from, to);
        const long id = newestShape(w);
        ASSERT_GE(id, 0) << dc.name;
        ODShape* shape = w.layer()->shapeById(id);
        EXPECT_EQ(shape->type(), dc.type) << dc.name;
        dc.check(shape, from, to);
        EXPECT_EQ(w.log, QStringList{clicked(id)}) << dc.name;
        EXPECT_EQ(w.scene()->drawMode(), 0) << dc.name;
        EXPECT_TRUE(shape->isSelected()) << dc.name << ": the new shape stays selected";
        QelROI region;
        EXPECT_EQ(w.wnd.getROIShape(id, &region), dc.type == 11 ? -1 : 0) << dc.name;
    }
}

// Rectangles from a click or under 2 pixels either way are reported, then removed; a rotated one from a click
// becomes 2 x 2 beside the click; a line from a click stays with length 0.
TEST(ShapeMouse, SmallRectanglesAndClicks)
{
    struct Small {
        std::function<long(TuvImageWnd&)> choose;
        QPointF offset;
        bool kept;
    };
    const Small cases[] = {
        {&TuvImageWnd::drawRect, {0, 0}, false},      {&TuvImageWnd::drawRect, {10, 1}, false},
        {&TuvImageWnd::drawRect, {1, 30}, false},     {&TuvImageWnd::drawRect, {10, 2}, true},
        {&TuvImageWnd::drawRotateRect, {0, 0}, true}, {&TuvImageWnd::drawLine, {0, 0}, true},
    };
    for (const Small& c : cases) {
        ShapeWindow w;
        c.choose(w.wnd);
        const QPointF from = w.landing({80, 80});
        if (c.offset.isNull())
            w.click(from);
        else
            w.drag(from, from + c.offset, 2);
        ASSERT_EQ(w.log.size(), 1) << c.offset.x() << "," << c.offset.y();
        const long reported = w.log.first().section(' ', 1).toLong();
        EXPECT_EQ(w.layer()->shapeById(reported) != nullptr, c.kept) << c.offset.x() << "," << c.offset.y();
        if (w.scene()->drawMode() != 0)
            ADD_FAILURE() << "still drawing";
        if (c.kept && w.layer()->shapeById(reported)->type() == ShapeType::Rect2) {
            EXPECT_EQ(w.layer()->shapeById(reported)->params(), (QVector<double>{from.x() + 1, from.y() + 1, 2, 2}));
        }
    }
    // A drag that comes back to its press point is a click.
    ShapeWindow w;
    w.wnd.drawRect();
    const QPointF p = w.landing({80, 80});
    w.press(p);
    w.move(p + QPointF(40, 40));
    w.move(p);
    w.release(p);
    EXPECT_TRUE(w.wnd.getShapeIDS(TuvImageWnd::LayerShapes).isEmpty());
}

// The select tool: a click on a body selects, raises and reports; a drag of the body moves and reports once; a
// handle drag resizes and reports once; a handle pressed without a move is a click and still settles the shape.
TEST(ShapeMouse, SelectMoveAndResize)
{
    ManualClock clock;
    ShapeWindow w;
    QelROI roi;
    QelPoint a(100, 100), b(200, 160);
    roi.GenRect1(a, b);
    const long id = w.wnd.displayROI(roi, TuvImageWnd::LayerShapes);
    ODShape* shape = w.layer()->shapeById(id);
    clock.advance();

    w.click(w.landing({150, 130}));
    EXPECT_EQ(w.log, QStringList{clicked(id)});
    EXPECT_TRUE(shape->isSelected());
    EXPECT_EQ(shape->zValue(), 1) << "raised to the top";
    EXPECT_EQ(shape->params(), (QVector<double>{100, 100, 200, 160}));

    w.log.clear();
    const QPointF grab = w.landing({150, 130});
    w.drag(grab, grab + QPointF(30, -20), 5);
    EXPECT_EQ(w.log, QStringList{QStringLiteral("moved %1").arg(id)});
    EXPECT_EQ(shape->params(), (QVector<double>{130, 80, 230, 140}));

    w.log.clear();
    w.drag(w.landing({230, 140}), w.landing({260, 170}), 3); // handle 5
    EXPECT_EQ(w.log, QStringList{QStringLiteral("resized %1").arg(id)});
    EXPECT_EQ(shape->params(), (QVector<double>{130, 80, 260, 170}));

    // Dragged past the opposite corner: flipped, settled at the release.
    w.log.clear();
    w.drag(w.landing({260, 170}), w.landing({100, 60}), 3);
    EXPECT_EQ(shape->params(), (QVector<double>{100, 60, 130, 80}));

    w.log.clear();
    w.click(w.landing({130, 80}));
    EXPECT_EQ(w.log, QStringList{clicked(id)}) << "a handle pressed without a move";

    // A click beside every shape clears the selection and reports nothing.
    w.log.clear();
    w.click(w.landing({350, 300}));
    EXPECT_TRUE(w.log.isEmpty());
    EXPECT_TRUE(w.layer()->selection().isEmpty());
    EXPECT_TRUE(static_cast<Rect1HandleItem*>(shape->handleItem())->handles().isEmpty()) << "no squares drawn";

    // A point dragged by its handle reports moved.
    QelROI pointRoi;
    QelPoint pt(300, 250);
    pointRoi.GenPoint(pt);
    const long pointId = w.wnd.displayROI(pointRoi, TuvImageWnd::LayerShapes);
    w.drag(w.landing({300, 250}), w.landing({320, 260}), 2);
    EXPECT_EQ(w.log, QStringList{QStringLiteral("moved %1").arg(pointId)});
    EXPECT_EQ(w.layer()->shapeById(pointId)->params(), (QVector<double>{320, 260}));
}

// Two shapes stacked under the mouse: each click (more than 100 ms apart) picks the lower one and raises it, so
// clicks alternate; within 100 ms nothing is raised.
TEST(ShapeMouse, StackedShapesAlternate)
{
    ManualClock clock;
    ShapeWindow w;
    QelPoint c(150, 150);
    QelROI big, small;
    big.GenCircle(c, 80);
    small.GenCircle(c, 40);
    const long first = w.wnd.displayROI(big, TuvImageWnd::LayerShapes);
    const long second = w.wnd.displayROI(small, TuvImageWnd::LayerShapes); // lies below the first
    const QPointF at = w.landing({150, 150});
    QStringList picks;
    for (int i = 0; i < 4; ++i) {
        clock.advance(150);
        w.click(at);
    }
    EXPECT_EQ(w.log, (QStringList{clicked(second), clicked(first), clicked(second), clicked(first)}));
    w.log.clear();
    clock.advance(50);
    w.click(at);
    w.click(at);
    EXPECT_EQ(w.log, (QStringList{clicked(second), clicked(second)})) << "no raise within 100 ms";
}

// Locks: a shape (or the layer) not movable is reported as clicked and does not move; a layer not selectable
// picks nothing; a first hit that is not selectable gives way to the next.
TEST(ShapeMouse, LocksAndSelectability)
{
    ManualClock clock;
    ShapeWindow w;
    QelPoint a(100, 100), b(200, 160);
    QelROI roi;
    roi.GenRect1(a, b);
    const long id = w.wnd.displayROI(roi, TuvImageWnd::LayerShapes);
    ODShape* shape = w.layer()->shapeById(id);
    w.wnd.setShapeMovable(id, false);
    const QPointF grab = w.landing({150, 130});
    w.drag(grab, grab + QPointF(20, 20));
    EXPECT_EQ(w.log, QStringList{clicked(id)});
    EXPECT_EQ(shape->params(), (QVector<double>{100, 100, 200, 160}));

    w.wnd.setShapeMovable(id, true);
    w.wnd.setActiveLayerMovable(false);
    w.log.clear();
    w.drag(grab, grab + QPointF(20, 20));
    EXPECT_EQ(w.log, QStringList{clicked(id)});
    EXPECT_EQ(shape->params(), (QVector<double>{100, 100, 200, 160}));
    w.wnd.setActiveLayerMovable(true);

    w.wnd.setActiveLayerSelectable(false);
    w.log.clear();
    w.drag(grab, grab + QPointF(20, 20));
    EXPECT_TRUE(w.log.isEmpty());
    EXPECT_TRUE(w.layer()->selection().isEmpty());
    w.wnd.setActiveLayerSelectable(true);

    // A lower shape that may not be picked gives way to the one above it.
    QelROI below;
    QelPoint c(150, 130);
    below.GenCircle(c, 20);
    const long lower = w.wnd.displayROI(below, TuvImageWnd::LayerShapes);
    w.wnd.setShapeSelectable(lower, false);
    w.log.clear();
    clock.advance();
    w.click(grab);
    EXPECT_EQ(w.log, QStringList{clicked(id)});
}

// A press on a rectangle's floating icon reports the icon at the release; the rectangle is no longer current.
TEST(ShapeMouse, IconPressesAreReported)
{
    ShapeWindow w;
    QelPoint a(60, 60), b(300, 260);
    QelROI roi;
    roi.GenRect1(a, b);
    const long id = w.wnd.displayROI(roi, TuvImageWnd::LayerShapes);
    w.wnd.setRectGridding(id, 2, 3);
    w.wnd.setRectGriddingAble(id, true);
    w.wnd.showRectFloatIcon(id, true);
    w.click(w.landing({270, 240})); // cancel: (252 .. 300, 212 .. 260)
    w.click(w.landing({220, 240})); // confirm
    EXPECT_EQ(w.log, (QStringList{QStringLiteral("icon %1 2").arg(id), QStringLiteral("icon %1 1").arg(id)}));
    EXPECT_EQ(ODToolManager::instance().selectTool()->currentShape(), nullptr);
    EXPECT_EQ(w.layer()->shapeById(id)->params(), (QVector<double>{60, 60, 300, 260}));
}

// The rotation handle and the annulus handles by mouse; the record read back after each edit describes what is
// shown (the outline comparison itself is in the grab tests).
TEST(ShapeMouse, TurningAndAnnulusHandles)
{
    ManualClock clock;
    ShapeWindow w;
    QelPoint c(200, 160);
    QelROI roi;
    roi.GenRect2(c, 120, 60, 0);
    const long id = w.wnd.displayROI(roi, TuvImageWnd::LayerShapes);
    clock.advance();
    w.click(w.landing({200, 160}));
    // The rotation knob sits 10 units above the top edge's middle; dragged to the left of the centre: 90.
    w.drag(w.landing({200, 120}), w.landing({120, 160}), 4);
    QelROI back;
    ASSERT_EQ(w.wnd.getROIShape(id, &back), 0);
    QelPoint centre;
    double l1 = 0, l2 = 0, angle = 0;
    ASSERT_TRUE(back.GetRect2(&centre, &l1, &l2, &angle));
    EXPECT_NEAR(angle, 90, 1e-3);
    EXPECT_EQ(QVector<double>({centre.x, centre.y, l1, l2}), (QVector<double>{200, 160, 120, 60}));
    EXPECT_EQ(w.log.last(), QStringLiteral("resized %1").arg(id));

    QelROI torus;
    torus.GenTorus(c, 30, 60, 0, 90);
    w.wnd.clearLayer(TuvImageWnd::LayerShapes);
    const long ring = w.wnd.displayROI(torus, TuvImageWnd::LayerShapes);
    clock.advance();
    w.click(w.landing(pointOnCircle(QPointF(200, 160), 45, 45)));                               // body
    w.drag(w.landing(pointOnCircle(QPointF(200, 160), 60, 45)), w.landing({200, 160 - 80}), 3); // outer handle
    ASSERT_EQ(w.wnd.getROIShape(ring, &back), 0);
    double inner, outer, start, sweep;
    ASSERT_TRUE(back.GetTorus(&centre, &inner, &outer, &start, &sweep));
    EXPECT_EQ(QVector<double>({inner, outer, start, sweep}), (QVector<double>{30, 80, 0, 90}));
}

// A second press (of another button) before the release discards the first shape and starts again there.
TEST(ShapeMouse, SecondPressRestartsTheDrawing)
{
    ShapeWindow w;
    w.wnd.drawCircle();
    const QPointF p = w.landing({80, 80}), q = w.landing({200, 150});
    w.press(p);
    w.move(p + QPointF(20, 0));
    w.press(q, Qt::MiddleButton);
    w.move(q + QPointF(0, 30));
    w.release(q + QPointF(0, 30), Qt::MiddleButton);
    ASSERT_EQ(w.wnd.getShapeIDS(TuvImageWnd::LayerShapes).size(), 1);
    EXPECT_EQ(w.layer()->shapes().first()->params(), (QVector<double>{q.x(), q.y(), 30}));
    w.release(p + QPointF(20, 0));
}

// Polygons: clicks add vertices one event-loop turn later, a double click ends the polygon and reports it.
TEST(ShapeMouse, PolygonsEndWithADoubleClick)
{
    ShapeWindow w;
    ODPolygonTool* tool = ODToolManager::instance().polygonTool();
    w.wnd.drawPolygon();
    const QPointF a = w.landing({50, 50}), b = w.landing({200, 60}), c = w.landing({220, 200}),
                  d = w.landing({60, 180});
    for (QPointF p : {a, b, c}) {
        w.move(p);
        w.click(p);
        ASSERT_TRUE(waitUntil([&] { return !tool->clickPending(); }));
    }
    w.move(d);
    w.click(d);
    ASSERT_TRUE(waitUntil([&] { return !tool->clickPending(); }));
    w.doubleClickSecondHalf(d);
    const long id = newestShape(w);
    EXPECT_EQ(w.log, QStringList{clicked(id)});
    EXPECT_EQ(w.layer()->shapeById(id)->params(),
              (QVector<double>{a.x(), a.y(), b.x(), b.y(), c.x(), c.y(), d.x(), d.y()}));
    EXPECT_EQ(w.scene()->drawMode(), 0);
    EXPECT_EQ(tool->polygon(), nullptr);

    // Right after the first click a double click does not end it: a third vertex on the same place.
    w.log.clear();
    w.wnd.drawPolygon();
    w.click(a);
    ASSERT_TRUE(waitUntil([&] { return !tool->clickPending(); }));
    w.doubleClickSecondHalf(a);
    ASSERT_NE(tool->polygon(), nullptr);
    EXPECT_EQ(tool->polygon()->pointCount(), 3);
    EXPECT_TRUE(w.log.isEmpty());
    // While a polygon is drawn the window's draw calls change only the cursor; the tool bar's polygon button
    // drops the unfinished one.
    const long unfinished = tool->polygon()->id();
    w.wnd.resetDraw();
    EXPECT_EQ(w.scene()->drawMode(), 7);
    ASSERT_TRUE(QMetaObject::invokeMethod(w.frame(), "OnDrawPolygonPushButtonClicked", Q_ARG(bool, false)));
    EXPECT_EQ(w.layer()->shapeById(unfinished), nullptr);
    EXPECT_EQ(tool->polygon(), nullptr);
    // Removed through the window while drawn: the tool is idle, the next click starts anew.
    w.click(a);
    ASSERT_TRUE(waitUntil([&] { return !tool->clickPending(); }));
    w.wnd.removeShape(tool->polygon()->id());
    EXPECT_EQ(tool->polygon(), nullptr);
    w.click(b);
    ASSERT_TRUE(waitUntil([&] { return !tool->clickPending(); }));
    ASSERT_NE(tool->polygon(), nullptr);
    EXPECT_EQ(tool->polygon()->params().mid(0, 2), (QVector<double>{b.x(), b.y()}));
    tool->cancelPolygon();
}

// Free-hand lines: a point for the press and one for every move, duplicates included; the closed one joins its
// ends at the release; reported once.
TEST(ShapeMouse, FreeHandLinesTakeEveryMove)
{
    for (auto choose : {&TuvImageWnd::drawIrregular, &TuvImageWnd::drawClosedAnyLine}) {
        ShapeWindow w;
        (w.wnd.*choose)();
        const QPointF p = w.landing({60, 60});
        const QList<QPointF> path = {p + QPointF(10, 0), p + QPointF(10, 0), p + QPointF(20, 15), p + QPointF(5, 40)};
        w.press(p);
        for (QPointF q : path)
            w.move(q);
        w.release(path.last());
        const long id = newestShape(w);
        auto* line = static_cast<ODFreeLine*>(w.layer()->shapeById(id));
        EXPECT_EQ(line->pointCount(), path.size() + 1);
        EXPECT_EQ(w.log, QStringList{clicked(id)});
        EXPECT_EQ(w.scene()->drawMode(), 0);
        // Dragging an end handle extends the line there; the far end stays.
        w.log.clear();
        w.drag(path.last(), path.last() + QPointF(0, 20), 3);
        EXPECT_EQ(line->pointCount(), path.size() + 4);
        EXPECT_EQ(line->points().first(), p);
        EXPECT_EQ(w.log, QStringList{QStringLiteral("resized %1").arg(id)});
    }
}

// Points land where the button is released, with a cross of 5 whatever the point size; reported as clicked.
TEST(ShapeMouse, PointsLandAtTheRelease)
{
    ShapeWindow w;
    w.wnd.setPointSize(20);
    w.wnd.drawPoint();
    const QPointF p = w.landing({70, 70}), q = w.landing({90, 75});
    w.press(p);
    w.move(q);
    w.release(q);
    const long id = newestShape(w);
    auto* point = static_cast<ODPoint*>(w.layer()->shapeById(id));
    EXPECT_EQ(point->params(), (QVector<double>{q.x(), q.y()}));
    EXPECT_EQ(point->markSize(), 5);
    EXPECT_EQ(w.log, QStringList{clicked(id)});
    EXPECT_TRUE(point->isSelected());

    // A press on a lone shape lets the select tool drag it; the release places the point there and reports only
    // the point. The hovering mouse then moves nothing.
    w.log.clear();
    const long circle = [&] {
        QelROI roi;
        QelPoint c(250, 200);
        roi.GenCircle(c, 30);
        return w.wnd.displayROI(roi, TuvImageWnd::LayerShapes);
    }();
    w.wnd.drawPoint();
    const QPointF on = w.landing({250, 200});
    w.press(on);
    w.move(on + QPointF(10, 0));
    w.release(on + QPointF(10, 0));
    const long placed = newestShape(w);
    EXPECT_EQ(w.log, QStringList{clicked(placed)});
    EXPECT_EQ(w.layer()->shapeById(circle)->params(), (QVector<double>{260, 200, 30}));
    w.move(on + QPointF(40, 30));
    w.move(on + QPointF(60, 50));
    EXPECT_EQ(w.layer()->shapeById(placed)->params(), (QVector<double>{on.x() + 10, on.y()}));
    EXPECT_EQ(w.layer()->shapeById(circle)->params(), (QVector<double>{260, 200, 30}));
}

// Texts: drawText places one text at the next press (dragged along while held); a movable text is moved by the
// mouse; one that is not is left alone; a right click keeps add mode.
TEST(ShapeMouse, TextsArePlacedAndMoved)
{
    ShapeWindow w;
    w.wnd.setPen(255, 0, 0, 1);
    QString words = QStringLiteral("Lot 42");
    w.wnd.drawText(words);
    const QPointF p = w.landing({40, 40});
    w.click(p, Qt::RightButton);
    EXPECT_EQ(ODTextTool::instance().mode(), TextAdd) << "the right button never reaches the text tool";
    w.click(p);
    ASSERT_EQ(w.layer()->texts().size(), 1);
    ODText* text = w.layer()->texts().first();
    EXPECT_EQ(text->item()->toPlainText(), words);
    EXPECT_EQ(text->item()->pos(), p);
    EXPECT_EQ(text->font(), QFont(QStringLiteral("Arial"), 12));
    EXPECT_EQ(text->color(), QColor(255, 0, 0));
    EXPECT_EQ(w.log, QStringList{clicked(text->id())});
    w.click(w.landing({200, 200}));
    EXPECT_EQ(w.layer()->texts().size(), 1) << "one text per call";

    w.log.clear();
    const QPointF grab = p + QPointF(5, 5);
    w.drag(grab, grab + QPointF(30, 20), 3);
    EXPECT_EQ(text->position(), p + QPointF(30, 20));
    EXPECT_EQ(w.log, QStringList{QStringLiteral("moved %1").arg(text->id())});

    w.wnd.setShapeMovable(text->id(), false);
    w.log.clear();
    w.drag(grab + QPointF(30, 20), grab + QPointF(60, 20), 3);
    EXPECT_EQ(text->position(), p + QPointF(30, 20));
    EXPECT_TRUE(w.log.isEmpty());

    // Placed with drawText() and dragged: the tool's current text follows the mouse and is reported moved.
    w.wnd.drawText();
    const QPointF q = w.landing({100, 200});
    w.drag(q, q + QPointF(10, 10), 2);
    ASSERT_EQ(w.layer()->texts().size(), 2);
    EXPECT_EQ(w.layer()->texts().last()->position(), q + QPointF(10, 10));
    EXPECT_EQ(w.log, QStringList{QStringLiteral("moved %1").arg(w.layer()->texts().last()->id())});

    // Drawing a rectangle from a press on a text: the drag sizes the rectangle and moves the text; both are
    // reported.
    ODText* under = w.layer()->texts().last();
    const QPointF textPos = under->position();
    w.log.clear();
    w.wnd.drawRect();
    w.drag(q + QPointF(15, 15), q + QPointF(75, 55), 3);
    const long rect = newestShape(w);
    EXPECT_EQ(w.log, (QStringList{clicked(rect), QStringLiteral("moved %1").arg(under->id())}));
    EXPECT_EQ(under->position(), textPos + QPointF(60, 40));
}

// With the draw mode set to 10 the next drag draws an arc (no call of the window chooses it).
TEST(ShapeMouse, DrawModeTenDrawsAnArc)
{
    ShapeWindow w;
    w.scene()->setDrawMode(10);
    w.drag(w.landing({100, 100}), w.landing({150, 100}));
    ASSERT_EQ(w.layer()->shapes().size(), 1);
    EXPECT_EQ(w.layer()->shapes().first()->type(), ShapeType::Arc);
    EXPECT_EQ(w.scene()->drawMode(), 0);
}

} // namespace
