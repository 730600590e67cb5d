/*
 * Draws a turned ellipse and lets its handles resize and rotate it. The shape is kept upright, as
 * a centre and two radii, and the angle is applied on top: points go out to the scene through
 * turned, and mouse positions come back through rotatePoint with the opposite sign. Centre and
 * radii pass through m_params, which updateShape reads back before drawing, so an edit must end in
 * updateParams to survive the next redraw. The angle is not in that list and lives in m_angle
 * alone.
 */
#include "shapes/ODEllipse.h"

#include "shapes/GeometryFunctions.h"
#include "shapes/HandleItems.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsScene>

#include <cmath>

ODEllipse::ODEllipse(QGraphicsScene* scene) : ODShape(scene, ShapeType::Ellipse)
{
    init();
    sendToBack();
    setZ(m_zValue);
}

ODEllipse::ODEllipse(QGraphicsScene* scene, const QPointF& centre) : ODShape(scene, ShapeType::Ellipse)
{
    init();
    m_centre = centre;
    updateHandles();
    sendToBack();
    setZ(m_zValue);
}

void ODEllipse::init()
{
    // showHandles casts m_handleItem back to Rect2HandleItem, so this type must stay.
    auto* handles = new Rect2HandleItem;
    handles->setBrush(QBrush(Qt::blue, Qt::SolidPattern));
    m_handleItem = handles;
    m_scene->addItem(handles);
    m_ellipseItem = m_scene->addEllipse(QRectF());
}

ODEllipse::~ODEllipse()
{
    dropItem(m_scene, m_handleItem);
    dropItem(m_scene, m_ellipseItem);
}

QRectF ODEllipse::unturnedRect() const
{
    return QRectF(m_centre.x() - m_radiusX, m_centre.y() - m_radiusY, 2.0 * m_radiusX, 2.0 * m_radiusY);
}

QPointF ODEllipse::turned(const QPointF& p) const
{
    // The sign is the reverse of the one in hitTest and moveHandle; changing one without the
    // others would part the handles from the mouse.
    return rotatePoint(p, m_centre, -m_angle);
}

void ODEllipse::updateHandles()
{
    const std::array<QPointF, 9> points = boxHandlePoints(unturnedRect(), m_centre, handleScale());
    m_handles.clear();
    // Keys run from 0 to 8, while the handle numbers in moveHandle run from 1 to 9.
    for (int k = 0; k < 9; ++k)
        m_handles.insert(k, handleRect(turned(points[k])));
}

void ODEllipse::updateShape()
{
    updateGeometry();
    QRectF r = unturnedRect();
    normalizeRect(r);
    m_ellipseItem->setPen(stylePen());
    m_ellipseItem->setBrush(styleBrush());
    m_ellipseItem->setRect(r);
    // Without this origin the ellipse would swing about (0, 0) instead of its own centre.
    m_ellipseItem->setTransformOriginPoint(m_centre);
    // Qt turns clockwise for positive values, hence the minus for a counter-clockwise angle.
    m_ellipseItem->setRotation(-m_angle);
}

void ODEllipse::clearShape()
{
    m_ellipseItem->setRect(QRectF());
}

void ODEllipse::showHandles()
{
    m_selected = true;
    const float s = handleScale();
    m_handleItem->setPen(QPen(m_penColor, 0));
    // The path below is built from m_handles, so the handles must be refreshed first.
    updateHandles();
    QPainterPath path;
    for (int k = 0; k < 8; ++k)
        path.addRect(m_handles.value(k));
    path.addEllipse(m_handles.value(8));
    QRectF r = unturnedRect();
    normalizeRect(r);
    // The stalk to the turning handle. With the top edge at y = 80 and a scale of 1, it runs from
    // 77 to 73 before being turned.
    path.moveTo(turned(QPointF(m_centre.x(), r.top() - 3 * s)));
    path.lineTo(turned(QPointF(m_centre.x(), r.top() - 7 * s)));
    m_handleItem->setPath(path);
    m_handleItem->setZValue(m_ellipseItem->zValue() + 1);
    m_handleItem->setVisible(true);
    auto* handles = static_cast<Rect2HandleItem*>(m_handleItem);
    handles->setAngle(-m_angle);
    handles->setHandles(m_handles);
}

