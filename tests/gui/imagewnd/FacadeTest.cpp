// The facade: life cycle, answers without a window, the host's placeholder going, ids across windows and over
// the 32-bit limits, style, background and layer operations.
#include "ImageWndTestSupport.h"

#include "scene/ForegroundLayer.h"
#include "scene/ItemIds.h"

#include <qeldata/QelFont.h>
#include <qeldata/QelOverlay.h>
#include <qeldata/QelOverlayPath.h>
#include <qeldata/QelROI.h>

#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <climits>

using namespace imagewndtest;

namespace {

QelOverlay lineOverlay(double x)
{
    QelOverlay o;
    o.GenLine(QelPoint(x, 1), QelPoint(x + 5, 9));
    return o;
}

// Every operation of a facade that has no window: -1, false, an empty list, or nothing at all.
void expectNoWindowAnswers(TuvImageWnd& wnd)
{
    QelImage image = monoImage(4, 4);
    QelROI roi;
    QelOverlay overlay = lineOverlay(1);
    QelOverlayPath path;
    QelFont font;
    uchar r, g, b, a;
    ulong width;
    int size;
    double scale;
    QString text;
    QVector<QPointF> p1, p2;
    const long results[] = {
        wnd.destory(), wnd.move(0, 0, 10, 10), wnd.showToolbutton(-1, true), wnd.showToolbar(true), wnd.zoom(2),
        wnd.zoomIn(), wnd.zoomOut(), wnd.zoomFitWnd(), wnd.zoomReset(), wnd.repaint(), wnd.screenshot("x.png"),
        wnd.screenshot(&image), wnd.setPen(1, 2, 3, 4), wnd.getPen(&r, &g, &b, &width), wnd.setBrush(1, 2, 3, 4),
        wnd.getBrush(&r, &g, &b, &a), wnd.setPointSize(3), wnd.getPointSize(&size), wnd.setFont(font),
        wnd.getFont(&font), wnd.getZoomRatio(&scale), wnd.setBackground(image), wnd.getBackground(&image),
        wnd.clearBackground(), wnd.displayROI(roi, TuvImageWnd::LayerDrawItems),
        wnd.displayOverlay(overlay, TuvImageWnd::LayerForeground), wnd.displayOverlayPath(path),
        wnd.getROIShape(1, &roi), wnd.getOverlayShape(1, &overlay), wnd.removeShape(1), wnd.visibleShape(1),
        wnd.clear(), wnd.clearLayer(TuvImageWnd::LayerShapes), wnd.setRectGriddingAble(1, true),
        wnd.setRectGridding(1, 2, 3), wnd.showRectFloatIcon(1, true), wnd.getRectGriddingPoints(1, &p1, &p2),
        wnd.resetDraw(), wnd.drawPoint(), wnd.drawRect(), wnd.drawRotateRect(), wnd.drawPolygon(), wnd.drawText(),
        wnd.drawText(text), wnd.enableMoveROI(true), wnd.setShapeMovable(1, true), wnd.setShapeSelectable(1, true),
        wnd.setParentWnd(0),
    };
    for (size_t i = 0; i < sizeof results / sizeof results[0]; ++i)
        EXPECT_EQ(results[i], -1) << "operation " << i;
    EXPECT_FALSE(wnd.showStatusbar(true));
    EXPECT_FALSE(wnd.showScrollbar(true));
    EXPECT_FALSE(wnd.activeLayerMovable());
    EXPECT_FALSE(wnd.activeLayerSelectable());
    EXPECT_FALSE(wnd.isShapeMovable(1));
    EXPECT_FALSE(wnd.isShapeSelectable(1));
    EXPECT_FALSE(wnd.isFloat());
    EXPECT_TRUE(wnd.getShapeIDS(TuvImageWnd::LayerDrawItems).isEmpty());
    wnd.setRunBackground(image);
    wnd.displayRunShapes(path);
    wnd.removeShapeList({1, 2});
    wnd.setViewRect(0, 0, 1, 1);
    wnd.setActiveLayerMovable(true);
    wnd.setActiveLayerSelectable(true);
    wnd.SetFloatFlag(true);
    wnd.SetFloatAreaVisible(true);
    wnd.SetIntoBtnVisible(true);
    wnd.SetFloatTipText("x");
    wnd.setNum("2");
    wnd.setNumVisible(true);
}

TEST(Facade, AnswersWithoutAWindow)
{
    TuvImageWnd wnd;
    expectNoWindowAnswers(wnd);
    QWidget host;
    ASSERT_EQ(wnd.create(reinterpret_cast<qint64>(&host)), 0);
    ASSERT_EQ(wnd.destory(), 0);
    expectNoWindowAnswers(wnd);
}

TEST(Facade, CreateRefusesWhatIsNoWidget)
{
    TuvImageWnd wnd;
    QObject plain;
    QWidget host;
    const qint64 handles[] = {0, reinterpret_cast<qint64>(&plain), reinterpret_cast<qint64>(&wnd), 0x1234};
    for (qint64 handle : handles)
        EXPECT_EQ(wnd.create(handle), -1) << handle;
    EXPECT_EQ(wnd.create(0x1234, 0, 0, 10, 10), -1);
    EXPECT_EQ(wnd.create(reinterpret_cast<qint64>(&host)), 0);
    EXPECT_EQ(wnd.create(reinterpret_cast<qint64>(&host)), -1); // one window at a time: the first stays
    EXPECT_EQ(host.findChildren<CMainWindow*>().size(), 1);
}

// The window fills the placeholder, is shown, and the five-number form places it.
TEST(Facade, CreateFillsTheHost)
{
    QWidget host;
    host.resize(320, 200);
    host.show();
    TuvImageWnd wnd;
    ASSERT_EQ(wnd.create(reinterpret_cast<qint64>(&host)), 0);
    CMainWindow* frame = host.findChild<CMainWindow*>();
    EXPECT_EQ(frame->geometry(), QRect(0, 0, 320, 200));
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(wnd.move(10, 20, 110, 70), 0);
    EXPECT_EQ(frame->geometry(), QRect(10, 20, 100, 50));

    TuvImageWnd second;
    ASSERT_EQ(second.create(reinterpret_cast<qint64>(&host), 5, 6, 55, 46), 0);
    EXPECT_EQ(host.findChildren<CMainWindow*>().last()->geometry(), QRect(5, 6, 50, 40));
}

// destory disconnects the host and hands the frame to the event loop; a later create starts afresh.
TEST(Facade, DestoryDefersAndDisconnects)
{
    HostedWindow w;
    QPointer<CMainWindow> frame = w.frame();
    int clicks = 0;
    QObject::connect(&w.wnd, &TuvImageWnd::buttonClicked, [&](long) { ++clicks; });
    ASSERT_EQ(w.wnd.destory(), 0);
    EXPECT_FALSE(frame.isNull()); // still alive until the event loop runs
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(frame->parentWidget(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return frame.isNull(); }));
    EXPECT_EQ(w.wnd.destory(), -1);

