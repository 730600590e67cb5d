#pragma once

#include <QHeaderView>

// Horizontal header of the log window: a press on the Time section (not on its border, where the header resizes)
// asks for a sort and turns the sort arrow; the arrows light up while the pointer is over that section.
class CustomHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit CustomHeaderView(QWidget* parent = nullptr);

    // Whether x (viewport coordinates) lies on the border of a section, where a press resizes it.
    bool isOnSectionBorder(int x) const;

protected:
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setHovered(bool hovered);

    bool m_hovered = false;
};
