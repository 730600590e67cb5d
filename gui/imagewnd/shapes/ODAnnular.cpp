/*
 * Draws an editable ring sector with optional arrow spokes, and changes its radii and angles as
 * handles are dragged. Centre and radii exist twice, as members and in the parameter list: edits
 * change the members and updateParams copies them to the list, while updateShape first reads the
 * list back through updateGeometry. The angles are kept in members alone. Handles are computed
 * from the members, so after setParams the geometry must be read back before updateHandles gives
 * the new positions.
 */
#include "shapes/ODAnnular.h"

#include "scene/ItemGeometry.h"
#include "shapes/GeometryFunctions.h"

#include <QGraphicsPathItem>
#include <QCursor>
#include <QGraphicsScene>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.141592f;
constexpr double kEpsilon = 1e-6;

QRectF squareAround(const QPointF& c, double radius)
{
    return QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
}

} // namespace

ODAnnular::ODAnnular(QGraphicsScene* scene) : ODShape(scene, ShapeType::Annular)
{
    init();
    sendToBack();
    setZ(m_zValue);
}

// Both radii are still 0 here, so the four handles coincide on the centre. The parameter list
// stays empty until the first updateParams call.
ODAnnular::ODAnnular(QGraphicsScene* scene, const QPointF& centre) : ODShape(scene, ShapeType::Annular)
{
    init();
    m_centre = centre;
    updateHandles();
}

void ODAnnular::init()
{
    m_handleItem = m_scene->addPath(QPainterPath());
    m_ringItem = m_scene->addPath(QPainterPath());
    m_spokeItem = m_scene->addPath(QPainterPath());
    m_handleItem->setBrush(QBrush(Qt::blue, Qt::SolidPattern));
    m_handleItem->setCursor(Qt::CrossCursor);
}

ODAnnular::~ODAnnular()
{
    dropItem(m_scene, m_handleItem);
    dropItem(m_scene, m_ringItem);
    dropItem(m_scene, m_spokeItem);
}

void ODAnnular::updateHandles()
{
    // With the defaults, start 10 and span -350, the sweep is 350: handle 2 sits at 360 degrees,
    // and handles 3 and 4 sit half-way at 185.
    const double sweep = -m_spanAngle;
    const double middle = (m_innerRadius + m_outerRadius) / 2;
    const auto polar = [this](double radius, double angle) {
        return pointOnCircle(m_centre, static_cast<float>(radius), static_cast<float>(angle));
    };
    const QPointF points[4] = {polar(middle, m_startAngle), polar(middle, m_startAngle + sweep),
                               polar(m_innerRadius, m_startAngle + sweep / 2),
                               polar(m_outerRadius, m_startAngle + sweep / 2)};
    m_handles.clear();
    for (int k = 0; k < 4; ++k)
        m_handles.insert(k, handleRect(points[k]));
}

void ODAnnular::updateShape()
{
    // The list is read first, since the squares and points below are built from the members.
    updateGeometry();
    const double sweep = -m_spanAngle;
    const QRectF inner = squareAround(m_centre, m_innerRadius);
    const QRectF outer = squareAround(m_centre, m_outerRadius);
    const float start = static_cast<float>(m_startAngle);
    // The outline is one closed run: along the inner arc by the sweep, out to the outer radius at
    // the end angle, back along the outer arc by the negated sweep, and in to the start.
    QPainterPath ring;
    ring.arcMoveTo(inner, normalizeAngle(start));
    ring.arcTo(inner, normalizeAngle(start), sweep);
    ring.lineTo(pointOnCircle(m_centre, static_cast<float>(m_outerRadius), static_cast<float>(m_startAngle + sweep)));
    ring.arcTo(outer, normalizeAngle(static_cast<float>(m_startAngle + sweep)), -sweep);
    ring.lineTo(pointOnCircle(m_centre, static_cast<float>(m_innerRadius), start));
    const QPen pen = stylePen();
    m_ringItem->setPen(pen);
    m_spokeItem->setPen(pen);
    m_ringItem->setPath(ring);
    m_ringItem->setBrush(styleBrush());
    m_spokeItem->setPath(spokePath());
}

