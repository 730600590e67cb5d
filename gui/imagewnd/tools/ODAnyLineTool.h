#pragma once

#include "tools/ODShapeTool.h"

class ODFreeLine;

// The tools of draw modes 8 and 12: one drag draws a free-hand line, a point for the press and one for every
// move; the release hands it to the select tool, which reports it. The closed line is shown without its closing
// segment while it is drawn.
class ODFreeLineTool : public ODShapeTool {
public:
    void mousePress(QGraphicsScene* scene, QGraphicsSceneMouseEvent* event, ODShape* shape = nullptr) override;
    void mouseMove(QGraphicsScene* scene, QGraphicsSceneMouseEvent* event, ODShape* shape = nullptr) override;
    void mouseRelease(QGraphicsScene* scene, QGraphicsSceneMouseEvent* event, ODShape* shape = nullptr) override;
    void forgetShape(ODShape* shape) override;

    ODFreeLine* drawnShape() const { return m_shape; }

protected:
    explicit ODFreeLineTool(bool closed) : m_closed(closed) {}

private:
    ODFreeLine* m_shape = nullptr;
    bool m_closed;
};

class ODAnyLineTool : public ODFreeLineTool {
public:
    ODAnyLineTool() : ODFreeLineTool(false) {}
};

class ODAnyCloseLineTool : public ODFreeLineTool {
public:
    ODAnyCloseLineTool() : ODFreeLineTool(true) {}
};
