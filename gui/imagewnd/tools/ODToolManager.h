#pragma once

#include <QVector>

class ImageCtrlScene;
class ODShapeTool;
class QGraphicsSceneMouseEvent;

// The process-wide tool table: one tool per draw mode (index = DrawMode value, 13 entries), serving every image
// window. The scene hands it each mouse event; it calls the tool of the scene's current draw mode. A slot without
// a tool (the shape tools join the table with the shape classes) lets the event pass.
class ODToolManager {
public:
    static constexpr int kToolCount = 13;

    static ODToolManager& instance();

    ODShapeTool* tool(int drawMode) const;

    void mousePress(ImageCtrlScene* scene, QGraphicsSceneMouseEvent* event);
    void mouseRelease(ImageCtrlScene* scene, QGraphicsSceneMouseEvent* event);
    void mouseMove(ImageCtrlScene* scene, QGraphicsSceneMouseEvent* event);
    void mouseDoubleClick(ImageCtrlScene* scene, QGraphicsSceneMouseEvent* event);

    // The select tool forgets its current shape and gesture; called before any selection is cleared or any shape
    // removed, so it never keeps a shape that is about to go.
    void resetSelectTool();
    // An unfinished polygon of the polygon tool is removed (the window calls it before choosing polygon drawing).
    void cancelPolygon();

    // Test hook: puts `tool` (not owned, may be null) into a slot and returns what was there.
    ODShapeTool* replaceToolForTesting(int drawMode, ODShapeTool* tool);

private:
    ODToolManager();
    ~ODToolManager();
    ODShapeTool* current(ImageCtrlScene* scene) const;

    QVector<ODShapeTool*> m_tools;
};
