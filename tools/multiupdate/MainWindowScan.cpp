// Finding the devices: the core's GigE discovery for cameras, the reader discovery for readers, both on the
// network worker; the device records they give and the maps that group them by device type.
#include "MainWindow.h"

#include "SerialWorker.h"
#include "SubnetTest.h"
#include "ui_MainWindow.h"

#include <QelLog.h>
#include <lxviewercore/IDeviceManager.h>

#include <QDebug>

#include <memory>

using namespace multiupdate;
using QELBASE::QelScanDevices;

namespace {
// Spent on the network worker, so the window stays responsive meanwhile.
constexpr int kReaderListenMs = 500;

// The pointer returned points into storage, which must outlive its use. Several texts in one log
// call need a QByteArray each, as a second call on the same one would invalidate the first
// pointer.
const char* text(const QString& s, QByteArray& storage)
{
    storage = s.toUtf8();
    return storage.constData();
}
} // namespace

// Empties the old results and starts both discoveries. Their answers come back separately, to
// onDeviceListUpdate and onReadersScanned; the one that completes the pair calls finishScan, and
// the time-out does so if the pair stays incomplete.
void MainWindow::on_pushButton_scan_clicked()
{
    if (m_busy != Busy::None)
        return;
    allDevicesTypeMap.clear();
    connectableDevicesTypeMap.clear();
    deviceKeyList.clear();
    deviceListUpdated = false;
    // clearContents keeps the row count, so the rows are hidden too, until finishScan shows the
    // rebuilt table.
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row)
        ui->tableWidget->hideRow(row);
    ui->tableWidget->clearContents();

    setNetworkBusy(Busy::Scan);
    // The number travels with the job: if scan 4 timed out and scan 5 is running, the readers of
    // scan 4 are recognised as old and dropped.
    const int scan = ++m_scanId;
    m_readersIn = false;
    m_pendingReaders.clear();
    m_discoveryTimeout.start();

    // The core announces its list by a queued signal from the worker before the reader scan begins, so the
    // cameras reach the maps before the readers do.
    auto readers = std::make_shared<std::list<QelScanDevices::DeviceInfo2_t>>();
    LxViewer::IDeviceManager* manager = deviceManager;
    // The first function fills the reader list on the worker and the second reads it afterwards;
    // the shared pointer keeps the list alive for both.
    m_networkWorker->post(
        [manager, readers] {
            manager->discoveryDevices(QelCam_TLType_Gige);
            QelScanDevices::GetInstance().ScanDevices2(*readers, kReaderListenMs);
        },
        [this, scan, readers] { onReadersScanned(scan, *readers); });
}

void MainWindow::onReadersScanned(int scan, const std::list<QelScanDevices::DeviceInfo2_t>& readers)
{
    if (scan != m_scanId || m_busy != Busy::Scan)
        return; // a scan given up on meanwhile
    QelLog* log = QelLog::GetInstance();
    log->debug("[MainWindow]:on_pushButton_scan_clicked infoList size : %d", static_cast<int>(readers.size()));
    for (const QelScanDevices::DeviceInfo2_t& info : readers) {
        const QString key = deviceTypeKey(QString::fromStdString(info.producttype));
        QByteArray k;
        log->debug("[MainWindow]:on_pushButton_scan_clicked deviceType : %s", text(key, k));
        log->debug("[MainWindow]:on_pushButton_scan_clicked device info : %s, %s, %s", info.adapter.c_str(),
                   info.sn.c_str(), info.ipv4.c_str());
        log->debug("[MainWindow]:on_pushButton_scan_clicked device ip info : %s, %s, %s, %s", info.adapter.c_str(),
                   info.adapternetmask.c_str(), info.ipv4.c_str(), info.netmask.c_str());
        // A reader with a serial number that isListedSerial turns down is logged but gets no row.
        if (!isListedSerial(QString::fromStdString(info.sn))) {
            log->debug("[MainWindow]:on_pushButton_scan_clicked 2 device info : %s, sn:%s, deviceIP:%s",
                       info.adapter.c_str(), info.sn.c_str(), info.ipv4.c_str());
            continue;
        }
        // Held apart from the map until finishScan, so that readers follow the cameras within a
        // device type.
        m_pendingReaders.append(readerRecord(info));
    }
    // Set even when no reader answered: an empty answer also completes its half of the scan.
    m_readersIn = true;
    if (deviceListUpdated)
        finishScan();
}

void MainWindow::onDiscoveryTimeout()
{
    // The timer is shared with the update run, where its end means going on without a fresh list.
    if (m_busy == Busy::Update) {
        // No device list came: the camera rows keep the marks of the last one.
        QelLog::GetInstance()->debug("[MainWindow]:on_pushButton_update_clicked no device list within %d ms",
                                     m_discoveryTimeout.interval());
        continueUpdate();
        return;
    }
    if (m_busy != Busy::Scan)
        return;
    // The scan emptied the map at its start, so the remembered cameras are merged in again. If the
    // list did arrive, they are already there and only the readers are late.
    if (!deviceListUpdated) {
        QelLog::GetInstance()->debug("[MainWindow]:on_pushButton_scan_clicked no device list within %d ms, "
                                     "keeping the last one (%d cameras)",
                                     m_discoveryTimeout.interval(), static_cast<int>(m_lastCameraRecords.size()));
        for (const DeviceRecord& camera : m_lastCameraRecords)
            mergeCameraRecord(allDevicesTypeMap, camera);
    }
    if (!m_readersIn)
        QelLog::GetInstance()->debug("[MainWindow]:on_pushButton_scan_clicked discovery still running, no readers");
    // This ends the busy state, so readers that come in later are dropped by onReadersScanned.
    finishScan();
}

