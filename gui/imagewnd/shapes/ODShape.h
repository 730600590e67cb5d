#pragma once

#include <QColor>
#include <QMap>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QVector>

class ODShapeLayer;
class QGraphicsItem;
class QGraphicsPathItem;
class QGraphicsScene;

// Kind codes of the interactive shapes; 1 to 12 equal the draw mode whose tool draws the shape.
struct ShapeType {
    enum : int {
        None = 0,
        Point = 1,
        Line = 2,
        Rect1 = 3,
        Rect2 = 4,
        Ellipse = 5,
        Circle = 6,
        Polygon = 7,
        Irregular = 8,
        Annular = 9,
        Arc = 10,
        ArrowLine = 11,
        ClosedAnyLine = 12,
        Mask = 13,
        RakeRect1 = 14,
        RakeRect2 = 15,
    };
};

// Common base of the interactive shapes of layer 1. A shape draws nothing itself: each kind makes its graphics
// items in its constructor and takes them out of the scene in its destructor. The parameter list is the master
// copy of the geometry: every redraw starts from it, and it is what the record conversions read and write.
// Handles are numbered from 1 in hit tests and drags and kept under keys from 0.
class ODShape {
public:
    ODShape(QGraphicsScene* scene, int type);
    virtual ~ODShape();
    ODShape(const ODShape&) = delete;
    ODShape& operator=(const ODShape&) = delete;

    virtual void updateHandles() = 0;
    // Reloads the geometry from the parameter list and gives the items geometry, pen and brush.
    virtual void updateShape() = 0;
    // The items draw nothing; the shape keeps its parameters.
    virtual void clearShape() = 0;
    virtual void showHandles();
    virtual void hideHandles();
    // Number of the floating icon under `pos`, -1 for none.
    virtual int iconAt(const QPointF& pos) const;
    // With handles: the number of the first handle under `pos`, 0 for none; without: 1 when the body holds it.
    virtual int hitTest(const QPointF& pos, bool withHandles);
    virtual void moveHandle(int handle, const QPointF& pos) = 0;
    virtual void moveBy(const QPointF& delta) = 0;
    // Writes the geometry into the parameter list: only the values that `part` changes, or the whole list when
    // it does not hold the kind's count of values.
    virtual void updateParams(int part) = 0;
    virtual void updateGeometry() = 0;
    // A handle drag ended (or a point was placed): the shape settles its geometry.
    virtual void finishEdit();
    virtual void updateCursor(const QPointF& pos);
    virtual void setZ(int z) = 0;
    // Mode 1: the layer's view was resized.
    virtual void setMode(int mode);

    qint64 id() const { return m_id; }
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    void setPenColor(const QColor& color) { m_penColor = color; }
    QColor penColor() const { return m_penColor; }
    void setBrushColor(const QColor& color) { m_brushColor = color; }
    QColor brushColor() const { return m_brushColor; }
    void setPenWidth(float width) { m_penWidth = width; }
    float penWidth() const { return m_penWidth; }
    void setViewScale(float scale) { m_viewScale = scale; }
    float viewScale() const { return m_viewScale; }
    // 1 / view scale, never below 1: handles stay 6 screen pixels wide when the image is shown small.
    float handleScale() const;
    QRectF handleRect(const QPointF& p) const;
    const QMap<int, QRectF>& handles() const { return m_handles; }
    bool isSelected() const { return m_selected; }
    void setLayer(ODShapeLayer* layer) { m_layer = layer; }
    ODShapeLayer* layer() const { return m_layer; }
    QGraphicsScene* scene() const { return m_scene; }
    void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    void setMovable(bool movable) { m_movable = movable; }
    bool isMovable() const { return m_movable; }
    void setSelectable(bool selectable) { m_selectable = selectable; }
    bool isSelectable() const { return m_selectable; }
    int zValue() const { return m_zValue; }
    // Takes the top (or bottom) z value of the scene's shape layer and moves that counter on.
    void bringToFront();
    void sendToBack();

    const QVector<double>& params() const { return m_params; }
    // Replaces the whole list (the rotated-rectangle tool's starting size, converters).
    void setParamList(const QVector<double>& params) { m_params = params; }
    QGraphicsPathItem* handleItem() const { return m_handleItem; }

protected:
    // The working pen with the shape's colour and its width truncated to whole units.
    QPen stylePen();
    QBrush styleBrush() const;
    // Number (key + 1) of the first handle rectangle in key order that holds `pos`; 0 for none.
    int handleNumberAt(const QPointF& pos) const;
    QPainterPath handleRectsPath() const;
    // The handles shown by a GraphicsHandleItem (or a subclass) that paints their squares itself: selected, the
    // rectangles recomputed and handed over, the item visible with their path as its shape.
    void showHandleSquares();
    // Sets a cursor shape on the viewport of the scene's first view.
    void setViewCursor(Qt::CursorShape shape) const;

    int m_zValue = 0;
    qint64 m_id;
    int m_type;
    QPen m_pen;
    QColor m_penColor;
    QColor m_brushColor;
    float m_penWidth = 1.0f;
    QVector<double> m_params;
    float m_viewScale = 1.0f;
    QMap<int, QRectF> m_handles;
    QGraphicsPathItem* m_handleItem = nullptr;
    QGraphicsScene* m_scene;
    bool m_selected = false;
    ODShapeLayer* m_layer = nullptr;
    bool m_visible = true;
    bool m_movable = true;
    bool m_selectable = true;
};

// Removes an item the shape made from its scene and deletes it.
void dropItem(QGraphicsScene* scene, QGraphicsItem* item);
