/*
 * Shows shape handles as small squares of fixed screen size, and turns a point under the mouse
 * into a handle number and then into a cursor. A shape hands its rectangles to setHandles; paint
 * draws them, and the hover events ask the virtual cursorAt, which the box and circle items
 * override. Keys count from 0 while handle numbers count from 1, so 0 is free to mean no handle.
 * The rectangle item at the end keeps two icon squares that must be laid out again when its
 * rectangle or the view's width changes.
 */
#include "shapes/HandleItems.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsView>
#include <QPainter>

#include <cmath>

namespace {

// One square of 6 x 6 device pixels around each handle's centre: the painter's transform is replaced by a pure
// translation that takes the centre where the view would put it (the views only scale and scroll).
void paintHandleSquares(QPainter* painter, const QMap<int, QRectF>& handles, const QBrush& brush, int roundKey = -1)
{
    // With a view zoomed to 2, a centre at (10, 20) maps to (20, 40), so the translation is (10,
    // 20) and the square from 7 to 13 lands on device pixels 17 to 23. Its size stays 6 because a
    // pure translation has no scale.
    const QTransform original = painter->worldTransform();
    for (auto it = handles.cbegin(); it != handles.cend(); ++it) {
        const QPointF c = it.value().center();
        const QPointF d = original.map(c);
        painter->setWorldTransform(QTransform::fromTranslate(d.x() - c.x(), d.y() - c.y()));
        const QRectF square(c.x() - 3, c.y() - 3, 6, 6);
        if (it.key() == roundKey) {
            QPainterPath knob;
            // Corner radii of 100 percent of the half sides turn the square into a circle.
            knob.addRoundedRect(square, 100, 100, Qt::RelativeSize);
            painter->fillPath(knob, brush);
        } else {
            painter->fillRect(square, brush);
        }
    }
    // Callers go on drawing in item coordinates, so the view's transform has to come back.
    painter->setWorldTransform(original);
}

// A handle number turned with its box: a = the box's rotation as the item sees it; every 45 degrees moves the
// cursor one handle on, and turns under 22.5 degrees keep the cursors of an unturned box.
int turnedHandle(int n, float angle)
{
    // Number 0 (no handle) and 9 (the knob) do not take part in the turning and pass through
    // unchanged.
    if (n < 1 || n > 8)
        return n;
    // fmod keeps the sign, so a negative angle is lifted by 360 below: -45 becomes 315.
    float a = std::isfinite(angle) ? std::fmod(angle, 360.0f) : 0.0f;
    if (a < 0)
        a += 360.0f;
    // Handle 1 at 50 degrees gives 1 + 72.5 / 45 = 2.61, so 2; handle 7 at 315 gives 14.5, so 14 %
    // 8 = 6. Handle 8 unturned gives 8.5 and a remainder of 0, which stands for 8.
    const int turned = static_cast<int>(std::trunc(float(n) + (a + 22.5f) / 45.0f)) % 8;
    return turned == 0 ? 8 : turned;
}

} // namespace

int handleNumberAt(const QMap<int, QRectF>& handles, const QPointF& pos, qreal shift)
{
    // QMap iterates in ascending key order, so where rectangles overlap the lowest handle number
    // wins.
    for (auto it = handles.cbegin(); it != handles.cend(); ++it) {
        if (it.value().translated(shift, shift).contains(pos))
            return it.key() + 1;
    }
    return 0;
}

// The index in the array is the handle's key. Corners come from the box alone, while the edge
// middles and the knob take their free coordinate from the centre passed in. A box from (0, 0) to
// (100, 50) with centre (50, 25) and scale 2 puts the knob at (50, -20).
std::array<QPointF, 9> boxHandlePoints(const QRectF& r, const QPointF& c, float scale)
{
    return {r.topLeft(),
            QPointF(c.x(), r.top()),
            r.topRight(),
            QPointF(r.right(), c.y()),
            r.bottomRight(),
            QPointF(c.x(), r.bottom()),
            r.bottomLeft(),
            QPointF(r.left(), c.y()),
            QPointF(c.x(), r.top() - 10 * scale)};
}

Qt::CursorShape roundHandleCursor(int number)
{
    switch (number) {
    case 1:
    case 3:
        return Qt::SizeVerCursor;
    case 2:
    case 4:
        return Qt::SizeHorCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// Opposite handles, n and n + 4, share a cursor because they resize along the same line.
Qt::CursorShape boxHandleCursor(int number)
{
    switch (number) {
    case 1:
    case 5:
        return Qt::SizeFDiagCursor;
    case 2:
    case 6:
        return Qt::SizeVerCursor;
    case 3:
    case 7:
        return Qt::SizeBDiagCursor;
    case 4:
    case 8:
        return Qt::SizeHorCursor;
    case 9:
        return Qt::CrossCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// --- GraphicsHandleItem ---

GraphicsHandleItem::GraphicsHandleItem(QGraphicsItem* parent) : QGraphicsPathItem(parent)
{
}

// This changes what is painted but not the item's path, so shape, bounds and hover area follow
// only when the path is set as well.
void GraphicsHandleItem::setHandles(const QMap<int, QRectF>& handles)
{
    m_handles = handles;
    update();
}

void GraphicsHandleItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    paintHandleSquares(painter, m_handles, brush());
}

Qt::CursorShape GraphicsHandleItem::cursorAt(const QPointF&) const
{
    return Qt::ArrowCursor;
}

void GraphicsHandleItem::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    // Entering is treated as a first move, so the cursor is right before the mouse moves again.
    if (isVisible())
        hoverMoveEvent(event);
}

void GraphicsHandleItem::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    if (!isVisible())
        return;
    // The handle rectangles are kept in scene coordinates, hence scenePos and not pos.
    setCursor(cursorAt(event->scenePos()));
    QGraphicsPathItem::hoverMoveEvent(event);
}

void GraphicsHandleItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    setCursor(Qt::ArrowCursor);
    QGraphicsPathItem::hoverLeaveEvent(event);
}

