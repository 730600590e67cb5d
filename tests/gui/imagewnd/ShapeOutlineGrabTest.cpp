// What layer 1 puts on the screen, against the data model's own outline of the same region: shapes shown from
// regions at several angles, and after every mouse edit the region read back outlines what is shown. Handle
// squares stay 6 screen pixels wide at any zoom.
#include "OutlineSupport.h"
#include "ShapeTestSupport.h"

#include "scene/ItemGeometry.h"
#include "shapes/ODShape.h"
#include "shapes/GeometryFunctions.h"

#include <qeldata/QelROI.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace imagewndtest;

namespace {

constexpr int kImageW = 400;
constexpr int kImageH = 320;

// A window at 1:1 over black with a white one-pixel pen (from ShapeWindow), grabbed as the user sees it.
struct GrabWindow : ShapeWindow {
    GrabWindow() : ShapeWindow(QSize(520, 440), kImageW, kImageH) {}

    std::vector<QPointF> litShown()
    {
        wnd.repaint();
        const QPoint origin = view()->mapFromScene(QPointF(0, 0));
        const QImage picture = viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return litPixels(picture, origin, QSize(kImageW, kImageH), [](QRgb c) { return qGray(c) > 60; });
    }

    // The region read back, compared with what is shown (selection cleared first, so no handle is drawn).
    void expectShownIsReadBack(long id, const char* what)
    {
        wnd.resetDraw();
        QelROI back;
        ASSERT_EQ(wnd.getROIShape(id, &back), 0) << what;
        const std::vector<QPointF> lit = litShown();
        ASSERT_GT(lit.size(), 50u) << what;
        const OutlineMismatch m = compareToOutline(lit, modelOutline(back));
        EXPECT_EQ(m.farPixels, 0) << what;
        EXPECT_EQ(m.bareOutlinePoints, 0) << what;
    }

    // Presses on the centre of a handle of the shape (selected first by a click on `body`) and drags it; the
    // region read back changes.
    void dragHandle(long id, QPointF body, int handle, QPointF to)
    {
        QelROI before, after;
        ASSERT_EQ(wnd.getROIShape(id, &before), 0);
        clock.advance();
        click(landing(body));
        ODShape* shape = layer()->shapeById(id);
        ASSERT_TRUE(shape->isSelected());
        ASSERT_TRUE(shape->handles().contains(handle - 1));
        log.clear();
        drag(landing(shape->handles().value(handle - 1).center()), landing(to), 4);
        EXPECT_EQ(log, QStringList{QStringLiteral("resized %1").arg(id)}) << "handle " << handle;
        ASSERT_EQ(wnd.getROIShape(id, &after), 0);
        EXPECT_NE(modelOutline(before), modelOutline(after)) << "handle " << handle << " changed nothing";
    }

