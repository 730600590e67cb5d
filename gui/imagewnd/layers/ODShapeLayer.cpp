/*
 * Holds a scene's interactive shapes in the order they were added, plus a second list naming the
 * selected ones; only the first list owns them. A shape is taken out of both lists before it is
 * deleted, so neither is left with a dangling pointer. Zoom, redraw and handle changes walk one of
 * these lists and finish by repainting the whole scene. Point queries walk the shape list and skip
 * hidden shapes.
 */
#include "layers/ODShapeLayer.h"

#include "layers/ODShapeFactory.h"
#include "scene/ImageCtrlScene.h"
#include "shapes/ODShape.h"
#include "tools/ODToolManager.h"

#include <QGraphicsScene>
#include <QLoggingCategory>
#include <QMap>

namespace {
Q_LOGGING_CATEGORY(lcShapes, "qel.imagewnd.shapes", QtWarningMsg)
}

ODShapeLayer::ODShapeLayer(QGraphicsScene* scene) : m_scene(scene), m_factory(new ODShapeFactory(scene))
{
}

ODShapeLayer::~ODShapeLayer()
{
    m_selection.clear();
    // The member is already empty while the shapes are destroyed, so code reached from a shape's
    // destructor finds no half-deleted list.
    const QVector<ODShape*> shapes = std::exchange(m_shapes, {});
    qDeleteAll(shapes);
}

void ODShapeLayer::addShape(ODShape* shape)
{
    shape->setLayer(this);
    m_shapes.append(shape);
}

void ODShapeLayer::addSelection(ODShape* shape)
{
    m_selection.append(shape);
    ODToolManager::instance().setSelectedShape(shape);
    qCDebug(lcShapes) << "selected shape z" << shape->zValue();
}

void ODShapeLayer::moveSelection(const QPointF& delta)
{
    for (ODShape* shape : m_selection)
        shape->moveBy(delta);
}

ODShape* ODShapeLayer::shapeById(qint64 id) const
{
    for (ODShape* shape : m_shapes) {
        if (shape != nullptr && shape->id() == id)
            return shape;
    }
    return nullptr;
}

bool ODShapeLayer::removeShapeById(qint64 id)
{
    ODShape* shape = shapeById(id);
    return shape != nullptr && removeShape(shape);
}

bool ODShapeLayer::removeShape(ODShape* shape)
{
    if (shape == nullptr)
        return false;
    const int at = m_shapes.indexOf(shape);
    if (at < 0)
        return false;
    m_shapes.remove(at);
    // Callers clear the selection first; a selection that still names the shape must not outlive it.
    m_selection.removeAll(shape);
    delete shape;
    return true;
}

void ODShapeLayer::clearShapes()
{
    const QVector<ODShape*> shapes = std::exchange(m_shapes, {});
    for (ODShape* shape : shapes)
        m_selection.removeAll(shape);
    qDeleteAll(shapes);
}

void ODShapeLayer::clearSelection()
{
    const QVector<ODShape*> selection = std::exchange(m_selection, {});
    for (ODShape* shape : selection) {
        if (shape != nullptr)
            shape->hideHandles();
    }
}

void ODShapeLayer::applyViewScale()
{
    auto* scene = qobject_cast<ImageCtrlScene*>(m_scene);
    // A scene that is not an ImageCtrlScene has no zoom to ask for, so its shapes get a ratio of
    // 1.
    const float scale = scene != nullptr ? static_cast<float>(scene->zoomRatio()) : 1.0f;
    for (ODShape* shape : m_shapes)
        shape->setViewScale(scale);
    updateScene();
}

void ODShapeLayer::updateShapes(bool withSelection)
{
    redrawShapes();
    if (withSelection)
        refreshSelection();
    updateScene();
}

void ODShapeLayer::refreshSelection()
{
    for (ODShape* shape : m_selection) {
        if (shape->isVisible())
            shape->showHandles();
        else
            shape->hideHandles();
    }
    updateScene();
}

void ODShapeLayer::redrawShapes()
{
    for (ODShape* shape : m_shapes) {
        if (shape->isVisible())
            shape->updateShape();
        else
            shape->clearShape();
    }
    updateScene();
}

void ODShapeLayer::setShapesMode(int mode)
{
    if (mode != 1)
        return;
    // The loop runs over a copy, so a change to m_shapes during setMode cannot invalidate it.
    const QVector<ODShape*> shapes = m_shapes;
    for (ODShape* shape : shapes)
        shape->setMode(1);
}

QList<ODShape*> ODShapeLayer::shapesWithIconAt(QPointF pos)
{
    QList<ODShape*> found;
    for (ODShape* shape : m_shapes) {
        if (shape->isVisible() && shape->iconAt(pos) > 0)
            found.append(shape);
    }
    return found;
}

QList<ODShape*> ODShapeLayer::shapesAt(QPointF pos)
{
    QMap<int, ODShape*> byZ;
    for (ODShape* shape : m_shapes) {
        if (!shape->isVisible())
            continue;
        // A handle hit ends the search at once and discards the bodies gathered so far; with two
        // such shapes the one added first wins.
        if (shape->hitTest(pos, true) > 0)
            return {shape};
        // The map sorts by z, so bodies at z -1 and -2 come back as -2, -1 with the topmost last.
        // A second shape at a z value already present is dropped.
        if (shape->hitTest(pos, false) > 0 && !byZ.contains(shape->zValue()))
            byZ.insert(shape->zValue(), shape);
    }
    qCDebug(lcShapes) << "shapes under" << pos << "by z" << byZ.keys();
    return byZ.values();
}

void ODShapeLayer::setSelectable(bool selectable)
{
    m_selectable = selectable;
    resetSelectTool();
    clearSelection();
}

void ODShapeLayer::resetSelectTool()
{
    ODToolManager::instance().resetSelectTool();
}

void ODShapeLayer::updateScene()
{
    // A null rectangle makes QGraphicsScene repaint everything; one that is empty but not null
    // would be ignored.
    m_scene->update(QRectF());
}
