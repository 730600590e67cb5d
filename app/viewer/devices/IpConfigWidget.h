#pragma once

#include <LxCommonGUI/LxBaseWidget.h>
#include <lxviewercore/IDevice.h>

#include <QLabel>

#include <QelCamDefines.h>

class QPushButton;

namespace LxViewer {
class LxIpLineEdit;
class LxRadioButton;
} // namespace LxViewer

// A field's state icon: 0 none, 1 warning, 2 error.
class CStateLabel : public QLabel {
public:
    explicit CStateLabel(QWidget* parent);
    void setState(int state);
    int state() const { return m_state; }

private:
    int m_state = 0;
};

// Gives one discovered reader a new network setting: a static address, mask and gateway, or DHCP. The entries are
// checked on every change; "Auto" proposes the lowest free address of the adapter's subnet. The write runs on a
// worker behind an operation tip; after a successful one the reader's row goes (the panel connects
// `addressChanged` to its row removal) and the next discovery finds the reader at its new address.
class IpConfigWidget : public LxViewer::LxBaseWidget {
    Q_OBJECT
public:
    IpConfigWidget(Device* device, const QString& title, QWidget* parent);

signals:
    void addressChanged(IDevice device);

private slots:
    void onRadioButtonClicked();
    void onAutoIpButtonClicked();
    void onConfirmButtonClicked();
    void onCancelButtonClicked();
    void onIpLineEditChanged();

private:
    void loadDeviceAddresses();
    static QString getAdapterGateway(const QString& adapterName);
    bool askUnreachable();

    LxViewer::LxRadioButton* m_staticButton;
    LxViewer::LxRadioButton* m_dhcpButton;
    QPushButton* m_autoButton;
    LxViewer::LxIpLineEdit* m_ipEdit;
    LxViewer::LxIpLineEdit* m_maskEdit;
    LxViewer::LxIpLineEdit* m_gatewayEdit;
    CStateLabel* m_ipState;
    CStateLabel* m_maskState;
    CStateLabel* m_gatewayState;
    QPushButton* m_confirmButton;
    QPushButton* m_cancelButton;
    QWidget* m_addressBlock;
    Device* m_device;
    _QEL_DEVICE_INFO_ m_info{};
    bool m_reachable = true;
};
