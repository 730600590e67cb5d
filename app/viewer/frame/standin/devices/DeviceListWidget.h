#pragma once

#include <QWidget>

class QVBoxLayout;
class QListWidget;

// Stand-in of the opened-device list: one entry per open reader; a press reports the entry, its close button
// asks to disconnect the reader.
class DeviceListWidget : public QWidget {
    Q_OBJECT
public:
    explicit DeviceListWidget(QWidget* parent);
    void addItem(const QString& text);
    void setCurrentIndex(int index);
    int count() const;

signals:
    void deviceClicked(int index);
    void deviceClosed(int index);

private:
    QListWidget* m_list;
};
