#pragma once

#include <LxCommonGUI/LxBaseWidget.h>

#include <lxviewercore/IDevice.h>

class QLabel;
class QPushButton;
namespace LxViewer {
class LxSpinBox;
class LxToggleSwitch;
} // namespace LxViewer

// The "Common" dialog: three features of one reader (run after connecting, heartbeat time-out, number of decode
// results shown), read when it is built and written by "Save". Only features that were read are written, so a
// failed read never sends the control's placeholder to the reader; a failed write is reported ("WriteError").
class CommonSettingWidget : public LxViewer::LxBaseWidget {
    Q_OBJECT
public:
    CommonSettingWidget(Device* device, QWidget* parent);

private slots:
    void onBtnConfirmClicked();
    void onBtnCancelClicked();

private:
    void loadParams();
    void saveParams();

    Device* m_device;
    QLabel* m_runOnConnectLabel;
    QLabel* m_heartbeatLabel;
    QLabel* m_resultCountLabel;
    LxViewer::LxToggleSwitch* m_runOnConnectSwitch;
    LxViewer::LxSpinBox* m_heartbeatSpinBox;
    LxViewer::LxSpinBox* m_resultCountSpinBox;
    QPushButton* m_saveButton;
    QPushButton* m_cancelButton;
    QWidget* m_backgroundWidget;
    QWidget* m_rowsWidget;
    QWidget* m_buttonBar;
    bool m_runOnConnectRead = false;
    bool m_heartbeatRead = false;
    bool m_resultCountRead = false;
};
