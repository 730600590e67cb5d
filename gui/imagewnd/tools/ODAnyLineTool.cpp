/*
 * Draws a free-hand line during one drag. The press creates the shape, puts it in the layer and
 * hands it to the select tool; moves append points here without going through the select tool; the
 * release goes to the select tool for the report, and then the tool lets go of the shape. m_shape
 * is non-null only while a line is being drawn.
 */
#include "tools/ODAnyLineTool.h"

#include "layers/ShaperLayer.h"
#include "scene/ImageCtrlScene.h"
#include "shapes/ODAnyLine.h"
#include "tools/ODToolManager.h"

#include <QGraphicsSceneMouseEvent>

void ODFreeLineTool::mousePress(QGraphicsScene* gs, QGraphicsSceneMouseEvent* event, ODShape*)
{
    auto* scene = qobject_cast<ImageCtrlScene*>(gs);
    if (scene == nullptr || scene->shapeLayer() == nullptr)
        return;
    ODShapeTool::mousePress(scene, event);
    ShaperLayer* layer = scene->shapeLayer();
    // A second button pressed while drawing makes no second line.
    if (m_shape == nullptr) {
        m_shape = m_closed ? static_cast<ODFreeLine*>(new ODAnyCloseLine(scene)) : new ODAnyLine(scene);
        m_shape->setViewScale(static_cast<float>(viewScale));
        m_shape->setPenColor(penColor);
        m_shape->setPenWidth(penWidth);
        m_shape->setBrushColor(brushColor);
        layer->addShape(m_shape);
        layer->addSelection(m_shape);
        m_shape->appendPoint(event->scenePos());
    }
    layer->applyViewScale();
    layer->updateShapes(true);
    // Makes the line the select tool's current shape, which its mouseRelease needs in order to
    // report it.
    if (ODShapeTool* select = ODToolManager::instance().tool(0))
        select->mousePress(scene, event, m_shape);
}

void ODFreeLineTool::mouseMove(QGraphicsScene* scene, QGraphicsSceneMouseEvent* event, ODShape*)
{
    ODShapeTool::mouseMove(scene, event);
    // Moves over another window's scene add no points, as their coordinates belong to that scene.
    if (m_shape == nullptr || m_shape->scene() != scene)
        return;
    m_shape->appendPoint(event->scenePos());
    ODShapeLayer* layer = m_shape->layer();
    layer->applyViewScale();
    // The cast holds because mousePress chose the class by the same m_closed, which nothing here
    // changes later.
    if (m_closed)
        static_cast<ODAnyCloseLine*>(m_shape)->updatePreview();
    else
        layer->updateShapes(true);
}

void ODFreeLineTool::mouseRelease(QGraphicsScene* gs, QGraphicsSceneMouseEvent* event, ODShape*)
{
    auto* scene = qobject_cast<ImageCtrlScene*>(gs);
    if (scene == nullptr)
        return;
    ODShapeTool::mouseRelease(scene, event);
    if (ODShapeTool* select = ODToolManager::instance().tool(0))
        select->mouseRelease(scene, event, nullptr);
    // Cleared after the report, so the next press starts a new line; the shape itself stays in its
    // layer.
    m_shape = nullptr;
    if (ShaperLayer* layer = scene->shapeLayer()) {
        layer->applyViewScale();
        layer->updateShapes(true);
    }
}

void ODFreeLineTool::forgetShape(ODShape* shape)
{
    // Without this, the next move would append to a shape that is gone.
    if (m_shape == shape)
        m_shape = nullptr;
}
