#pragma once

#include <QColor>
#include <QObject>
#include <QPointF>

class ODShape;
class QGraphicsScene;
class QGraphicsSceneMouseEvent;

// Base of every tool a draw mode selects. Tools are process-wide: each call carries the scene it concerns.
// At a press the tool keeps where the gesture started and a snapshot of the scene's drawing settings; the base
// release puts the scene back into select mode (one shape per chosen draw mode).
class ODShapeTool : public QObject {
    Q_OBJECT
public:
    ODShapeTool() = default;
    ~ODShapeTool() override = default;

    virtual void mousePress(QGraphicsScene* scene, QGraphicsSceneMouseEvent* event, ODShape* shape = nullptr);
    virtual void mouseRelease(QGraphicsScene* scene, QGraphicsSceneMouseEvent* event, ODShape* shape = nullptr);
    virtual void mouseMove(QGraphicsScene* scene, QGraphicsSceneMouseEvent* event, ODShape* shape = nullptr);
    virtual void mouseDoubleClick(QGraphicsScene* scene, QGraphicsSceneMouseEvent* event);

    // A shape is being deleted: a tool that keeps it forgets it (tools outlive every window's shapes).
    virtual void forgetShape(ODShape* shape);

protected:
    QPointF pressPoint;
    QPointF currentPoint;
    double viewScale = 0;
    QColor penColor;
    float penWidth = 0;
    QColor brushColor;
};
