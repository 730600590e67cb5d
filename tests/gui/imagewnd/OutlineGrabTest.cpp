// What the paint passes put on the screen: layer-0 outlines on the data model's own outline, their order, the run
// mask, and layer 2 in viewport pixels.
#include "ImageWndTestSupport.h"
#include "OutlineSupport.h"

#include <qeldata/QelOverlay.h>
#include <qeldata/QelOverlayPath.h>
#include <qeldata/QelROI.h>
#include <qeldata/QelRegion.h>
#include <qeldataconvert/QelDataConvert.h>

#include <QScrollBar>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace imagewndtest;

namespace {

constexpr int kImage = 320;

// A bare window at 1:1 over a black image, with a white one-pixel pen for regions.
struct GrabWindow : HostedWindow {
    GrabWindow() : HostedWindow(QSize(520, 440))
    {
        bare();
        QelImage black = monoImage(kImage, kImage, 0);
        wnd.setBackground(black);
        wnd.zoomReset();
        wnd.setPen(255, 255, 255, 1);
    }

    // The viewport's picture and where scene point (0, 0) lies in it.
    QImage grab(QPoint* origin)
    {
        wnd.repaint();
        *origin = view()->mapFromScene(QPointF(0, 0));
        return view()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

struct OutlineCase {
    const char* name;
    std::function<void(QelROI&)> make;
};

// Every lit pixel lies within 1 px of the data model's outline of the same region (measured from the pixel's
// centre: 1.5), and every point of that outline has a lit pixel as near.
TEST(OutlineGrab, RegionOutlinesLieOnTheDataModelsOutline)
{
    GrabWindow w;
    QelPoint c(160, 150);
    std::vector<OutlineCase> cases;
    for (double angle : {0.0, 30.0, 90.0, 135.0, 330.0})
        cases.push_back({"rect2", [=](QelROI& r) mutable { r.GenRect2(c, 120, 60, angle); }});
    for (double angle : {0.0, 30.0, 135.0})
        cases.push_back({"ellipse", [=](QelROI& r) mutable { r.GenEllipse(c, 100, 50, angle); }});
    cases.push_back({"torus", [=](QelROI& r) mutable { r.GenTorus(c, 40, 90, 30, 200); }});
    cases.push_back({"torus across 0", [=](QelROI& r) mutable { r.GenTorus(c, 25, 60, 300, 120); }});

    for (size_t k = 0; k < cases.size(); ++k) {
        const OutlineCase& oc = cases[k];
        QelROI roi;
        oc.make(roi);
        w.wnd.clearLayer(TuvImageWnd::LayerDrawItems);
        ASSERT_NE(w.wnd.displayROI(roi, TuvImageWnd::LayerDrawItems), -1) << oc.name;
        QPoint origin;
        const QImage picture = w.grab(&origin);
        const std::vector<QPointF> lit =
            litPixels(picture, origin, QSize(kImage, kImage), [](QRgb c) { return qGray(c) > 60; });
        ASSERT_GT(lit.size(), 100u) << oc.name << " " << k;
        const OutlineMismatch m = compareToOutline(lit, modelOutline(roi));
        EXPECT_EQ(m.farPixels, 0) << oc.name << " case " << k;
        EXPECT_EQ(m.bareOutlinePoints, 0) << oc.name << " case " << k;
    }
}

QelOverlay filledRect(double from, double to, QRgb colour)
{
    QelOverlay o;
    o.GenRect1(QelPoint(from, from), QelPoint(to, to));
    o.SetBrush(qRed(colour), qGreen(colour), qBlue(colour), 255);
    o.SetPen(qRed(colour), qGreen(colour), qBlue(colour), 1);
    return o;
}

// Items are painted in id order: the later one lies on top.
TEST(OutlineGrab, LaterItemsLieOnTop)
{
    GrabWindow w;
    QelOverlay first = filledRect(20, 80, qRgb(255, 0, 0));
    QelOverlay second = filledRect(50, 110, qRgb(0, 0, 255));
    w.wnd.displayOverlay(first, TuvImageWnd::LayerDrawItems);
    w.wnd.displayOverlay(second, TuvImageWnd::LayerDrawItems);
    QPoint o;
    const QImage picture = w.grab(&o);
    EXPECT_EQ(picture.pixel(o + QPoint(30, 30)), qRgb(255, 0, 0));
    EXPECT_EQ(picture.pixel(o + QPoint(65, 65)), qRgb(0, 0, 255));
    EXPECT_EQ(picture.pixel(o + QPoint(200, 200)), qRgb(0, 0, 0));
}

// A region shown by the run display is opaque green; the rest of the background stays visible.
TEST(OutlineGrab, RunMaskCoversOnlyItsRegion)
{
    GrabWindow w;
    QelImage grey = monoImage(kImage, kImage, 90);
    w.wnd.setBackground(grey);
    QelRunArray runs;
    for (int row = 10; row < 20; ++row)
        runs.Append(QelRun(row, 30, 59));
    QelRegion region(kImage, kImage, runs);
    QelOverlayPath path;
    path.AddRegion(region);
    w.wnd.displayRunShapes(path);
    QPoint o;
    const QImage picture = w.grab(&o);
    EXPECT_EQ(picture.pixel(o + QPoint(40, 15)), qRgb(0, 255, 0));
    EXPECT_EQ(picture.pixel(o + QPoint(40, 25)), qRgb(90, 90, 90));
    EXPECT_EQ(picture.pixel(o + QPoint(10, 15)), qRgb(90, 90, 90));
}

// Layer 2 is drawn in viewport pixels: zooming and scrolling do not move it.
TEST(OutlineGrab, ForegroundFollowsNeitherZoomNorScrolling)
{
    GrabWindow w;
    w.wnd.showScrollbar(true);
    QelOverlay line;
    line.GenLine(QelPoint(10, 30.5), QelPoint(200, 30.5));
    line.SetPen(255, 0, 0, 1);
    ASSERT_NE(w.wnd.displayOverlay(line, TuvImageWnd::LayerForeground), -1);
    for (double zoom : {1.0, 3.0}) {
        w.wnd.zoom(zoom);
        w.view()->horizontalScrollBar()->setValue(w.view()->horizontalScrollBar()->maximum());
        QPoint o;
        const QImage picture = w.grab(&o);
        EXPECT_EQ(qRed(picture.pixel(100, 30)), 255) << zoom;
        EXPECT_EQ(qGreen(picture.pixel(100, 30)), 0) << zoom;
        EXPECT_EQ(picture.pixel(100, 60), qRgb(0, 0, 0)) << zoom;
    }
}

} // namespace