    ManualClock clock;
};

QelPointArray turned(const std::vector<QPointF>& points, QPointF centre, double angle)
{
    QelPointArray out;
    for (const QPointF& p : points) {
        const QPointF q = rotatePoint(p, centre, float(-angle));
        out.Append(QelPoint(q.x(), q.y()));
    }
    return out;
}

struct Shown {
    const char* name;
    std::function<void(QelROI&, double angle)> make;
};

TEST(ShapeOutlineGrab, ShapesFromRegionsLieOnTheDataModelsOutline)
{
    GrabWindow w;
    const QPointF c(200, 160);
    QelPoint qc(c.x(), c.y());
    const std::vector<QPointF> star = {{200, 60},  {230, 130}, {300, 140}, {240, 190}, {260, 260},
                                       {200, 215}, {140, 260}, {160, 190}, {100, 140}, {170, 130}};
    const std::vector<QPointF> wave = {{90, 160},  {120, 120}, {150, 170}, {190, 110},
                                       {230, 180}, {270, 130}, {310, 160}};
    const Shown shown[] = {
        {"rect2", [&](QelROI& r, double a) { r.GenRect2(qc, 200, 100, a); }},
        {"ellipse", [&](QelROI& r, double a) { r.GenEllipse(qc, 150, 70, a); }},
        {"polygon",
         [&](QelROI& r, double a) {
             auto p = turned(star, c, a);
             r.GenPolygon(p);
         }},
        {"free line",
         [&](QelROI& r, double a) {
             auto p = turned(wave, c, a);
             r.GenIrregular(p);
         }},
        {"torus", [&](QelROI& r, double a) { r.GenTorus(qc, 40, 120, a, 200); }},
    };
    for (const Shown& s : shown) {
        for (double angle : {0.0, 30.0, 90.0, 135.0, 330.0}) {
            w.wnd.clearLayer(TuvImageWnd::LayerShapes);
            QelROI roi;
            s.make(roi, angle);
            ASSERT_GE(w.wnd.displayROI(roi, TuvImageWnd::LayerShapes), 0) << s.name;
            const std::vector<QPointF> lit = w.litShown();
            ASSERT_GT(lit.size(), 100u) << s.name << " " << angle;
            const OutlineMismatch m = compareToOutline(lit, modelOutline(roi));
            EXPECT_EQ(m.farPixels, 0) << s.name << " at " << angle;
            EXPECT_EQ(m.bareOutlinePoints, 0) << s.name << " at " << angle;
        }
    }
}

TEST(ShapeOutlineGrab, EditsByMouseReadBackAsShown)
{
    GrabWindow w;
    QelPoint c(200, 160);
    QelROI roi;

    roi.GenRect2(c, 160, 80, 30);
    long id = w.wnd.displayROI(roi, TuvImageWnd::LayerShapes);
    w.dragHandle(id, {200, 160}, 5, {300, 230});
    w.expectShownIsReadBack(id, "rect2 corner");
    w.dragHandle(id, {200, 160}, 9, {130, 60});
    w.expectShownIsReadBack(id, "rect2 rotation");
    w.dragHandle(id, {200, 160}, 2, {150, 70});
    w.expectShownIsReadBack(id, "rect2 edge");

    w.wnd.clearLayer(TuvImageWnd::LayerShapes);
    // The data model outlines an ellipse by polar steps that grow with its eccentricity, so the edits keep it
    // round enough for a 1-pixel comparison: the corner goes to (+130, -80) in the ellipse's own frame.
    roi.GenEllipse(c, 120, 60, 135);
    id = w.wnd.displayROI(roi, TuvImageWnd::LayerShapes);
    w.dragHandle(id, {200, 160}, 3, rotatePoint(QPointF(330, 80), QPointF(200, 160), -135));
    w.expectShownIsReadBack(id, "ellipse corner");
    w.dragHandle(id, {200, 160}, 9, {280, 100});
    w.expectShownIsReadBack(id, "ellipse rotation");

    // An annulus across 0: outer, inner, start and end. The data model's torus outline walks whole degrees from
    // the start, so the angle handles go to whole-degree directions.
    w.wnd.clearLayer(TuvImageWnd::LayerShapes);
    roi.GenTorus(c, 50, 110, 300, 120);
    id = w.wnd.displayROI(roi, TuvImageWnd::LayerShapes);
    const QPointF body = pointOnCircle(QPointF(200, 160), 80, 0);
    w.dragHandle(id, body, 4, pointOnCircle(QPointF(200, 160), 140, 0));
    w.expectShownIsReadBack(id, "annulus outer");
    w.dragHandle(id, body, 3, pointOnCircle(QPointF(200, 160), 30, 0));
    w.expectShownIsReadBack(id, "annulus inner");
    w.dragHandle(id, body, 2, QPointF(200, 160 - 90));
    w.expectShownIsReadBack(id, "annulus end");
    w.dragHandle(id, body, 1, QPointF(200 - 90, 160));
    w.expectShownIsReadBack(id, "annulus start");

    // A free line extended at its end.
    w.wnd.clearLayer(TuvImageWnd::LayerShapes);
    QelPointArray points = pointArray({{80, 200}, {120, 150}, {170, 190}, {220, 140}});
    roi.GenIrregular(points);
    id = w.wnd.displayROI(roi, TuvImageWnd::LayerShapes);
    w.dragHandle(id, {150, 172}, 2, {330, 250});
    w.expectShownIsReadBack(id, "free line extended");
}

// Handle squares measure 6 x 6 screen pixels at zoom 1 and 4, though at zoom 4 a handle's hit square is 24
// screen pixels wide.
TEST(ShapeOutlineGrab, HandleSquaresKeepTheirScreenSize)
{
    GrabWindow w;
    QelPoint a(100, 100), b(160, 150);
    QelROI roi;
    roi.GenRect1(a, b);
    const long id = w.wnd.displayROI(roi, TuvImageWnd::LayerShapes);
    for (double zoom : {1.0, 4.0}) {
        w.wnd.zoom(zoom);
        w.view()->centerOn(QPointF(100, 100));
        w.clock.advance();
        w.click(w.landing({130, 125}));
        ODShape* shape = w.layer()->shapeById(id);
        ASSERT_TRUE(shape->isSelected());
        EXPECT_EQ(shape->handles().value(0).width(), 6.0) << zoom;
        w.wnd.repaint();
        const QImage picture = w.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint corner = w.view()->mapFromScene(QPointF(100, 100));
        QRect blue;
        for (int y = corner.y() - 12; y <= corner.y() + 12; ++y)
            for (int x = corner.x() - 12; x <= corner.x() + 12; ++x) {
                const QRgb c = picture.pixel(x, y);
                if (qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60)
                    blue |= QRect(x, y, 1, 1);
            }
        EXPECT_GE(blue.width(), 5) << zoom;
        EXPECT_LE(blue.width(), 7) << zoom;
        EXPECT_GE(blue.height(), 5) << zoom;
        EXPECT_LE(blue.height(), 7) << zoom;
    }
}

} // namespace
