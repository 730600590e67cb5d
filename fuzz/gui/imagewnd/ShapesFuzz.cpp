// Bytes -> records of every kind with outside numbers -> interactive shapes, texts and the mask of layer 1 ->
// handle drags, moves, grids, icons and visibility with outside points and counts -> records read back, the
// scene painted at an input-chosen zoom, and mouse gestures of every draw mode through the tools.
#include "RecordInput.h"

#include "layers/ShaperLayer.h"
#include "scene/BackgroundLayer.h"
#include "scene/ImageCtrlScene.h"
#include "shapes/ODShape.h"
#include "tools/ODTextTool.h"
#include "tools/ODToolManager.h"

#include <qeldata/QelOverlay.h>
#include <qeldata/QelROI.h>

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <opencv2/core.hpp>

namespace {

// One scene serves all inputs, which is why the layer has to be emptied at the start of each. It
// must first be called after the application exists. Its background is a plain grey image 64
// pixels wide and 48 high.
ImageCtrlScene& scene()
{
    static ImageCtrlScene* s = [] {
        auto* made = new ImageCtrlScene;
        made->createLayers();
        QelImage image;
        image.Mat() = cv::Mat(48, 64, CV_8UC1, cv::Scalar(90));
        made->backgroundLayer()->setBackground(image);
        made->backgroundLayer()->showBackground(false);
        return made;
    }();
    return *s;
}

// Either coordinate may be NaN, infinite or far outside the scene.
QPointF point(convfuzz::Input& in)
{
    return QPointF(in.real(), in.real());
}

// Sends the event straight to the scene, without a view, and returns once it has been handled. The
// scene position is the one position filled in; the others keep their defaults.
void mouse(ImageCtrlScene& s, QEvent::Type type, Qt::MouseButton button, QPointF at)
{
    QGraphicsSceneMouseEvent event(type);
    event.setButton(button);
    // Qt reports the buttons still held after the event, so a release carries none.
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::MouseButtons(button));
    event.setScenePos(at);
    QApplication::sendEvent(&s, &event);
}

// Resets the tool and the selection before clearing the shapes and texts they may still refer to;
// keep this order.
void clearLayer(ShaperLayer* layer)
{
    layer->resetSelectTool();
    layer->clearSelection();
    layer->clearShapes();
    layer->clearTextSelection();
    layer->clearTexts();
    layer->clearMask();
}

} // namespace

// The application comes first, because the scene and its items need it. Then the layer is emptied,
// filled with shapes, edited shape by shape, driven by mouse gestures and finally painted.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    recordfuzz::application("imagewnd_shapes_fuzz");
    ImageCtrlScene& s = scene();
    ShaperLayer* layer = s.shapeLayer();
    clearLayer(layer);
    convfuzz::Input in(data, size);
    // The zoom may be zero, negative or not a number, so scale handling is tested along with the
    // shapes.
    s.setZoomRatio(in.real());
    s.setPointSize(in.coordinate());
    s.setPenWidth(float(in.small(0, 300)));

    QList<qint64> ids;
    for (int i = in.small(0, 5); i > 0; --i) {
        if (in.byte() & 1) {
            QelROI roi = convfuzz::roi(in);
            ids << layer->displayROI(roi);
        } else {
            QelOverlay o = recordfuzz::overlay(in);
            ids << layer->displayOverlay(o);
        }
    }
    for (qint64 id : ids) {
        // An id need not lead to a shape. Then the edits are skipped, but the calls by id further
        // down still run and have to cope with it.
        if (ODShape* shape = layer->shapeById(id)) {
            layer->selectShapeById(id);
            for (int k = in.small(0, 4); k > 0; --k) {
                switch (in.small(0, 4)) {
                case 0:
                    // Handle numbers run from -1 to 10, so there is one below the valid range and
                    // possibly some beyond the last handle.
                    shape->moveHandle(in.small(-1, 10), point(in));
                    break;
                case 1:
                    shape->moveBy(point(in));
                    break;
                case 2:
                    shape->finishEdit();
                    break;
                case 3:
                    layer->setRectGridding(id, in.coordinate(), in.coordinate());
                    layer->setRectGriddingAble(id, in.byte() & 1);
                    layer->showRectFloatIcon(id, in.byte() & 1);
                    break;
                default:
                    (void)shape->hitTest(point(in), in.byte() & 1);
                    (void)shape->iconAt(point(in));
                    break;
                }
                // Refreshing after each edit means the next edit starts from updated shapes, and
                // any odd geometry is processed straight away.
                layer->applyViewScale();
                layer->updateShapes(true);
            }
            QVector<QPointF> tl, br;
            layer->getRectGriddingPoints(id, &tl, &br);
        }
        // Visibility and the read-back are tried for every id. The records read back are not
        // compared with the originals; the calls just have to survive.
        layer->setShapeVisible(id, in.byte() & 1);
        QelROI region;
        QelOverlay back;
        layer->getROIShape(id, &region);
        layer->getOverlayShape(id, &back);
    }
    (void)layer->shapesAt(point(in));

    // Gestures of every draw mode, the text tool in either mode.
    for (int g = in.small(0, 3); g > 0; --g) {
        // The last argument is inclusive, so the draw modes run from 0 to kToolCount - 1.
        s.setDrawMode(in.small(0, ODToolManager::kToolCount - 1));
        // The tool is a shared instance and keeps its mode, so it is set afresh for each gesture.
        ODTextTool::instance().setMode(in.byte() & 1 ? TextAdd : TextMove);
        const Qt::MouseButton button = in.byte() & 1 ? Qt::LeftButton : Qt::MiddleButton;
        // A gesture is a press, up to four moves, perhaps a double click, and a release, each at
        // its own point, so jumps across the scene and to infinite positions occur.
        mouse(s, QEvent::GraphicsSceneMousePress, button, point(in));
        for (int m = in.small(0, 4); m > 0; --m)
            mouse(s, QEvent::GraphicsSceneMouseMove, Qt::NoButton, point(in));
        if (in.byte() & 1)
            mouse(s, QEvent::GraphicsSceneMouseDoubleClick, button, point(in));
        mouse(s, QEvent::GraphicsSceneMouseRelease, button, point(in));
    }
    // A polygon can take several clicks and may still be open when the gestures end. The tool
    // manager outlives this input, so the polygon is cancelled and the draw mode set back to 0
    // before the next one.
    ODToolManager::instance().cancelPolygon();
    s.setDrawMode(0);

    QImage canvas(48, 48, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(0);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    // The source rectangle is at least 1 by 1, so it is never empty. Its size sets the zoom: 96 by
    // 96 is shrunk to half on the 48 pixel canvas, and 1 by 1 is enlarged 48 times.
    s.render(&painter, QRectF(0, 0, 48, 48),
             QRectF(in.small(0, 64), in.small(0, 48), in.small(1, 96), in.small(1, 96)));
    painter.end();
    return 0;
}
