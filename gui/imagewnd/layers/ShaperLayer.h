#pragma once

#include <QList>
#include <QPointF>
#include <QVector>

class ImageCtrlScene;
class QelOverlay;
class QelOverlayPath;
class QelROI;

// Layer 1 of a scene: the interactive shapes, text annotations and mask, and their conversion from and to the
// data model's regions and overlays. This is the interface the window calls; the layer holds nothing yet, so
// every operation answers as for an id it does not hold (-1, false, an empty list) and the display operations
// make no shape.
class ShaperLayer {
public:
    ShaperLayer(ImageCtrlScene* scene, int index);
    ~ShaperLayer();

    // New shapes from records: the id, or -1 when nothing was made.
    qint64 displayROI(QelROI& roi);
    qint64 displayOverlay(QelOverlay& overlay);
    qint64 displayOverlayPath(QelOverlayPath& path);
    // A shape read back: 0, or -1 when no shape with a record form holds the id.
    int getROIShape(qint64 id, QelROI* out);
    int getOverlayShape(qint64 id, QelOverlay* out);

    // Whether a shape, a text annotation or the mask bears the id.
    bool holdsItem(qint64 id) const;
    QList<long> shapeIds() const;

    int setShapeVisible(qint64 id, bool visible);
    int setShapeMovable(qint64 id, bool movable);
    bool isShapeMovable(qint64 id) const;
    int setShapeSelectable(qint64 id, bool selectable);
    bool isShapeSelectable(qint64 id) const;

    int setRectGriddingAble(qint64 id, bool able);
    int setRectGridding(qint64 id, int rows, int cols);
    int showRectFloatIcon(qint64 id, bool visible);
    int getRectGriddingPoints(qint64 id, QVector<QPointF>* topLefts, QVector<QPointF>* bottomRights);

    void selectShapeById(qint64 id);
    void clearSelection();
    bool removeShapeById(qint64 id);
    void clearShapes();
    void clearTextSelection();
    void removeText(qint64 id);
    void clearTexts();
    void removeMaskIfId(qint64 id);
    void clearMask();
    void updateShapes(bool withSelection);
    // Hands every shape the view's current scale.
    void applyViewScale();
    // Mode 1: shapes lay out their floating icons again (after a resize).
    void setShapesMode(int mode);

    void setMovable(bool movable) { m_movable = movable; }
    bool isMovable() const { return m_movable; }
    // Also resets the select tool and clears the selection.
    void setSelectable(bool selectable);
    bool isSelectable() const { return m_selectable; }
    void resetSelectTool();

private:
    [[maybe_unused]] ImageCtrlScene* m_scene;
    [[maybe_unused]] int m_index;
    bool m_movable = true;
    bool m_selectable = true;
};
