/*
 * Draws the plain line and the arrow line, and moves their end points by mouse. ODTwoPointShape
 * holds the two ends, their handles and the four-value list; the subclasses add the body item, its
 * drawing and the hit test. Edits change an end and copy it into m_params, and updateShape loads
 * the ends from that list before drawing. After setParams the ends are old until updateGeometry
 * runs, and a move before that would write the old ends back over the new values.
 */
#include "shapes/ODLine.h"

#include "scene/ItemGeometry.h"

#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QCursor>
#include <QGraphicsScene>

#include <climits>
#include <cmath>

namespace {

// The body's hit band: the segment stroked 15 units wide.
constexpr int kHitWidth = 15;

double whole(double v)
{
    return truncClamped(v, INT_MIN, INT_MAX);
}

} // namespace

QPainterPath arrowLinePath(const QPointF& p1, const QPointF& p2)
{
    QPainterPath path;
    path.moveTo(p1);
    path.lineTo(p2);
    const double length = 7.0;
    const double half = length / 2;
    const double theta = std::atan2(p2.y() - p1.y(), p2.x() - p1.x());
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // The barbs are the points 7 back and 3.5 to either side, turned by the shaft's direction,
    // with the offset cut to whole numbers before it is added. For a shaft from (0, 0) to (100, 0)
    // they land at (93, 3) and (93, -3).
    const QPointF a(whole(p2.x() + whole(-length * c - half * s)), whole(p2.y() + whole(-length * s + half * c)));
    const QPointF b(whole(p2.x() + whole(-length * c + half * s)), whole(p2.y() - whole(half * c + length * s)));
    // A new subpath, so that no stroke joins the tip to the first barb twice or links the head to
    // the shaft's start.
    path.moveTo(a);
    path.lineTo(p2);
    path.lineTo(b);
    return path;
}

// --- ODTwoPointShape ---

ODTwoPointShape::ODTwoPointShape(QGraphicsScene* scene, int type) : ODShape(scene, type)
{
    m_handleItem = m_scene->addPath(QPainterPath());
    m_handleItem->setBrush(QBrush(Qt::blue, Qt::SolidPattern));
    m_handleItem->setCursor(Qt::CrossCursor);
}

ODTwoPointShape::ODTwoPointShape(QGraphicsScene* scene, int type, const QPointF& point) : ODTwoPointShape(scene, type)
{
    m_p2 = point;
    m_p1 = m_p2;
    updateHandles();
}

void ODTwoPointShape::finishConstruction(QGraphicsItem* body)
{
    // The body is made by the subclass after the base constructor has run. setZ dereferences
    // m_body, so stacking has to wait until it is set here.
    m_body = body;
    sendToBack();
    setZ(m_zValue);
}

ODTwoPointShape::~ODTwoPointShape()
{
    dropItem(m_scene, m_handleItem);
    // Drops the body for the subclasses too: their own item pointer is the same item as m_body, so
    // they must not drop it again.
    dropItem(m_scene, m_body);
}

void ODTwoPointShape::updateHandles()
{
    m_handles.clear();
    m_handles.insert(0, handleRect(m_p1));
    m_handles.insert(1, handleRect(m_p2));
}

void ODTwoPointShape::moveHandle(int handle, const QPointF& pos)
{
    // Any other number moves neither end.
    if (handle == 1)
        m_p1 = pos;
    else if (handle == 2)
        m_p2 = pos;
    updateParams(handle);
}

void ODTwoPointShape::moveBy(const QPointF& delta)
{
    m_p1 += delta;
    m_p2 += delta;
    // If the list has the wrong length, the first call rebuilds it with both ends already moved,
    // and the second just repeats the second end.
    updateParams(1);
    updateParams(2);
}

void ODTwoPointShape::updateParams(int part)
{
    if (m_params.size() != 4) {
        m_params = {m_p1.x(), m_p1.y(), m_p2.x(), m_p2.y()};
    } else if (part == 1) {
        m_params[0] = m_p1.x();
        m_params[1] = m_p1.y();
    } else if (part == 2) {
        m_params[2] = m_p2.x();
        m_params[3] = m_p2.y();
    }
}

void ODTwoPointShape::updateGeometry()
{
    if (m_params.size() != 4)
        return;
    m_p1 = QPointF(m_params[0], m_params[1]);
    m_p2 = QPointF(m_params[2], m_params[3]);
}

void ODTwoPointShape::updateCursor(const QPointF& pos)
{
    setViewCursor(m_selected && handleNumberAt(pos) > 0 ? Qt::CrossCursor : Qt::ArrowCursor);
}

