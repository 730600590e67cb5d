#pragma once

#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QImage>
#include <QMap>
#include <QRectF>

#include <array>

// The items that show the handles of the interactive shapes and the body of the axis-aligned rectangle. Handle
// squares are painted 6 x 6 device pixels around their handle point at any zoom; the item's path (the union of the
// handle rectangles the shape computed) only gives its shape, bounds and hover area and is never painted.

// Handles without cursors (polygons, free-hand lines), and the base of the handle items with cursors: the handle
// rectangles the shape computed, painted as squares of fixed screen size.
class GraphicsHandleItem : public QGraphicsPathItem {
public:
    explicit GraphicsHandleItem(QGraphicsItem* parent = nullptr);
    // Replaces the whole map (an empty map draws nothing).
    void setHandles(const QMap<int, QRectF>& handles);
    const QMap<int, QRectF>& handles() const { return m_handles; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    // The cursor shape over a scene point (what hovering sets).
    virtual Qt::CursorShape cursorAt(const QPointF& scenePos) const;

protected:
    // Hover events set cursorAt on the item (nothing while the item is hidden).
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    QMap<int, QRectF> m_handles;
};

// The eight handles of an axis-aligned box, with resize cursors while hovered.
class Rect1HandleItem : public GraphicsHandleItem {
public:
    explicit Rect1HandleItem(QGraphicsItem* parent = nullptr);
    Qt::CursorShape cursorAt(const QPointF& scenePos) const override;
};

// The eight handles of a turned box and its rotation knob (key 8); the resize cursors turn with the box in steps
// of 45 degrees. `angle` is the box's rotation as the item sees it: minus the shape's angle.
class Rect2HandleItem : public GraphicsHandleItem {
public:
    explicit Rect2HandleItem(QGraphicsItem* parent = nullptr);
    void setAngle(float angle) { m_angle = angle; }
    float angle() const { return m_angle; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    Qt::CursorShape cursorAt(const QPointF& scenePos) const override;

private:
    float m_angle = 0;
};

// The circle's four handles: vertical cursors at the top and bottom, horizontal at the sides.
class CircleHandleItem : public GraphicsHandleItem {
public:
    explicit CircleHandleItem(QGraphicsItem* parent = nullptr);
    Qt::CursorShape cursorAt(const QPointF& scenePos) const override;
};

// The axis-aligned rectangle as drawn, with two floating icons (confirm, cancel) in its bottom-right corner. The
// item is never moved, so item coordinates are scene coordinates.
class GraphicsRectItem : public QGraphicsRectItem {
public:
    explicit GraphicsRectItem(QGraphicsItem* parent = nullptr);
    void setRectAndLayout(const QRectF& rect);
    // Icon squares of max(48, first view's width / 35) units against the bottom-right corner.
    void layoutIcons();
    void setIconsVisible(bool visible);
    bool iconsVisible() const { return m_iconsVisible; }
    // 1 confirm, 2 cancel, -1 none (also while the icons are hidden).
    int iconAt(const QPointF& pos) const;
    QRectF confirmRect() const { return m_confirmRect; }
    QRectF cancelRect() const { return m_cancelRect; }
    int iconSize() const { return m_iconSize; }
    // The drawn rectangle grown by half the pen (what the body's hit test uses), without the icons.
    QRectF bodyBounds() const { return QGraphicsRectItem::boundingRect(); }
    // Also holds the icons, which reach out of a rectangle smaller than they are.
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    bool m_iconsVisible = false;
    QImage m_confirmIcon;
    QImage m_cancelIcon;
    QRectF m_confirmRect;
    QRectF m_cancelRect;
    int m_iconSize = 1;
};

// The nine handle points of a box before any turning: clockwise from the top-left corner, then the rotation knob
// 10 * scale above the middle of the top edge (the axis-aligned rectangle uses the first eight).
std::array<QPointF, 9> boxHandlePoints(const QRectF& box, const QPointF& centre, float scale);

// Cursor of a box handle number (1 top-left .. 8 left, 9 rotation, anything else the arrow).
Qt::CursorShape boxHandleCursor(int number);
// Cursor of a circle or arc handle number (1 and 3 vertical, 2 and 4 horizontal, anything else the arrow).
Qt::CursorShape roundHandleCursor(int number);
// Number (key + 1) of the first rectangle in key order that holds pos, each taken `shift` units right and down
// (the round shapes test theirs one unit up and left); 0 for none.
int handleNumberAt(const QMap<int, QRectF>& handles, const QPointF& pos, qreal shift = 0);