    ASSERT_EQ(w.wnd.create(reinterpret_cast<qint64>(&w.host)), 0);
    w.wnd.zoomIn();
    EXPECT_EQ(clicks, 0);
}

// When the host deletes its children the window goes with them, and the facade answers as without one.
TEST(Facade, HostDeletedTakesTheWindow)
{
    auto host = std::make_unique<QWidget>();
    TuvImageWnd wnd;
    ASSERT_EQ(wnd.create(reinterpret_cast<qint64>(host.get())), 0);
    QelImage image = monoImage(30, 20);
    ASSERT_EQ(wnd.setBackground(image), 0);
    host.reset();
    expectNoWindowAnswers(wnd);
}

TEST(Facade, DestroyingTheFacadeTakesTheWindow)
{
    QWidget host;
    auto wnd = std::make_unique<TuvImageWnd>();
    ASSERT_EQ(wnd->create(reinterpret_cast<qint64>(&host)), 0);
    QPointer<CMainWindow> frame = host.findChild<CMainWindow*>();
    wnd.reset();
    EXPECT_TRUE(waitUntil([&] { return frame.isNull(); }));
}

// Repainting on the window's own thread paints at once and runs no other queued work: a teardown or a second
// repaint queued meanwhile cannot run inside it.
TEST(Facade, RepaintOnTheGuiThreadRunsNothingElse)
{
    HostedWindow w;
    QelImage image = monoImage(50, 40, 30);
    ASSERT_EQ(w.wnd.setBackground(image), 0);
    ASSERT_TRUE(w.background()->setRunBackground(monoImage(20, 10, 99)));
    bool queuedRan = false;
    QMetaObject::invokeMethod(&w.host, [&] { queuedRan = true; }, Qt::QueuedConnection);
    EXPECT_EQ(w.wnd.repaint(), 0);
    EXPECT_FALSE(queuedRan);
    EXPECT_EQ(w.background()->displayedImage().size(), QSize(20, 10));
    EXPECT_TRUE(waitUntil([&] { return queuedRan; }));
}

