/*
 * Holds a free-hand line as points and, beside them, as a flat list of x, y pairs. Edits that add
 * or move points keep the two in step, and updateShape rebuilds the points from the list before
 * drawing, so a change made to the points alone would be lost. The closed form differs in its last
 * segment and has a separate preview for drawing.
 */
#include "shapes/ODAnyLine.h"

#include "shapes/HandleItems.h"
#include "shapes/PointList.h"

#include <qeldata/QelPointArray.h>

#include <QGraphicsPathItem>
#include <QCursor>
#include <QGraphicsScene>

namespace {
constexpr int kHitWidth = 15;
}

ODFreeLine::ODFreeLine(QGraphicsScene* scene, int type, bool closed) : ODShape(scene, type), m_closed(closed)
{
    auto* handles = new GraphicsHandleItem;
    handles->setBrush(QBrush(Qt::blue, Qt::SolidPattern));
    handles->setCursor(Qt::CrossCursor);
    m_handleItem = handles;
    m_scene->addItem(handles);
    m_pathItem = m_scene->addPath(QPainterPath());
    sendToBack();
    setZ(m_zValue);
}

ODFreeLine::~ODFreeLine()
{
    dropItem(m_scene, m_handleItem);
    dropItem(m_scene, m_pathItem);
}

// Just the two ends get handles, also on a closed line. With a single point both lie on it.
void ODFreeLine::updateHandles()
{
    m_handles.clear();
    if (m_points.isEmpty())
        return;
    m_handles.insert(0, handleRect(m_points.first()));
    m_handles.insert(1, handleRect(m_points.last()));
}

QPainterPath ODFreeLine::linePath(bool closed) const
{
    QPainterPath path;
    if (m_points.isEmpty())
        return path;
    // Room for the move, one line per point and the closing line.
    path.reserve(m_points.size() + 2);
    path.moveTo(m_points.first());
    for (const QPointF& p : m_points)
        path.lineTo(p);
    if (closed)
        path.lineTo(m_points.first());
    return path;
}

void ODFreeLine::updateShape()
{
    updateGeometry();
    m_pathItem->setPen(stylePen());
    m_pathItem->setBrush(styleBrush());
    m_pathItem->setPath(linePath(m_closed));
}

void ODFreeLine::clearShape()
{
    m_pathItem->setPath(QPainterPath());
}

void ODFreeLine::showHandles()
{
    showHandleSquares();
}

int ODFreeLine::hitTest(const QPointF& pos, bool withHandles)
{
    if (withHandles)
        return handleNumberAt(pos);
    // The test path is closed even for an open line, so a click in the enclosed area hits. The 15
    // unit pen also accepts points up to 7.5 units outside it, whatever pen the line is drawn
    // with.
    QPainterPath path = linePath(false);
    path.closeSubpath();
    QGraphicsPathItem probe(path);
    probe.setPen(QPen(Qt::black, kHitWidth));
    return probe.contains(pos) ? 1 : 0;
}

void ODFreeLine::moveHandle(int handle, const QPointF& pos)
{
    // An end handle extends the line at its end; the far end never moves.
    if (handle == 1 && m_points.size() < kMaxPoints) {
        m_points.prepend(pos);
        // y goes in before x because each prepend lands in front, which leaves the list starting
        // with x, y. Each call adds a point, so a drag draws on from the start of the line.
        m_params.prepend(pos.y());
        m_params.prepend(pos.x());
    } else if (handle == 2) {
        appendPair(pos, kMaxPoints, m_points, m_params);
    }
    updateParams(handle);
}

void ODFreeLine::moveBy(const QPointF& delta)
{
    // If list and points disagree in number the line stays where it is, as moving the points alone
    // would not last.
    if (m_params.size() / 2 != m_points.size())
        return;
    for (QPointF& p : m_points)
        p += delta;
    updateParams(0);
}

// The part number is ignored: all pairs are rewritten, provided the sizes match.
void ODFreeLine::updateParams(int)
{
    if (m_params.size() == 2 * m_points.size())
        writePairs(m_points, m_params);
}

void ODFreeLine::updateGeometry()
{
    readPairs(m_params, m_points);
}

void ODFreeLine::updateCursor(const QPointF& pos)
{
    setViewCursor(m_selected && handleNumberAt(pos) > 0 ? Qt::CrossCursor : Qt::ArrowCursor);
}

void ODFreeLine::setZ(int z)
{
    m_zValue = z;
    m_handleItem->setZValue(z);
    m_pathItem->setZValue(z);
}

void ODFreeLine::setParams(const QVector<double>& values)
{
    setPairs(values, m_points, m_params);
}

bool ODFreeLine::appendPoint(const QPointF& p)
{
    return appendPair(p, kMaxPoints, m_points, m_params);
}

bool ODFreeLine::getPoints(QelPointArray* out) const
{
    // An empty line also reports success.
    pairsToRecord(m_params, out);
    return true;
}

ODAnyLine::ODAnyLine(QGraphicsScene* scene) : ODFreeLine(scene, ShapeType::Irregular, false)
{
}

ODAnyCloseLine::ODAnyCloseLine(QGraphicsScene* scene) : ODFreeLine(scene, ShapeType::ClosedAnyLine, true)
{
}

// Used while the line is being drawn: it leaves out the closing segment that updateShape adds, and
// takes m_pen with the pen colour in place of stylePen. The brush is left as it was.
void ODAnyCloseLine::updatePreview()
{
    updateGeometry();
    m_pen.setColor(m_penColor);
    m_pathItem->setPen(m_pen);
    m_pathItem->setPath(linePath(false));
}
