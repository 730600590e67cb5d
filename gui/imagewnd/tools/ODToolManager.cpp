/*
 * Sends mouse events to the tool that matches the scene's draw mode. The mode is read again for
 * each event, so when a tool's release sets mode 0, the next event already goes to the select
 * tool. Two lists hold the tools: m_owned keeps them alive, and m_tools is the lookup table, whose
 * slots can be exchanged.
 */
#include "tools/ODToolManager.h"

#include "scene/ImageCtrlScene.h"
#include "shapes/ODAnnular.h"
#include "shapes/ODCircle.h"
#include "shapes/ODEllipse.h"
#include "shapes/ODLine.h"
#include "shapes/ODRect1.h"
#include "shapes/ODRect2.h"
#include "tools/ODAnyLineTool.h"
#include "tools/ODDrawTool.h"
#include "tools/ODPointTool.h"
#include "tools/ODPolygonTool.h"
#include "tools/ODSelectTool.h"

namespace {
// The living table; null before it is built and after it is gone, so that shapes deleted at exit reach nothing.
ODToolManager* g_live = nullptr;
} // namespace

ODToolManager& ODToolManager::instance()
{
    // Built at first use and kept until the library is unloaded, so it outlives every scene.
    static ODToolManager manager;
    return manager;
}

ODToolManager::ODToolManager()
{
    auto select = std::make_unique<ODSelectTool>();
    auto polygon = std::make_unique<ODPolygonTool>();
    // The plain pointers are taken before the moves below, which leave select and polygon empty.
    m_select = select.get();
    m_polygon = polygon.get();
    // The position in this list is the draw mode value, so a tool inserted in the middle would
    // shift the modes after it.
    m_owned.push_back(std::move(select));                           // 0 DrawNone
    m_owned.push_back(std::make_unique<ODPointTool>());             // 1 DrawPoint
    m_owned.push_back(std::make_unique<ODDrawTool<ODLine>>());      // 2 DrawLine
    m_owned.push_back(std::make_unique<ODDrawTool<ODRect1>>());     // 3 DrawRect
    m_owned.push_back(std::make_unique<ODDrawTool<ODRect2>>());     // 4 DrawRotateRect
    m_owned.push_back(std::make_unique<ODDrawTool<ODEllipse>>());   // 5 DrawEllipse
    m_owned.push_back(std::make_unique<ODDrawTool<ODCircle>>());    // 6 DrawCircle
    m_owned.push_back(std::move(polygon));                          // 7 DrawPolygon
    m_owned.push_back(std::make_unique<ODAnyLineTool>());           // 8 DrawIrregular
    m_owned.push_back(std::make_unique<ODDrawTool<ODAnnular>>());   // 9 DrawTorus
    m_owned.push_back(std::make_unique<ODDrawTool<ODARC>>());       // 10 DrawArc
    m_owned.push_back(std::make_unique<ODDrawTool<ODArrowLine>>()); // 11 DrawArrowLine
    m_owned.push_back(std::make_unique<ODAnyCloseLineTool>());      // 12 DrawClosedAnyLine
    for (const auto& t : m_owned)
        m_tools.append(t.get());
    // Set last, so shapeGone sees either no table or a complete one.
    g_live = this;
}

ODToolManager::~ODToolManager()
{
    g_live = nullptr;
}

void ODToolManager::shapeGone(ODShape* shape)
{
    if (g_live == nullptr)
        return;
    // Walks the owned tools rather than the lookup table: a tool swapped out of its slot still
    // forgets the shape, and a null slot is not touched.
    for (const auto& t : g_live->m_owned)
        t->forgetShape(shape);
}

ODShapeTool* ODToolManager::tool(int drawMode) const
{
    // Gives null for a mode outside the table, for example 13 or -1; the mouse methods then drop
    // the event.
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

void ODToolManager::resetSelectTool()
{
    m_select->reset();
}

void ODToolManager::setSelectedShape(ODShape* shape)
{
    // Only the shape changes here; the gesture's mode and state stay as they are.
    m_select->setCurrentShape(shape);
}

void ODToolManager::cancelPolygon()
{
    m_polygon->cancelPolygon();
}

ODShapeTool* ODToolManager::replaceToolForTesting(int drawMode, ODShapeTool* tool)
{
    if (drawMode < 0 || drawMode >= m_tools.size())
        return nullptr;
    // Only the lookup slot changes. The old tool stays owned by the table, so the returned pointer
    // remains valid and can be put back later.
    ODShapeTool* old = m_tools[drawMode];
    m_tools[drawMode] = tool;
    return old;
}
