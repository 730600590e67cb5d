#include "tools/ODPointTool.h"

#include "layers/ShaperLayer.h"
#include "scene/EventThread.h"
#include "scene/ImageCtrlScene.h"
#include "shapes/ODPoint.h"
#include "tools/ODSelectTool.h"
#include "tools/ODToolManager.h"

#include <QGraphicsSceneMouseEvent>

void ODPointTool::mousePress(QGraphicsScene* scene, QGraphicsSceneMouseEvent* event, ODShape*)
{
    ODShapeTool::mousePress(scene, event);
    if (ODShapeTool* select = ODToolManager::instance().tool(0))
        select->mousePress(scene, event, nullptr);
}

void ODPointTool::mouseMove(QGraphicsScene* scene, QGraphicsSceneMouseEvent* event, ODShape*)
{
    ODShapeTool::mouseMove(scene, event);
    if (ODShapeTool* select = ODToolManager::instance().tool(0))
        select->mouseMove(scene, event, nullptr);
}

void ODPointTool::mouseRelease(QGraphicsScene* gs, QGraphicsSceneMouseEvent* event, ODShape*)
{
    auto* scene = qobject_cast<ImageCtrlScene*>(gs);
    if (scene == nullptr || scene->shapeLayer() == nullptr)
        return;
    ODShapeTool::mouseRelease(scene, event);
    // A shape the press picked and the moves dragged stays where the release left it: without this, the select
    // tool would go on dragging with the hovering mouse (it never sees this release).
    ODToolManager::instance().selectTool()->cancelGesture();
    auto* point = new ODPoint(scene, event->scenePos());
    point->setViewScale(static_cast<float>(viewScale));
    point->setPenColor(penColor);
    point->setPenWidth(penWidth);
    point->setBrushColor(brushColor);
    point->finishEdit();
    ShaperLayer* layer = scene->shapeLayer();
    layer->addShape(point);
    layer->addSelection(point);
    layer->applyViewScale();
    layer->updateShapes(true);
    scene->eventThread()->notifyShapeClicked(point->id());
}