void ODTwoPointShape::setZ(int z)
{
    m_zValue = z;
    m_handleItem->setZValue(z);
    m_body->setZValue(z);
}

void ODTwoPointShape::setParams(float x1, float y1, float x2, float y2)
{
    m_params = {double(x1), double(y1), double(x2), double(y2)};
}

bool ODTwoPointShape::getParams(double* x1, double* y1, double* x2, double* y2) const
{
    if (m_params.size() != 4)
        return false;
    *x1 = m_params[0];
    *y1 = m_params[1];
    *x2 = m_params[2];
    *y2 = m_params[3];
    return true;
}

// --- ODLine ---

ODLine::ODLine(QGraphicsScene* scene)
    : ODTwoPointShape(scene, ShapeType::Line), m_lineItem(m_scene->addLine(QLineF(QLine())))
{
    finishConstruction(m_lineItem);
}

ODLine::ODLine(QGraphicsScene* scene, const QPointF& point)
    : ODTwoPointShape(scene, ShapeType::Line, point), m_lineItem(m_scene->addLine(QLineF(QLine()))), m_justDrawn(true)
{
    finishConstruction(m_lineItem);
}

QLineF ODLine::wholePixelLine() const
{
    // As QPointF::toPoint rounds (halves upward), held inside the int range.
    auto snap = [](const QPointF& p) {
        // 2.5 becomes 3 and -2.5 becomes -2. The end points themselves keep their fractions; the
        // snapped copy serves drawing and the body hit.
        return QPointF(whole(std::floor(p.x() + 0.5)), whole(std::floor(p.y() + 0.5)));
    };
    return QLineF(snap(m_p1), snap(m_p2));
}

void ODLine::updateShape()
{
    updateGeometry();
    m_lineItem->setPen(stylePen());
    m_lineItem->setLine(wholePixelLine());
}

void ODLine::clearShape()
{
    m_lineItem->setLine(QLineF(QLine()));
}

int ODLine::hitTest(const QPointF& pos, bool withHandles)
{
    if (withHandles) {
        const int number = handleNumberAt(pos);
        if (number == 0)
            return 0;
        // On a fresh line both handles lie on one spot. A hit reported as handle 1 is raised to 2,
        // so the drag moves the second end and the first stays put. The flag is spent on that hit;
        // a miss returns earlier and keeps it.
        if (m_justDrawn) {
            m_justDrawn = false;
            return number + 1;
        }
        return number;
    }
    // A temporary item outside the scene, so the hit band does not depend on the pen the line is
    // drawn with.
    QGraphicsLineItem probe(wholePixelLine());
    probe.setPen(QPen(Qt::black, kHitWidth));
    return probe.contains(pos) ? 1 : 0;
}

// --- ODArrowLine ---

ODArrowLine::ODArrowLine(QGraphicsScene* scene)
    : ODTwoPointShape(scene, ShapeType::ArrowLine), m_arrowItem(m_scene->addPath(QPainterPath()))
{
    finishConstruction(m_arrowItem);
}

ODArrowLine::ODArrowLine(QGraphicsScene* scene, const QPointF& point)
    : ODTwoPointShape(scene, ShapeType::ArrowLine, point), m_arrowItem(m_scene->addPath(QPainterPath()))
{
    finishConstruction(m_arrowItem);
}

void ODArrowLine::updateShape()
{
    updateGeometry();
    m_arrowItem->setPen(stylePen());
    m_arrowItem->setPath(arrowLinePath(m_p1, m_p2));
    // Qt closes open subpaths when filling, so a brush that paints also fills the head.
    m_arrowItem->setBrush(styleBrush());
}

void ODArrowLine::clearShape()
{
    m_arrowItem->setPath(QPainterPath());
}

int ODArrowLine::hitTest(const QPointF& pos, bool withHandles)
{
    if (withHandles) {
        const int number = handleNumberAt(pos);
        if (number == 0)
            return 0;
        // Tested afresh on each handle hit, so no flag is needed: as soon as the ends differ, the
        // real handle number is returned.
        const bool coincide = std::fabs(m_p1.x() - m_p2.x()) <= 1e-12 && std::fabs(m_p1.y() - m_p2.y()) <= 1e-12;
        return coincide ? 2 : number;
    }
    // The band follows the unsnapped shaft; the head is not part of it.
    QPainterPath shaft;
    shaft.moveTo(m_p1);
    shaft.lineTo(m_p2);
    shaft.closeSubpath();
    QGraphicsPathItem probe(shaft);
    probe.setPen(QPen(Qt::black, kHitWidth));
    return probe.contains(pos) ? 1 : 0;
}