QPainterPath ODAnnular::spokePath() const
{
    QPainterPath path;
    // At least two spokes are needed, as the step divides by count - 1. Directions other than 4
    // and 5 draw none.
    if (m_spokeCount <= 1 || (m_spokeDirection != 4 && m_spokeDirection != 5))
        return path;
    const int count = std::min(m_spokeCount, kMaxSpokes);
    // The first and last spokes lie on the ends of the sector: 4 spokes over 90 degrees are 30
    // apart, at 0, 30, 60 and 90 from the start.
    const float step = static_cast<float>(std::fabs(m_spanAngle) / (count - 1));
    const float h = static_cast<float>(m_outerRadius / 15);
    const float cx = static_cast<float>(m_centre.x());
    const float cy = static_cast<float>(m_centre.y());
    const float inner = static_cast<float>(m_innerRadius);
    const float outer = static_cast<float>(m_outerRadius);
    for (int i = 0; i < count; ++i) {
        const float t = normalizeAngle(static_cast<float>(m_startAngle) + float(i) * step) * kPi / 180.0f;
        const QPointF in(cx + inner * std::cos(t), cy - inner * std::sin(t));
        const QPointF out(cx + outer * std::cos(t), cy - outer * std::sin(t));
        path.moveTo(in);
        path.lineTo(out);
        // The barbs are a fifteenth of the outer radius long, 10 for a radius of 150. Adding kPi
        // points them back towards the centre, and 0.25 radians, about 14 degrees, spreads them to
        // either side. The y terms are negated because y points down.
        const QPointF barb1(h * std::cos(kPi + t + 0.25f), -h * std::sin(kPi + t + 0.25f));
        const QPointF barb2(h * std::cos(kPi + t - 0.25f), -h * std::sin(kPi + t - 0.25f));
        // Direction 4 puts the arrow tip at the outer end, pointing outwards. Direction 5 puts it
        // at the inner end and negates the barbs, so it points at the centre.
        if (m_spokeDirection == 4) {
            path.moveTo(out + barb1);
            path.lineTo(out);
            path.lineTo(out + barb2);
        } else {
            path.moveTo(in - barb1);
            path.lineTo(in);
            path.lineTo(in - barb2);
        }
    }
    return path;
}

void ODAnnular::clearShape()
{
    m_ringItem->setPath(QPainterPath());
    m_spokeItem->setPath(QPainterPath());
}

int ODAnnular::hitTest(const QPointF& pos, bool withHandles)
{
    if (withHandles) {
        // Last key first: where the handles coincide (a ring being drawn) the outer radius wins.
        for (int k = m_handles.size() - 1; k >= 0; --k) {
            if (m_handles.value(k).contains(pos))
                return k + 1;
        }
        return 0;
    }
    // The item's shape covers the filled outline as well as the pen stroke, so a point inside the
    // sector hits even when the brush paints nothing.
    return m_ringItem->contains(pos) ? 1 : 0;
}

