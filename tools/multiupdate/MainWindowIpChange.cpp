// Giving one listed device a new address: the IP dialog opens on a double click of its address; the request goes
// out on the network worker (the core for a camera, the reader discovery for a reader), and a rescan follows.
#include "MainWindow.h"

#include "IPConfig.h"
#include "SerialWorker.h"
#include "TableRules.h"
#include "ui_MainWindow.h"

#include <QelLog.h>
#include <lxviewercore/IDeviceManager.h>

#include <QDebug>
#include <QLabel>

using namespace multiupdate;
using QELBASE::QelScanDevices;

// Looks for the group that holds the clicked row, remembers that device in the selected... members
// and opens the dialog for it. The dialog's signal carries only the new settings, so onSetDeviceIP
// depends on what is stored here.
void MainWindow::on_tableWidget_cellDoubleClicked(int row, int column)
{
    if (jobsRunning || m_busy != Busy::None || column != 3)
        return;
    QelLog* log = QelLog::GetInstance();
    qDebug() << "[MainWindow]::on_tableWidget_cellDoubleClicked2 "
             << "size:" << groupRows.size();
    for (const GroupRow& group : groupRows) {
        qDebug() << "[MainWindow]::on_tableWidget_cellDoubleClicked3 " << row << column;
        // Header and "Select All" rows hold no device: with firstRow 1 and endRow 5, rows 1 to 3
        // pass and row 4 does not.
        if (row < group.firstRow || row >= group.endRow - 1)
            continue;
        selectedDeviceType = group.button->property("type").toString();
        selectedIndexInGroup = row;
        QWidget* cell = ui->tableWidget->cellWidget(row, 3);
        QLabel* ipLabel = cell ? cell->findChild<QLabel*>() : nullptr;
        if (!ipLabel)
            continue;
        qDebug() << "[MainWindow]::on_tableWidget_cellDoubleClicked5 "
                 << "name:" << ipLabel->objectName();
        // An address label whose name marks it as occupied opens no dialog.
        if (isOccupiedLabelName(ipLabel->objectName()))
            continue;
        const QString adapterIp = ipLabel->property("AdapterIp").toString();
        const QString mac = ipLabel->property("DeviceMac").toString();
        const QString gige = ipLabel->property("GIGE").toString();
        qDebug() << "[MainWindow]::on_tableWidget_cellDoubleClicked7 "
                 << "adapterIp:" << adapterIp;
        selectedIndexInGroup = row - group.firstRow;
        selectedRow = row;
        // Read through deviceIp because the cell shows an escaped text, while the request needs
        // the address as it was received.
        selectedIp = deviceIp(ipLabel);
        selectedMac = mac;
        if (QTableWidgetItem* sn = ui->tableWidget->item(row, 2))
            selectedSn = deviceSerial(sn);
        selectedIsGige = gige.contains(QLatin1String("Gige"));
        const QByteArray ip = selectedIp.toUtf8();
        log->debug("[MainWindow]:on_tableWidget_cellDoubleClicked row %d ip %s", row, ip.constData());
        ipConfigDialog->setDeviceAddress(selectedIp, adapterIp);
        ipConfigDialog->show();
    }
}

void MainWindow::onSetDeviceIP(QString newIp, QString newMask, QString newGateway)
{
    // Stays set until the rescan timer fires; its handler goes back to Busy::None before scanning,
    // since a scan returns at once while anything is busy. Each path below must therefore lead to
    // rescanLater, or the controls would stay disabled.
    setNetworkBusy(Busy::IpChange);
    const std::string ip = newIp.toStdString(), mask = newMask.toStdString(), gateway = newGateway.toStdString();
    // Starts a timer owned by the window, so it has to run on the window's thread.
    const auto rescanLater = [this] { m_rescanTimer.start(); };

    if (selectedIsGige) {
        qDebug() << "Gige SetStaticIP:" << selectedIp << newIp << newMask << newGateway << selectedMac << selectedSn;
        // The map is filled from the last full device list by serial number; a serial that is not
        // in it gives null.
        Device* device = gigeDeviceMap.value(selectedSn, nullptr);
        if (!device) {
            // The core would only refuse a request without a device; the rescan shows the camera unchanged.
            const QByteArray sn = selectedSn.toUtf8();
            QelLog::GetInstance()->debug("[MainWindow]:onSetDeviceIP no camera with serial %s in the device list",
                                         sn.constData());
            rescanLater();
            return;
        }
        // Copied to a local so that the job on the worker thread uses no member of the window.
        LxViewer::IDeviceManager* manager = deviceManager;
        m_networkWorker->post(
            [manager, device, newIp, newMask, newGateway] { manager->modifyIp(device, newIp, newMask, newGateway); },
            rescanLater);
        return;
    }

    QelLog::GetInstance()->debug("[MainWindow]:onSetDeviceIP %s, %d", ip.c_str(), selectedIndexInGroup);
    qDebug() << "SetStaticIP:" << selectedIp << newIp << newMask << newGateway << selectedMac;
    const std::string current = selectedIp.toStdString(), mac = selectedMac.toStdString();
    // The strings are captured by value because the job can run after this function has returned.
    // A reader is addressed by its current address and its MAC, without a device object from the
    // core.
    m_networkWorker->post([current, ip, mask, gateway,
                           mac] { QelScanDevices::GetInstance().SetStaticIP(current, ip, mask, gateway, mac); },
                          rescanLater);
}
