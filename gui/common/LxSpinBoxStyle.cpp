/*
 * Draws a spin box's frame and step arrows and shifts its edit field. Colours are settled first,
 * from enabled state, focus, pointer and finally the refused mark, and the shapes are then painted
 * with them. The number itself is not drawn here; it belongs to the box's line edit, which lies on
 * top.
 */
#include "LxSpinBoxStyle.h"

#include "LxCommonGUI/LxInputRefusal.h"

#include <QPainter>
#include <QStyleOptionSpinBox>

namespace LxViewer {

namespace {

// A closed triangle through three points given as fractions of the rectangle, each truncated to whole pixels.
QPolygon triangle(const QRect& r, const QPointF (&points)[3])
{
    QPolygon polygon;
    // For a 16 by 10 rectangle at the origin, the upward arrow's fractions give (8,2), (12,7) and
    // (4,7); 7.5 is cut to 7.
    for (const QPointF& p : points)
        polygon << QPoint(r.x() + static_cast<int>(p.x() * r.width()), r.y() + static_cast<int>(p.y() * r.height()));
    return polygon;
}

} // namespace

LxSpinBoxStyle::LxSpinBoxStyle(QStyle* style) : QProxyStyle(style)
{
    setObjectName(QStringLiteral("LxSpinBoxStyle"));
}

LxSpinBoxStyle::~LxSpinBoxStyle() = default;

void LxSpinBoxStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                        const QWidget* widget) const
{
    const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
    // The cast yields null for an option of another type, so such a call goes to the base style
    // along with all other controls.
    if (control != CC_SpinBox || !spin) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);

    const bool enabled = option->state & State_Enabled;
    QColor outline(55, 56, 58), fill(Qt::white), arrow(55, 56, 58, 150), activeArrow(55, 56, 58);
    if (!enabled) {
        outline = QColor(153, 153, 153);
        fill = QColor(245, 245, 245);
        // Both arrow colours become the same grey, so a disabled box shows no highlight.
        arrow = activeArrow = QColor(182, 182, 182);
    } else if (option->state & (State_HasFocus | State_MouseOver)) {
        outline = activeArrow = QColor(79, 210, 149);
    }
    // A refused entry keeps its red outline under the focus and the pointer alike.
    if (enabled && isInputRefused(widget))
        outline = QColor(220, 50, 47);
    painter->setPen(outline);
    painter->setBrush(QBrush(fill, Qt::SolidPattern));
    painter->drawRoundedRect(option->rect, 4, 4);

    painter->setPen(Qt::NoPen);
    const QRect up = proxy()->subControlRect(control, option, SC_SpinBoxUp, widget);
    // activeSubControls names the part under the pointer or pressed, so at most one arrow takes
    // the stronger colour.
    painter->setBrush(enabled && option->activeSubControls == SC_SpinBoxUp ? activeArrow : arrow);
    painter->drawPolygon(triangle(up, {{0.5, 0.25}, {0.75, 0.75}, {0.25, 0.75}}));
    const QRect down = proxy()->subControlRect(control, option, SC_SpinBoxDown, widget);
    painter->setBrush(enabled && option->activeSubControls == SC_SpinBoxDown ? activeArrow : arrow);
    painter->drawPolygon(triangle(down, {{0.25, 0.25}, {0.75, 0.25}, {0.5, 0.75}}));
    painter->restore();
}

QRect LxSpinBoxStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                                     const QWidget* widget) const
{
    QRect rect = QProxyStyle::subControlRect(control, option, subControl, widget);
    if (control == CC_SpinBox && subControl == SC_SpinBoxEditField)
        rect.setLeft(rect.left() + 6);
    return rect;
}

} // namespace LxViewer
