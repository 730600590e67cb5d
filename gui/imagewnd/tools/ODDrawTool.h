#pragma once

#include "layers/ShaperLayer.h"
#include "scene/ImageCtrlScene.h"
#include "shapes/ODRect1.h"
#include "shapes/ODRect2.h"
#include "tools/ODShapeTool.h"
#include "tools/ODToolManager.h"

#include <QGraphicsSceneMouseEvent>

#include <cmath>

// The tool of every draw mode whose shape is made by one drag: the press makes a T at the mouse and hands it to
// the select tool, whose handle drag then shapes it; the release reports it, discards an axis-aligned rectangle
// that came out under 2 units either way (or a click) and gives a rotated one at least 2 x 2.
template <typename T> class ODDrawTool : public ODShapeTool {
public:
    void mousePress(QGraphicsScene* gs, QGraphicsSceneMouseEvent* event, ODShape* = nullptr) override
    {
        auto* scene = qobject_cast<ImageCtrlScene*>(gs);
        if (scene == nullptr || scene->shapeLayer() == nullptr)
            return;
        ODShapeTool::mousePress(scene, event);
        // A second press before the release: the unfinished shape goes.
        discardDrawn();
        T* shape = new T(scene, event->scenePos());
        m_drawnShape = shape;
        shape->setViewScale(static_cast<float>(viewScale));
        shape->setPenColor(penColor);
        shape->setPenWidth(penWidth);
        shape->setBrushColor(brushColor);
        if (shape->type() == ShapeType::Rect2)
            shape->setParamList({pressPoint.x() + 1, pressPoint.y() + 1, 2, 2});
        ShaperLayer* layer = scene->shapeLayer();
        layer->addShape(shape);
        layer->addSelection(shape);
        if (ODShapeTool* select = ODToolManager::instance().tool(0))
            select->mousePress(scene, event, shape);
    }

    void mouseMove(QGraphicsScene* scene, QGraphicsSceneMouseEvent* event, ODShape* = nullptr) override
    {
        ODShapeTool::mouseMove(scene, event);
        if (m_drawnShape != nullptr) {
            if (ODShapeTool* select = ODToolManager::instance().tool(0))
                select->mouseMove(scene, event, nullptr);
        }
    }

    void mouseRelease(QGraphicsScene* scene, QGraphicsSceneMouseEvent* event, ODShape* = nullptr) override
    {
        ODShapeTool::mouseRelease(scene, event);
        if (ODShapeTool* select = ODToolManager::instance().tool(0))
            select->mouseRelease(scene, event, nullptr);
        // The report above may have removed the shape (forgetShape then cleared it).
        if (m_drawnShape != nullptr)
            settle();
        m_drawnShape = nullptr;
    }

    void forgetShape(ODShape* shape) override
    {
        if (m_drawnShape == shape)
            m_drawnShape = nullptr;
    }

    T* drawnShape() const { return m_drawnShape; }

private:
    void discardDrawn()
    {
        T* shape = m_drawnShape;
        m_drawnShape = nullptr;
        if (shape == nullptr || shape->layer() == nullptr)
            return;
        ODShapeLayer* layer = shape->layer();
        layer->resetSelectTool();
        layer->clearSelection();
        layer->removeShape(shape);
    }

    // The size checks of the two rectangle kinds.
    void settle()
    {
        ODShape* shape = m_drawnShape;
        if (shape->type() == ShapeType::Rect1) {
            auto* rect = static_cast<ODRect1*>(shape);
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            int mode = 0, count = 0;
            bool tooSmall = currentPoint == pressPoint;
            if (!tooSmall && rect->getParams(&x1, &y1, &x2, &y2, &mode, &count))
                tooSmall = std::fabs(std::trunc(x2 - x1)) < 2 || std::fabs(std::trunc(y2 - y1)) < 2;
            if (tooSmall)
                discardDrawn();
        } else if (shape->type() == ShapeType::Rect2) {
            auto* rect = static_cast<ODRect2*>(shape);
            double cx = 0, cy = 0, w = 0, h = 0, angle = 0;
            int mode = 0, count = 0;
            if (rect->getParams(&cx, &cy, &w, &h, &angle, &mode, &count) && (std::fabs(w) < 2.0 || std::fabs(h) < 2.0))
                rect->setParamList({currentPoint.x() + 1, currentPoint.y() + 1, 2, 2});
        }
    }

    T* m_drawnShape = nullptr;
};
