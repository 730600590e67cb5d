#pragma once

#include "layers/ShaperLayer.h"
#include "scene/BackgroundLayer.h"
#include "scene/ImageCtrlScene.h"
#include "scene/ImageCtrlView.h"
#include "window/CMainWindow.h"

#include "GuiTestSupport.h"

#include <qeldata/QelImage.h>
#include <qelimagewnd/TuvImageWnd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QWidget>
#include <QtTest/QTest>

#include <opencv2/core.hpp>

#include <functional>
#include <memory>

namespace imagewndtest {

// An image of the data model filled with one value per channel.
inline QelImage filledImage(int width, int height, int cvType, const cv::Scalar& value)
{
    QelImage image;
    image.Mat() = cv::Mat(height, width, cvType, value);
    return image;
}

inline QelImage monoImage(int width, int height, uint8_t value = 0)
{
    return filledImage(width, height, CV_8UC1, cv::Scalar(value));
}

// A grey ramp: pixel (x, y) is (x + 3 y) mod 256, so every position reads back differently.
inline QelImage rampImage(int width, int height)
{
    QelImage image = monoImage(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.Mat().at<uint8_t>(y, x) = uint8_t((x + 3 * y) % 256);
    return image;
}

// Processes events (deferred deletions included) until a condition holds.
using lxtest::waitUntil;

// A host widget of a given size with an image window built into it through the facade, shown and exposed.
class HostedWindow {
public:
    explicit HostedWindow(QSize size = QSize(640, 480))
    {
        host.resize(size);
        wnd.create(reinterpret_cast<qint64>(&host));
        host.show();
        exposed = QTest::qWaitForWindowExposed(&host);
    }

    CMainWindow* frame() const { return host.findChild<CMainWindow*>(); }
    ImageCtrlView* view() const { return frame()->view(); }
    ImageCtrlScene* scene() const { return frame()->scene(); }
    BackgroundLayer* background() const { return scene()->backgroundLayer(); }

    // Bars and scroll bars off, so the view fills the frame, as the device page shows the window.
    void bare()
    {
        wnd.showToolbar(false);
        wnd.showStatusbar(false);
        wnd.showScrollbar(false);
    }

    QWidget host;
    TuvImageWnd wnd;
    bool exposed = false;
};

// A view with its scene, alone, in a top-level window of a given size.
class StandaloneView {
public:
    explicit StandaloneView(QSize size = QSize(400, 300))
    {
        view.createScene();
        view.resize(size);
        view.show();
        exposed = QTest::qWaitForWindowExposed(&view);
    }
    ImageCtrlScene* scene() const { return view.imageScene(); }
    BackgroundLayer* background() const { return scene()->backgroundLayer(); }

    ImageCtrlView view;
    bool exposed = false;
};

} // namespace imagewndtest
