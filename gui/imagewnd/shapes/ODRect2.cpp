/*
 * Edits a turned rectangle by working in its unturned frame and letting a rotation about m_origin
 * place it on the screen. Pointer positions are turned back into that frame for a resize, handle
 * positions are turned forward by toScreen(), and the body and lines items get the same rotation
 * from Qt. While an edge or corner is dragged the origin stays where it was although the centre
 * moves. finishEdit() then puts the origin on the new centre without shifting the picture, and
 * makes sizes positive that the drag had left negative.
 */
#include "shapes/ODRect2.h"

#include "shapes/GeometryFunctions.h"
#include "shapes/HandleItems.h"
#include "shapes/RakeLines.h"

#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>

ODRect2::ODRect2(QGraphicsScene* scene) : ODShape(scene, ShapeType::Rect2)
{
    init();
    sendToBack();
    setZ(m_zValue);
}

ODRect2::ODRect2(QGraphicsScene* scene, const QPointF& p) : ODShape(scene, ShapeType::Rect2)
{
    init();
    m_centre = p;
    updateHandles();
    sendToBack();
    setZ(m_zValue);
}

void ODRect2::init()
{
    auto* handles = new Rect2HandleItem;
    handles->setBrush(QBrush(Qt::blue, Qt::SolidPattern));
    m_handleItem = handles;
    m_scene->addItem(handles);
    m_bodyItem = m_scene->addRect(QRectF());
    m_linesItem = m_scene->addPath(QPainterPath());
    m_params.reserve(4);
}

ODRect2::~ODRect2()
{
    dropItem(m_scene, m_handleItem);
    dropItem(m_scene, m_bodyItem);
    dropItem(m_scene, m_linesItem);
}

// Puts negative sizes in order: centre x 50 with width -20 starts as 60 to 40 and comes out as 40
// to 60.
QRectF ODRect2::unturnedRect() const
{
    QRectF r(m_centre.x() - m_width / 2, m_centre.y() - m_height / 2, m_width, m_height);
    normalizeRect(r);
    return r;
}

// Has to match setRotation(-m_angle) in updateShape(), or the handles drift off the body: an angle
// of 30 becomes 330 here and -30 there.
QPointF ODRect2::toScreen(const QPointF& p) const
{
    return rotatePoint(p, m_origin, static_cast<float>(360.0 - m_angle));
}

void ODRect2::updateHandles()
{
    const std::array<QPointF, 9> points = boxHandlePoints(unturnedRect(), m_centre, handleScale());
    m_handles.clear();
    for (int k = 0; k < 9; ++k)
        m_handles.insert(k, handleRect(toScreen(points[k])));
}

void ODRect2::updateShape()
{
    updateGeometry();
    const QPen pen = stylePen();
    m_bodyItem->setPen(pen);
    m_bodyItem->setBrush(styleBrush());
    const QRectF r = unturnedRect();
    m_bodyItem->setRect(r);
    m_linesItem->setPath(m_rakeCount > 1 ? rakePath(r, m_lineMode, m_rakeCount) : QPainterPath());
    m_linesItem->setPen(pen);
    // During a resize the origin stays put; moving it with the centre would swing the edges that
    // are meant to stand still.
    if (m_originFollowsCentre)
        m_origin = m_centre;
    for (QGraphicsItem* item : {static_cast<QGraphicsItem*>(m_bodyItem), static_cast<QGraphicsItem*>(m_linesItem)}) {
        item->setTransformOriginPoint(m_origin);
        item->setRotation(-m_angle);
    }
}

void ODRect2::clearShape()
{
    m_bodyItem->setRect(QRectF());
    m_linesItem->setPath(QPainterPath());
    hideHandles();
}

void ODRect2::showHandles()
{
    m_selected = true;
    m_handleItem->setPen(QPen(m_penColor, 0));
    updateHandles();
    QPainterPath path;
    for (int k = 0; k < 8; ++k)
        path.addRect(m_handles.value(k));
    path.addRoundedRect(m_handles.value(8), 100, 100, Qt::RelativeSize);
    const QRectF r = unturnedRect();
    const float s = handleScale();
    // The stem starts half a handle above the top edge: with scale 1 and top 100 it runs from y 97
    // to 93 before turning.
    path.moveTo(toScreen(QPointF(m_centre.x() - 0.5, r.top() - 3 * s)));
    path.lineTo(toScreen(QPointF(m_centre.x() - 0.5, r.top() - 7 * s)));
    m_handleItem->setPath(path);
    m_handleItem->setZValue(m_bodyItem->zValue() + 1);
    m_handleItem->setVisible(true);
    auto* handles = static_cast<Rect2HandleItem*>(m_handleItem);
    handles->setAngle(static_cast<float>(-m_angle));
    handles->setHandles(m_handles);
}

int ODRect2::hitTest(const QPointF& pos, bool withHandles)
{
    if (withHandles)
        return handleNumberAt(pos);
    // Mapping into the item's frame undoes the turn, so the empty corners of the turned shape's
    // outer box do not count as hits.
    const QPointF local = m_bodyItem->mapFromScene(pos);
    return m_bodyItem->boundingRect().adjusted(-0.5, -0.5, 0.5, 0.5).contains(local) ? 1 : 0;
}

