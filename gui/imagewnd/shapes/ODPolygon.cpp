/*
 * Keeps a closed polygon in two parallel forms: a vertex vector that edits change and a flat
 * coordinate list that redraws start from. Dragging and moving alter the vertices first and then
 * copy them into the list, while updateShape() goes the other way, from list to vertices to
 * graphics item. An edit that skipped the copy would vanish at the next redraw. The body on the
 * screen changes only when updateShape() or clearShape() runs.
 */
#include "shapes/ODPolygon.h"

#include "shapes/HandleItems.h"
#include "shapes/PointList.h"

#include <qeldata/QelPointArray.h>

#include <QGraphicsPolygonItem>
#include <QCursor>
#include <QGraphicsScene>

ODPolygon::ODPolygon(QGraphicsScene* scene) : ODShape(scene, ShapeType::Polygon)
{
    auto* handles = new GraphicsHandleItem;
    handles->setBrush(QBrush(Qt::blue, Qt::SolidPattern));
    handles->setCursor(Qt::CrossCursor);
    m_handleItem = handles;
    m_scene->addItem(handles);
    m_polygonItem = m_scene->addPolygon(QPolygonF());
    sendToBack();
    // Must follow sendToBack(), which picks the z value without giving it to the items.
    setZ(m_zValue);
}

ODPolygon::~ODPolygon()
{
    dropItem(m_scene, m_handleItem);
    dropItem(m_scene, m_polygonItem);
}

void ODPolygon::updateHandles()
{
    m_handles.clear();
    for (int i = 0; i < m_vertices.size(); ++i)
        m_handles.insert(i, handleRect(m_vertices[i]));
}

void ODPolygon::updateShape()
{
    updateGeometry();
    m_polygonItem->setPen(stylePen());
    m_polygonItem->setBrush(styleBrush());
    m_polygonItem->setPolygon(QPolygonF(m_vertices));
}

void ODPolygon::clearShape()
{
    m_polygonItem->setPolygon(QPolygonF());
}

void ODPolygon::showHandles()
{
    showHandleSquares();
}

int ODPolygon::hitTest(const QPointF& pos, bool withHandles)
{
    if (withHandles)
        return handleNumberAt(pos);
    return m_polygonItem->boundingRect().contains(pos) ? 1 : 0;
}

void ODPolygon::moveHandle(int handle, const QPointF& pos)
{
    if (handle >= 1 && handle <= m_vertices.size())
        m_vertices[handle - 1] = pos;
    updateParams(handle);
}

void ODPolygon::moveBy(const QPointF& delta)
{
    for (QPointF& p : m_vertices)
        p += delta;
    updateParams(0);
}

// Part 0 rewrites every vertex, part n only vertex n: part 3 writes entries 4 and 5 from
// m_vertices[2]. A list too short for the write is left as it is, not extended.
void ODPolygon::updateParams(int part)
{
    if (part == 0) {
        if (m_params.size() >= 2 * m_vertices.size())
            writePairs(m_vertices, m_params);
    } else if (part >= 1 && part <= m_vertices.size() && 2 * part <= m_params.size()) {
        m_params[2 * part - 2] = m_vertices[part - 1].x();
        m_params[2 * part - 1] = m_vertices[part - 1].y();
    }
}

void ODPolygon::updateGeometry()
{
    readPairs(m_params, m_vertices);
}

void ODPolygon::updateCursor(const QPointF& pos)
{
    setViewCursor(m_selected && handleNumberAt(pos) > 0 ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

void ODPolygon::setZ(int z)
{
    m_zValue = z;
    m_handleItem->setZValue(z);
    m_polygonItem->setZValue(z);
}

void ODPolygon::setParams(const QVector<double>& values)
{
    setPairs(values, m_vertices, m_params);
}

bool ODPolygon::appendPoint(const QPointF& p)
{
    return appendPair(p, kMaxPoints, m_vertices, m_params);
}

void ODPolygon::removePoint(int index)
{
    if (index < 0 || index >= m_vertices.size())
        return;
    m_vertices.remove(index);
    // Removing a vertex shifts all later pairs, so the list is resized and rewritten as a whole.
    // The showHandles() call after it renumbers the handles and also marks the polygon selected.
    rebuildParams();
    showHandles();
}

void ODPolygon::setLastPoint(const QPointF& p)
{
    if (!m_vertices.isEmpty())
        m_vertices.last() = p;
    updateParams(0);
}

bool ODPolygon::getPoints(QelPointArray* out) const
{
    pairsToRecord(m_params, out);
    return true;
}

void ODPolygon::rebuildParams()
{
    m_params.resize(2 * m_vertices.size());
    writePairs(m_vertices, m_params);
}
