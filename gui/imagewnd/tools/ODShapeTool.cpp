/*
 * Gives the tools their shared behaviour: a press stores the start point and the scene's drawing
 * settings, a move updates the current point, and a release switches the scene to draw mode 0.
 */
#include "tools/ODShapeTool.h"

#include "scene/ImageCtrlScene.h"

#include <QGraphicsSceneMouseEvent>

void ODShapeTool::mousePress(QGraphicsScene* scene, QGraphicsSceneMouseEvent* event, ODShape*)
{
    currentPoint = event->scenePos();
    pressPoint = currentPoint;
    // The cast is null for a null or foreign scene, and the previous settings then stay.
    if (auto* s = qobject_cast<ImageCtrlScene*>(scene)) {
        penColor = s->penColor();
        brushColor = s->brushColor();
        penWidth = s->penWidth();
        viewScale = s->zoomRatio();
    }
}

void ODShapeTool::mouseRelease(QGraphicsScene* scene, QGraphicsSceneMouseEvent*, ODShape*)
{
    if (auto* s = qobject_cast<ImageCtrlScene*>(scene))
        s->setDrawMode(0);
}

void ODShapeTool::mouseMove(QGraphicsScene*, QGraphicsSceneMouseEvent* event, ODShape*)
{
    currentPoint = event->scenePos();
}

void ODShapeTool::mouseDoubleClick(QGraphicsScene*, QGraphicsSceneMouseEvent*)
{
}

void ODShapeTool::forgetShape(ODShape*)
{
}
