/*
 * Draws the tab strip by overriding a few queries of a proxy style and passing the rest to a base
 * style of its own. Sizes and rectangles are answered first by sizeFromContents and
 * subElementRect; painting then arrives through drawControl, which sends tab shapes and labels to
 * the two private helpers, and through drawPrimitive for the close button and the suppressed
 * parts. The highlight flag is read at paint time, so changing it shows only after the bar is
 * repainted.
 */
#include "frame/DeviceTabBarStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyleFactory>
#include <QStyleOptionTab>

namespace {

const QColor accent(75, 210, 149);

// The platform's default widget style, as a fresh instance for the proxy to own.
QStyle* defaultBaseStyle()
{
    // QProxyStyle takes ownership of its base style, so the application's own style object must
    // not be handed over; a second one is created by its name.
    return QStyleFactory::create(QApplication::style()->objectName());
}

const QPixmap& closePixmap(bool hover)
{
    // Loaded on the first call, not at program start, because a QPixmap needs a running GUI
    // application.
    static const QPixmap normal(QStringLiteral(":/resources/icons/tabClose/normal.png"));
    static const QPixmap hovered(QStringLiteral(":/resources/icons/tabClose/hover.png"));
    return hover ? hovered : normal;
}

// The raised shape behind the current tab: rounded top corners of radius 7 and concave feet of radius 9 that
// flare out into the strip's bottom edge. L, T, R, B are inclusive pixel coordinates.
QPainterPath raisedTabPath(qreal L, qreal T, qreal R, qreal B)
{
    QPainterPath path;
    path.moveTo(L, B + 1);
    // The foot's circle is centred at (L, B - 8), so the arc runs from (L, B + 1) to (L + 9, B -
    // 8), where the straight side begins. The right foot mirrors this and ends at (R, B + 1).
    path.arcTo(QRectF(L - 9, B - 17, 18, 18), -90, 90);
    path.lineTo(L + 9, T + 7);
    path.arcTo(QRectF(L + 9, T, 14, 14), 180, -90);
    path.lineTo(R - 16, T);
    path.arcTo(QRectF(R - 23, T, 14, 14), 90, -90);
    path.lineTo(R - 9, B - 9);
    path.arcTo(QRectF(R - 9, B - 17, 18, 18), -180, 90);
    path.lineTo(R, B + 10);
    path.lineTo(L, B + 10);
    path.closeSubpath();
    return path;
}

} // namespace

DeviceTabBarStyle::DeviceTabBarStyle() : QProxyStyle(defaultBaseStyle())
{
}

void DeviceTabBarStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                      const QWidget* widget) const
{
    switch (element) {
    // Returning without calling the base leaves these parts unpainted.
    case PE_FrameTabBarBase:
    case PE_PanelButtonTool:
    case PE_IndicatorArrowLeft:
    case PE_IndicatorArrowRight:
    case PE_IndicatorTabTear:
        return;
    case PE_IndicatorTabClose:
        painter->save();
        painter->drawPixmap(option->rect, closePixmap(option->state & State_MouseOver));
        painter->restore();
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void DeviceTabBarStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const
{
    // The helpers use the cast option without a null check, so a different option type has to go
    // to the base style.
    const bool isTab = qstyleoption_cast<const QStyleOptionTab*>(option) != nullptr;
    if (element == CE_TabBarTabShape && isTab)
        drawTabShape(option, painter);
    else if (element == CE_TabBarTabLabel && isTab)
        drawTabLabel(option, painter, widget);
    else
        QProxyStyle::drawControl(element, option, painter, widget);
}

void DeviceTabBarStyle::drawTabShape(const QStyleOption* option, QPainter* painter) const
{
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter->setPen(Qt::NoPen);
    const QRect rect = tab->rect;
    if (m_currentTabHighlighted && (tab->state & State_Selected)) {
        // The feet need 9 pixels outside the body. A tab spanning x 0 to 249 gives L = -9 and R =
        // 259, so the body runs from 0 to 250, the tab's full width. The last of several tabs is
        // not widened on the right, and its body ends 9 pixels earlier instead.
        QRect raised = rect.adjusted(-9, 0, tab->position == QStyleOptionTab::End ? 0 : 10, 0);
        painter->fillPath(raisedTabPath(raised.left(), raised.top(), raised.right(), raised.bottom()),
                          QColor(75, 210, 149, 80));
    } else {
        painter->setBrush(accent);
        // The separator starts 7 pixels inside the right edge and leaves 5 free above and below,
        // so it is 20 high in a 30-pixel tab. The current tab gets it too while the highlight is
        // off.
        painter->drawRoundedRect(QRectF(rect.right() + 1 - 7, rect.top() + 5, 1.5, rect.height() - 10), 2, 2);
        const QRect filled = rect.adjusted(0, 0, 0, 10);
        painter->fillRect(filled,
                          (tab->state & State_MouseOver) ? QBrush(QColor(154, 154, 154, 80)) : QBrush(Qt::transparent));
    }
    painter->restore();
}

void DeviceTabBarStyle::drawTabLabel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const
{
    const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
    QRect textRect = subElementRect(SE_TabBarTabText, option, widget);
    // Indented before eliding, so that the text is shortened to the width that is really left.
    textRect.setLeft(textRect.left() + 10);
    painter->save();
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter->setPen(Qt::black);
    const QString text = painter->fontMetrics().elidedText(tab->text, Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, text);
    painter->restore();
}

QRect DeviceTabBarStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    // An empty rectangle leaves the scroll buttons no area.
    if (element == SE_TabBarScrollLeftButton || element == SE_TabBarScrollRightButton)
        return QRect();
    return QProxyStyle::subElementRect(element, option, widget);
}

QSize DeviceTabBarStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                          const QWidget* widget) const
{
    // The size computed from the contents is ignored, so a long name cannot widen its tab and is
    // elided in drawTabLabel.
    if (type == CT_TabBarTab)
        return QSize(250, 30);
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}