int ODEllipse::hitTest(const QPointF& pos, bool withHandles)
{
    if (withHandles)
        return handleNumberAt(pos);
    // The item tests points in its own unrotated coordinates, so the press is turned back first.
    // With radii 30 and 10 and an angle of 90, a press 25 above the centre becomes one 25 to its
    // right and hits.
    return m_ellipseItem->contains(rotatePoint(pos, m_centre, m_angle)) ? 1 : 0;
}

void ODEllipse::moveHandle(int handle, const QPointF& pos)
{
    const QPointF q = rotatePoint(pos, m_centre, m_angle);
    switch (handle) {
    case 1:
    case 3:
    case 5:
    case 7:
        // Corner handles set both radii from the offsets along the ellipse's own axes: 30 across
        // and 15 up give radii 30 and 15.
        m_radiusX = static_cast<float>(std::fabs(q.x() - m_centre.x()));
        m_radiusY = static_cast<float>(std::fabs(q.y() - m_centre.y()));
        break;
    case 2:
    case 6:
        // An edge handle takes the full distance, not just the part along its axis: an offset of
        // (3, 4) gives 5.
        m_radiusY = pointDistance(q, m_centre);
        break;
    case 4:
    case 8:
        m_radiusX = pointDistance(q, m_centre);
        break;
    case 9:
        // Uses the raw position, because the new angle must not depend on the old one. A line
        // angle of 120 gives 390 before normalizeAngle, which is a turn of 30.
        m_angle = normalizeAngle(360.0f - (90.0f - lineAngle(pos, m_centre)));
        break;
    default:
        break;
    }
    updateParams(handle);
}

void ODEllipse::moveBy(const QPointF& delta)
{
    m_centre += delta;
    updateParams(0);
}

void ODEllipse::updateParams(int part)
{
    if (m_params.size() != 4) {
        m_params = {m_centre.x(), m_centre.y(), double(m_radiusX), double(m_radiusY)};
        return;
    }
    switch (part) {
    case 0:
        m_params[0] = m_centre.x();
        m_params[1] = m_centre.y();
        break;
    case 1:
    case 3:
    case 5:
    case 7:
        m_params[2] = m_radiusX;
        m_params[3] = m_radiusY;
        break;
    case 2:
    case 6:
        m_params[3] = m_radiusY;
        break;
    case 4:
    case 8:
        m_params[2] = m_radiusX;
        break;
    // Handle 9 ends here: the angle has no slot in the list.
    default:
        break;
    }
}

void ODEllipse::updateGeometry()
{
    if (m_params.size() != 4)
        return;
    m_centre = QPointF(m_params[0], m_params[1]);
    m_radiusX = static_cast<float>(m_params[2]);
    m_radiusY = static_cast<float>(m_params[3]);
}

void ODEllipse::updateCursor(const QPointF& pos)
{
    setViewCursor(m_selected ? boxHandleCursor(handleNumberAt(pos)) : Qt::ArrowCursor);
}

void ODEllipse::setZ(int z)
{
    m_zValue = z;
    m_handleItem->setZValue(z);
    m_ellipseItem->setZValue(z);
}

void ODEllipse::setParams(float cx, float cy, float radiusX, float radiusY, float angle)
{
    m_params = {double(cx), double(cy), double(radiusX), double(radiusY)};
    // The angle takes effect at once, while the centre and radii wait in the list for
    // updateGeometry.
    m_angle = angle;
}

bool ODEllipse::getParams(double* cx, double* cy, double* radiusX, double* radiusY, double* angle) const
{
    if (m_params.size() != 4)
        return false;
    *cx = m_params[0];
    *cy = m_params[1];
    *radiusX = m_params[2];
    *radiusY = m_params[3];
    *angle = m_angle;
    return true;
}
