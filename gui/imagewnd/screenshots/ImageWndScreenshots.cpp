// Pictures of the image window: the whole window with its bars showing a frame of the virtual reader with the
// decode outlines and texts the device page draws, the float strip, every interactive shape selected with its
// handles, and the window with every kind of shape, a text and a mask.
#include "qel/Screenshot.h"

#include "Scene.h"
#include "scene/ImageCtrlView.h"
#include "window/CMainWindow.h"
#include "window/FloatAreaWidget.h"

#include <qeldata/QelFont.h>
#include <qeldata/QelImage.h>
#include <qeldata/QelOverlay.h>
#include <qeldata/QelOverlayPath.h>
#include <qeldata/QelPointArray.h>
#include <qeldata/QelROI.h>
#include <qeldata/QelRegion.h>
#include <qelimagewnd/TuvImageWnd.h>

#include <cmath>
#include <functional>

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QWidget>

namespace {

QelImage readerFrame(int width, int height, uint32_t seed)
{
    // The cast is needed because the scene's pixels are const while the image constructor takes a
    // plain pointer.
    const auto scene = vykreadersim::makeScene(width, height, seed);
    return QelImage(const_cast<uint8_t*>(scene->pixels.data()), int(scene->width), int(scene->height),
                    int(scene->width), 1, QelImage_8U);
}

// Keeps the given order and does not repeat the first corner at the end.
QelPointArray pointArray(std::initializer_list<QPointF> points)
{
    QelPointArray array;
    for (const QPointF& p : points) {
        QelPoint q(p.x(), p.y());
        array.Append(q);
    }
    return array;
}

// One shape on a reader frame at 1:1 in a bare window, selected as the image view selects a region, so that its
// handles show.
void shapePicture(const QString& name, const std::function<long(TuvImageWnd&)>& show)
{
    // Declared before the window, so it is destroyed after it: the window is created inside this
    // host and must not outlive it.
    QWidget host;
    host.resize(420, 320);
    TuvImageWnd window;
    // The parent widget travels as an integer holding its address, so it has to be a live QWidget.
    window.create(reinterpret_cast<qint64>(&host));
    window.showToolbar(false);
    window.showStatusbar(false);
    window.showScrollbar(false);
    host.show();
    // Delivers the pending show and resize events now. The view refits its image on a resize, so
    // one arriving after zoomReset would undo the 1:1 scale.
    QApplication::processEvents();
    // As large as the host, so with the bars hidden the frame can fill the picture at 1:1.
    QelImage frame = readerFrame(420, 320, 7);
    window.setBackground(frame);
    window.zoomReset();
    window.setPen(255, 200, 0, 2);
    // The callback runs after frame, zoom and pen are set, and must return the id of the shape it
    // adds, since the selection below uses it.
    const long id = show(window);
    emit window.selectShape(id);
    window.repaint();
    qel::saveScreenshot(host, name);
}

// Each shape gets its own host and window, so settings made in one callback, such as gridding or
// point size, do not reach the next picture. Coordinates are pixels of the 420 x 320 frame.
void shapePictures()
{
    shapePicture(QStringLiteral("ODRect1"), [](TuvImageWnd& w) {
        QelROI roi;
        QelPoint a(60, 50), b(360, 250);
        roi.GenRect1(a, b);
        const long id = w.displayROI(roi, TuvImageWnd::LayerShapes);
        // Gridding and the float icon are addressed by shape id, so they can only follow
        // displayROI.
        w.setRectGridding(id, 2, 3);
        w.setRectGriddingAble(id, true);
        w.showRectFloatIcon(id, true);
        return id;
    });
    shapePicture(QStringLiteral("ODRect2"), [](TuvImageWnd& w) {
        QelROI roi;
        QelPoint c(210, 165);
        // Sides 240 and 110 turned by 30 degrees span about 263 x 215 pixels around the centre,
        // which leaves a margin inside the frame.
        roi.GenRect2(c, 240, 110, 30);
        return w.displayROI(roi, TuvImageWnd::LayerShapes);
    });
    shapePicture(QStringLiteral("ODRect2-rake"), [](TuvImageWnd& w) {
        QelOverlay rake;
        QelPoint c(210, 160);
        rake.GenRakeRect2(c, 260, 120, 20, 2, 6);
        return w.displayOverlay(rake, TuvImageWnd::LayerShapes);
    });
    shapePicture(QStringLiteral("ODEllipse"), [](TuvImageWnd& w) {
        QelROI roi;
        QelPoint c(210, 165);
        // 130 and 70 are half axes, so the ellipse is 260 long and 140 wide before its turn.
        roi.GenEllipse(c, 130, 70, 30);
        return w.displayROI(roi, TuvImageWnd::LayerShapes);
    });
    shapePicture(QStringLiteral("ODCircle"), [](TuvImageWnd& w) {
        QelROI roi;
        QelPoint c(210, 160);
        roi.GenCircle(c, 110);
        return w.displayROI(roi, TuvImageWnd::LayerShapes);
    });
    shapePicture(QStringLiteral("ODARC"), [](TuvImageWnd& w) {
        QelROI roi;
        QelPoint c(210, 170);
        // Starts at 20 degrees and sweeps 140 to end at 160, an arch symmetric about the vertical
        // through the centre, with its top at y = 50.
        roi.GenArc(c, 120, 20, 140);
        return w.displayROI(roi, TuvImageWnd::LayerShapes);
    });
    shapePicture(QStringLiteral("ODAnnular"), [](TuvImageWnd& w) {
        QelOverlay spokes;
        QelPoint c(210, 160);
        spokes.GenSpokeTorus(c, 60, 130, 20, 250, 4, 7);
        return w.displayOverlay(spokes, TuvImageWnd::LayerShapes);
    });
    shapePicture(QStringLiteral("ODLine"), [](TuvImageWnd& w) {
        QelROI roi;
        QelPoint a(50, 260), b(370, 60);
        roi.GenLine(a, b);
        return w.displayROI(roi, TuvImageWnd::LayerShapes);
    });
    shapePicture(QStringLiteral("ODArrowLine"), [](TuvImageWnd& w) {
        QelOverlay arrow;
        arrow.GenArrowLine(QelPoint(50, 260), QelPoint(370, 60));
        return w.displayOverlay(arrow, TuvImageWnd::LayerShapes);
    });
    shapePicture(QStringLiteral("ODPolygon"), [](TuvImageWnd& w) {
        QelROI roi;
        QelPointArray points = pointArray({{80, 60}, {330, 80}, {360, 230}, {210, 270}, {60, 200}});
        roi.GenPolygon(points);
        return w.displayROI(roi, TuvImageWnd::LayerShapes);
    });
    // 61 points, 5 pixels apart, from x = 60 to 360. The phase reaches 10 radians, about one and a
    // half periods, and y stays within 50 of `y0`.
    const auto wave = [](double y0) {
        QelPointArray points;
        for (int i = 0; i <= 60; ++i) {
            QelPoint p(60 + i * 5, y0 + 50 * std::sin(i / 6.0));
            points.Append(p);
        }
        return points;
    };
    // Capturing `wave` by reference is enough because shapePicture runs the callback before it
    // returns.
    shapePicture(QStringLiteral("ODAnyLine"), [&](TuvImageWnd& w) {
        QelROI roi;
        QelPointArray points = wave(160);
        roi.GenIrregular(points);
        return w.displayROI(roi, TuvImageWnd::LayerShapes);
    });
    shapePicture(QStringLiteral("ODAnyCloseLine"), [](TuvImageWnd& w) {
        QelPointArray points;
        // 90 points, 4 degrees apart. The loop stops before 360 degrees, which would repeat the
        // first point.
        for (int i = 0; i < 90; ++i) {
            const double a = i * 2 * M_PI / 90;
            // The radius swings between 85 and 135 five times per turn, giving five lobes; the
            // factor 0.8 below flattens them to fit the frame's height.
            const double r = 110 + 25 * std::sin(5 * a);
            QelPoint p(210 + r * std::cos(a), 160 + 0.8 * r * std::sin(a));
            points.Append(p);
        }
        QelOverlay line;
        line.GenPolyLine(points);
        return w.displayOverlay(line, TuvImageWnd::LayerShapes);
    });
    shapePicture(QStringLiteral("ODPoint"), [](TuvImageWnd& w) {
        // Set before the point is displayed, so that the cross is made with this size.
        w.setPointSize(12);
        QelROI roi;
        QelPoint p(210, 160);
        roi.GenPoint(p);
        return w.displayROI(roi, TuvImageWnd::LayerShapes);
    });
}

// The window with its bars and every kind of interactive shape, a text annotation and a mask over a reader
// frame; the rectangle is selected.
void allShapes()
{
    QWidget host;
    host.resize(1000, 760);
    TuvImageWnd window;
    window.create(reinterpret_cast<qint64>(&host));
    host.show();
    QApplication::processEvents();
    // Larger than the host, and the zoom is not reset here. The coordinates below are therefore
    // pixels of the 1280 x 1024 frame, not of the window.
    QelImage frame = readerFrame(1280, 1024, 0);
    window.setBackground(frame);
    window.setPen(255, 200, 0, 3);
    window.setPointSize(14);
    // 260 runs, one per row, narrowing from both sides: row 700 covers columns 60 to 360 and row
    // 959 covers 146 to 296, so the start stays left of the end.
    QelRunArray runs;
    for (int row = 700; row < 960; ++row)
        runs.Append(QelRun(row, 60 + (row - 700) / 3, 360 - (row - 700) / 4));
    QelROI mask;
    mask.GenMask(runs, 1280, 1024);
    // This brush is for the mask alone; it is replaced right after the mask is displayed, its last
    // value going from 110 to 0, before the other shapes are added.
    window.setBrush(0, 160, 255, 110);
    window.displayROI(mask, TuvImageWnd::LayerShapes);
    window.setBrush(0, 255, 0, 0);

    QelPoint a(60, 60), b(380, 300), c(640, 180), d(1000, 190), e(1080, 460), f(180, 520);
    // One region object serves several shapes: each Gen call replaces its content, so a shape has
    // to be displayed before the next one is generated.
    QelROI r;
    r.GenRect1(a, b);
    // The id is kept because both the gridding and the selection at the end refer to this
    // rectangle.
    const long rect = window.displayROI(r, TuvImageWnd::LayerShapes);
    window.setRectGridding(rect, 2, 3);
    window.setRectGriddingAble(rect, true);
    r.GenRect2(c, 260, 130, 25);
    window.displayROI(r, TuvImageWnd::LayerShapes);
    r.GenEllipse(d, 150, 80, 330);
    window.displayROI(r, TuvImageWnd::LayerShapes);
    r.GenCircle(e, 110);
    window.displayROI(r, TuvImageWnd::LayerShapes);
    // Inner radius 50, outer 120. The sector runs from 300 degrees through 0 to 180 and leaves a
    // 120 degree gap at the lower left.
    r.GenTorus(f, 50, 120, 300, 240);
    window.displayROI(r, TuvImageWnd::LayerShapes);
    QelPoint arcCentre(640, 560);
    // From 200 to 340 degrees the arc passes below its centre, reaching down to y = 690.
    r.GenArc(arcCentre, 130, 200, 140);
    window.displayROI(r, TuvImageWnd::LayerShapes);
    QelPointArray polygon = pointArray({{430, 700}, {640, 660}, {720, 840}, {560, 950}, {420, 880}});
    r.GenPolygon(polygon);
    window.displayROI(r, TuvImageWnd::LayerShapes);
    QelPointArray wave;
    for (int i = 0; i <= 50; ++i) {
        QelPoint p(800 + i * 8, 760 + 60 * std::sin(i / 5.0));
        wave.Append(p);
    }
    r.GenIrregular(wave);
    window.displayROI(r, TuvImageWnd::LayerShapes);
    QelPointArray ring;
    // 60 points, 6 degrees apart, again without the repeated end point. The 4 * t term adds up to
    // 15 pixels of ripple to the ellipse's height.
    for (int i = 0; i < 60; ++i) {
        const double t = i * 2 * M_PI / 60;
        QelPoint p(1120 + 90 * std::cos(t), 900 + 60 * std::sin(t) + 15 * std::sin(4 * t));
        ring.Append(p);
    }
    QelOverlay closed;
    closed.GenPolyLine(ring);
    window.displayOverlay(closed, TuvImageWnd::LayerShapes);
    QelPoint l1(420, 60), l2(900, 40);
    r.GenLine(l1, l2);
    window.displayROI(r, TuvImageWnd::LayerShapes);
    QelOverlay arrow;
    arrow.GenArrowLine(QelPoint(420, 110), QelPoint(600, 110));
    window.displayOverlay(arrow, TuvImageWnd::LayerShapes);
    QelPoint point(1180, 80);
    r.GenPoint(point);
    window.displayROI(r, TuvImageWnd::LayerShapes);
    QelOverlay text;
    QelFont font(QelVar("Arial"), 26);
    QelPoint at(60, 330);
    text.GenText(at, L"ROI 1: 2 x 3", font);
    text.SetPen(0, 255, 255, 1);
    window.displayOverlay(text, TuvImageWnd::LayerShapes);
    emit window.selectShape(rect);
    window.repaint();
    // Captures the frame widget that create placed inside the host, not the host itself.
    qel::saveScreenshot(*host.findChild<CMainWindow*>(), QStringLiteral("CMainWindow-shapes"));
}

// The image window in a host of the device page's size, with a 1280 x 1024 frame of the virtual reader and the
// two overlays the device page adds per read code: the code's outline (green, width 2) and its text at a corner.
void mainWindow()
{
    QWidget host;
    host.resize(1000, 760);
    TuvImageWnd window;
    window.create(reinterpret_cast<qint64>(&host));
    host.show();
    QApplication::processEvents();

    // The scene is built here instead of through readerFrame because its decode results are needed
    // as well as its pixels.
    const auto scene = vykreadersim::makeScene(1280, 1024, 0);
    QelImage frame(const_cast<uint8_t*>(scene->pixels.data()), int(scene->width), int(scene->height), int(scene->width),
                   1, QelImage_8U);
    window.setBackground(frame);
    for (const vykreadersim::DecodeResult& result : scene->results) {
        QelPointArray corners;
        for (const auto& corner : result.corners) {
            QelPoint p(corner[0], corner[1]);
            corners.Append(p);
        }
        QelOverlay outline;
        outline.GenPolygon(corners);
        // The pen is set on the overlay itself, so outline and text carry their own colours and
        // the window's pen stays untouched.
        outline.SetPen(0, 255, 0, 2);
        window.displayOverlay(outline, TuvImageWnd::LayerDrawItems);
        QelOverlay text;
        QelFont font(QelVar("Arial"), 20);
        // The text's box hangs from its position: it goes above the code's top-left corner (P2).
        QelPoint at(result.corners[2][0], result.corners[2][1] - 34);
        text.GenText(at, result.text.c_str(), font);
        text.SetPen(255, 96, 0, 1);
        window.displayOverlay(text, TuvImageWnd::LayerDrawItems);
    }
    window.repaint();

    // A mouse position over the image fills the status line.
    auto* frameWidget = host.findChild<CMainWindow*>();
    QWidget* viewport = frameWidget->view()->viewport();
    // Sent to the viewport because a graphics view receives its mouse input there. No button is
    // held, so this is a plain hover at the centre.
    QMouseEvent move(QEvent::MouseMove, QPointF(viewport->width() / 2, viewport->height() / 2), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so an event on the stack is fine and
    // the position is handled before the picture is taken.
    QApplication::sendEvent(viewport, &move);
    qel::saveScreenshot(*frameWidget, QStringLiteral("CMainWindow"));
}

// The strip as it floats over an image: return button shown, a tip text, on the view's grey.
void floatArea()
{
    QWidget host;
    // Without a selector the rule also applies to child widgets, so the strip gets the same grey.
    host.setStyleSheet(QStringLiteral("background-color: rgb(153, 153, 153);"));
    auto* layout = new QHBoxLayout(&host);
    layout->setContentsMargins(10, 2, 10, 2);
    // Owned by the host, like the layout, and deleted with it.
    auto* strip = new FloatAreaWidget(&host);
    strip->setIntoBtnVisible(true);
    strip->setTipText(QStringLiteral("Camera 1"));
    layout->addWidget(strip);
    host.resize(560, 72);
    qel::saveScreenshot(host, QStringLiteral("FloatAreaWidget"));
}

} // namespace

// The calls share no widgets: each builds its own host and drops it before returning.
void qel::renderScreenshots()
{
    mainWindow();
    floatArea();
    shapePictures();
    allShapes();
}