TEST(Facade, StyleSettings)
{
    HostedWindow w;
    EXPECT_EQ(w.wnd.setPointSize(0), 0);
    int size = 0;
    w.wnd.getPointSize(&size);
    EXPECT_EQ(size, 1);
    w.wnd.setPen(10, 20, 30, 3);
    uchar r, g, b, a;
    ulong width;
    w.wnd.getPen(&r, &g, &b, &width);
    EXPECT_EQ(QColor(r, g, b), QColor(10, 20, 30));
    EXPECT_EQ(width, 3u);
    w.wnd.setBrush(1, 2, 3, 77);
    w.wnd.getBrush(&r, &g, &b, &a);
    EXPECT_EQ(QColor(r, g, b, a), QColor(1, 2, 3, 77));

    QelFont font(QelVar("Liberation Sans"), 15);
    font.italic = true;
    font.underline = true;
    w.wnd.setFont(font);
    QelFont back;
    back.weight = 321;
    w.wnd.getFont(&back);
    EXPECT_STREQ(back.name.S(), "Liberation Sans");
    EXPECT_EQ(back.size, 15);
    EXPECT_TRUE(back.italic);
    EXPECT_TRUE(back.underline);
    EXPECT_FALSE(back.strikeOut);
    EXPECT_EQ(back.weight, 321); // not a field the window reads or writes
}

// An image the window cannot show is refused and the shown one stays.
TEST(Facade, BackgroundHandOver)
{
    HostedWindow w;
    QelImage out;
    EXPECT_EQ(w.wnd.getBackground(&out), -1);
    QelImage image = rampImage(60, 40);
    ASSERT_EQ(w.wnd.setBackground(image), 0);
    QelImage refused[] = {QelImage(), filledImage(5, 5, CV_8UC4, cv::Scalar::all(9)),
                          filledImage(5, 5, CV_32FC1, cv::Scalar(1)), filledImage(5, 5, CV_8UC2, cv::Scalar::all(1))};
    for (QelImage& bad : refused)
        EXPECT_EQ(w.wnd.setBackground(bad), -1);
    ASSERT_EQ(w.wnd.getBackground(&out), 0);
    EXPECT_EQ(out.Width(), 60);
    EXPECT_EQ(out.Mat().at<uint8_t>(3, 7), (7 + 9) % 256);
    EXPECT_EQ(w.wnd.clearBackground(), 0);
    EXPECT_EQ(w.wnd.getBackground(&out), -1);
}

