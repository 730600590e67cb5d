/*
 * Picks shapes and turns a drag into a move, a resize or a plain click. mousePress chooses the
 * shape with pickShape and the kind of gesture with beginGesture; mouseMove applies it, and
 * mouseRelease reports the outcome through the scene's event thread. m_mode says what a move does
 * to the shape, while m_state says what the release will report. Drawing tools pass in their new
 * shape, which skips the search under the mouse.
 */
#include "tools/ODSelectTool.h"

#include "layers/ShaperLayer.h"
#include "scene/EventThread.h"
#include "scene/ImageCtrlScene.h"
#include "scene/ImageCtrlView.h"
#include "shapes/ODShape.h"

#include <QElapsedTimer>
#include <QGraphicsSceneMouseEvent>

namespace {

constexpr qint64 kRaiseIntervalMs = 100;

ODSelectTool::Clock steadyClock()
{
    return [] {
        // The static timer starts at the first call and is shared by every clock made here, so
        // their times are comparable.
        static QElapsedTimer timer = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return timer.elapsed();
    };
}

void clearAllSelections(ImageCtrlScene* scene)
{
    for (ShaperLayer* layer : scene->shapeLayers())
        layer->clearSelection();
}

} // namespace

ODSelectTool::ODSelectTool()
{
    setClock({});
}

void ODSelectTool::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : steadyClock();
    // The start time must come from the clock just set, since times of two different clocks cannot
    // be subtracted.
    m_lastFrontTime = m_clock();
}

void ODSelectTool::reset()
{
    // m_state is left alone: with no current shape, mouseMove returns early and mouseRelease sets
    // it to StateNone.
    m_currentShape = nullptr;
    m_mode = ModeNone;
}

void ODSelectTool::cancelGesture()
{
    m_mode = ModeNone;
    // The shape stays current and selected; StateNone alone makes later moves do nothing and the
    // release report nothing.
    m_state = StateNone;
}

void ODSelectTool::forgetShape(ODShape* shape)
{
    if (m_currentShape == shape) {
        m_currentShape = nullptr;
        m_mode = ModeNone;
        m_state = StateNone;
    }
}

void ODSelectTool::mousePress(QGraphicsScene* gs, QGraphicsSceneMouseEvent* event, ODShape* shape)
{
    auto* scene = qobject_cast<ImageCtrlScene*>(gs);
    if (scene == nullptr)
        return;
    m_state = StateNone;
    if (m_currentShape != nullptr && m_currentShape->layer() != nullptr)
        m_currentShape->layer()->clearSelection();
    // Forgetting the old shape makes pickShape search afresh when no shape is passed in.
    m_currentShape = nullptr;
    pickShape(scene, event, shape);
    if (m_currentShape != nullptr && m_currentShape->scene() == scene) {
        beginGesture(scene, event, shape);
        ODShapeTool::mousePress(scene, event, shape);
        // With the shape now set, this call searches no more; it redraws the layer with the mode
        // that beginGesture has just chosen.
        pickShape(scene, event, shape);
    } else {
        m_mode = ModeNone;
        clearAllSelections(scene);
        scene->update();
    }
}

bool ODSelectTool::pickShape(ImageCtrlScene* scene, QGraphicsSceneMouseEvent* event, ODShape* shape)
{
    bool picked = true;
    if (shape != nullptr) {
        clearAllSelections(scene);
        m_currentShape = shape;
        if (shape->layer() != nullptr)
            shape->layer()->addSelection(shape);
    } else if (m_currentShape == nullptr) {
        clearAllSelections(scene);
        scene->update();
        const QPointF pos = event->scenePos();
        QList<ODShape*> hits;
        for (ShaperLayer* layer : scene->shapeLayers())
            hits += layer->shapesAt(pos);
        // Hits come from every shape layer, but the one returned by shapeLayer() decides whether
        // anything can be picked.
        if (scene->shapeLayer() == nullptr || !scene->shapeLayer()->isSelectable())
            hits.clear();
        // Only unselectable shapes at the front are dropped; one behind a selectable shape stays
        // and counts in the size test below.
        while (!hits.isEmpty() && !hits.first()->isSelectable())
            hits.removeFirst();
        // With three hits, draw mode 0 takes the first while a drawing mode takes none, so that
        // drawing over a stack of shapes does not grab one of them. A lone hit is taken in either
        // case.
        if ((scene->drawMode() == 0 && !hits.isEmpty()) || hits.size() == 1) {
            m_currentShape = hits.first();
            m_currentShape->layer()->addSelection(m_currentShape);
            const qint64 now = m_clock();
            // Quick repeated picks raise a shape once: after a raise at 1000 ms, a pick at 1100
            // does not raise and one at 1101 does.
            if (now - m_lastFrontTime > kRaiseIntervalMs) {
                m_lastFrontTime = now;
                m_currentShape->bringToFront();
            }
        } else {
            m_currentShape = nullptr;
            m_mode = ModeNone;
            clearAllSelections(scene);
            scene->update();
            picked = false;
        }
    }
    if (m_currentShape != nullptr && m_currentShape->layer() != nullptr) {
        ODShapeLayer* layer = m_currentShape->layer();
        layer->applyViewScale();
        layer->updateShapes(m_mode != ModeNone);
    }
    return picked;
}

