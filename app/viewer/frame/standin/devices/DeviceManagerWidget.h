#pragma once

#include <lxviewercore/IDevice.h>

#include <QMap>
#include <QPoint>
#include <QWidget>

#include <atomic>
#include <memory>

class DeviceWidget;
class QPushButton;
class QTableWidget;
class QTimer;

// Stand-in of the device manager panel: the discovered readers, one row each with its connect/disconnect button;
// discovery, opening and closing run on worker threads and come back through the core's signals.
class DeviceManagerWidget : public QWidget {
    Q_OBJECT
public:
    explicit DeviceManagerWidget(QWidget* parent);
    ~DeviceManagerWidget() override;

    // The page of each open reader (filled and emptied by the main window), pages waiting for deletion, and the
    // reader of the current row.
    QMap<Device*, DeviceWidget*> deviceWidgetMap;
    QList<DeviceWidget*> releasedDeviceWidgets;
    Device* chosenDevice = nullptr;

    void clickOperationButton(Device* device);
    void closeOpenedDevices();
    void removeDeviceRow(Device* device);
    QList<Device*> getSelectedDevices() const;
    void retranslate();

public slots:
    void onRefreshButtonClicked();

signals:
    void monitorButtonClicked();
    void deviceDoubleClicked(IDevice device);
    void deviceChooseChanged(IDevice device);
    void deviceContextMenuTrigger(IDevice device, QPoint globalPos);

private:
    int rowOf(Device* device) const;
    void addRow(Device* device);
    void updateRow(int row);
    void onDeviceListUpdate(const QList<IDevice>& devices);
    void onOperationButtonClicked(Device* device);
    bool confirmClose(Device* device);

    QTableWidget* m_table;
    QPushButton* m_refreshButton;
    QPushButton* m_monitorButton;
    QTimer* m_refreshTimer;
    std::shared_ptr<std::atomic<bool>> m_discovering;
};