void MainWindow::finishScan()
{
    // Stopped first, or after an early finish it could still fire during a later operation.
    m_discoveryTimeout.stop();
    // The index operator creates the group when a reader is the first device of its type.
    for (const DeviceRecord& reader : m_pendingReaders)
        allDevicesTypeMap[reader.deviceType].append(reader);
    m_pendingReaders.clear();
    listScannedDevices(allDevicesTypeMap);
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row)
        ui->tableWidget->showRow(row);
    // Freed before the signal, so that a slot connected to scanFinished can start the next scan or
    // update.
    setNetworkBusy(Busy::None);
    emit scanFinished();
}

void MainWindow::listScannedDevices(const DevicesTypeMap& devices)
{
    allDevicesTypeMap = devices;
    connectableDevicesTypeMap = multiupdate::connectableDevices(allDevicesTypeMap);
    deviceKeyList = multiupdate::deviceKeys(allDevicesTypeMap);
    // Index 0 of Device Display shows every device, any other index only the connectable ones;
    // both maps are kept whichever is shown.
    DisplayDevicesInfo(ui->comboBox_2->currentIndex() == 0 ? allDevicesTypeMap : connectableDevicesTypeMap);
}

// Serves two kinds of list. A status refresh, announced by m_upDateDeviceStatus, renews only the
// status marks; any other list also replaces the camera pointers, the remembered records and the
// unlisted addresses, and adds cameras to the map.
void MainWindow::onDeviceListUpdate(QList<IDevice> list)
{
    QelLog* log = QelLog::GetInstance();
    m_deviceList = list;
    m_sameDeviceStatusMap.clear();
    // A refresh returns before the loop that refills this list, so clearing it then would lose the
    // addresses.
    if (!m_upDateDeviceStatus)
        m_cameraIpList.clear();

    // The marks are built before the two kinds part, as both need them. Status '1' marks a camera
    // at once, status '3' only if camera and adapter share a subnet; one marked entry is enough
    // for all entries with the same key.
    for (Device* device : m_deviceList) {
        const _QEL_DEVICE_INFO_ info = deviceManager->getDeviceInfo(device);
        const DeviceRecord camera = cameraRecord(info);
        if (camera.status == '1') {
            if (!m_sameDeviceStatusMap.contains(camera.key()))
                m_sameDeviceStatusMap.insert(camera.key(), QLatin1Char('1'));
        } else if (camera.status == '3' && isSameSubnet(camera.ip, camera.mask, camera.adapterIp, camera.adapterMask)) {
            qDebug() << "[MainWindow]:onDeviceListUpdate in use" << camera.ip << camera.adapterIp;
            if (!m_sameDeviceStatusMap.contains(camera.key()))
                m_sameDeviceStatusMap.insert(camera.key(), QLatin1Char('1'));
        }
    }

    if (m_upDateDeviceStatus) {
        log->debug("[MainWindow]:onDeviceListUpdate m_upDateDeviceStatus m_deviceList:%d", m_deviceList.size());
        // Taken back at once, so that the next list is handled in full again.
        m_upDateDeviceStatus = false;
        deviceListUpdated = true;
        // If m_refreshReturned is not set yet, deviceListUpdated alone records that the list is
        // in.
        if (m_busy == Busy::Update && m_refreshReturned)
            continueUpdate();
        return;
    }

    gigeDeviceMap.clear();
    m_lastCameraRecords.clear();
    for (Device* device : m_deviceList) {
        const _QEL_DEVICE_INFO_ info = deviceManager->getDeviceInfo(device);
        const DeviceRecord camera = cameraRecord(info);
        // Entered before the serial check, so unlisted cameras are in this map too. A serial that
        // occurs twice keeps the device that came last.
        gigeDeviceMap.insert(camera.sn, device);
        QByteArray ip, model, sn, adapter;
        log->debug("[MainWindow]:onDeviceListUpdate 1 ... ip:%s, model:%s, sn:%s, adapterIp:%s", text(camera.ip, ip),
                   text(camera.fullType, model), text(camera.sn, sn), text(camera.adapterIp, adapter));
        if (!isListedSerial(camera.sn)) {
            m_cameraIpList.append(camera.ip);
            log->debug("[MainWindow]:onDeviceListUpdate 2 ... ip:%s, model:%s, sn:%s, adapterIp:%s", ip.constData(),
                       model.constData(), sn.constData(), adapter.constData());
            qDebug() << "[MainWindow]:onDeviceListUpdate ..." << camera.ip << camera.fullType << camera.sn
                     << (camera.status == '0') << camera.adapterIp;
            continue;
        }
        qDebug() << "[MainWindow]:onDeviceListUpdate " << camera.ip << camera.fullType << camera.sn
                 << (camera.status == '0') << camera.adapterIp << camera.deviceType;
        mergeCameraRecord(allDevicesTypeMap, camera);
        // Kept for a later scan whose list never comes; see onDiscoveryTimeout.
        m_lastCameraRecords.append(camera);
    }
    deviceListUpdated = true;
    // With the readers still out, onReadersScanned finishes the scan instead.
    if (m_busy == Busy::Scan && m_readersIn)
        finishScan();
}
