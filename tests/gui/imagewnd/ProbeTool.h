#pragma once

#include "scene/ImageCtrlScene.h"
#include "tools/ODShapeTool.h"
#include "tools/ODToolManager.h"

#include <QGraphicsSceneMouseEvent>
#include <QStringList>

namespace imagewndtest {

// A tool that writes down what reaches it ("press 1", "move", "release 1", "double 1"; the number is the
// button), into a log it may share with signal spies. Installed in one slot of the tool table for its life.
class ProbeTool : public ODShapeTool {
public:
    ProbeTool(int drawMode, QStringList* log) : m_mode(drawMode), m_log(log)
    {
        m_old = ODToolManager::instance().replaceToolForTesting(drawMode, this);
    }
    ~ProbeTool() override { ODToolManager::instance().replaceToolForTesting(m_mode, m_old); }

    void mousePress(QGraphicsScene* scene, QGraphicsSceneMouseEvent* event, ODShape*) override
    {
        m_log->append(QStringLiteral("press %1").arg(int(event->button())));
        lastScenePos = event->scenePos();
        ODShapeTool::mousePress(scene, event);
    }
    void mouseMove(QGraphicsScene*, QGraphicsSceneMouseEvent* event, ODShape*) override
    {
        m_log->append(QStringLiteral("move"));
        lastScenePos = event->scenePos();
    }
    void mouseRelease(QGraphicsScene* scene, QGraphicsSceneMouseEvent* event, ODShape*) override
    {
        m_log->append(QStringLiteral("release %1").arg(int(event->button())));
        if (releaseEndsDrawing)
            ODShapeTool::mouseRelease(scene, event);
    }
    void mouseDoubleClick(QGraphicsScene*, QGraphicsSceneMouseEvent* event) override
    {
        m_log->append(QStringLiteral("double %1").arg(int(event->button())));
    }

    QPointF lastScenePos;
    bool releaseEndsDrawing = false;

private:
    int m_mode;
    QStringList* m_log;
    ODShapeTool* m_old = nullptr;
};

} // namespace imagewndtest