void ODAnnular::moveHandle(int handle, const QPointF& pos)
{
    const float l = normalizeAngle(lineAngle(pos, m_centre));
    const double d = pointDistance(pos, m_centre);
    switch (handle) {
    case 1: {
        // The end angle stays put, so it is taken before the start changes. With the end at 90,
        // dragging the start to 30 gives a span of -60; dragging it to 120 gives 30, which becomes
        // -330 and runs the long way round.
        const float end = normalizeAngle(static_cast<float>(m_startAngle - m_spanAngle));
        m_startAngle = l;
        m_spanAngle = double(l) - double(end);
        if (m_spanAngle > kEpsilon)
            m_spanAngle -= 360;
        break;
    }
    case 2: {
        const double e = double(l) - m_startAngle;
        // The start stays and the end follows the mouse. From start 350 to 20 degrees e is -330,
        // so the span is -30; landing on the start itself gives a full turn of -360.
        m_spanAngle = e > kEpsilon ? -e : -(360 + e);
        break;
    }
    case 3:
        // The inner radius cannot pass the outer one: with an outer radius of 100, a drag to 120
        // gives 95.
        m_innerRadius = d - m_outerRadius > kEpsilon ? m_outerRadius - 5 : d;
        break;
    case 4:
        // An outer radius dragged inside the inner one is held 5 above it: inner 40 and a drag to
        // 30 give 45.
        m_outerRadius = d - m_innerRadius < kEpsilon ? m_innerRadius + 5 : d;
        // This opens the hole of a ring being drawn from radius 0. An outer radius of 10 gives
        // 3.82, and 50 gives 19.1; once above 5 the inner radius no longer follows.
        if (m_innerRadius <= 5)
            m_innerRadius = 0.382 * m_outerRadius;
        break;
    default:
        break;
    }
    // Comparisons with NaN are false, so the branches above let it through; the span then returns
    // to its initial value.
    if (std::isnan(m_spanAngle))
        m_spanAngle = -350;
    // Handles 1 and 2 change angles, which are not in the list; as part numbers they just rewrite
    // the unchanged centre.
    updateParams(handle);
}

void ODAnnular::moveBy(const QPointF& delta)
{
    m_centre += delta;
    // Parts 1 and 2 are the centre's x and y.
    updateParams(1);
    updateParams(2);
}

void ODAnnular::updateParams(int part)
{
    // A ring made by drawing gets its whole list here, on the first edit.
    if (m_params.size() != 4) {
        m_params = {m_centre.x(), m_centre.y(), m_innerRadius, m_outerRadius};
        return;
    }
    switch (part) {
    case 1:
        m_params[0] = m_centre.x();
        break;
    case 2:
        m_params[1] = m_centre.y();
        break;
    case 3:
        m_params[2] = m_innerRadius;
        break;
    case 4:
        m_params[3] = m_outerRadius;
        // Dragging the outer radius can change the inner one too, so both are stored.
        m_params[2] = m_innerRadius;
        break;
    default:
        break;
    }
}

void ODAnnular::updateGeometry()
{
    // Without a full list the members hold the valid geometry and are left alone.
    if (m_params.size() != 4)
        return;
    m_centre = QPointF(m_params[0], m_params[1]);
    m_innerRadius = m_params[2];
    m_outerRadius = m_params[3];
}

void ODAnnular::updateCursor(const QPointF& pos)
{
    setViewCursor(m_selected && handleNumberAt(pos) > 0 ? Qt::CrossCursor : Qt::ArrowCursor);
}

void ODAnnular::setZ(int z)
{
    m_zValue = z;
    m_handleItem->setZValue(z);
    m_spokeItem->setZValue(z);
    m_ringItem->setZValue(z);
}

void ODAnnular::setParams(double cx, double cy, double innerRadius, double outerRadius, double startAngle,
                          double spanAngle)
{
    m_params = {cx, cy, innerRadius, outerRadius};
    m_startAngle = startAngle;
    m_spanAngle = spanAngle;
}

bool ODAnnular::getParams(double* cx, double* cy, double* innerRadius, double* outerRadius, double* startAngle,
                          double* sweep, int* spokeDirection, int* spokeCount) const
{
    // On failure the output values are left untouched.
    if (m_params.size() != 4)
        return false;
    *cx = m_params[0];
    *cy = m_params[1];
    *innerRadius = m_params[2];
    *outerRadius = m_params[3];
    *startAngle = m_startAngle;
    *sweep = -m_spanAngle;
    *spokeDirection = m_spokeDirection;
    *spokeCount = m_spokeCount;
    return true;
}

void ODAnnular::setSpokes(int direction, int count)
{
    m_spokeDirection = direction;
    m_spokeCount = count;
}
