/*
 * Draws a point as a cross and lets the mouse drag it. The position is kept twice, in m_position
 * for edits and hit tests and in m_params for drawing: updateShape copies the list into the
 * position first, so moves write the list straight away.
 */
#include "shapes/ODPoint.h"

#include <QGraphicsPathItem>
#include <QGraphicsScene>

ODPoint::ODPoint(QGraphicsScene* scene) : ODShape(scene, ShapeType::Point)
{
    init();
}

ODPoint::ODPoint(QGraphicsScene* scene, const QPointF& position) : ODShape(scene, ShapeType::Point)
{
    // Set before init, which places the handle at this position.
    m_position = position;
    init();
}

void ODPoint::init()
{
    m_handleItem = m_scene->addPath(QPainterPath());
    m_handleItem->setBrush(QBrush(Qt::blue, Qt::SolidPattern));
    m_markItem = m_scene->addPath(QPainterPath());
    m_params.reserve(2);
    updateHandles();
    m_markSize = 5;
    sendToBack();
    setZ(m_zValue);
}

ODPoint::~ODPoint()
{
    dropItem(m_scene, m_handleItem);
    dropItem(m_scene, m_markItem);
}

void ODPoint::updateHandles()
{
    m_handles.clear();
    m_handles.insert(0, handleRect(m_position));
}

void ODPoint::updateShape()
{
    updateGeometry();
    // The arm length is held so that a cross beyond any image cannot overflow the path's coordinates.
    const double s = std::clamp(m_markSize, -1000000, 1000000);
    QPainterPath cross;
    cross.moveTo(m_position.x() - s, m_position.y());
    cross.lineTo(m_position.x() + s, m_position.y());
    // Lifts the pen between the arms. At (10, 20) with size 5 they run from x 5 to 15 and from y
    // 15 to 25.
    cross.moveTo(m_position.x(), m_position.y() - s);
    cross.lineTo(m_position.x(), m_position.y() + s);
    m_markItem->setPen(stylePen());
    m_markItem->setPath(cross);
}

void ODPoint::clearShape()
{
    m_markItem->setPath(QPainterPath());
}

int ODPoint::hitTest(const QPointF& pos, bool)
{
    // Rebuilds the square from the current position, since moveHandle and moveBy do not refresh
    // it. Body and handle tests give the same answer.
    updateHandles();
    return m_handles.value(0).contains(pos) ? 1 : 0;
}

void ODPoint::moveHandle(int, const QPointF& pos)
{
    m_position = pos;
    updateParams(1);
}

void ODPoint::moveBy(const QPointF& delta)
{
    m_position += delta;
    updateParams(1);
}

void ODPoint::updateParams(int)
{
    // Replaces the whole list, so the part number does not matter and a list of any length is put
    // right.
    m_params = {m_position.x(), m_position.y()};
}

void ODPoint::updateGeometry()
{
    if (m_params.size() >= 2)
        m_position = QPointF(m_params[0], m_params[1]);
}

void ODPoint::finishEdit()
{
    // Writes m_position over the list, so a setPosition that has not been followed by
    // updateGeometry would be lost here.
    updateParams(0);
}

void ODPoint::setZ(int z)
{
    m_zValue = z;
    m_handleItem->setZValue(z);
    m_markItem->setZValue(z);
}

void ODPoint::setPosition(double x, double y)
{
    m_params = {x, y};
}

bool ODPoint::getParams(double* x, double* y) const
{
    if (m_params.size() != 2)
        return false;
    *x = m_params[0];
    *y = m_params[1];
    return true;
}