void ODRect2::moveHandle(int handle, const QPointF& pos)
{
    m_originFollowsCentre = false;
    const QPointF q = rotatePoint(pos, m_origin, static_cast<float>(m_angle));
    // Built from the signed sizes, not from unturnedRect(), so each handle keeps moving its own
    // edge after crossing the opposite one.
    QRectF r(m_centre.x() - m_width / 2, m_centre.y() - m_height / 2, m_width, m_height);
    switch (handle) {
    case 1:
    case 3:
    case 5:
    case 7:
        if (handle == 1)
            r.setTopLeft(q);
        else if (handle == 3)
            r.setTopRight(q);
        else if (handle == 5)
            r.setBottomRight(q);
        else
            r.setBottomLeft(q);
        m_centre = r.center();
        m_width = r.width();
        m_height = r.height();
        break;
    case 2:
    case 6:
        if (handle == 2)
            r.setTop(q.y());
        else
            r.setBottom(q.y());
        m_centre.setY(r.center().y());
        m_height = r.height();
        break;
    case 4:
    case 8:
        if (handle == 4)
            r.setRight(q.x());
        else
            r.setLeft(q.x());
        m_centre.setX(r.center().x());
        m_width = r.width();
        break;
    case 9: {
        m_originFollowsCentre = true;
        // Turning uses the screen position, since q already has the current angle taken out. An a
        // of 90 gives 360, a full turn, so the rectangle stands upright; 120 gives 390, which is
        // the same as 30 degrees.
        const float a = lineAngle(pos, m_origin);
        m_angle = normalizeAngle(360.0f - (90.0f - a));
        m_origin = m_centre;
        break;
    }
    default:
        break;
    }
    updateParams(handle);
}

void ODRect2::moveBy(const QPointF& delta)
{
    m_centre += delta;
    if (m_params.size() == 4) {
        m_params[0] = m_centre.x();
        m_params[1] = m_centre.y();
        m_origin = m_centre;
    }
}

// Once the list is filled, part 9 writes nothing, because the angle is not kept in it.
void ODRect2::updateParams(int part)
{
    if (m_params.size() != 4) {
        m_params = {m_centre.x(), m_centre.y(), m_width, m_height};
        return;
    }
    switch (part) {
    case 2:
    case 6:
        m_params[1] = m_centre.y();
        m_params[3] = m_height;
        break;
    case 4:
    case 8:
        m_params[0] = m_centre.x();
        m_params[2] = m_width;
        break;
    case 1:
    case 3:
    case 5:
    case 7:
        m_params = {m_centre.x(), m_centre.y(), m_width, m_height};
        break;
    default:
        break;
    }
}

void ODRect2::updateGeometry()
{
    if (m_params.size() != 4)
        return;
    m_centre = QPointF(m_params[0], m_params[1]);
    m_width = m_params[2];
    m_height = m_params[3];
}

void ODRect2::finishEdit()
{
    m_originFollowsCentre = true;
    // The centre is already the midpoint of the crossed edges, so changing the sign is enough.
    if (!(m_height > 0))
        m_height = -m_height;
    if (!(m_width > 0))
        m_width = -m_width;
    // Finds where the moved centre appears on the screen and makes it the new origin. With angle
    // 90 and origin (0, 0), dragging the right edge from 50 to 70 moves the centre to (10, 0),
    // which is seen at (0, -10); turning about that point covers the same area.
    const QPointF c = rotatePoint(m_centre, m_origin, static_cast<float>(-m_angle));
    m_centre = c;
    m_origin = c;
    updateParams(1);
}

void ODRect2::updateCursor(const QPointF& pos)
{
    setViewCursor(m_selected ? boxHandleCursor(handleNumberAt(pos)) : Qt::ArrowCursor);
}

void ODRect2::setZ(int z)
{
    m_zValue = z;
    m_handleItem->setZValue(z);
    m_linesItem->setZValue(z);
    m_bodyItem->setZValue(z);
}

void ODRect2::setParams(double cx, double cy, double width, double height)
{
    m_params = {cx, cy, width, height};
}

bool ODRect2::getParams(double* cx, double* cy, double* width, double* height, double* angle, int* mode,
                        int* count) const
{
    if (m_params.size() != 4)
        return false;
    *cx = m_params[0];
    *cy = m_params[1];
    *width = m_params[2];
    *height = m_params[3];
    *angle = m_angle;
    *mode = m_lineMode;
    *count = m_rakeCount;
    return true;
}

void ODRect2::setRake(int mode, int count)
{
    m_lineMode = mode;
    m_rakeCount = count;
}

// Takes the centre from the list, so toScreen() turns about the right point after setParams() even
// before a redraw.
void ODRect2::updateRotationOrigin()
{
    if (m_params.size() == 4)
        m_origin = QPointF(m_params[0], m_params[1]);
}
