/*
 * Adds texts, a single mask and kept mask regions to the base layer's shapes, and serves callers
 * that know an item only by its id. A look-up tries the shapes first, then the texts and the mask
 * where the operation applies to them, and setters return -1 when nothing matches. Texts and the
 * mask are owned here, so they are taken out of the members before or as they are deleted. The z
 * counters supply stacking values for new items.
 */
#include "layers/ShaperLayer.h"

#include "scene/ImageCtrlScene.h"
#include "shapes/MaskImage.h"
#include "shapes/ODRect1.h"
#include "shapes/ODText.h"

#include <algorithm>
#include <climits>

// Layers start 3000 apart: index 2 starts at 6000, so its first lowerBottomZ gives 5999 and its
// first raiseTopZ gives 6001.
ShaperLayer::ShaperLayer(ImageCtrlScene* scene, int index)
    : ODShapeLayer(scene), m_imageScene(scene), m_index(index), m_bottomZ(index * 3000), m_topZ(index * 3000)
{
}

// Runs before the base destructor, so texts and mask are gone by the time the shapes are deleted.
ShaperLayer::~ShaperLayer()
{
    delete std::exchange(m_mask, nullptr);
    m_selectedTexts.clear();
    qDeleteAll(std::exchange(m_texts, {}));
}

ShaperLayer* ShaperLayer::of(QGraphicsScene* scene)
{
    auto* s = qobject_cast<ImageCtrlScene*>(scene);
    return s != nullptr ? s->shapeLayer() : nullptr;
}

// The counters saturate rather than wrap: a host converting records for years cannot turn the stack over.
int ShaperLayer::lowerBottomZ()
{
    if (m_bottomZ > INT_MIN)
        --m_bottomZ;
    return m_bottomZ;
}

int ShaperLayer::raiseTopZ()
{
    if (m_topZ < INT_MAX)
        ++m_topZ;
    return m_topZ;
}

// --- Look-ups ---

ODText* ShaperLayer::textById(qint64 id) const
{
    for (ODText* text : m_texts) {
        if (text->id() == id)
            return text;
    }
    return nullptr;
}

bool ShaperLayer::holdsItem(qint64 id) const
{
    return shapeById(id) != nullptr || textById(id) != nullptr || (m_mask != nullptr && m_mask->id() == id);
}

QList<long> ShaperLayer::shapeIds() const
{
    // Shapes come first, then texts; the mask's id is left out, although holdsItem recognises it.
    QList<long> ids;
    for (ODShape* shape : shapes())
        ids.append(shape->id());
    for (ODText* text : m_texts)
        ids.append(text->id());
    return ids;
}

// --- By-id operations ---

int ShaperLayer::setShapeVisible(qint64 id, bool visible)
{
    if (ODShape* shape = shapeById(id)) {
        shape->setVisible(visible);
        if (visible) {
            shape->updateShape();
            // A shape shown again comes back without handles, even if it is still in the
            // selection.
            shape->hideHandles();
        } else {
            shape->hideHandles();
            shape->clearShape();
        }
        return 0;
    }
    if (ODText* text = textById(id)) {
        if (visible)
            text->updateItem();
        else
            text->hideText();
        return 0;
    }
    if (m_mask != nullptr && m_mask->id() == id) {
        m_mask->setVisible(visible);
        return 0;
    }
    return -1;
}

int ShaperLayer::setShapeMovable(qint64 id, bool movable)
{
    if (ODShape* shape = shapeById(id)) {
        shape->setMovable(movable);
        return 0;
    }
    if (ODText* text = textById(id)) {
        text->setMovable(movable);
        return 0;
    }
    // The mask cannot be moved through here, so its id gives -1 like an unknown one.
    return -1;
}

bool ShaperLayer::isShapeMovable(qint64 id) const
{
    if (ODShape* shape = shapeById(id))
        return shape->isMovable();
    if (ODText* text = textById(id))
        return text->isMovable();
    return false;
}

int ShaperLayer::setShapeSelectable(qint64 id, bool selectable)
{
    ODShape* shape = shapeById(id);
    if (shape == nullptr)
        return -1;
    shape->setSelectable(selectable);
    return 0;
}

bool ShaperLayer::isShapeSelectable(qint64 id) const
{
    ODShape* shape = shapeById(id);
    return shape != nullptr && shape->isSelectable();
}

