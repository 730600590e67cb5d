/*
 * Derives the size from the current page alone, so larger pages on other tabs add nothing.
 */
#include "AdaptiveTabWidget.h"

#include <QTabBar>

QSize AdaptiveTabWidget::sizeHint() const
{
    const QWidget* page = currentWidget();
    if (!page)
        return QTabWidget::sizeHint();
    return page->sizeHint() + QSize(0, tabBar()->sizeHint().height());
}

QSize AdaptiveTabWidget::minimumSizeHint() const
{
    return sizeHint();
}
