/*
 * Lets the base class paint the table and then adds the placeholder when the model in use has no
 * rows.
 */
#include "devicepage/LogTableView.h"

#include <QFontMetrics>
#include <QPainter>

LogTableView::LogTableView(QWidget* parent) : QTableView(parent)
{
    setAttribute(Qt::WA_StyledBackground);
}

void LogTableView::setEmptyText(const QString& text)
{
    m_emptyText = text;
    // A table paints on its viewport, so it is the viewport that needs the repaint.
    viewport()->update();
}

void LogTableView::paintEvent(QPaintEvent* event)
{
    QTableView::paintEvent(event);
    if (model() && model()->rowCount() > 0)
        return;
    QPainter painter(viewport());
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    const QFontMetrics metrics(font());
    // In a table 1000 wide, a text of 60 starts at 500 - 30 = 470.
    const int x = width() / 2 - metrics.horizontalAdvance(m_emptyText) / 2;
    const int y = height() / 2 - metrics.height() / 2;
    painter.drawText(x, y, m_emptyText);
}
