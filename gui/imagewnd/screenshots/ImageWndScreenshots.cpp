// Pictures of the image window: the whole window with its bars showing a frame of the virtual reader with the
// decode outlines and texts the device page draws, and the float strip.
#include "qel/Screenshot.h"

#include "Scene.h"
#include "scene/ImageCtrlView.h"
#include "window/CMainWindow.h"
#include "window/FloatAreaWidget.h"

#include <qeldata/QelFont.h>
#include <qeldata/QelImage.h>
#include <qeldata/QelOverlay.h>
#include <qeldata/QelPointArray.h>
#include <qelimagewnd/TuvImageWnd.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QWidget>

namespace {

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

    const auto scene = vykreadersim::makeScene(1280, 1024, 0);
    QelImage frame(const_cast<uint8_t*>(scene->pixels.data()), int(scene->width), int(scene->height),
                   int(scene->width), 1, QelImage_8U);
    window.setBackground(frame);
    for (const vykreadersim::DecodeResult& result : scene->results) {
        QelPointArray corners;
        for (const auto& corner : result.corners) {
            QelPoint p(corner[0], corner[1]);
            corners.Append(p);
        }
        QelOverlay outline;
        outline.GenPolygon(corners);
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
    QMouseEvent move(QEvent::MouseMove, QPointF(viewport->width() / 2, viewport->height() / 2), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    qel::saveScreenshot(*frameWidget, QStringLiteral("CMainWindow"));
}

// The strip as it floats over an image: return button shown, a tip text, on the view's grey.
void floatArea()
{
    QWidget host;
    host.setStyleSheet(QStringLiteral("background-color: rgb(153, 153, 153);"));
    auto* layout = new QHBoxLayout(&host);
    layout->setContentsMargins(10, 2, 10, 2);
    auto* strip = new FloatAreaWidget(&host);
    strip->setIntoBtnVisible(true);
    strip->setTipText(QStringLiteral("Camera 1"));
    layout->addWidget(strip);
    host.resize(560, 72);
    qel::saveScreenshot(host, QStringLiteral("FloatAreaWidget"));
}

} // namespace

void qel::renderScreenshots()
{
    mainWindow();
    floatArea();
}
