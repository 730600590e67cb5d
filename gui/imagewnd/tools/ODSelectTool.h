#pragma once

#include "tools/ODShapeTool.h"

#include <functional>

class ImageCtrlScene;

// The tool of draw mode 0: a press picks the shape under the mouse (the lowest of a stack, raised to the top),
// a drag moves it or drags one of its handles, and the release reports the gesture once through the scene's
// relay: shapeClicked, shapeMoved, shapeResized or SelectShapeIcon. The drawing tools hand it their new shape so
// that the drag reshapes it.
class ODSelectTool : public ODShapeTool {
public:
    enum SelectMode { ModeNone = 0, ModeMove = 1, ModeResize = 2 };
    enum SelectState {
        StateNone = 0,
        StateDrawing = 1,
        StateBodyPressed = 2,
        StateHandlePressed = 3,
        StateMoved = 4,
        StateResized = 5,
        StateLocked = 6,
        StateIconPressed = 7,
    };
    // Milliseconds of a clock that only runs forward.
    using Clock = std::function<qint64()>;

    ODSelectTool();

    void mousePress(QGraphicsScene* scene, QGraphicsSceneMouseEvent* event, ODShape* shape = nullptr) override;
    void mouseMove(QGraphicsScene* scene, QGraphicsSceneMouseEvent* event, ODShape* shape = nullptr) override;
    void mouseRelease(QGraphicsScene* scene, QGraphicsSceneMouseEvent* event, ODShape* shape = nullptr) override;
    void forgetShape(ODShape* shape) override;

    // Forgets the current shape and the gesture's mode.
    void reset();
    // Ends a gesture that will see no release here (the point tool keeps its releases): nothing more is dragged
    // or reported; the current shape stays.
    void cancelGesture();
    void setCurrentShape(ODShape* shape) { m_currentShape = shape; }
    ODShape* currentShape() const { return m_currentShape; }
    SelectState state() const { return m_state; }
    SelectMode mode() const { return m_mode; }
    // A shape is raised to the top at most every 100 ms of this clock (a steady clock unless a test sets one;
    // an empty clock restores it). The time of the last raise starts at the clock's now.
    void setClock(Clock clock);

private:
    bool pickShape(ImageCtrlScene* scene, QGraphicsSceneMouseEvent* event, ODShape* shape);
    void beginGesture(ImageCtrlScene* scene, QGraphicsSceneMouseEvent* event, ODShape* shape);

    Clock m_clock;
    qint64 m_lastFrontTime = 0;
    SelectMode m_mode = ModeNone;
    int m_handle = 0;
    ODShape* m_currentShape = nullptr;
    SelectState m_state = StateNone;
};