// --- Rect1HandleItem ---

Rect1HandleItem::Rect1HandleItem(QGraphicsItem* parent) : GraphicsHandleItem(parent)
{
    setAcceptHoverEvents(true);
}

Qt::CursorShape Rect1HandleItem::cursorAt(const QPointF& scenePos) const
{
    return boxHandleCursor(handleNumberAt(handles(), scenePos));
}

// --- Rect2HandleItem ---

Rect2HandleItem::Rect2HandleItem(QGraphicsItem* parent) : GraphicsHandleItem(parent)
{
    setAcceptHoverEvents(true);
}

void Rect2HandleItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QTransform original = painter->worldTransform();
    paintHandleSquares(painter, handles(), brush(), 8);
    // The stalk needs both the knob (key 8) and the top middle handle (key 1), so it is left out
    // unless the full set of nine is there.
    if (handles().size() == 9) {
        painter->setWorldTransform(original);
        QPen stalk = painter->pen();
        // Width 0 is a cosmetic pen in Qt: one device pixel at any zoom.
        stalk.setWidth(0);
        stalk.setColor(Qt::blue);
        painter->setPen(stalk);
        painter->drawLine(handles().value(8).center(), handles().value(1).center());
    }
}

Qt::CursorShape Rect2HandleItem::cursorAt(const QPointF& scenePos) const
{
    return boxHandleCursor(turnedHandle(handleNumberAt(handles(), scenePos), m_angle));
}

// --- CircleHandleItem ---

CircleHandleItem::CircleHandleItem(QGraphicsItem* parent) : GraphicsHandleItem(parent)
{
    setAcceptHoverEvents(true);
    setBrush(QBrush(Qt::blue, Qt::SolidPattern));
}

Qt::CursorShape CircleHandleItem::cursorAt(const QPointF& scenePos) const
{
    return roundHandleCursor(handleNumberAt(handles(), scenePos, -1));
}

// --- GraphicsRectItem ---

GraphicsRectItem::GraphicsRectItem(QGraphicsItem* parent) : QGraphicsRectItem(parent)
{
}

void GraphicsRectItem::setRectAndLayout(const QRectF& rect)
{
    // The rectangle goes first because layoutIcons reads its bottom-right corner.
    setRect(rect);
    layoutIcons();
}

void GraphicsRectItem::layoutIcons()
{
    const QPointF br = rect().bottomRight();
    int size = 48;
    // A view 1920 wide gives 1920 / 35 = 54, one 1400 wide gives 40 and is raised to 48. Without a
    // scene or a view the size stays 48.
    if (scene() != nullptr && !scene()->views().isEmpty())
        size = std::max(48, scene()->views().first()->width() / 35);
    // Corners beyond the int range cannot be icon positions; the record limits keep shapes far inside it.
    auto whole = [](double v) { return std::isfinite(v) ? std::trunc(std::clamp(v, -1e9, 1e9)) : 0.0; };
    // The icon squares are part of boundingRect, so Qt must be told before they change.
    prepareGeometryChange();
    m_iconSize = size;
    // Confirm lies left of cancel: for a corner at (200, 100) and size 48 they start at (104, 52)
    // and (152, 52).
    m_confirmRect = QRectF(whole(br.x() - 2.0 * size), whole(br.y() - size), size, size);
    m_cancelRect = QRectF(whole(br.x() - size), whole(br.y() - size), size, size);
    update();
}

void GraphicsRectItem::setIconsVisible(bool visible)
{
    prepareGeometryChange();
    m_iconsVisible = visible;
    // The images are loaded the first time the icons are shown and then kept.
    if (visible && m_confirmIcon.isNull()) {
        m_confirmIcon.load(QStringLiteral(":/res/comfire.bmp"));
        m_cancelIcon.load(QStringLiteral(":/res/cancel.bmp"));
    }
    update();
}

int GraphicsRectItem::iconAt(const QPointF& pos) const
{
    if (!m_iconsVisible)
        return -1;
    // QRectF::contains includes the edges, so a point on the side shared by both squares counts as
    // confirm.
    if (m_confirmRect.contains(pos))
        return 1;
    if (m_cancelRect.contains(pos))
        return 2;
    return -1;
}

QRectF GraphicsRectItem::boundingRect() const
{
    const QRectF body = QGraphicsRectItem::boundingRect();
    return m_iconsVisible ? body.united(m_confirmRect).united(m_cancelRect) : body;
}

void GraphicsRectItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    QGraphicsRectItem::paint(painter, option, widget);
    if (!m_iconsVisible)
        return;
    // The top-left 48 x 48 pixels of each image are stretched to the icon square, whatever its
    // size.
    const QRectF source(0, 0, 48, 48);
    painter->drawImage(m_confirmRect, m_confirmIcon, source);
    painter->drawImage(m_cancelRect, m_cancelIcon, source);
}
