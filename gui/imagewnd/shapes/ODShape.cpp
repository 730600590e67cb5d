/*
 * Supplies what the shape kinds share: handle geometry, pen and brush, stacking values, the view
 * cursor and the removal of items. A kind's constructor has to set m_handleItem before handles are
 * shown or hidden, since the methods here use it directly. Showing handles goes through the kind's
 * own updateHandles() and then turns the resulting rectangles into that item's path.
 */
#include "shapes/ODShape.h"

#include "layers/ShaperLayer.h"
#include "shapes/HandleItems.h"
#include "scene/ImageCtrlScene.h"
#include "scene/ItemGeometry.h"
#include "scene/ItemIds.h"
#include "tools/ODToolManager.h"

#include <QGraphicsPathItem>
#include <QGraphicsView>

#include <cmath>

namespace {
constexpr int kMaxPenWidth = 1000;
}

ODShape::ODShape(QGraphicsScene* scene, int type) : m_id(nextItemId()), m_type(type), m_scene(scene)
{
    m_pen.setWidth(0);
}

// The kind's own destructor has already run and dropped its items, so m_handleItem must not be
// used from here, and virtual calls no longer reach the kind.
ODShape::~ODShape()
{
    // The tools are shared by every window: none may keep this shape once it is gone.
    ODToolManager::shapeGone(this);
}

void ODShape::showHandles()
{
    m_selected = true;
    updateHandles();
    m_handleItem->setPen(QPen(m_penColor, 0));
    m_handleItem->setPath(handleRectsPath());
    m_handleItem->setVisible(true);
}

void ODShape::hideHandles()
{
    m_selected = false;
    m_handleItem->setVisible(false);
    m_handleItem->setPath(QPainterPath());
}

int ODShape::iconAt(const QPointF&) const
{
    return -1;
}

int ODShape::hitTest(const QPointF&, bool)
{
    return 0;
}

void ODShape::finishEdit()
{
    updateHandles();
}

void ODShape::updateCursor(const QPointF&)
{
    setViewCursor(Qt::ArrowCursor);
}

void ODShape::setMode(int)
{
}

float ODShape::handleScale() const
{
    // A scale that is not above 0 never comes from the scene; it keeps handles at their plain size.
    if (!(m_viewScale > 0) || !std::isfinite(m_viewScale))
        return 1.0f;
    // A view scale of 0.5 gives 2, so a handle is 12 scene units wide and 6 pixels on the screen;
    // a scale of 2 gives 1.
    return std::max(1.0f / m_viewScale, 1.0f);
}

QRectF ODShape::handleRect(const QPointF& p) const
{
    const float s = handleScale();
    return QRectF(p.x() - 3 * s, p.y() - 3 * s, 6 * s, 6 * s);
}

void ODShape::bringToFront()
{
    if (ShaperLayer* layer = ShaperLayer::of(m_scene))
        setZ(layer->raiseTopZ());
}

// Only stores the value, unlike bringToFront(); the caller passes it to the items with setZ().
void ODShape::sendToBack()
{
    if (ShaperLayer* layer = ShaperLayer::of(m_scene))
        m_zValue = layer->lowerBottomZ();
}

QPen ODShape::stylePen()
{
    m_pen.setColor(m_penColor);
    // A width of 2.9 becomes 2 and 0.7 becomes 0, which Qt draws as a cosmetic line one pixel wide
    // at any zoom.
    m_pen.setWidth(truncClamped(m_penWidth, 0, kMaxPenWidth));
    return m_pen;
}

QBrush ODShape::styleBrush() const
{
    return QBrush(m_brushColor, Qt::SolidPattern);
}

int ODShape::handleNumberAt(const QPointF& pos) const
{
    return ::handleNumberAt(m_handles, pos);
}

QPainterPath ODShape::handleRectsPath() const
{
    QPainterPath path;
    for (const QRectF& r : m_handles)
        path.addRect(r);
    return path;
}

void ODShape::showHandleSquares()
{
    m_selected = true;
    updateHandles();
    m_handleItem->setPen(QPen(m_penColor, 0));
    static_cast<GraphicsHandleItem*>(m_handleItem)->setHandles(m_handles);
    m_handleItem->setPath(handleRectsPath());
    m_handleItem->setVisible(true);
}

void ODShape::setViewCursor(Qt::CursorShape shape) const
{
    if (m_scene == nullptr || m_scene->views().isEmpty())
        return;
    m_scene->views().first()->viewport()->setCursor(shape);
}

// The scene must still exist, because a QGraphicsScene deletes its items when it is destroyed.
// removeItem() hands ownership to the caller, hence the delete.
void dropItem(QGraphicsScene* scene, QGraphicsItem* item)
{
    if (item == nullptr)
        return;
    if (scene != nullptr && item->scene() == scene)
        scene->removeItem(item);
    delete item;
}
