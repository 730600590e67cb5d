/*
 * Switches the tab widget's own painting on and off, telling listeners and repainting only when
 * the value really changes.
 */
#include "frame/LxDropTabWidget.h"

LxDropTabWidget::LxDropTabWidget(QWidget* parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("LxDropTabWidget"));
    setStyleSheet(QStringLiteral("#LxDropTabWidget { border: 0; } #LxDropTabWidget::pane { border: 0; }"));
}

void LxDropTabWidget::setTabTransparent(bool transparent)
{
    if (m_tabTransparent == transparent)
        return;
    m_tabTransparent = transparent;
    emit pIsTabTransparentChanged();
    update();
}

void LxDropTabWidget::paintEvent(QPaintEvent* event)
{
    // The pages are child widgets with paint events of their own, so they still show.
    if (m_tabTransparent)
        return;
    QTabWidget::paintEvent(event);
}