TEST(Facade, LayerOperations)
{
    HostedWindow w;
    QelROI roi;
    QelPoint c(20, 20);
    roi.GenCircle(c, 5);
    QelOverlay overlay = lineOverlay(3);
    // No layer of the three, yet a value the type holds (one past its range would be undefined in C++).
    const auto badLayer = static_cast<TuvImageWnd::Layer>(3);
    EXPECT_EQ(w.wnd.displayOverlay(overlay, badLayer), -1);
    EXPECT_EQ(w.wnd.displayROI(roi, badLayer), -1);
    EXPECT_EQ(w.wnd.clearLayer(badLayer), 0);
    EXPECT_TRUE(w.wnd.getShapeIDS(badLayer).isEmpty());
    // Interactive shapes need a background image.
    EXPECT_EQ(w.wnd.displayROI(roi), -1);

    const long drawn = w.wnd.displayROI(roi, TuvImageWnd::LayerDrawItems);
    const long fore = w.wnd.displayOverlay(overlay, TuvImageWnd::LayerForeground);
    ASSERT_NE(drawn, -1);
    ASSERT_NE(fore, -1);
    EXPECT_EQ(w.wnd.getShapeIDS(TuvImageWnd::LayerDrawItems), QList<long>{drawn});
    EXPECT_EQ(w.wnd.getShapeIDS(TuvImageWnd::LayerForeground), QList<long>{fore});
    EXPECT_TRUE(w.wnd.getShapeIDS().isEmpty());
    // Visibility falls through the layers to whichever holds the id.
    EXPECT_EQ(w.wnd.visibleShape(fore, false), fore);
    EXPECT_EQ(w.wnd.visibleShape(drawn, false), drawn);
    EXPECT_FALSE(w.background()->item(drawn).isVisible());
    EXPECT_EQ(w.wnd.visibleShape(fore + drawn + 1000), -1);
    EXPECT_EQ(w.wnd.getROIShape(drawn, &roi), -1); // a draw item is no shape

    // removeShapeList removes every listed id wherever it lies.
    const long third = w.wnd.displayOverlay(overlay, TuvImageWnd::LayerDrawItems);
    w.wnd.removeShapeList({drawn, fore, third});
    EXPECT_TRUE(w.wnd.getShapeIDS(TuvImageWnd::LayerDrawItems).isEmpty());
    EXPECT_TRUE(w.wnd.getShapeIDS(TuvImageWnd::LayerForeground).isEmpty());
    EXPECT_EQ(w.wnd.removeShape(drawn), 0); // gone already

    w.wnd.displayOverlay(overlay, TuvImageWnd::LayerDrawItems);
    w.wnd.displayOverlay(overlay, TuvImageWnd::LayerForeground);
    EXPECT_EQ(w.wnd.clear(), 0);
    EXPECT_TRUE(w.wnd.getShapeIDS(TuvImageWnd::LayerDrawItems).isEmpty());
    EXPECT_TRUE(w.wnd.getShapeIDS(TuvImageWnd::LayerForeground).isEmpty());
}

// Ids never repeat across windows and stay exact past 2^31 and 2^32: the image view removes every frame's
// overlays by id, so a truncated id would leave them on screen and the item map would grow without end.
TEST(Facade, IdsStayUniqueAndExactPastTheThirtyTwoBitLimits)
{
    HostedWindow a, b;
    QelOverlay overlay = lineOverlay(2);
    const long first = a.wnd.displayOverlay(overlay, TuvImageWnd::LayerDrawItems);
    const long second = b.wnd.displayOverlay(overlay, TuvImageWnd::LayerDrawItems);
    EXPECT_NE(first, second);

    for (qint64 seed : {qint64(INT_MAX) - 3, qint64(UINT_MAX) - 3, (qint64(1) << 40) - 2}) {
        seedItemIdsForTesting(seed);
        for (int frame = 0; frame < 4; ++frame) {
            const QList<long> previous = a.wnd.getShapeIDS(TuvImageWnd::LayerDrawItems);
            for (long id : previous)
                EXPECT_EQ(a.wnd.removeShape(id), 0);
            QList<long> shown;
            for (int code = 0; code < 2; ++code) {
                const long id = a.wnd.displayOverlay(overlay, TuvImageWnd::LayerDrawItems);
                EXPECT_GE(id, seed);
                EXPECT_NE(id, -1);
                shown << id;
            }
            EXPECT_EQ(a.wnd.getShapeIDS(TuvImageWnd::LayerDrawItems), shown) << seed << " frame " << frame;
            EXPECT_EQ(a.wnd.visibleShape(shown.last(), true), shown.last());
        }
    }
}

} // namespace
