#include "tools/ODToolManager.h"

#include "scene/ImageCtrlScene.h"
#include "tools/ODShapeTool.h"

ODToolManager& ODToolManager::instance()
{
    // Built at first use and kept until the library is unloaded, so it outlives every scene.
    static ODToolManager manager;
    return manager;
}

ODToolManager::ODToolManager() : m_tools(kToolCount, nullptr) {}

ODToolManager::~ODToolManager() = default;

ODShapeTool* ODToolManager::tool(int drawMode) const
{
    return drawMode >= 0 && drawMode < m_tools.size() ? m_tools[drawMode] : nullptr;
}

ODShapeTool* ODToolManager::current(ImageCtrlScene* scene) const
{
    return tool(scene->drawMode());
}

void ODToolManager::mousePress(ImageCtrlScene* scene, QGraphicsSceneMouseEvent* event)
{
    if (ODShapeTool* t = current(scene))
        t->mousePress(scene, event, nullptr);
}

void ODToolManager::mouseRelease(ImageCtrlScene* scene, QGraphicsSceneMouseEvent* event)
{
    if (ODShapeTool* t = current(scene))
        t->mouseRelease(scene, event, nullptr);
}

void ODToolManager::mouseMove(ImageCtrlScene* scene, QGraphicsSceneMouseEvent* event)
{
    if (ODShapeTool* t = current(scene))
        t->mouseMove(scene, event, nullptr);
}

void ODToolManager::mouseDoubleClick(ImageCtrlScene* scene, QGraphicsSceneMouseEvent* event)
{
    if (ODShapeTool* t = current(scene))
        t->mouseDoubleClick(scene, event);
}

void ODToolManager::resetSelectTool() {}

void ODToolManager::cancelPolygon() {}

ODShapeTool* ODToolManager::replaceToolForTesting(int drawMode, ODShapeTool* tool)
{
    if (drawMode < 0 || drawMode >= m_tools.size())
        return nullptr;
    ODShapeTool* old = m_tools[drawMode];
    m_tools[drawMode] = tool;
    return old;
}
