#pragma once

#include "tools/ODShapeTool.h"

// The tool of draw mode 1: press and moves go to the select tool (which may pick and drag a lone shape under the
// press); the release places a point there, with a cross of 5 units, selects it and reports it.
class ODPointTool : public ODShapeTool {
public:
    void mousePress(QGraphicsScene* scene, QGraphicsSceneMouseEvent* event, ODShape* shape = nullptr) override;
    void mouseMove(QGraphicsScene* scene, QGraphicsSceneMouseEvent* event, ODShape* shape = nullptr) override;
    void mouseRelease(QGraphicsScene* scene, QGraphicsSceneMouseEvent* event, ODShape* shape = nullptr) override;
};
