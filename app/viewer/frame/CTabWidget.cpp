/*
 * Draws a tab widget whose tabs have one fixed size, chosen by the edge the tabs sit on.
 * CTabWidget installs a CTabBar with itself as parent, and the bar asks that parent for the tab
 * position whenever it sizes or paints tabs, so a changed position needs no extra notice. The
 * bar's paintEvent replaces the base painting and hands each tab to the top or the side painter,
 * which place icon and text by arithmetic on the fixed sizes.
 */
#include "frame/CTabWidget.h"

#include <QPainter>
#include <QStyleOptionTab>
#include <QWheelEvent>

namespace {
const QSize topTabSize(150, 50);
const QSize sideTabSize(100, 90);
} // namespace

CTabBar::CTabBar(QWidget* parent) : QTabBar(parent)
{
    setStyleSheet(QStringLiteral("QTabBar::scroller{width:0;};"));
}

// The tab widget must be the direct parent; under any other parent the cast gives null and the
// tabs are treated as lying on top.
QTabWidget::TabPosition CTabBar::position() const
{
    const auto* tabs = qobject_cast<const QTabWidget*>(parentWidget());
    return tabs ? tabs->tabPosition() : QTabWidget::North;
}

void CTabBar::wheelEvent(QWheelEvent* event)
{
    // Leaving out the base call keeps the current tab, and ignoring the event lets it go on to the
    // parent widget.
    event->ignore();
}

QSize CTabBar::tabSizeHint(int /*index*/) const
{
    const QTabWidget::TabPosition where = position();
    return (where == QTabWidget::West || where == QTabWidget::East) ? sideTabSize : topTabSize;
}

void CTabBar::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    const QTabWidget::TabPosition where = position();
    for (int i = 0; i < count(); ++i) {
        if (where == QTabWidget::West || where == QTabWidget::East)
            paintSideTab(painter, i);
        else
            paintTopTab(painter, i);
    }
}

void CTabBar::paintTopTab(QPainter& painter, int index)
{
    QStyleOptionTab option;
    initStyleOption(&option, index);
    const QRect rect = tabRect(index);
    const int x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const int d = w / 6;
    painter.save();
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;
    if (selected || hovered) {
        // This pen also colours the text drawn below. The underline leaves a sixth of the width
        // free at each end: on a 150-pixel tab it runs from 25 to 125.
        painter.setPen(selected ? QPen(QColor(79, 210, 149), selectedLineWidth)
                                : QPen(QColor(79, 210, 149, 120), hoverLineWidth));
        painter.drawLine(x + d, y + h, x + w - d, y + h);
    } else {
        painter.setPen(textPen);
    }
    const QIcon icon = tabIcon(index);
    const QString text = tabText(index);
    if (icon.isNull()) {
        painter.drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter, text);
    } else {
        const QPixmap pixmap =
            icon.pixmap(iconSize(), (selected || hovered) ? QIcon::Selected : QIcon::Normal, QIcon::Off);
        const QFontMetrics metrics(font());
        const int tw = metrics.horizontalAdvance(text);
        const int th = metrics.height();
        // A pixmap counts device pixels while the painter works in logical ones: 64 pixels at
        // ratio 2 take up 32 here.
        const int iconWidth = pixmap.width() / qMax<qreal>(1, pixmap.devicePixelRatio());
        const int iconHeight = pixmap.height() / qMax<qreal>(1, pixmap.devicePixelRatio());
        const int total = iconWidth + tw + iconSpacing;
        const int offset = (topTabSize.width() - total) / 2;
        painter.drawPixmap(x + offset, y + (h - iconHeight) / 2, pixmap);
        painter.drawText(QRect(x + offset + iconWidth + iconSpacing, (h - th) / 2, tw, th), Qt::AlignLeft, text);
    }
    painter.restore();
}

void CTabBar::paintSideTab(QPainter& painter, int index)
{
    QStyleOptionTab option;
    initStyleOption(&option, index);
    const QRect rect = tabRect(index);
    const int x = rect.x(), y = rect.y();
    painter.save();
    painter.setPen(Qt::NoPen);
    // Both fills are translucent, so a hovered current tab shows the two tints blended.
    if (option.state & QStyle::State_MouseOver)
        painter.fillRect(rect, hoverColor);
    if (option.state & QStyle::State_Selected)
        painter.fillRect(rect, selectedColor);
    const QIcon icon = tabIcon(index);
    const QString text = tabText(index);
    if (icon.isNull()) {
        painter.setPen(textPen);
        painter.drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter, text);
    } else {
        const QPixmap pixmap = icon.pixmap(iconSize(), QIcon::Normal, QIcon::Off);
        const QFontMetrics metrics(font());
        const int tw = metrics.horizontalAdvance(text);
        const int th = metrics.height();
        const int iconWidth = pixmap.width() / qMax<qreal>(1, pixmap.devicePixelRatio());
        const int iconHeight = pixmap.height() / qMax<qreal>(1, pixmap.devicePixelRatio());
        const int total = iconHeight + th + iconSpacing;
        // With an icon 32 high and text 16 high the stack is 52, so the icon starts 19 below the
        // tab's top and the text at 19 + 32 + 4 = 55.
        const int offset = (sideTabSize.height() - total) / 2;
        painter.drawPixmap(x + (sideTabSize.width() - iconWidth) / 2, y + offset, pixmap);
        // The pen is still NoPen from above, which would leave the text undrawn.
        painter.setPen(textPen);
        painter.drawText(QRect(x + (sideTabSize.width() - tw) / 2, y + offset + iconHeight + iconSpacing, tw, th),
                         text);
    }
    painter.restore();
}

CTabWidget::CTabWidget(QWidget* parent) : QTabWidget(parent)
{
    setTabBar(new CTabBar(this));
}

void CTabWidget::paintEvent(QPaintEvent* event)
{
    QTabWidget::paintEvent(event);
    // The move follows every paint because the base class lays the corner widget out by its own
    // rules; a 30-pixel widget beside a 50-pixel bar lands at y = 10.
    if (QWidget* corner = cornerWidget(Qt::TopRightCorner))
        corner->move(width() - corner->width(), (tabBar()->height() - corner->height()) / 2);
}
