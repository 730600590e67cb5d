#pragma once

#include "DeviceRecord.h"
#include "UpgradeRowStatus.h"

#include <lxviewercore/IDevice.h>

#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QModelIndex>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <mutex>

class IPConfig;
class ThreadPool;
class QCheckBox;
class QEventLoopLocker;
class QLabel;
class QPushButton;
class QTableWidgetItem;
class QTranslator;

namespace LxViewer {
class IDeviceManager;
}
namespace multiupdate {
class IUpgradeClient;
class SerialWorker;
class UpgradeClock;
} // namespace multiupdate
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
    // Takes the devices a scan found: both maps, the device keys and the table in the Device Display choice.
    void listScannedDevices(const multiupdate::DevicesTypeMap& devices);
    // Empties one column of every device row (items only).
    void ClearTableColData(int column);
    void setActionButtonsEnabled(bool enabled);

    // State that tests and the screenshots look at.
    const multiupdate::DevicesTypeMap& allDevices() const { return allDevicesTypeMap; }
    // The serial number and the address of a device row as the reader sent them (the cells show them escaped).
    static QString deviceSerial(const QTableWidgetItem* item);
    static QString deviceIp(const QLabel* label);
    static constexpr int kReceivedTextRole = Qt::UserRole + 1;
    static constexpr const char* kReceivedIpProperty = "DeviceIp";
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

    // The update run. Each job makes its own client through the factory (by default an SSH client with the
    // readers' root password); the first Update asks for that password through the prompt, which a test replaces.
    using UpgradeClientFactory = std::function<std::unique_ptr<multiupdate::IUpgradeClient>(const QString& password)>;
    using PasswordPrompt = std::function<bool(QString& password)>;
    void setUpgradeClientFactory(UpgradeClientFactory factory) { m_clientFactory = std::move(factory); }
    const UpgradeClientFactory& upgradeClientFactory() const { return m_clientFactory; }
    void setUpgradeClock(std::shared_ptr<multiupdate::UpgradeClock> clock) { m_upgradeClock = std::move(clock); }
    void setPasswordPrompt(PasswordPrompt prompt) { m_passwordPrompt = std::move(prompt); }
    bool updateRunning() const { return jobsRunning; }
    QString stepText(int step) const;
    void resetRowProgress();
    // The firmware upgrade of one row's reader; runs on a pool thread.
    void Upgrade1(QString binFile, QString deviceIp, QString adapterIp, QString deviceType, int row);

signals:
    // A scan has rebuilt the table (also after the rescan that follows an IP change).
    void scanFinished();
    // An Update click has queued its jobs, or refused every row, or been refused.
    void updateClickHandled();
    // The poller found the status list empty: the run is over and the controls are back.
    void updateRunFinished();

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
    void on_pushButton_update_clicked();
    void on_updateProgress();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Busy { None, Scan, IpChange, Update };

    void applySettingsFile();
    void setNetworkBusy(Busy busy);
    void onReadersScanned(int scan, const std::list<QELBASE::QelScanDevices::DeviceInfo2_t>& readers);
    void onDiscoveryTimeout();
    void continueUpdate();
    void refreshCameraMarks();
    void queueCheckedRows();
    void jobEnded();
    bool askReaderPassword();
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

    // The update run: records of the accepted rows, polled by the progress timer, written by the pool's jobs.
    std::mutex statusMutex;
    QList<multiupdate::UpgradeRowStatus> statusList;
    // Ticked rows of a device that an earlier row's job upgrades (both discoveries list a reader that speaks GigE
    // Vision; a camera is listed once per adapter address): the job's row -> those rows, which show its progress.
    QMap<int, QList<int>> m_sameDeviceRows;
    QTimer* progressTimer = nullptr;
    std::unique_ptr<ThreadPool> threadPool;
    bool poolStarted = false;
    QString m_packagePath;
    // Held in memory for the process only; never logged or stored.
    QString m_readerPassword;
    bool m_havePassword = false;
    bool m_refreshReturned = false;
    UpgradeClientFactory m_clientFactory;
    // Jobs queued or at work (GUI thread). While there are any, the program's event loop keeps running: a confirmed
    // close hides the window, the jobs run to their ends (each step within its own time-out) and the program ends
    // after the last of them.
    int m_jobsAtWork = 0;
    std::unique_ptr<QEventLoopLocker> m_jobsKeepTheProgram;
    // The user confirmed the close: no more jobs are queued.
    bool m_closing = false;
    std::shared_ptr<multiupdate::UpgradeClock> m_upgradeClock;
    PasswordPrompt m_passwordPrompt;
};
