#include "scene/DrawItem.h"

#include "scene/ImageCtrlScene.h"
#include "scene/ItemGeometry.h"

#include <qeldata/QelOverlay.h>
#include <qeldata/QelROI.h>

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

DrawItem::DrawItem() = default;

DrawItem::DrawItem(const QelROI& roi, ImageCtrlScene* scene)
{
    if (scene != nullptr)
        m_pointSize = scene->pointSize();
    ItemOutline outline;
    if (!outlineFromROI(roi, m_pointSize, &outline))
        return;
    m_path = outline.path;
    m_kind = outline.kind;
    m_angle = outline.angle;
    m_valid = true;
    computeBounds();
}

DrawItem::DrawItem(const QelOverlay& overlay, ImageCtrlScene* scene)
{
    if (scene != nullptr)
        m_pointSize = scene->pointSize();
    ItemOutline outline;
    QFont font = m_font;
    if (!outlineFromOverlay(overlay, m_pointSize, &outline, &font))
        return;
    long r = 0, g = 0, b = 0, width = 0;
    const_cast<QelOverlay&>(overlay).GetPen(&r, &g, &b, &width);
    // A width beyond what can be painted is a number no reader sends: the overlay is refused like one with an
    // unusable coordinate.
    if (width > kMaxPenWidth)
        return;
    m_kind = outline.kind;
    m_angle = outline.angle;
    m_path = outline.path;
    if (m_kind == KindText) {
        m_font = font;
        buildText(outline.text, outline.textPosition);
    }
    readOverlayColours(overlay);
    m_valid = true;
    computeBounds();
}

void DrawItem::computeBounds()
{
    if (m_kind == KindText) {
        m_bounds = QRectF(m_textRect);
        return;
    }
    if (m_kind != KindRect2 && m_kind != KindEllipse) {
        m_bounds = m_path.controlPointRect();
        return;
    }
    // The rotated box as the paint pass places it.
    const QRectF box = m_path.boundingRect();
    QTransform turn;
    turn.translate(std::trunc(box.x() + box.width() / 2), std::trunc(box.y() + box.height() / 2));
    turn.rotate(m_angle);
    m_bounds = turn.mapRect(QRectF(std::trunc(-box.width() / 2), std::trunc(-box.height() / 2),
                                   std::trunc(box.width()), std::trunc(box.height())));
}

QRectF DrawItem::paintBounds() const
{
    // Half the pen on each side, and a pixel of antialiasing; a text's box already holds its glyphs.
    const double margin = truncClamped(m_penWidth, 0, kMaxPenWidth) / 2.0 + 2.0;
    return m_bounds.adjusted(-margin, -margin, margin, margin);
}

void DrawItem::readOverlayColours(const QelOverlay& overlay)
{
    QelOverlay& o = const_cast<QelOverlay&>(overlay); // the data model's getters are not const
    long r = 0, g = 0, b = 0, width = 0, alpha = 0;
    o.GetPen(&r, &g, &b, &width);
    m_penColor = recordColor(r, g, b);
    m_penWidth = static_cast<float>(width);
    o.GetBrush(&r, &g, &b, &alpha);
    m_brushColor = recordColor(r, g, b, alpha);
    if (o.m_pOverlay->isRedrawPen()) {
        o.GetPen(&r, &g, &b, &width);
        m_penColor = recordColor(r, g, b);
        m_penIsDefault = false;
    }
    if (o.m_pOverlay->isRedrawBrush()) {
        o.GetBrush(&r, &g, &b, &alpha);
        m_brushColor = recordColor(r, g, b, alpha);
        m_brushIsDefault = false;
    }
}

void DrawItem::buildText(const QString& text, const QPointF& position)
{
    QString cleaned = text;
    cleaned.remove(QLatin1Char('\r'));
    cleaned.remove(QLatin1Char('\n'));
    const QFontMetrics metrics(m_font);
    // Twice the text's advance and the font's height, computed wide so a long text cannot overflow the box.
    const qint64 width = 2 * qint64(metrics.horizontalAdvance(cleaned));
    const qint64 height = 2 * qint64(metrics.height());
    m_textRect = QRect(int(std::trunc(position.x())), int(std::trunc(position.y())),
                       int(std::min<qint64>(width, INT_MAX / 2)), int(std::min<qint64>(height, INT_MAX / 2)));
    m_text = cleaned;
    m_textPosition = position;
}

QPainterPath DrawItem::path() const
{
    if (m_kind != KindText)
        return m_path;
    // A text's glyph outlines are made when asked for: the paint pass draws the text itself, and outlining every
    // result text of every frame would cost more than painting them.
    QPainterPath glyphs;
    glyphs.addText(m_textPosition, m_font, m_text);
    return glyphs;
}

void DrawItem::setPenColor(const QColor& color)
{
    if (m_penIsDefault)
        m_penColor = color;
}

void DrawItem::setBrushColor(const QColor& color)
{
    if (m_brushIsDefault)
        m_brushColor = color;
}

void DrawItem::setPointSize(int size)
{
    m_pointSize = size;
}

void DrawItem::setFont(const QFont& font)
{
    m_font = font;
}

void DrawItem::setPenWidth(float width)
{
    m_penWidth = width;
}

void DrawItem::setVisible(bool visible)
{
    m_visible = visible;
}

void paintRotatedBox(QPainter* painter, const QPainterPath& path, double angle, bool ellipse)
{
    const QRectF box = path.boundingRect();
    const double w = box.width();
    const double h = box.height();
    painter->translate(std::trunc(box.x() + w / 2), std::trunc(box.y() + h / 2));
    painter->rotate(angle);
    const QRect local(int(std::trunc(-w / 2)), int(std::trunc(-h / 2)), int(std::trunc(w)), int(std::trunc(h)));
    if (ellipse)
        painter->drawEllipse(local);
    else
        painter->drawRect(local);
}

void DrawItem::paint(QPainter* painter, const QPen& basePen) const
{
    QPen pen = basePen;
    pen.setWidth(truncClamped(m_penWidth, 0, kMaxPenWidth));
    pen.setColor(m_penColor);
    painter->setPen(pen);
    switch (m_kind) {
    case KindRect2:
    case KindEllipse: {
        painter->setBrush(Qt::NoBrush);
        const QTransform before = painter->worldTransform();
        paintRotatedBox(painter, m_path, m_angle, m_kind == KindEllipse);
        painter->setWorldTransform(before);
        break;
    }
    case KindText:
        painter->setFont(m_font);
        // The box is twice the text's size: clipping to it would change no pixel, only cost a clip per text.
        painter->drawText(m_textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, m_text);
        break;
    default:
        // A fully transparent fill changes no pixel; skipping it spares the fill of every outline.
        if (m_brushColor.alpha() == 0)
            painter->setBrush(Qt::NoBrush);
        else
            painter->setBrush(QBrush(m_brushColor, Qt::SolidPattern));
        painter->drawPath(m_path);
        break;
    }
}
