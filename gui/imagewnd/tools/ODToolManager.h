#pragma once

#include <QVector>

#include <memory>
#include <vector>

class ImageCtrlScene;
class ODPolygonTool;
class ODSelectTool;
class ODShape;
class ODShapeTool;
class QGraphicsSceneMouseEvent;

// The process-wide tool table: one tool per draw mode (index = DrawMode value, 13 entries), serving every image
// window; each call carries the scene it concerns. Built at first use, it outlives every scene.
class ODToolManager {
public:
    static constexpr int kToolCount = 13;

    static ODToolManager& instance();
    // A shape is being deleted: every tool that keeps it forgets it (safe at any time, also at exit).
    static void shapeGone(ODShape* shape);

    ODShapeTool* tool(int drawMode) const;
    // The table's own select and polygon tools (also while a test has put another tool into their slots).
    ODSelectTool* selectTool() const { return m_select; }
    ODPolygonTool* polygonTool() const { return m_polygon; }

    void mousePress(ImageCtrlScene* scene, QGraphicsSceneMouseEvent* event);
    void mouseRelease(ImageCtrlScene* scene, QGraphicsSceneMouseEvent* event);
    void mouseMove(ImageCtrlScene* scene, QGraphicsSceneMouseEvent* event);
    void mouseDoubleClick(ImageCtrlScene* scene, QGraphicsSceneMouseEvent* event);

    // The select tool forgets its current shape and gesture; called before any selection is cleared or any shape
    // removed, so it never keeps a shape that is about to go.
    void resetSelectTool();
    // Makes the shape the select tool's current one (a layer selecting it).
    void setSelectedShape(ODShape* shape);
    // An unfinished polygon of the polygon tool is removed (the window calls it before choosing polygon drawing).
    void cancelPolygon();

    // Test hook: puts `tool` (not owned, may be null) into a slot and returns what was there.
    ODShapeTool* replaceToolForTesting(int drawMode, ODShapeTool* tool);

private:
    ODToolManager();
    ~ODToolManager();
    ODShapeTool* current(ImageCtrlScene* scene) const;

    std::vector<std::unique_ptr<ODShapeTool>> m_owned;
    QVector<ODShapeTool*> m_tools;
    ODSelectTool* m_select = nullptr;
    ODPolygonTool* m_polygon = nullptr;
};
