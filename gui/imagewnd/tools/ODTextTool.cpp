/*
 * Places and drags text annotations with one tool shared by the windows. A press creates or picks
 * a text and marks it clicked, a move shifts it by the distance since the last event and marks it
 * moved, and the release turns that mark into one report. The held text is a bare pointer, so
 * textGone must run before a text dies.
 */
#include "tools/ODTextTool.h"

#include "layers/ShaperLayer.h"
#include "scene/EventThread.h"
#include "scene/ImageCtrlScene.h"
#include "shapes/ODText.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>

namespace {
// The living tool; null before it is built and after it is gone, so that texts deleted at exit reach nothing.
ODTextTool* g_live = nullptr;
} // namespace

ODTextTool& ODTextTool::instance()
{
    static ODTextTool tool;
    return tool;
}

ODTextTool::ODTextTool()
{
    g_live = this;
}

ODTextTool::~ODTextTool()
{
    g_live = nullptr;
}

void ODTextTool::textGone(ODText* text)
{
    if (g_live != nullptr && g_live->m_currentText == text) {
        g_live->m_currentText = nullptr;
        g_live->m_state = TextIdle;
    }
}

void ODTextTool::mousePress(ImageCtrlScene* scene, QGraphicsSceneMouseEvent* event)
{
    ShaperLayer* layer = scene->shapeLayer();
    if (layer == nullptr)
        return;
    const QPointF p = event->scenePos();
    if (m_mode == TextAdd && m_currentText == nullptr) {
        m_currentText = new ODText(scene, p);
        m_currentText->setText(m_text);
        m_currentText->setColor(scene->penColor());
        layer->addText(m_currentText);
        m_currentText->updateItem();
        m_state = TextClicked;
    } else if (m_mode == TextMove) {
        m_currentText = layer->textAt(p);
        // A text that may not move is dropped before it is selected, so the drag and the release
        // find nothing to act on.
        if (m_currentText != nullptr && !m_currentText->isMovable()) {
            m_state = TextIdle;
            m_mode = TextMove;
            m_currentText = nullptr;
            scene->update();
            return;
        }
        if (m_currentText != nullptr) {
            m_state = TextClicked;
            layer->addTextSelection(m_currentText);
        } else {
            layer->clearTextSelection();
        }
    }
    m_lastPoint = p;
}

void ODTextTool::mouseMove(ImageCtrlScene* scene, QGraphicsSceneMouseEvent* event)
{
    // The tool serves every window: a text follows only the mouse of its own.
    if (m_currentText == nullptr || m_currentText->item()->scene() != scene)
        return;
    const QPointF p = event->scenePos();
    // Moving by steps keeps the grabbed spot under the mouse: from 10,10 to 13,12 shifts the text
    // by 3,2.
    m_currentText->moveBy(p - m_lastPoint);
    m_lastPoint = p;
    m_currentText->updateItem();
    m_state = TextMoved;
}

void ODTextTool::mouseRelease(ImageCtrlScene* scene, QGraphicsSceneMouseEvent*)
{
    if (m_currentText != nullptr) {
        // Id and state are copied and the tool reset before the report, so a handler that runs at
        // once finds the tool idle and may delete the text.
        const long id = m_currentText->id();
        const TextToolState state = m_state;
        m_state = TextIdle;
        m_mode = TextMove;
        m_currentText = nullptr;
        if (state == TextClicked)
            scene->eventThread()->notifyShapeClicked(id);
        else if (state == TextMoved)
            scene->eventThread()->notifyShapeMoved(id);
    }
    // A release without a text also ends add mode.
    m_state = TextIdle;
    m_mode = TextMove;
    m_currentText = nullptr;
}
