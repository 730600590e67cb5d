#pragma once

#include <LxCommonGUI/LxBaseWidget.h>
#include <lxviewercore/IDevice.h>

class QLabel;

// Stand-in of the outside parameter-polling dialog: a modal page bound to one reader that runs until the user
// closes it. The device page reloads the reader's current parameter group afterwards.
class LxParamPollingInterface : public LxViewer::LxBaseWidget {
    Q_OBJECT
public:
    explicit LxParamPollingInterface(QWidget* parent);

    void setIDevice(Device* device);
    Device* device() const { return m_device; }

private:
    QLabel* m_groups;
    Device* m_device = nullptr;
};
