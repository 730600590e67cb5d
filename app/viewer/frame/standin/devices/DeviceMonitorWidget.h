#pragma once

#include <LxCommonGUI/LxBaseWidget.h>

#include <lxviewercore/IDevice.h>

#include <QMap>

class DeviceWidget;
class QLabel;

// Stand-in of the multi-device monitor: names the readers it was given; the back button returns.
class DeviceMonitorWidget : public LxViewer::LxBaseWidget {
    Q_OBJECT
public:
    explicit DeviceMonitorWidget(QWidget* parent);
    void setDeviceWidgets(const QMap<Device*, DeviceWidget*>& pages);
    void resetBatchButtons() {}
    int pageCount() const { return m_pages.size(); }

private:
    QMap<Device*, DeviceWidget*> m_pages;
    QLabel* m_label;
};
