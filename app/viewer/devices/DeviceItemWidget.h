#pragma once

#include <QColor>
#include <QWidget>

class QLabel;
class QPushButton;

// One row of the opened-device list: the tab's text and a close button on a painted background that shows the
// row's look (white, grey under the cursor, green once pressed or selected).
class DeviceItemWidget : public QWidget {
    Q_OBJECT
public:
    DeviceItemWidget(const QString& text, QWidget* parent);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // The colour the row is painted with now.
    QColor currentColor() const { return m_currentColor; }
    QString text() const;

signals:
    void clicked(DeviceItemWidget* item);
    void closeRequested(DeviceItemWidget* item);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_hoverColor{216, 216, 216, 255};
    QColor m_selectedColor{191, 231, 213, 255};
    QColor m_currentColor{255, 255, 255};
    QColor m_normalColor{255, 255, 255};
    QLabel* m_textLabel;
    QPushButton* m_closeButton;
    bool m_selected = false;
};
