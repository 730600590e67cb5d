#pragma once

#include "DeviceRecord.h"

#include <lxviewercore/IDevice.h>

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QModelIndex>
#include <QStringList>
#include <QTimer>

#include <memory>

class IPConfig;
class QCheckBox;
class QPushButton;
class QTranslator;

namespace LxViewer {
class IDeviceManager;
}
namespace multiupdate {
class SerialWorker;
}
namespace Ui {
class MainWindow;
}

// The window of Lx MultiUpdate Tool: the Device Display and language choices, the package path with its Select,
// Scan and Update buttons, and the device table of readers and GigE cameras grouped by device type.
//
// The GUI thread never waits on the network: a scan runs the core's GigE discovery and then the reader
// discovery on the window's network worker, an IP change sends its request there too. While either is under
// way, Scan, Update, Device Display and the double-click on an address stay disabled.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // One group of the device table: header row, device rows firstRow .. endRow - 2, "Select All" row endRow - 1.
    struct GroupRow {
        QPushButton* button = nullptr; // its "type" property holds the device type text
        int headerRow = 0;
        int firstRow = 0;
        int endRow = 0;
        bool expanded = true;
    };
    struct GroupCheckBoxes {
        QString deviceType;
        QCheckBox* selectAllBox = nullptr;
        QList<QCheckBox*> rowBoxes;
    };

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The start argument: "0", "1" or "2" switch the language; any other text changes nothing.
    void setLanguageByArgument(const char* text);
    void initTableHeader();
    // Rebuilds the whole table from the map: unfolded groups, unchecked boxes, empty bars and texts.
    void DisplayDevicesInfo(multiupdate::DevicesTypeMap devicesTypeMap);
    // Empties one column of every device row (items only).
    void ClearTableColData(int column);
    void setActionButtonsEnabled(bool enabled);

    // State that tests and the screenshots look at.
    const multiupdate::DevicesTypeMap& allDevices() const { return allDevicesTypeMap; }
    const multiupdate::DevicesTypeMap& connectableDevices() const { return connectableDevicesTypeMap; }
    const QStringList& deviceKeys() const { return deviceKeyList; }
    const QStringList& cameraIpList() const { return m_cameraIpList; }
    const QList<GroupRow>& groups() const { return groupRows; }
    const QList<GroupCheckBoxes>& groupBoxes() const { return groupCheckBoxes; }
    int deviceDisplayChoice() const { return deviceDisplayIndex; }
    int languageSwitchCount() const { return m_languageSwitches; }
    bool networkBusy() const { return m_busy != Busy::None; }
    IPConfig* ipDialog() const { return ipConfigDialog.get(); }
    // How long a scan waits for the core's device list (10 s); tests shorten it.
    void setDiscoveryTimeout(int ms) { m_discoveryTimeout.setInterval(ms); }

signals:
    // A scan has rebuilt the table (also after the rescan that follows an IP change).
    void scanFinished();

public slots:
    void ShowTooltip(const QModelIndex& index);
    void onSetDeviceIP(QString newIp, QString newMask, QString newGateway);
    void onDeviceListUpdate(QList<IDevice> list);
    void deviceTypeBtnClicked();
    void on_selectOneDevice(int state);
    void on_selectAllDevices(int state);

    // Bound to the form by object name.
    void on_pushButton_selectBinFile_clicked();
    void on_pushButton_scan_clicked();
    void on_comboBox_currentIndexChanged(int index);
    void on_comboBox_2_currentIndexChanged(int index);
    void on_tableWidget_cellDoubleClicked(int row, int column);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Busy { None, Scan, IpChange };

    void applySettingsFile();
    void setNetworkBusy(Busy busy);
    void onReadersScanned(int scan, const std::list<QELBASE::QelScanDevices::DeviceInfo2_t>& readers);
    void onDiscoveryTimeout();
    void finishScan();
    void fillDeviceRow(int row, const multiupdate::DeviceRecord& record, QList<QCheckBox*>& rowBoxes);
    QIcon arrowIcon(bool down) const;

    Ui::MainWindow* ui = nullptr;
    QIcon appIcon;
    QTranslator* currentTranslator = nullptr;
    int deviceDisplayIndex = 0;
    int m_languageSwitches = 0;
    // Set while upgrade jobs run; the IP change and the device controls are refused meanwhile.
    bool jobsRunning = false;
    LxViewer::IDeviceManager* deviceManager = nullptr;
    std::unique_ptr<IPConfig> ipConfigDialog;

    // The device of the last opened IP dialog.
    int selectedRow = -1;
    int selectedIndexInGroup = 0;
    QString selectedDeviceType;
    QString selectedIp;
    QString selectedSn;
    QString selectedMac;
    bool selectedIsGige = false;

    // Scan results.
    multiupdate::DevicesTypeMap allDevicesTypeMap;
    multiupdate::DevicesTypeMap connectableDevicesTypeMap;
    QStringList deviceKeyList;
    QStringList m_cameraIpList;
    QMap<QString, QChar> m_sameDeviceStatusMap;
    QList<IDevice> m_deviceList;
    QMap<QString, Device*> gigeDeviceMap;
    bool m_upDateDeviceStatus = false;
    bool deviceListUpdated = false;
    // The cameras of the last device list handled in full: a discovery that never reports keeps them.
    QList<multiupdate::DeviceRecord> m_lastCameraRecords;

    // The device table.
    QList<GroupRow> groupRows;
    QList<GroupCheckBoxes> groupCheckBoxes;
    QStringList headerLabels;

    // Network work off the GUI thread.
    std::unique_ptr<multiupdate::SerialWorker> m_networkWorker;
    Busy m_busy = Busy::None;
    int m_scanId = 0;
    bool m_readersIn = false;
    QList<multiupdate::DeviceRecord> m_pendingReaders;
    QTimer m_discoveryTimeout;
    QTimer m_rescanTimer;
};
