// The tools are shared by every window of the process: a window that goes while one of its shapes is picked,
// dragged, drawn or pending leaves them nothing to reach (checked under the address sanitizer), and a host that
// removes a shape from inside the shape's own report does not pull it from under the tool.
#include "ShapeTestSupport.h"

#include "shapes/ODPolygon.h"
#include "shapes/ODText.h"
#include "tools/ODPolygonTool.h"

#include <qeldata/QelFont.h>
#include <qeldata/QelOverlay.h>
#include <qeldata/QelROI.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace imagewndtest;

namespace {

long showRect(ShapeWindow& w, double x1, double y1, double x2, double y2)
{
    QelPoint a(x1, y1), b(x2, y2);
    QelROI roi;
    roi.GenRect1(a, b);
    return w.wnd.displayROI(roi, TuvImageWnd::LayerShapes);
}

void settleDeletions()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// How the first window goes: deleted at once with its host's children, or torn down through the facade and
// deleted later.
enum class Teardown { DeleteHost, Destory };

struct Gone {
    const char* name;
    // Leaves window A in some state that a tool remembers.
    std::function<void(ShapeWindow& a)> leave;
};

// After window A goes, window B still draws, picks and drags; nothing of A is reached.
TEST(ShapeLifetime, AWindowThatGoesLeavesTheToolsNothingToReach)
{
    ManualClock clock;
    const Gone cases[] = {
        {"shape selected",
         [](ShapeWindow& a) {
             showRect(a, 50, 50, 150, 120);
             a.click(a.landing({100, 80}));
         }},
        {"body drag under way",
         [](ShapeWindow& a) {
             showRect(a, 50, 50, 150, 120);
             a.press(a.landing({100, 80}));
             a.move(a.landing({110, 90}));
         }},
        {"rectangle being drawn",
         [](ShapeWindow& a) {
             a.wnd.drawRect();
             a.press(a.landing({60, 60}));
             a.move(a.landing({90, 90}));
         }},
        {"free-hand line being drawn",
         [](ShapeWindow& a) {
             a.wnd.drawIrregular();
             a.press(a.landing({60, 60}));
             a.move(a.landing({90, 90}));
         }},
        {"polygon click pending",
         [](ShapeWindow& a) {
             a.wnd.drawPolygon();
             a.click(a.landing({60, 60}));
         }},
        {"polygon being drawn",
         [](ShapeWindow& a) {
             a.wnd.drawPolygon();
             a.click(a.landing({60, 60}));
             ASSERT_TRUE(waitUntil([] { return !ODToolManager::instance().polygonTool()->clickPending(); }));
             a.move(a.landing({90, 80}));
         }},
        {"text being moved",
         [](ShapeWindow& a) {
             QelOverlay text;
             QelFont font(QelVar("DejaVu Sans"), 20);
             QelPoint at(60, 60);
             text.GenText(at, L"gone", font);
             a.wnd.displayOverlay(text, TuvImageWnd::LayerShapes);
             a.press(a.landing({70, 70}));
             a.move(a.landing({80, 80}));
         }},
    };
    for (Teardown how : {Teardown::DeleteHost, Teardown::Destory}) {
        for (const Gone& g : cases) {
            SCOPED_TRACE(g.name);
            auto a = std::make_unique<ShapeWindow>();
            ShapeWindow b;
            const long other = showRect(b, 200, 150, 300, 250);
            clock.advance();
            g.leave(*a);
            if (how == Teardown::DeleteHost) {
                // What a host deleting its children does to the window, at once; the facade stays.
                delete a->frame();
            } else {
                a.reset();
            }
            settleDeletions();
            // The pending polygon click may fire now; it finds no window.
            ASSERT_TRUE(waitUntil([] { return !ODToolManager::instance().polygonTool()->clickPending(); }));

            // Window B: moves and a release of a gesture it never began, then its own gestures.
            b.move(b.landing({250, 200}));
            b.release(b.landing({250, 200}));
            b.log.clear();
            clock.advance();
            b.drag(b.landing({250, 200}), b.landing({260, 210}), 2);
            EXPECT_EQ(b.log, QStringList{QStringLiteral("moved %1").arg(other)});
            b.wnd.drawCircle();
            b.drag(b.landing({100, 100}), b.landing({120, 100}), 2);
            EXPECT_EQ(b.wnd.getShapeIDS(TuvImageWnd::LayerShapes).size(), 2);
            a.reset();
            settleDeletions();
        }
    }
}

// A host that removes the reported shape inside its slot (the image view restarts drawing that way): the tools
// let go of it, the next gestures work.
TEST(ShapeLifetime, AShapeRemovedFromItsOwnReport)
{
    ManualClock clock;
    ShapeWindow w;
    QObject::connect(&w.wnd, &TuvImageWnd::shapeClicked, &w.wnd, [&w](long id) { w.wnd.removeShape(id); });
    QObject::connect(&w.wnd, &TuvImageWnd::shapeMoved, &w.wnd, [&w](long id) { w.wnd.removeShape(id); });
    for (auto choose :
         {&TuvImageWnd::drawRect, &TuvImageWnd::drawRotateRect, &TuvImageWnd::drawIrregular, &TuvImageWnd::drawPoint}) {
        (w.wnd.*choose)();
        w.drag(w.landing({60, 60}), w.landing({120, 100}), 3);
        EXPECT_TRUE(w.wnd.getShapeIDS(TuvImageWnd::LayerShapes).isEmpty());
    }
    const long id = showRect(w, 50, 50, 150, 120);
    clock.advance();
    w.drag(w.landing({100, 80}), w.landing({110, 90}), 2);
    EXPECT_EQ(w.wnd.getShapeIDS(TuvImageWnd::LayerShapes).indexOf(id), -1);
    QelOverlay text;
    QelFont font(QelVar("DejaVu Sans"), 20);
    QelPoint at(200, 200);
    text.GenText(at, L"t", font);
    w.wnd.displayOverlay(text, TuvImageWnd::LayerShapes);
    w.drag(w.landing({205, 205}), w.landing({215, 215}), 2);
    EXPECT_TRUE(w.layer()->texts().isEmpty());
    EXPECT_EQ(ODToolManager::instance().selectTool()->currentShape(), nullptr);
}

// --- The image view's road ---

// A code region on layer 1 is dragged while every frame brings a new background and replaces last frame's
// overlays on layer 0: the drag survives and is reported once.
TEST(ImageViewRoad, ARegionDraggedWhileFramesArrive)
{
    ManualClock clock;
    ShapeWindow w;
    QelOverlay region;
    QelPoint a(80, 60), b(200, 140);
    region.GenRect1(a, b);
    region.SetPen(0, 255, 0, 2);
    const long id = w.wnd.displayOverlay(region, TuvImageWnd::LayerShapes);
    clock.advance();
    QList<long> frameItems;
    auto frame = [&](int n) {
        QelImage image = monoImage(400, 320, uint8_t(n * 20));
        w.wnd.setBackground(image);
        w.wnd.removeShapeList(frameItems);
        frameItems.clear();
        QelOverlay outline, label;
        QelPoint p(10 + n, 10), q(60 + n, 40);
        outline.GenRect1(p, q);
        QelFont font;
        label.GenText(p, L"code", font);
        frameItems << w.wnd.displayOverlay(outline, TuvImageWnd::LayerDrawItems)
                   << w.wnd.displayOverlay(label, TuvImageWnd::LayerDrawItems);
        w.wnd.repaint();
    };
    frame(0);
    const QPointF grab = w.landing({140, 100});
    w.press(grab);
    for (int n = 1; n <= 6; ++n) {
        w.move(grab + QPointF(5 * n, 3 * n));
        frame(n);
    }
    w.release(grab + QPointF(30, 18));
    EXPECT_EQ(w.log, QStringList{QStringLiteral("moved %1").arg(id)});
    QelROI back;
    ASSERT_EQ(w.wnd.getROIShape(id, &back), 0);
    QelPoint p, q;
    ASSERT_TRUE(back.GetRect1(&p, &q));
    EXPECT_EQ(QVector<double>({p.x, p.y, q.x, q.y}), (QVector<double>{110, 78, 230, 158}));
    EXPECT_EQ(w.wnd.getShapeIDS(TuvImageWnd::LayerDrawItems).size(), 2);
}

// drawRect, a drag, then the host reads the region back inside its shapeClicked slot.
TEST(ImageViewRoad, DrawnRegionReadInsideTheReport)
{
    ShapeWindow w;
    QVector<double> read;
    long reportedResult = 1;
    QObject::connect(&w.wnd, &TuvImageWnd::shapeClicked, &w.wnd, [&](long id) {
        QelROI roi;
        reportedResult = w.wnd.getROIShape(id, &roi);
        QelPoint p, q;
        if (roi.GetRect1(&p, &q))
            read = {p.x, p.y, q.x, q.y};
    });
    w.wnd.drawRect();
    const QPointF from = w.landing({70, 50}), to = w.landing({190, 130});
    w.drag(from, to, 5);
    EXPECT_EQ(reportedResult, 0);
    EXPECT_EQ(read, (QVector<double>{from.x(), from.y(), to.x(), to.y()}));

    // A click while drawing: reported, then gone; reading it back answers -1 and leaves the record alone.
    w.wnd.drawRect();
    w.click(w.landing({300, 250}));
    EXPECT_EQ(reportedResult, 0) << "read inside the report, before the removal";
    const long removed = w.log.last().section(' ', 1).toLong();
    QelROI untouched;
    EXPECT_EQ(w.wnd.getROIShape(removed, &untouched), -1);
    EXPECT_EQ(untouched.ROIType(), QelROI_Empty);
}

// A 2 x 3 grid of cells with its icons: the cells' corners, the icon presses reported.
TEST(ImageViewRoad, GridOfCells)
{
    ShapeWindow w;
    const long id = showRect(w, 40, 40, 340, 280);
    EXPECT_EQ(w.wnd.setRectGriddingAble(id, true), 0);
    EXPECT_EQ(w.wnd.setRectGridding(id, 2, 3), 0);
    EXPECT_EQ(w.wnd.showRectFloatIcon(id, true), 0);
    QVector<QPointF> tl, br;
    ASSERT_EQ(w.wnd.getRectGriddingPoints(id, &tl, &br), 0);
    EXPECT_EQ(tl, (QVector<QPointF>{{40, 40}, {140, 40}, {240, 40}, {40, 160}, {140, 160}, {240, 160}}));
    EXPECT_EQ(br, (QVector<QPointF>{{140, 160}, {240, 160}, {340, 160}, {140, 280}, {240, 280}, {340, 280}}));
    w.click(w.landing({320, 260}));
    EXPECT_EQ(w.log, QStringList{QStringLiteral("icon %1 2").arg(id)});
    EXPECT_EQ(w.wnd.showRectFloatIcon(id + 100, true), -1);
}

} // namespace