namespace {

// The axis-aligned rectangle behind an id (only type 3: rake rectangles are not gridded).
ODRect1* gridRectangle(ODShape* shape)
{
    return shape != nullptr && shape->type() == ShapeType::Rect1 ? static_cast<ODRect1*>(shape) : nullptr;
}

// Cells + 1 lines, computed wide so that no cell count overflows.
int gridLines(int cells)
{
    // Three cells give 4 lines and -5 gives 0. INT_MAX cells make 2147483648 in 64 bits, which is
    // then cut to the maximum.
    return int(std::clamp<qint64>(qint64(cells) + 1, 0, ODRect1::kMaxGridLines));
}

} // namespace

// Returns -1 only when no shape has the id; a shape of another kind is left alone and still gives
// 0. The other rectangle calls below follow the same rule.
int ShaperLayer::setRectGriddingAble(qint64 id, bool able)
{
    ODShape* shape = shapeById(id);
    if (shape == nullptr)
        return -1;
    if (ODRect1* rect = gridRectangle(shape))
        rect->setRakeShown(able);
    return 0;
}

int ShaperLayer::setRectGridding(qint64 id, int rows, int cols)
{
    ODShape* shape = shapeById(id);
    if (shape == nullptr)
        return -1;
    if (ODRect1* rect = gridRectangle(shape))
        rect->setGrid(6, gridLines(rows), gridLines(cols));
    return 0;
}

int ShaperLayer::showRectFloatIcon(qint64 id, bool visible)
{
    ODShape* shape = shapeById(id);
    if (shape == nullptr)
        return -1;
    if (ODRect1* rect = gridRectangle(shape))
        rect->setIconShown(visible);
    return 0;
}

int ShaperLayer::getRectGriddingPoints(qint64 id, QVector<QPointF>* topLefts, QVector<QPointF>* bottomRights)
{
    ODShape* shape = shapeById(id);
    if (shape == nullptr)
        return -1;
    // If either vector is null neither is filled, and the result is still 0.
    if (ODRect1* rect = gridRectangle(shape); rect != nullptr && topLefts != nullptr && bottomRights != nullptr)
        rect->getGriddingPoints(topLefts, bottomRights);
    return 0;
}

void ShaperLayer::selectShapeById(qint64 id)
{
    // The old selection goes first, so an unknown id leaves nothing selected.
    clearSelection();
    const QVector<ODShape*> all = shapes();
    for (ODShape* shape : all) {
        if (shape->id() == id) {
            shape->showHandles();
            addSelection(shape);
        }
    }
}

// --- Texts ---

void ShaperLayer::addText(ODText* text)
{
    m_texts.append(text);
}

void ShaperLayer::addTextSelection(ODText* text)
{
    m_selectedTexts.append(text);
}

void ShaperLayer::clearTextSelection()
{
    m_selectedTexts.clear();
}

void ShaperLayer::removeText(qint64 id)
{
    ODText* text = textById(id);
    if (text == nullptr)
        return;
    m_texts.removeOne(text);
    // The selection must forget the text before it is deleted, or it would keep a dangling
    // pointer.
    m_selectedTexts.removeAll(text);
    delete text;
}

void ShaperLayer::clearTexts()
{
    m_selectedTexts.clear();
    qDeleteAll(std::exchange(m_texts, {}));
}

ODText* ShaperLayer::textAt(QPointF pos) const
{
    // Where texts overlap, the one added first is returned.
    for (ODText* text : m_texts) {
        if (text->contains(pos))
            return text;
    }
    return nullptr;
}

// --- Mask ---

void ShaperLayer::setMaskItem(MaskImage* mask)
{
    // Takes ownership of the new mask, which is already in place while the previous one is
    // destroyed; null just removes the old one.
    delete std::exchange(m_mask, mask);
}

void ShaperLayer::clearMask()
{
    delete std::exchange(m_mask, nullptr);
}

void ShaperLayer::removeMaskIfId(qint64 id)
{
    if (m_mask != nullptr && m_mask->id() == id)
        clearMask();
}

void ShaperLayer::keepMaskRegion(qint64 id, const QelROI& roi)
{
    m_maskROIs.insert(id, roi);
    // Trimming follows the insertion, so the limit holds on return. For a dropped id getROIShape
    // falls back to the shape list.
    while (m_maskROIs.size() > kMaxMaskRegions)
        m_maskROIs.erase(m_maskROIs.begin());
}
