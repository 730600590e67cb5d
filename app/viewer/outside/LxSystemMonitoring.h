#pragma once

#include <LxCommonGUI/LxBaseWidget.h>

#include <lxviewercore/IDevice.h>

class QLabel;

// Stand-in of the outside system-monitor page (an outside library not available here): a window bound to one
// reader or none, which says which.
class LxSystemMonitoring : public LxViewer::LxBaseWidget {
    Q_OBJECT
public:
    explicit LxSystemMonitoring(QWidget* parent);

    void setIDevice(Device* device);
    Device* device() const { return m_device; }

private:
    Device* m_device = nullptr;
    QLabel* m_label;
};
