/*
 * Draws the circle and the arc in a scene and turns mouse edits into new values in m_params. That
 * list decides what is drawn: updateShape first calls updateGeometry, which copies the list into
 * the fields, and then sets the body item from them. An edit goes the other way, from the field
 * into the list through writeParams, and neither moveHandle nor moveBy redraws. After setParams
 * the fields are old until updateGeometry has run; a drag or move in between would start from the
 * old values.
 */
#include "shapes/ODCircle.h"

#include "shapes/GeometryFunctions.h"
#include "shapes/HandleItems.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsPathItem>
#include <QGraphicsScene>

// --- ODRoundShape ---

QRectF ODRoundShape::circleRect() const
{
    return QRectF(m_centre.x() - m_radius, m_centre.y() - m_radius, 2.0 * m_radius, 2.0 * m_radius);
}

void ODRoundShape::moveHandle(int handle, const QPointF& pos)
{
    // Handle numbers start at 1, so 0 leaves the radius alone. With the centre at (10, 10), a drag
    // to (13, 14) gives radius 5, whichever handle is held.
    if (handle > 0)
        m_radius = pointDistance(pos, m_centre);
    updateParams(handle);
}

void ODRoundShape::moveBy(const QPointF& delta)
{
    m_centre += delta;
    updateParams(0);
}

void ODRoundShape::updateCursor(const QPointF& pos)
{
    setViewCursor(m_selected ? roundHandleCursor(::handleNumberAt(m_handles, pos, -1)) : Qt::ArrowCursor);
}

void ODRoundShape::writeParams(int part, const QVector<double>& whole)
{
    // A list of another length, such as an empty one, may lack the slots written below, so it is
    // replaced whole.
    if (m_params.size() != whole.size()) {
        m_params = whole;
    } else if (part == 0) {
        m_params[0] = m_centre.x();
        m_params[1] = m_centre.y();
    } else if (part > 0) {
        // The radius sits at index 2 in both the circle's and the arc's list, so one method serves
        // both.
        m_params[2] = m_radius;
    }
}

// --- ODCircle ---

ODCircle::ODCircle(QGraphicsScene* scene) : ODRoundShape(scene, ShapeType::Circle, 0)
{
    init();
    sendToBack();
    // setZ uses both item pointers, so init has to run before it.
    setZ(m_zValue);
}

ODCircle::ODCircle(QGraphicsScene* scene, const QPointF& centre) : ODRoundShape(scene, ShapeType::Circle, 0)
{
    init();
    // The list is not filled here. While it does not hold three values, updateGeometry returns
    // early and this centre stays.
    m_centre = centre;
    updateHandles();
    sendToBack();
    setZ(m_zValue);
}

void ODCircle::init()
{
    // showHandles casts m_handleItem back to CircleHandleItem, so the item made here must keep
    // that type.
    m_handleItem = new CircleHandleItem;
    m_handleItem->setBrush(QBrush(Qt::blue, Qt::SolidPattern));
    m_scene->addItem(m_handleItem);
    m_ellipseItem = m_scene->addEllipse(QRectF());
}

ODCircle::~ODCircle()
{
    dropItem(m_scene, m_handleItem);
    dropItem(m_scene, m_ellipseItem);
}

void ODCircle::updateHandles()
{
    const QRectF r = circleRect();
    const QPointF c = r.center();
    // Clockwise from the top: centre (50, 40) with radius 10 gives (50, 30), (60, 40), (50, 50)
    // and (40, 40).
    const QPointF points[4] = {QPointF(c.x(), r.top()), QPointF(r.right(), c.y()), QPointF(c.x(), r.bottom()),
                               QPointF(r.left(), c.y())};
    m_handles.clear();
    for (int k = 0; k < 4; ++k)
        m_handles.insert(k, handleRect(points[k]));
}

void ODCircle::updateShape()
{
    updateGeometry();
    QRectF r = circleRect();
    // A negative radius in the list would give a rectangle of negative size: -5 about x = 10
    // starts at 15 with width -10.
    normalizeRect(r);
    m_ellipseItem->setPen(stylePen());
    m_ellipseItem->setBrush(styleBrush());
    m_ellipseItem->setRect(r);
}

void ODCircle::clearShape()
{
    // Empties the drawn item but keeps m_params, so the next updateShape brings the circle back.
    m_ellipseItem->setRect(QRectF(QRect()));
}

void ODCircle::showHandles()
{
    ODShape::showHandles();
    m_handleItem->setZValue(m_ellipseItem->zValue() + 1);
    static_cast<CircleHandleItem*>(m_handleItem)->setHandles(m_handles);
}

