#include "layers/ShaperLayer.h"

#include "tools/ODToolManager.h"

ShaperLayer::ShaperLayer(ImageCtrlScene* scene, int index) : m_scene(scene), m_index(index) {}

ShaperLayer::~ShaperLayer() = default;

qint64 ShaperLayer::displayROI(QelROI&)
{
    return -1;
}

qint64 ShaperLayer::displayOverlay(QelOverlay&)
{
    return -1;
}

qint64 ShaperLayer::displayOverlayPath(QelOverlayPath&)
{
    return -1;
}

int ShaperLayer::getROIShape(qint64, QelROI*)
{
    return -1;
}

int ShaperLayer::getOverlayShape(qint64, QelOverlay*)
{
    return -1;
}

bool ShaperLayer::holdsItem(qint64) const
{
    return false;
}

QList<long> ShaperLayer::shapeIds() const
{
    return {};
}

int ShaperLayer::setShapeVisible(qint64, bool)
{
    return -1;
}

int ShaperLayer::setShapeMovable(qint64, bool)
{
    return -1;
}

bool ShaperLayer::isShapeMovable(qint64) const
{
    return false;
}

int ShaperLayer::setShapeSelectable(qint64, bool)
{
    return -1;
}

bool ShaperLayer::isShapeSelectable(qint64) const
{
    return false;
}

int ShaperLayer::setRectGriddingAble(qint64, bool)
{
    return -1;
}

int ShaperLayer::setRectGridding(qint64, int, int)
{
    return -1;
}

int ShaperLayer::showRectFloatIcon(qint64, bool)
{
    return -1;
}

int ShaperLayer::getRectGriddingPoints(qint64, QVector<QPointF>*, QVector<QPointF>*)
{
    return -1;
}

void ShaperLayer::selectShapeById(qint64)
{
    clearSelection();
}

void ShaperLayer::clearSelection() {}

bool ShaperLayer::removeShapeById(qint64)
{
    return false;
}

void ShaperLayer::clearShapes() {}

void ShaperLayer::clearTextSelection() {}

void ShaperLayer::removeText(qint64) {}

void ShaperLayer::clearTexts() {}

void ShaperLayer::removeMaskIfId(qint64) {}

void ShaperLayer::clearMask() {}

void ShaperLayer::updateShapes(bool) {}

void ShaperLayer::applyViewScale() {}

void ShaperLayer::setShapesMode(int) {}

void ShaperLayer::setSelectable(bool selectable)
{
    m_selectable = selectable;
    resetSelectTool();
    clearSelection();
}

void ShaperLayer::resetSelectTool()
{
    ODToolManager::instance().resetSelectTool();
}
