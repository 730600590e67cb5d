/*
 * Paints one row of the opened-device list and reports presses on the row and on its close button.
 * The mouse handlers and setSelected choose a colour, keep it in m_currentColor and ask for a
 * repaint; paintEvent fills with whatever is stored there. m_selected changes in setSelected alone
 * and switches the hover handlers off, so a chosen row keeps its colour while the cursor comes and
 * goes.
 */
#include "devices/DeviceItemWidget.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>

DeviceItemWidget::DeviceItemWidget(const QString& text, QWidget* parent)
    : QWidget(parent), m_textLabel(new QLabel(text, this)), m_closeButton(new QPushButton(this))
{
    m_textLabel->setObjectName(QStringLiteral("textLabel"));
    m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_closeButton->setObjectName(QStringLiteral("closeButton"));
    m_closeButton->setFixedSize(16, 16);
    m_closeButton->setStyleSheet(
        QStringLiteral("QPushButton{ border: none; image: url(:/resources/icons/tabClose/normal.png); }"
                       "QPushButton:hover{ image: url(:/resources/icons/tabClose/hover.png); }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 2, 2, 2);
    layout->setSpacing(10);
    layout->addWidget(m_textLabel);
    layout->addWidget(m_closeButton);
    setFixedHeight(30);
    connect(m_closeButton, &QPushButton::clicked, this, [this] { emit closeRequested(this); });
}

QString DeviceItemWidget::text() const
{
    return m_textLabel->text();
}

void DeviceItemWidget::setSelected(bool selected)
{
    // A press sets the colour but not m_selected, so the list's setSelected(true) that follows
    // still gets past this test.
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_currentColor = selected ? m_selectedColor : m_normalColor;
    update();
}

void DeviceItemWidget::mousePressEvent(QMouseEvent* event)
{
    // The pressed look comes at once, before the list selects the row (or goes away).
    m_currentColor = m_selectedColor;
    update();
    QWidget::mousePressEvent(event);
    // Last, because a slot may end the list that owns this row; no member is used after it.
    emit clicked(this);
}

void DeviceItemWidget::enterEvent(QEvent* event)
{
    if (m_selected)
        return;
    m_currentColor = m_hoverColor;
    update();
    QWidget::enterEvent(event);
}

void DeviceItemWidget::leaveEvent(QEvent* event)
{
    if (m_selected)
        return;
    m_currentColor = m_normalColor;
    // A leave into the close button keeps the cursor over the row: no repaint needed then.
    if (!rect().contains(mapFromGlobal(QCursor::pos())))
        update();
    QWidget::leaveEvent(event);
}

void DeviceItemWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QBrush brush(m_currentColor);
    painter.setBrush(brush);
    // Pen and brush share one colour, so the filled part shows no outline.
    painter.setPen(QPen(brush, 0));
    painter.drawRect(event->rect());
    QWidget::paintEvent(event);
}
