#pragma once

#include <QColor>
#include <QWidget>

// The container of one settings row: it paints its own background, grey while the mouse is over it, white otherwise.
class LxWidgetItem : public QWidget {
    Q_OBJECT
public:
    explicit LxWidgetItem(QWidget* parent = nullptr);

    QColor currentColor() const { return m_current; }

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    const QColor m_hover{216, 216, 216};
    const QColor m_normal{Qt::white};
    QColor m_current{Qt::white};
};
