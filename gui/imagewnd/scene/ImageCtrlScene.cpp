/*
 * Passes input to the drawing tools first and to the graphics items afterwards, and holds the
 * layers and settings they work with. Touch points are rewritten as mouse events and sent through
 * the same handlers, so tools need a single input path. The background is painted from here, while
 * the foreground layer is painted by the view. Layers exist only after createLayers(); until then
 * their getters return null.
 */
#include "scene/ImageCtrlScene.h"

#include "layers/ShaperLayer.h"
#include "scene/BackgroundLayer.h"
#include "scene/EventThread.h"
#include "scene/ForegroundLayer.h"
#include "tools/ODTextTool.h"
#include "tools/ODToolManager.h"

#include <QGraphicsSceneMouseEvent>
#include <QTouchEvent>

#include <cmath>

ImageCtrlScene::ImageCtrlScene(QObject* parent) : QGraphicsScene(parent), m_eventThread(new EventThread) {}

// Resetting m_backgroundLayer gives up the scene's share only: a caller still holding
// sharedBackgroundLayer() keeps that layer alive beyond the scene.
ImageCtrlScene::~ImageCtrlScene()
{
    // The layers go before the scene's own items: shapes still take their items out of a living scene.
    m_backgroundLayer.reset();
    qDeleteAll(m_shapeLayers);
    m_shapeLayers.clear();
    m_shapeLayer = nullptr;
    m_eventThread.reset();
    m_foregroundLayer.reset();
}

void ImageCtrlScene::createLayers()
{
    m_backgroundLayer = std::make_shared<::BackgroundLayer>(this);
    m_shapeLayer = new ShaperLayer(this, 0);
    // The list is the owner; m_shapeLayer is a second pointer to the same object, so the
    // destructor deletes through the list and merely clears the pointer.
    m_shapeLayers.append(m_shapeLayer);
    m_foregroundLayer = std::make_unique<::ForegroundLayer>(this);
}

void ImageCtrlScene::setZoomRatio(double ratio)
{
    // Zero, negative, NaN and infinite ratios all become 1.0, so code that divides by the ratio
    // never meets zero.
    m_zoomRatio = std::isfinite(ratio) && ratio > 0 ? ratio : 1.0;
}

void ImageCtrlScene::setViewSize(float w, float h)
{
    m_viewWidth = w;
    m_viewHeight = h;
}

void ImageCtrlScene::viewSize(double* w, double* h) const
{
    *w = m_viewWidth;
    *h = m_viewHeight;
}

void ImageCtrlScene::setDrawMode(int mode)
{
    m_drawMode = mode;
    // A null rectangle means the whole scene to QGraphicsScene::update().
    update(QRectF());
}

void ImageCtrlScene::setShapesMode(int mode)
{
    // Without a shape layer, before createLayers(), the mode is dropped and not remembered.
    if (m_shapeLayer != nullptr)
        m_shapeLayer->setShapesMode(mode);
}

bool ImageCtrlScene::event(QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::TouchBegin && type != QEvent::TouchUpdate && type != QEvent::TouchEnd)
        return QGraphicsScene::event(event);
    // Every touch point acts as a mouse without a button, on touch screens and touch pads alike.
    const auto* touch = static_cast<QTouchEvent*>(event);
    for (const QTouchEvent::TouchPoint& point : touch->touchPoints()) {
        QGraphicsSceneMouseEvent mouse(QEvent::None);
        // With no button set, the right-button tests in the handlers let the event through to the
        // tools.
        mouse.setButton(Qt::NoButton);
        mouse.setPos(point.pos());
        mouse.setScenePos(point.scenePos());
        mouse.setScreenPos(point.screenPos().toPoint());
        mouse.setLastPos(point.lastPos());
        mouse.setLastScenePos(point.lastScenePos());
        mouse.setLastScreenPos(point.lastScreenPos().toPoint());
        switch (point.state()) {
        case Qt::TouchPointPressed:
            mousePressEvent(&mouse);
            break;
        case Qt::TouchPointReleased:
            mouseReleaseEvent(&mouse);
            break;
        case Qt::TouchPointMoved:
            mouseMoveEvent(&mouse);
            break;
        // Stationary points produce no event; in a two-finger touch with one finger resting, only
        // the moving one is reported.
        default:
            break;
        }
    }
    return true;
}

void ImageCtrlScene::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // A right press skips the tools, since the view uses that button to drag the image, but the
    // items still get it.
    if (!(event->button() & Qt::RightButton)) {
        ODToolManager::instance().mousePress(this, event);
        ODTextTool::instance().mousePress(this, event);
    }
    QGraphicsScene::mousePressEvent(event);
}

void ImageCtrlScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!(event->button() & Qt::RightButton)) {
        ODToolManager::instance().mouseMove(this, event);
        ODTextTool::instance().mouseMove(this, event);
    }
    QGraphicsScene::mouseMoveEvent(event);
}

void ImageCtrlScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() & Qt::RightButton) {
        QGraphicsScene::mouseReleaseEvent(event);
        return;
    }
    ODToolManager::instance().mouseRelease(this, event);
    ODTextTool::instance().mouseRelease(this, event);
    QGraphicsScene::mouseReleaseEvent(event);
    // Repaints everything once tools and items have both handled the release; a right release
    // returns earlier and skips this.
    update(QRectF());
}

void ImageCtrlScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    ODToolManager::instance().mouseDoubleClick(this, event);
    QGraphicsScene::mouseDoubleClickEvent(event);
    // Sent last, so listeners see the state that tools and items have left behind.
    emit mouseDoubleClick();
}

void ImageCtrlScene::drawBackground(QPainter* painter, const QRectF& rect)
{
    // The base class fills the area with the background brush, so it must run before the layer
    // paints over it.
    QGraphicsScene::drawBackground(painter, rect);
    if (m_backgroundLayer)
        m_backgroundLayer->paint(painter, rect);
}
