#pragma once

#include <QTabWidget>

// A tab widget as large as its current page plus the tab bar, so that a layout gives each page the room it asks
// for. Kept for pages that put their blocks on tabs; the trigger page itself stacks its blocks.
class AdaptiveTabWidget : public QTabWidget {
    Q_OBJECT
public:
    using QTabWidget::QTabWidget;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
