#pragma once

#include <QColor>
#include <QLabel>

// The badge of a reader's state in the device table: a coloured dot and the state's word, centred together.
class DeviceStateLabel : public QLabel {
    Q_OBJECT
public:
    enum DeviceState { Using = 0, Available = 1, Unreachable = 2, Occupied = 3 };
    Q_ENUM(DeviceState)

    explicit DeviceStateLabel(QWidget* parent = nullptr);

    // A value outside the four states is stored but changes neither word nor colour.
    void setState(int state);
    int state() const { return m_state; }
    QColor color() const { return m_color; }
    void retranslate();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_state = Available;
    QColor m_color{2, 125, 180, 255};
};
