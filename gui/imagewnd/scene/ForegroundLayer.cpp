/*
 * Keeps the drawings that stay fixed to the viewport and paints them. A region or overlay is
 * turned into an outline when its ForegroundItem is built; store() hands out an id only if that
 * worked, and the map owns the item from then on. Adding, hiding and removing by id ask the scene
 * to repaint, and the view's foreground pass then calls paint() with the transform taken off.
 */
#include "scene/ForegroundLayer.h"

#include "scene/DrawItem.h"
#include "scene/ImageCtrlScene.h"
#include "scene/ItemGeometry.h"
#include "scene/ItemIds.h"

#include <qeldata/QelOverlay.h>
#include <qeldata/QelOverlayPath.h>
#include <qeldata/QelROI.h>

#include <QPainter>

namespace {
constexpr int kForegroundPointSize = 5;
}

ForegroundItem::ForegroundItem(const QelROI& roi)
{
    ItemOutline outline;
    // On failure m_valid stays false, and store() then drops the item.
    if (!outlineFromROI(roi, kForegroundPointSize, &outline))
        return;
    m_path = outline.path;
    m_kind = outline.kind;
    m_angle = outline.angle;
    m_valid = true;
}

ForegroundItem::ForegroundItem(const QelOverlay& overlay)
{
    ItemOutline outline;
    QFont font(QStringLiteral("Times"), 18);
    if (!outlineFromOverlay(overlay, kForegroundPointSize, &outline, &font))
        return;
    m_path = outline.path;
    m_kind = outline.kind;
    m_angle = outline.angle;
    // The font starts as Times 18 and goes to outlineFromOverlay() by pointer, so whatever it
    // holds afterwards shapes the glyphs.
    if (m_kind == KindText)
        m_path.addText(outline.textPosition, font, outline.text);
    QelOverlay& o = const_cast<QelOverlay&>(overlay);
    // GetPen also yields a width, which is not kept: paint() draws each outline with width 0.
    if (o.m_pOverlay->isRedrawPen()) {
        long r = 0, g = 0, b = 0, width = 0;
        o.GetPen(&r, &g, &b, &width);
        m_penColor = recordColor(r, g, b);
    }
    m_valid = true;
}

ForegroundLayer::ForegroundLayer(ImageCtrlScene* scene) : m_scene(scene) {}

ForegroundLayer::~ForegroundLayer() = default;

qint64 ForegroundLayer::store(std::unique_ptr<ForegroundItem> item)
{
    if (!item->isValid())
        return -1;
    // The id is drawn after the check, so a rejected item uses none up.
    const qint64 id = nextItemId();
    m_items.emplace(id, std::move(item));
    return id;
}

qint64 ForegroundLayer::addROI(const QelROI& roi)
{
    auto item = std::make_unique<ForegroundItem>(roi);
    // Has to come before store(), which takes the item over.
    item->setPenColor(m_scene->penColor());
    const qint64 id = store(std::move(item));
    refresh();
    return id;
}

qint64 ForegroundLayer::addOverlay(const QelOverlay& overlay)
{
    const qint64 id = store(std::make_unique<ForegroundItem>(overlay));
    refresh();
    return id;
}

qint64 ForegroundLayer::addOverlayPath(const QelOverlayPath& path)
{
    qint64 last = -1;
    for (int i = 0; i < path.Length(); ++i) {
        const qint64 id = store(std::make_unique<ForegroundItem>(path[i]));
        // If the last of three overlays cannot be drawn, the second one's id is returned.
        if (id != -1)
            last = id;
    }
    refresh();
    return last;
}

qint64 ForegroundLayer::setItemVisible(qint64 id, bool visible)
{
    const auto it = m_items.find(id);
    qint64 result = -1;
    if (it != m_items.end()) {
        it->second->setVisible(visible);
        result = id;
    }
    refresh();
    return result;
}

void ForegroundLayer::removeItem(qint64 id)
{
    // An unknown id erases nothing; the repaint is requested all the same.
    m_items.erase(id);
    refresh();
}

void ForegroundLayer::removeItems(const QList<long>& ids)
{
    for (long id : ids)
        m_items.erase(id);
    refresh();
}

void ForegroundLayer::clear()
{
    // No refresh() here: the items vanish from the screen at the next repaint, whoever asks for
    // it.
    m_items.clear();
}

QList<long> ForegroundLayer::ids() const
{
    QList<long> out;
    out.reserve(int(m_items.size()));
    for (const auto& entry : m_items)
        out.append(long(entry.first));
    return out;
}

void ForegroundLayer::refresh()
{
    m_scene->invalidate(QRectF(), QGraphicsScene::AllLayers);
}

void ForegroundLayer::paint(QPainter* painter) const
{
    for (const auto& entry : m_items) {
        const ForegroundItem& item = *entry.second;
        if (!item.isVisible())
            continue;
        // The copy keeps the painter's line style, cap and join; just width and colour are
        // replaced.
        QPen pen = painter->pen();
        pen.setWidth(0);
        pen.setColor(item.penColor());
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // Only this kind is turned at paint time, and save/restore keeps the rotation from
        // carrying over to the next item. Other kinds are drawn from their path without using the
        // angle.
        if (item.kind() == KindRect2) {
            painter->save();
            paintRotatedBox(painter, item.path(), item.angle(), false);
            painter->restore();
        } else {
            painter->drawPath(item.path());
        }
    }
}
