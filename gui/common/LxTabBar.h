#pragma once

#include <QColor>
#include <QTabBar>

namespace LxViewer {

// The painted tab bar of LxTabWidget: tabs of equal width (the parent's width shared out) and 40 pixels high.
class LxTabBar : public QTabBar {
    Q_OBJECT

public:
    explicit LxTabBar(QWidget* parent = nullptr);
    ~LxTabBar() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QSize tabSizeHint(int index) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QColor baseLineColor{220, 220, 220, 255};
    QColor hoverColor{79, 210, 149, 120};
    QColor selectedColor{79, 210, 149, 255};
    int baseLineWidth = 4;
    int hoverLineWidth = 4;
    int selectedLineWidth = 5;
    int tabHeight = 40;
};

} // namespace LxViewer
