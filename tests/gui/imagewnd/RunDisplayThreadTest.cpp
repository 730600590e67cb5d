// The run display fed by a producer thread while the GUI thread works on the same layer, and repaint's hand-over
// to the GUI thread (run under the thread sanitizer too).
#include "ImageWndTestSupport.h"

#include <qeldata/QelOverlay.h>
#include <qeldata/QelOverlayPath.h>
#include <qeldata/QelRegion.h>

#include <QMouseEvent>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace imagewndtest;

namespace {

QelOverlayPath framePath(int frame)
{
    QelOverlayPath path;
    QelPoint a(10 + frame % 50, 10), b(60, 40 + frame % 30);
    path.AddRect1(a, b);
    path.AddLine(a, b);
    QelRunArray runs;
    runs.Append(QelRun(frame % 60, 5, 25));
    QelRegion region(64, 64, runs);
    path.AddRegion(region);
    return path;
}

// A producer hands over frames, run shapes and repaints; meanwhile the GUI thread adds and removes layer-0 items
// and moves the mouse over the image. Every repaint returns once the GUI thread has shown the frame.
TEST(RunDisplayThread, ProducerAndGuiShareTheLayer)
{
    HostedWindow w(QSize(400, 300));
    QelImage first = rampImage(64, 64);
    ASSERT_EQ(w.wnd.setBackground(first), 0);
    constexpr int kFrames = 60;
    std::atomic<int> done{0};
    std::atomic<int> failures{0};
    std::thread producer([&] {
        for (int frame = 0; frame < kFrames; ++frame) {
            QelImage image = monoImage(64 + frame % 3, 64, uint8_t(frame));
            w.wnd.setRunBackground(image);
            QelOverlayPath path = framePath(frame);
            w.wnd.displayRunShapes(path);
            if (w.wnd.repaint() != 0)
                failures.fetch_add(1);
            done.store(frame + 1);
        }
    });
    QWidget* port = w.view()->viewport();
    QelOverlay overlay;
    overlay.GenCircle(QelPoint(20, 20), 6);
    int step = 0;
    const bool finished = waitUntil([&] {
        const long id = w.wnd.displayOverlay(overlay, TuvImageWnd::LayerDrawItems);
        w.wnd.removeShape(id);
        const QPoint at(10 + step % 100, 10 + step % 80);
        QMouseEvent move(QEvent::MouseMove, at, port->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(port, &move);
        ++step;
        return done.load() == kFrames;
    }, 120000);
    producer.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(failures.load(), 0);
    // The last frame is shown and the producer's draw items (two per frame) are all there.
    EXPECT_EQ(qRed(w.background()->displayedImage().pixel(0, 0)), kFrames - 1);
    EXPECT_EQ(w.wnd.getShapeIDS(TuvImageWnd::LayerDrawItems).size(), 2 * kFrames);
}

// A producer waiting in repaint is released when the window goes.
TEST(RunDisplayThread, RepaintReturnsWhenTheWindowGoes)
{
    HostedWindow w;
    QelImage image = monoImage(32, 32);
    ASSERT_EQ(w.wnd.setBackground(image), 0);
    std::atomic<bool> calling{false};
    std::atomic<long> result{1};
    std::thread producer([&] {
        calling.store(true);
        result.store(w.wnd.repaint());
    });
    while (!calling.load())
        std::this_thread::yield();
    ASSERT_EQ(w.wnd.destory(), 0);
    EXPECT_TRUE(waitUntil([&] { return result.load() != 1; }));
    producer.join();
    EXPECT_EQ(result.load(), -1);
}

} // namespace
