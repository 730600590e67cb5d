#include "LxWidgetItem.h"

#include <QCursor>
#include <QPainter>
#include <QPaintEvent>

LxWidgetItem::LxWidgetItem(QWidget* parent) : QWidget(parent)
{
}

void LxWidgetItem::enterEvent(QEvent* event)
{
    m_current = m_hover;
    update();
    QWidget::enterEvent(event);
}

void LxWidgetItem::leaveEvent(QEvent* event)
{
    m_current = m_normal;
    // A leave while the cursor still lies on the row (a popup opened over it) keeps the grey until the next repaint.
    if (!rect().contains(mapFromGlobal(QCursor::pos())))
        update();
    QWidget::leaveEvent(event);
}

void LxWidgetItem::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    const QBrush brush(m_current);
    painter.setBrush(brush);
    painter.setPen(QPen(brush, 0));
    painter.drawRect(event->rect());
}
