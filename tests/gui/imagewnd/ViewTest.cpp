// The image view: wheel zoom, explicit zoom, resize fit, right-button pan and its signals, pinch.
#include "ImageWndTestSupport.h"
#include "ProbeTool.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTouchEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace imagewndtest;

namespace {

void wheel(ImageCtrlView& view, QPoint at, int delta)
{
    QWheelEvent event(QPointF(at), QPointF(view.viewport()->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &event);
}

TEST(ImageView, WheelStepsAndTheirLimits)
{
    StandaloneView v(QSize(519, 519)); // viewport about 500 x 500
    ASSERT_EQ(v.view.setBackground(monoImage(2000, 1500)), 0);
    BackgroundLayer* layer = v.background();
    struct Step {
        double from;
        int delta;
        double to;
        ZoomMode mode;
    } steps[] = {
        {0.035, -120, 0.028, ZoomedOut}, // one step may end below 0.03
        {0.028, -120, 0.028, ZoomedOut}, // none starts below it
        {1.0, 120, 1.25, ZoomedIn},
        {600, 120, 600, OneToOne}, // no step forward beyond the viewport's size in pixels: nothing happens
    };
    for (const Step& s : steps) {
        v.view.zoom(s.from);
        layer->setZoomMode(OneToOne);
        wheel(v.view, QPoint(100, 100), s.delta);
        EXPECT_NEAR(v.scene()->zoomRatio(), s.to, 1e-9) << s.from;
        EXPECT_EQ(layer->zoomMode(), s.mode) << s.from;
        EXPECT_EQ(v.view.transform(), QTransform::fromScale(v.scene()->zoomRatio(), v.scene()->zoomRatio()));
    }
}

// The image point under the cursor stays under it while the image is larger than the viewport.
TEST(ImageView, WheelKeepsThePointUnderTheCursor)
{
    StandaloneView v(QSize(419, 319));
    ASSERT_EQ(v.view.setBackground(rampImage(1600, 1200)), 0);
    v.view.zoom(1.0);
    v.view.horizontalScrollBar()->setValue(300);
    v.view.verticalScrollBar()->setValue(200);
    const QPoint cursor(150, 120);
    const QPointF before = v.view.mapToScene(cursor);
    wheel(v.view, cursor, 120);
    ASSERT_DOUBLE_EQ(v.scene()->zoomRatio(), 1.25);
    const QPointF after = v.view.mapToScene(cursor);
    EXPECT_NEAR(after.x(), before.x(), 1.0);
    EXPECT_NEAR(after.y(), before.y(), 1.0);
}

TEST(ImageView, ExplicitZoomIgnoresTinyAndUnusableScales)
{
    StandaloneView v;
    v.view.zoom(0.5);
    const double ignored[] = {0.02, 0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity()};
    for (double scale : ignored) {
        EXPECT_EQ(v.view.zoom(scale), 0);
        EXPECT_EQ(v.scene()->zoomRatio(), 0.5) << scale;
        EXPECT_EQ(v.view.transform(), QTransform::fromScale(0.5, 0.5)) << scale;
    }
    v.view.zoom(0.03);
    EXPECT_EQ(v.scene()->zoomRatio(), 0.03);
}

// The usable viewport is the widget less 19 pixels with scroll bars and 2 without; a resize fits the image in
// every zoom mode, and the next step continues from the fit.
TEST(ImageView, ResizeFitsAgain)
{
    StandaloneView v(QSize(819, 619));
    double w = 0, h = 0;
    v.scene()->viewSize(&w, &h);
    EXPECT_EQ(QSizeF(w, h), QSizeF(800, 600));
    v.view.setScrollBarsShown(false);
    v.view.resize(802, 602);
    v.scene()->viewSize(&w, &h);
    EXPECT_EQ(QSizeF(w, h), QSizeF(800, 600));

    ASSERT_EQ(v.view.setBackground(monoImage(1600, 1000)), 0);
    EXPECT_DOUBLE_EQ(v.scene()->zoomRatio(), 0.5);
    v.background()->setZoomMode(ZoomedIn);
    v.view.zoom(2.0);
    v.view.resize(402, 602);
    EXPECT_DOUBLE_EQ(v.scene()->zoomRatio(), 0.25);
    EXPECT_EQ(v.background()->zoomMode(), ZoomedIn);
    wheel(v.view, QPoint(10, 10), 120);
    EXPECT_DOUBLE_EQ(v.scene()->zoomRatio(), 0.3125);
}

// Records every mouse signal of the view, and the tool's events, into one log.
struct SignalLog {
    explicit SignalLog(ImageCtrlView& view) : probe(0, &log)
    {
        auto note = [this](const char* name) {
            return [this, name](double, double) { log.append(QString::fromLatin1(name)); };
        };
        QObject::connect(&view, &ImageCtrlView::sigMousePress, note("sigMousePress"));
        QObject::connect(&view, &ImageCtrlView::sigMouseRelease, note("sigMouseRelease"));
        QObject::connect(&view, &ImageCtrlView::sigMouseRightPress, note("sigMouseRightPress"));
        QObject::connect(&view, &ImageCtrlView::sigMouseRightRelease, note("sigMouseRightRelease"));
        QObject::connect(&view, &ImageCtrlView::sigMouseRightMoveRelease, note("sigMouseRightMoveRelease"));
        QObject::connect(&view, &ImageCtrlView::mouseClicked, [this](QPointF) { log.append("mouseClicked"); });
    }
    QStringList log;
    ProbeTool probe;
};

void press(QWidget* w, Qt::MouseButton b, Qt::MouseButtons held, QPoint at)
{
    QMouseEvent e(QEvent::MouseButtonPress, at, w->mapToGlobal(at), b, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void release(QWidget* w, Qt::MouseButton b, Qt::MouseButtons held, QPoint at)
{
    QMouseEvent e(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), b, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void move(QWidget* w, Qt::MouseButtons held, QPoint at)
{
    QMouseEvent e(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST(ImageView, MouseSignalOrders)
{
    StandaloneView v(QSize(419, 319));
    ASSERT_EQ(v.view.setBackground(monoImage(1600, 1200)), 0);
    v.view.zoom(1.0);
    QWidget* port = v.view.viewport();
    SignalLog s(v.view);

    // Right press and release without a move.
    press(port, Qt::RightButton, Qt::RightButton, {50, 50});
    release(port, Qt::RightButton, Qt::NoButton, {50, 50});
    EXPECT_EQ(s.log, (QStringList{"sigMouseRightPress", "mouseClicked", "sigMouseRightRelease"}));
    s.log.clear();

    // With a move in between, the pan scrolls against the drag and ends as a move release.
    const int h0 = v.view.horizontalScrollBar()->value();
    const int v0 = v.view.verticalScrollBar()->value();
    press(port, Qt::RightButton, Qt::RightButton, {50, 50});
    EXPECT_EQ(v.view.cursor().shape(), Qt::OpenHandCursor);
    move(port, Qt::RightButton, {30, 40});
    EXPECT_EQ(v.view.cursor().shape(), Qt::ClosedHandCursor);
    EXPECT_EQ(v.view.horizontalScrollBar()->value(), h0 + 20);
    EXPECT_EQ(v.view.verticalScrollBar()->value(), v0 + 10);
    release(port, Qt::RightButton, Qt::NoButton, {30, 40});
    EXPECT_EQ(v.view.cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(s.log, (QStringList{"sigMouseRightPress", "move", "mouseClicked", "sigMouseRightMoveRelease"}));
    s.log.clear();

    // A left press and release during a pan end it: the left release reports all three.
    press(port, Qt::RightButton, Qt::RightButton, {50, 50});
    press(port, Qt::LeftButton, Qt::RightButton | Qt::LeftButton, {50, 50});
    release(port, Qt::LeftButton, Qt::RightButton, {50, 50});
    EXPECT_EQ(s.log, (QStringList{"sigMouseRightPress", "sigMousePress", "press 1", "release 1", "mouseClicked",
                                  "sigMouseRightRelease", "sigMouseRelease"}));
    release(port, Qt::RightButton, Qt::NoButton, {50, 50});
}

// A left press is announced before the tool sees it; its release after the tool has seen it.
TEST(ImageView, LeftButtonSignalsFrameTheTool)
{
    StandaloneView v;
    ASSERT_EQ(v.view.setBackground(monoImage(100, 100)), 0);
    SignalLog s(v.view);
    press(v.view.viewport(), Qt::LeftButton, Qt::LeftButton, {20, 20});
    release(v.view.viewport(), Qt::LeftButton, Qt::NoButton, {20, 20});
    EXPECT_EQ(s.log, (QStringList{"sigMousePress", "press 1", "release 1", "mouseClicked", "sigMouseRelease"}));
}

TEST(ImageView, MovesReportImageCoordinates)
{
    StandaloneView v(QSize(419, 319));
    ASSERT_EQ(v.view.setBackground(monoImage(800, 600)), 0); // fitted at 0.5
    QSignalSpy moves(&v.view, &ImageCtrlView::updateMousePosition);
    const QPoint at = v.view.mapFromScene(QPointF(100, 50));
    move(v.view.viewport(), Qt::NoButton, at);
    ASSERT_EQ(moves.count(), 1);
    const QPointF p = moves.at(0).at(0).toPointF();
    EXPECT_NEAR(p.x(), 100, 2.0);
    EXPECT_NEAR(p.y(), 50, 2.0);
}

// Each two-point touch event with a moved or released point is one zoom step: apart is in, anything else out.
// Touch sequences go through the platform, as a touch screen delivers them.
TEST(ImageView, PinchStepsTheZoom)
{
    StandaloneView v;
    QSignalSpy zoomIn(&v.view, &ImageCtrlView::ZoomInPushButtonClicked);
    QSignalSpy zoomOut(&v.view, &ImageCtrlView::ZoomOutPushButtonClicked);
    QTouchDevice* device = QTest::createTouchDevice();
    QWidget* port = v.view.viewport();
    auto expectSteps = [&](int in, int out, const char* what) {
        EXPECT_EQ(zoomIn.count(), in) << what;
        EXPECT_EQ(zoomOut.count(), out) << what;
        zoomIn.clear();
        zoomOut.clear();
    };
    // One sequence per gesture, so a stationary point keeps its place.
    QTest::QTouchEventSequence pinch = QTest::touchEvent(port, device, false);
    pinch.press(0, QPoint(10, 10), port).press(1, QPoint(20, 10), port).commit();
    expectSteps(0, 0, "two presses");
    pinch.move(0, QPoint(0, 10), port).stationary(1).commit();
    expectSteps(1, 0, "apart");
    pinch.move(0, QPoint(14, 10), port).move(1, QPoint(24, 10), port).commit();
    expectSteps(0, 1, "same distance");
    pinch.release(0, QPoint(18, 10), port).stationary(1).commit();
    expectSteps(0, 1, "closer, released");
    pinch.release(1, QPoint(24, 10), port).commit();
    expectSteps(0, 0, "one point");

    QTest::QTouchEventSequence finger = QTest::touchEvent(port, device, false);
    finger.press(0, QPoint(10, 10), port).commit();
    finger.move(0, QPoint(40, 40), port).commit();
    expectSteps(0, 0, "one finger");
    finger.release(0, QPoint(40, 40), port).commit();
    QTest::QTouchEventSequence three = QTest::touchEvent(port, device, false);
    three.press(0, QPoint(10, 10), port).press(1, QPoint(20, 10), port).press(2, QPoint(30, 30), port).commit();
    three.move(0, QPoint(0, 0), port).move(1, QPoint(50, 10), port).move(2, QPoint(60, 60), port).commit();
    expectSteps(0, 0, "three fingers");
    three.release(0, QPoint(0, 0), port).release(1, QPoint(50, 10), port).release(2, QPoint(60, 60), port).commit();
}

} // namespace