int ODCircle::hitTest(const QPointF& pos, bool withHandles)
{
    if (withHandles)
        return handleNumberAt(pos);
    // The item's shape includes its interior, so a press inside the circle hits even when no brush
    // fills it.
    return m_ellipseItem->contains(pos) ? 1 : 0;
}

void ODCircle::updateParams(int part)
{
    writeParams(part, {m_centre.x(), m_centre.y(), double(m_radius)});
}

void ODCircle::updateGeometry()
{
    if (m_params.size() != 3)
        return;
    m_centre = QPointF(m_params[0], m_params[1]);
    // The field holds single precision; the list keeps its double until a handle drag writes the
    // radius back.
    m_radius = static_cast<float>(m_params[2]);
}

void ODCircle::setZ(int z)
{
    m_zValue = z;
    m_handleItem->setZValue(z);
    m_ellipseItem->setZValue(z);
}

void ODCircle::setParams(double cx, double cy, double r)
{
    m_params = {cx, cy, r};
}

bool ODCircle::getParams(double* cx, double* cy, double* r) const
{
    if (m_params.size() < 3)
        return false;
    *cx = m_params[0];
    *cy = m_params[1];
    *r = m_params[2];
    return true;
}

// --- ODARC ---

ODARC::ODARC(QGraphicsScene* scene) : ODRoundShape(scene, ShapeType::Arc, 5)
{
    init();
    sendToBack();
    setZ(m_zValue);
}

ODARC::ODARC(QGraphicsScene* scene, const QPointF& centre) : ODRoundShape(scene, ShapeType::Arc, 5)
{
    init();
    m_centre = centre;
    updateHandles();
    sendToBack();
    setZ(m_zValue);
}

void ODARC::init()
{
    m_handleItem = m_scene->addPath(QPainterPath());
    m_handleItem->setBrush(QBrush(Qt::blue, Qt::SolidPattern));
    m_arcItem = m_scene->addPath(QPainterPath());
}

ODARC::~ODARC()
{
    dropItem(m_scene, m_handleItem);
    dropItem(m_scene, m_arcItem);
}

void ODARC::updateHandles()
{
    const QRectF r = circleRect();
    QPainterPath ends;
    // arcMoveTo is used here just to compute points on the circle. Angles are in degrees from
    // three o'clock, counter-clockwise: centre (0, 0), radius 5, start 0 and span 30 give (5, 0)
    // and about (4.33, -2.5).
    ends.arcMoveTo(r, m_startAngle);
    const QPointF start = ends.currentPosition();
    ends.arcMoveTo(r, m_startAngle + m_spanAngle);
    const QPointF end = ends.currentPosition();
    m_handles.clear();
    m_handles.insert(0, handleRect(start));
    m_handles.insert(1, handleRect(end));
}

void ODARC::updateShape()
{
    updateGeometry();
    QRectF r = circleRect();
    normalizeRect(r);
    m_arcItem->setPen(stylePen());
    m_arcItem->setBrush(styleBrush());
    QPainterPath path;
    // Without this move, arcTo would first draw a line from the path's origin to the start of the
    // arc.
    path.arcMoveTo(r, m_startAngle);
    path.arcTo(r, m_startAngle, m_spanAngle);
    m_arcItem->setPath(path);
}

void ODARC::clearShape()
{
    m_arcItem->setPath(QPainterPath());
}

int ODARC::hitTest(const QPointF& pos, bool withHandles)
{
    if (withHandles)
        return handleNumberAt(pos);
    // Qt treats an open path as closed when testing a point, so a press between the arc and its
    // chord also hits.
    return m_arcItem->contains(pos) ? 1 : 0;
}

void ODARC::updateParams(int part)
{
    // No handle changes the angles: they are written only when the list is rebuilt.
    writeParams(part, {m_centre.x(), m_centre.y(), double(m_radius), m_startAngle, m_spanAngle});
}

void ODARC::updateGeometry()
{
    if (m_params.size() != 5)
        return;
    m_centre = QPointF(m_params[0], m_params[1]);
    m_radius = static_cast<float>(m_params[2]);
    m_startAngle = m_params[3];
    m_spanAngle = m_params[4];
}

void ODARC::setZ(int z)
{
    m_zValue = z;
    m_handleItem->setZValue(z);
    m_arcItem->setZValue(z);
}

void ODARC::setParams(double cx, double cy, double r, double startAngle, double spanAngle)
{
    m_params = {cx, cy, r, startAngle, spanAngle};
}

bool ODARC::getParams(double* cx, double* cy, double* r, double* startAngle, double* spanAngle) const
{
    if (m_params.size() < 5)
        return false;
    *cx = m_params[0];
    *cy = m_params[1];
    *r = m_params[2];
    *startAngle = m_params[3];
    *spanAngle = m_params[4];
    return true;
}
