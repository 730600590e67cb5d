#pragma once

#include "tools/ODShapeTool.h"

#include <QPointer>
#include <QTimer>

class ImageCtrlScene;
class ODPolygon;

// The tool of draw mode 7: every click adds a vertex (one event-loop turn later, so that a double click can take
// back the vertex its first click added), a rubber-band vertex follows the mouse, a double click ends the
// polygon and reports it. The tool keeps its polygon and the scene of its last press only while they live.
class ODPolygonTool : public ODShapeTool {
    Q_OBJECT
public:
    ODPolygonTool();

    void mousePress(QGraphicsScene* scene, QGraphicsSceneMouseEvent* event, ODShape* shape = nullptr) override;
    void mouseMove(QGraphicsScene* scene, QGraphicsSceneMouseEvent* event, ODShape* shape = nullptr) override;
    void mouseRelease(QGraphicsScene* scene, QGraphicsSceneMouseEvent* event, ODShape* shape = nullptr) override;
    void mouseDoubleClick(QGraphicsScene* scene, QGraphicsSceneMouseEvent* event) override;
    void forgetShape(ODShape* shape) override;

    // An unfinished polygon is removed; the tool is idle afterwards.
    void cancelPolygon();
    ODPolygon* polygon() const { return m_polygon; }
    bool clickPending() const { return m_timer.isActive(); }

public slots:
    void singleMouseClicked();
    void deleteObj();

private:
    void redraw(ImageCtrlScene* scene);

    ODPolygon* m_polygon = nullptr;
    QTimer m_timer;
    QPointer<ImageCtrlScene> m_scene;
    QPointF m_pressPoint;
};
