/*
 * Builds a polygon from separate clicks. A press only stores its point and starts a timer;
 * singleMouseClicked then creates the polygon or adds a vertex, and mouse moves drag the last
 * vertex along. A double click ends the polygon, switches to draw mode 0 and reports the shape.
 * m_polygon is set only while a polygon is unfinished, and it is cleared whether the shape is
 * finished, cancelled, forgotten or destroyed.
 */
#include "tools/ODPolygonTool.h"

#include "layers/ShaperLayer.h"
#include "scene/EventThread.h"
#include "scene/ImageCtrlScene.h"
#include "shapes/ODPolygon.h"

#include <QGraphicsSceneMouseEvent>

ODPolygonTool::ODPolygonTool()
{
    m_timer.setSingleShot(true);
}

void ODPolygonTool::mousePress(QGraphicsScene* gs, QGraphicsSceneMouseEvent* event, ODShape*)
{
    auto* scene = qobject_cast<ImageCtrlScene*>(gs);
    if (scene == nullptr)
        return;
    ODShapeTool::mousePress(scene, event);
    m_scene = scene;
    m_pressPoint = event->scenePos();
    // Dropping an earlier connection first keeps it single; two presses before a timeout would
    // otherwise run the slot twice and add two vertices.
    disconnect(&m_timer, &QTimer::timeout, this, &ODPolygonTool::singleMouseClicked);
    connect(&m_timer, &QTimer::timeout, this, &ODPolygonTool::singleMouseClicked);
    m_timer.start(1);
}

void ODPolygonTool::singleMouseClicked()
{
    disconnect(&m_timer, &QTimer::timeout, this, &ODPolygonTool::singleMouseClicked);
    // The window of the press may have gone meanwhile.
    ImageCtrlScene* scene = m_scene.data();
    if (scene == nullptr || scene->shapeLayer() == nullptr)
        return;
    ShaperLayer* layer = scene->shapeLayer();
    if (m_polygon == nullptr) {
        m_polygon = new ODPolygon(scene);
        connect(m_polygon, &QObject::destroyed, this, &ODPolygonTool::deleteObj);
        m_polygon->setViewScale(static_cast<float>(viewScale));
        m_polygon->setPenColor(penColor);
        m_polygon->setPenWidth(penWidth);
        m_polygon->setBrushColor(brushColor);
        layer->addShape(m_polygon);
        layer->addSelection(m_polygon);
        // The first click at A stores A twice, here and below: one fixed vertex and one for the
        // mouse to drag. Later clicks add one point, which fixes the previous last vertex and
        // becomes the new moving one.
        m_polygon->appendPoint(m_pressPoint);
    }
    m_polygon->appendPoint(m_pressPoint);
    redraw(scene);
}

void ODPolygonTool::redraw(ImageCtrlScene* scene)
{
    if (ShaperLayer* layer = scene->shapeLayer()) {
        layer->applyViewScale();
        layer->updateShapes(true);
    }
}

void ODPolygonTool::mouseMove(QGraphicsScene* gs, QGraphicsSceneMouseEvent* event, ODShape*)
{
    ODShapeTool::mouseMove(gs, event);
    auto* scene = qobject_cast<ImageCtrlScene*>(gs);
    // The rubber band follows the mouse of the window the polygon is drawn in.
    if (scene == nullptr || m_polygon == nullptr || m_polygon->scene() != scene)
        return;
    m_polygon->setLastPoint(event->scenePos());
    redraw(scene);
}

void ODPolygonTool::mouseRelease(QGraphicsScene*, QGraphicsSceneMouseEvent*, ODShape*)
{
}

void ODPolygonTool::mouseDoubleClick(QGraphicsScene* gs, QGraphicsSceneMouseEvent*)
{
    // A click still waiting must not add a vertex after the double click has been handled.
    m_timer.stop();
    disconnect(&m_timer, &QTimer::timeout, this, &ODPolygonTool::singleMouseClicked);
    auto* scene = qobject_cast<ImageCtrlScene*>(gs);
    if (m_polygon == nullptr || scene == nullptr)
        return;
    // Two points make no polygon, so the double click adds a vertex at the last press and drawing
    // goes on.
    if (m_polygon->pointCount() <= 2) {
        m_polygon->appendPoint(m_pressPoint);
        redraw(scene);
        return;
    }
    // Clicks at A and B, then a double click at C whose first press has already been handled,
    // leave A, B, C, C; removing index 2 gives A, B, C.
    m_polygon->removePoint(m_polygon->pointCount() - 2);
    const long id = m_polygon->id();
    // The tool lets go before the mode changes, so a cancelPolygon from here on finds nothing to
    // remove and the finished polygon survives.
    disconnect(m_polygon, &QObject::destroyed, this, &ODPolygonTool::deleteObj);
    m_polygon = nullptr;
    scene->setDrawMode(0);
    redraw(scene);
    scene->eventThread()->notifyShapeClicked(id);
}

void ODPolygonTool::cancelPolygon()
{
    // The local copy stays usable through the calls below even if forgetShape or deleteObj clears
    // m_polygon meanwhile.
    ODPolygon* polygon = m_polygon;
    if (polygon == nullptr)
        return;
    if (ODShapeLayer* layer = polygon->layer()) {
        layer->resetSelectTool();
        layer->clearSelection();
        layer->removeShape(polygon);
    }
    m_polygon = nullptr;
}

void ODPolygonTool::deleteObj()
{
    // The sender is already being destroyed here, so only the pointer may be touched.
    m_polygon = nullptr;
}

void ODPolygonTool::forgetShape(ODShape* shape)
{
    if (m_polygon == shape)
        m_polygon = nullptr;
}
