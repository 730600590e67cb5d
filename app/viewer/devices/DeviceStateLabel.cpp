/*
 * Keeps a state number with its colour and translated word, and paints both by hand instead of
 * using QLabel's own drawing. setState fills the fields that paintEvent reads.
 */
#include "devices/DeviceStateLabel.h"

#include <QPainter>

DeviceStateLabel::DeviceStateLabel(QWidget* parent) : QLabel(parent)
{
}

void DeviceStateLabel::setState(int state)
{
    m_state = state;
    switch (state) {
    case Using:
        m_color = QColor(75, 210, 149, 255);
        setText(tr("Using"));
        break;
    case Available:
        m_color = QColor(2, 125, 180, 255);
        setText(tr("Available"));
        break;
    case Unreachable:
        m_color = QColor(245, 154, 35, 255);
        setText(tr("Unreachable"));
        break;
    case Occupied:
        m_color = QColor(230, 0, 18, 255);
        setText(tr("Occupied"));
        break;
    default:
        break;
    }
    // Requests a repaint for the colour, which QLabel knows nothing about.
    update();
}

void DeviceStateLabel::retranslate()
{
    // Setting the same state again looks its word up in the current language.
    setState(m_state);
}

void DeviceStateLabel::paintEvent(QPaintEvent*)
{
    // The dot (10 px) and the word start 15 px apart; the pair is centred in the cell.
    const int w = fontMetrics().horizontalAdvance(text()) + 15;
    // With a word 45 px wide in a 100 px label, w is 60 and left is 20: the dot spans 20 to 30 and
    // the word starts at 35.
    const int left = (width() - w) / 2;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.drawText(QRect(left + 15, 0, w - 15, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(QPoint(left + 5, height() / 2), 5, 5);
}
