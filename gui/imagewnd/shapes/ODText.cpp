/*
 * Shows a text label through a QGraphicsTextItem that the scene creates. Setters change only the
 * stored fields, and updateItem copies position, colour, font and text into the item together. Hit
 * tests, hiding and z order work on the item itself, so they follow what was last shown, not what
 * was last stored.
 */
#include "shapes/ODText.h"

#include "layers/ShaperLayer.h"
#include "scene/ImageCtrlScene.h"
#include "scene/ItemIds.h"
#include "shapes/ODShape.h"
#include "tools/ODTextTool.h"

#include <QGraphicsTextItem>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <climits>

ODText::ODText(QGraphicsScene* scene) : ODText(scene, QPointF())
{
}

ODText::ODText(QGraphicsScene* scene, const QPointF& position)
    : m_scene(scene), m_item(scene->addText(QString())), m_id(nextItemId()), m_position(position)
{
    // On any other kind of scene the colour stays a default, invalid QColor until setColor.
    if (auto* s = qobject_cast<ImageCtrlScene*>(scene))
        m_color = s->penColor();
    QTextBlockFormat format;
    format.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QTextCursor cursor(m_item->document());
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(format);
}

ODText::~ODText()
{
    // The text tool is shared by every window: it may not keep this text once it is gone.
    ODTextTool::textGone(this);
    dropItem(m_scene, m_item);
}

void ODText::updateItem()
{
    m_item->setPos(m_position);
    m_item->setDefaultTextColor(m_color);
    m_item->setFont(m_font);
    m_item->setPlainText(m_text);
    m_scene->update();
}

void ODText::hideText()
{
    m_item->setPlainText(QString());
}

bool ODText::contains(const QPointF& scenePos) const
{
    // The whole bounding rectangle counts as a hit, gaps between letters included.
    return m_item->sceneBoundingRect().contains(scenePos);
}

void ODText::setZ(int z)
{
    m_item->setZValue(z);
}

void ODText::bringToFront()
{
    if (ShaperLayer* layer = ShaperLayer::of(m_scene))
        setZ(layer->raiseTopZ());
}
