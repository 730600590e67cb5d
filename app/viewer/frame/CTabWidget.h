#pragma once

#include <QPen>
#include <QTabBar>
#include <QTabWidget>

// Tab bar of CTabWidget, painted in the suite's look: tabs along the top or bottom get an accent underline under
// the current and the hovered tab; tabs along a side get a tinted block behind them with the icon above the text.
// The wheel never switches tabs and the scroll buttons take no room. Its parent is always its CTabWidget, whose
// tab position it follows.
class CTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit CTabBar(QWidget* parent);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QSize tabSizeHint(int index) const override;

private:
    QTabWidget::TabPosition position() const;
    void paintTopTab(QPainter& painter, int index);
    void paintSideTab(QPainter& painter, int index);

    QColor hoverColor{154, 154, 154, 75};
    QColor selectedColor{75, 210, 149, 75};
    QPen textPen{Qt::black, 1};
    int hoverLineWidth = 4;
    int selectedLineWidth = 4;
    int iconSpacing = 4;
};

// The tab widget of the program's forms; its top-right corner widget sits centred on the tab row's height.
class CTabWidget : public QTabWidget {
    Q_OBJECT
public:
    explicit CTabWidget(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