void ODSelectTool::beginGesture(ImageCtrlScene* scene, QGraphicsSceneMouseEvent* event, ODShape* shape)
{
    if (m_currentShape == nullptr) {
        m_state = StateNone;
        return;
    }
    const QPointF p = event->scenePos();
    // Tests run from icon to handle to body and the first hit wins, so a press where handle and
    // body overlap resizes. A result of 0 or less means no hit.
    m_handle = m_currentShape->iconAt(p);
    if (m_handle > 0) {
        m_state = StateIconPressed;
        m_mode = ModeNone;
        return;
    }
    ODShapeLayer* layer = m_currentShape->layer();
    if ((layer != nullptr && !layer->isMovable()) || !m_currentShape->isMovable())
        m_state = StateLocked;
    // A locked shape picked in draw mode 0 stops here and is reported as clicked. Otherwise the
    // tests go on, and a hit on a handle or the body replaces StateLocked.
    if (m_state == StateLocked && scene->drawMode() == 0 && shape == nullptr)
        return;
    m_handle = m_currentShape->hitTest(p, true);
    if (m_handle > 0) {
        m_mode = ModeResize;
        // A shape passed in by a drawing tool is shaped by the same handle drag, but keeps its own
        // state so that the release reports a click, not a resize.
        m_state = shape != nullptr ? StateDrawing : StateHandlePressed;
        return;
    }
    m_handle = m_currentShape->hitTest(p, false);
    if (m_handle > 0) {
        m_mode = ModeMove;
        m_state = StateBodyPressed;
    }
}

void ODSelectTool::mouseMove(QGraphicsScene* gs, QGraphicsSceneMouseEvent* event, ODShape*)
{
    auto* scene = qobject_cast<ImageCtrlScene*>(gs);
    if (scene == nullptr || m_currentShape == nullptr || m_state == StateNone)
        return;
    const QPointF p = event->scenePos();
    if (scene->shapeLayer() != nullptr && scene->shapeLayer()->isMovable()) {
        if (m_mode == ModeMove) {
            m_state = StateMoved;
            // currentPoint must still hold the previous mouse position, so the base class is
            // called last: from (10, 10) to (13, 12) the shape moves by (3, 2).
            m_currentShape->moveBy(p - currentPoint);
        } else if (m_mode == ModeResize) {
            if (m_state != StateDrawing)
                m_state = StateResized;
            m_currentShape->moveHandle(m_handle, p);
        }
        if (ODShapeLayer* layer = m_currentShape->layer()) {
            layer->applyViewScale();
            layer->updateShapes(m_mode != ModeNone);
        }
    } else {
        m_currentShape->hideHandles();
    }
    scene->update();
    ODShapeTool::mouseMove(scene, event);
}

void ODSelectTool::mouseRelease(QGraphicsScene* gs, QGraphicsSceneMouseEvent* event, ODShape*)
{
    auto* scene = qobject_cast<ImageCtrlScene*>(gs);
    if (scene == nullptr)
        return;
    if (m_currentShape == nullptr)
        m_state = StateNone;
    else if (m_mode == ModeResize)
        m_currentShape->finishEdit();
    m_mode = ModeNone;
    if (scene->view() != nullptr)
        scene->view()->viewport()->setCursor(Qt::ArrowCursor);
    ODShapeTool::mouseRelease(scene, event);
    if (m_currentShape != nullptr && m_state != StateNone) {
        // Copied before the report, because m_currentShape may be null by the time the switch
        // needs them.
        const long id = m_currentShape->id();
        const SelectState state = m_state;
        const bool point = m_currentShape->type() == ShapeType::Point;
        // What the report reaches may remove the shape; the tool then learns of it through forgetShape.
        if (state == StateLocked || state == StateIconPressed)
            m_currentShape = nullptr;
        EventThread* relay = scene->eventThread();
        switch (state) {
        case StateDrawing:
        case StateBodyPressed:
        case StateHandlePressed:
        case StateLocked:
            relay->notifyShapeClicked(id);
            break;
        case StateMoved:
            relay->notifyShapeMoved(id);
            break;
        case StateResized:
            // Dragging the handle of a point changes its place, so it is reported as a move.
            if (point)
                relay->notifyShapeMoved(id);
            else
                relay->notifyShapeResized(id);
            break;
        case StateIconPressed:
            relay->notifySelectShapeIcon(id, m_handle);
            break;
        default:
            break;
        }
    }
    m_state = StateNone;
}
