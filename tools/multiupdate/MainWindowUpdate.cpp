// The update run: the Update click with its checks, the camera refresh before it, the queued jobs, and the
// poller that turns the jobs' records into progress bars and status texts.
#include "MainWindow.h"

#include "SerialWorker.h"
#include "TableRules.h"
#include "ThreadPool.h"
#include "UpgradeJob.h"
#include "ui_MainWindow.h"
#include "upgrade/IUpgradeClient.h"
#include "upgrade/UpgradeClock.h"

#include <QelLog.h>
#include <lxviewercore/IDeviceManager.h>

#include <QCheckBox>
#include <QEventLoopLocker>
#include <QFileInfo>
#include <QHash>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>

using namespace multiupdate;

namespace {

const char* const kGreenBar = "QProgressBar { border: 1px solid grey;text-align: center; }"
                              "QProgressBar::chunk { background-color: rgb(0, 200, 0); }";
const char* const kRedBar = "QProgressBar { border: 1px solid grey;text-align: center; }"
                            "QProgressBar::chunk { background-color: rgb(200, 0, 0); }";
constexpr unsigned kPoolWorkers = 6;
constexpr int kProgressIntervalMs = 1000;

QProgressBar* progressBarOf(QTableWidget* table, int row)
{
    QWidget* cell = table->cellWidget(row, 4);
    return cell ? cell->findChild<QProgressBar*>() : nullptr;
}

// Meant for device rows only: on a "Select All" row it would return that group's box. A header row
// gives null, as its cell holds just the button.
QCheckBox* checkBoxOf(QTableWidget* table, int row)
{
    QWidget* cell = table->cellWidget(row, 0);
    return cell ? cell->findChild<QCheckBox*>() : nullptr;
}

// The address label of a row's IP cell (the other label there is the "DeviceStatus" mark).
QLabel* ipLabelOf(QTableWidget* table, int row)
{
    QWidget* cell = table->cellWidget(row, 3);
    if (!cell)
        return nullptr;
    // The address label cannot be looked up by name because its object name changes with the row's
    // state, so it is found as the label that is not the mark.
    for (QLabel* label : cell->findChildren<QLabel*>()) {
        if (label->objectName() != QLatin1String("DeviceStatus"))
            return label;
    }
    return nullptr;
}

void setStatusText(QTableWidget* table, int row, const QString& text)
{
    // A failure reason can carry the reader's own words.
    if (QTableWidgetItem* item = table->item(row, 5))
        item->setText(shownText(text));
}

// Also brings the green style back: a failed run leaves the bar red, and the poller's showBar
// never sets green.
void resetBar(QProgressBar* bar)
{
    bar->setStyleSheet(QLatin1String(kGreenBar));
    bar->setRange(0, 100);
    bar->setValue(0);
}

QPixmap markPixmap(const char* resource)
{
    return QPixmap(QLatin1String(resource)).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The returned array lives until the end of the full expression, so u(x).constData() is valid as a
// log argument but must not be kept in a pointer. Where the bytes are used across statements, the
// array is held in a variable.
QByteArray u(const QString& text)
{
    return text.toUtf8();
}

} // namespace

// Any step outside 1 to 5, such as 0, shows as "...".
QString MainWindow::stepText(int step) const
{
    switch (step) {
    case 1:
        return tr("Verifying the bin file...");
    case 2:
        return tr("Upload the bin file...");
    case 3:
        return tr("Extract the bin file...");
    case 4:
        return tr("Verifying software upgrade...");
    case 5:
        return tr("Upgrading hardware...");
    default:
        return QStringLiteral("...");
    }
}

void MainWindow::resetRowProgress()
{
    for (const GroupRow& group : groupRows) {
        for (int row = group.firstRow; row <= group.endRow - 2; ++row) {
            if (QProgressBar* bar = progressBarOf(ui->tableWidget, row))
                resetBar(bar);
        }
    }
}

// Asks once and keeps the answer for later runs while m_havePassword is set. The separate flag
// lets an empty password that was confirmed count as given, whereas a cancelled prompt stores
// nothing and the next click asks again. A set m_passwordPrompt takes the place of the dialog.
bool MainWindow::askReaderPassword()
{
    if (m_havePassword)
        return true;
    QString password;
    bool given = false;
    if (m_passwordPrompt) {
        given = m_passwordPrompt(password);
    } else {
        password = QInputDialog::getText(this, tr("Lx MultiUpdate Tool"), tr("Root password of the readers:"),
                                         QLineEdit::Password, QString(), &given);
    }
    if (!given)
        return false;
    m_readerPassword = password;
    m_havePassword = true;
    return true;
}

// Checks the input, gets the password and starts the camera refresh, then returns; the jobs are
// queued later in continueUpdate. Every click that gets past the first test ends in
// updateClickHandled, sent here on a refusal or a cancelled password and by continueUpdate
// otherwise.
void MainWindow::on_pushButton_update_clicked()
{
    if (m_busy != Busy::None || jobsRunning)
        return; // a click while the camera refresh or a run is under way would queue rows twice
    ClearTableColData(5);
    resetRowProgress();

    const QString path = ui->lineEdit->text();
    const QFileInfo file(path);
    bool anyChecked = false;
    for (const GroupCheckBoxes& group : groupCheckBoxes) {
        for (QCheckBox* box : group.rowBoxes)
            anyChecked = anyChecked || box->isChecked();
    }
    // Only the file name is tested, not its folders: "fw_1.2-3.bin" passes, "fw 1.bin" fails on
    // the space.
    static const QRegularExpression fileNameRule(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    const char* refusal = nullptr;
    // The first failing test decides the message, so with neither file nor device chosen the user
    // is told about the file. The suffix comparison is case-sensitive: "fw.BIN" is refused as not
    // a bin file.
    if (path.isEmpty())
        refusal = QT_TR_NOOP("Please select a bin file.");
    else if (!file.exists())
        refusal = QT_TR_NOOP("The file is not exists.");
    else if (file.suffix() != QLatin1String("bin"))
        refusal = QT_TR_NOOP("It is not a bin file.");
    else if (!anyChecked)
        refusal = QT_TR_NOOP("Please select device.");
    else if (!QFileInfo::exists(path) || !fileNameRule.match(file.fileName()).hasMatch())
        refusal = QT_TR_NOOP("File name exception");
    if (refusal) {
        QMessageBox box(QMessageBox::Information, tr("Lx MultiUpdate Tool"), tr(refusal), QMessageBox::Yes);
        box.setWindowIcon(appIcon);
        box.setButtonText(QMessageBox::Yes, tr("Yes"));
        box.setWindowModality(Qt::ApplicationModal);
        box.exec();
        emit updateClickHandled();
        return;
    }
    if (!askReaderPassword()) {
        emit updateClickHandled();
        return;
    }
    // The pool is started at the first accepted click and used again by later runs.
    if (!poolStarted) {
        poolStarted = true;
        threadPool->start(kPoolWorkers);
    }
    // The path is fixed here, so text typed into the field during the refresh does not change the
    // package that was checked.
    m_packagePath = path;

    // The camera rows' busy marks are renewed by a GigE discovery on the network worker first; meanwhile Scan,
    // Update and Device Display stay disabled, so no row can be queued twice.
    deviceListUpdated = false;
    // The flags are reset before the discovery is posted; a value left from an earlier discovery
    // could otherwise let the run go on with old camera marks.
    m_upDateDeviceStatus = true;
    m_refreshReturned = false;
    setNetworkBusy(Busy::Update);
    m_discoveryTimeout.start();
    LxViewer::IDeviceManager* manager = deviceManager;
    // The worker's function captures the manager pointer and not the window, so nothing of the
    // window is touched while the discovery runs.
    m_networkWorker->post([manager] { manager->discoveryDevices(QelCam_TLType_Gige); },
                          [this] {
                              m_refreshReturned = true;
                              // The run needs both the returned call and the updated device list.
                              // If the list is not there yet, m_refreshReturned records that this
                              // half is done.
                              if (deviceListUpdated)
                                  continueUpdate();
                          });
}

// Acts once per click: the first call sets the state back to None, and a further call finds it
// changed and returns.
void MainWindow::continueUpdate()
{
    if (m_busy != Busy::Update)
        return;
    m_discoveryTimeout.stop();
    m_upDateDeviceStatus = false;
    setNetworkBusy(Busy::None);
    // Has to come before queueCheckedRows, which decides from the label names set here whether a
    // device is in use.
    refreshCameraMarks();
    // A close confirmed during the camera refresh: the user wants the tool gone, not a new run.
    if (!m_closing)
        queueCheckedRows();
    emit updateClickHandled();
}

// Compares every listed camera with every table row and renews the mark and label name of the rows
// that match. Rows without a serial item or an address label, such as headers and "Select All",
// are passed over.
void MainWindow::refreshCameraMarks()
{
    QelLog* log = QelLog::GetInstance();
    QTableWidget* table = ui->tableWidget;
    for (Device* device : m_deviceList) {
        DeviceRecord camera = cameraRecord(deviceManager->getDeviceInfo(device));
        const QByteArray sn = u(camera.sn);
        log->debug("[MainWindow]:on_pushButton_update_clicked device info deviceSN:%s, status:%c", sn.constData(),
                   camera.status);
        for (int row = 0; row < table->rowCount(); ++row) {
            QTableWidgetItem* snItem = table->item(row, 2);
            QLabel* ipLabel = ipLabelOf(table, row);
            if (!snItem || !ipLabel)
                continue;
            QLabel* mark = table->cellWidget(row, 3)->findChild<QLabel*>(QStringLiteral("DeviceStatus"));
            const QString adapter = ipLabel->property("AdapterIp").toString();
            log->debug("[MainWindow]:update, device info deviceSN:%s, itemSN:%s", sn.constData(),
                       u(deviceSerial(snItem)).constData());
            log->debug("[MainWindow]:update, device info ui_ip:%s, dev_ip:%s", u(adapter).constData(),
                       u(camera.adapterIp).constData());
            // The serial number alone is not enough: one camera seen through two adapters can have
            // two rows, and each takes its state from the discovery result of its own adapter.
            if (deviceSerial(snItem) != camera.sn || adapter != camera.adapterIp)
                continue;
            const bool heldByHost = m_sameDeviceStatusMap.contains(camera.sn + QLatin1Char(':') + deviceIp(ipLabel));
            const RowMark rowMarked = rowMark(camera, heldByHost, row);
            if (const QString line = openedInSubnetLine(camera, heldByHost); !line.isEmpty())
                log->debug(line.toUtf8().toStdString());
            switch (rowMarked.mark) {
            case RowMark::Mark::None:
                if (mark)
                    mark->clear();
                break;
            case RowMark::Mark::Occupied:
                if (mark)
                    mark->setPixmap(markPixmap(":/pic/occupy.png"));
                break;
            case RowMark::Mark::Warning:
                if (mark)
                    mark->setPixmap(markPixmap(":/warn.png"));
                break;
            case RowMark::Mark::Untouched:
                // This continues the row loop, not just the switch, so the label keeps its earlier
                // name along with its earlier mark.
                continue;
            }
            // An empty name is replaced by the row number, for example "3" in row 3, so a name
            // from an earlier state does not stay on the label.
            ipLabel->setObjectName(rowMarked.labelName.isEmpty() ? QString::number(row) : rowMarked.labelName);
            log->debug("[MainWindow]:update, device info objectName:%s, status:%c",
                       u(ipLabel->objectName()).constData(), heldByHost ? '1' : camera.status);
        }
    }
}

// Passes each checked device row through the tests in turn: in use, address conflict, same device
// as an earlier row. A row that passes all of them gets a status record and a job; the others get
// a text saying why not.
void MainWindow::queueCheckedRows()
{
    QelLog* log = QelLog::GetInstance();
    QTableWidget* table = ui->tableWidget;
    int queued = 0;
    // One job per device: a device is its key (serial number and address), whichever discovery listed the row and
    // through whichever adapter address. Its first accepted row takes the job, later ones follow that row.
    QHash<QString, int> jobRowOfDevice;
    m_sameDeviceRows.clear();
    for (const GroupRow& group : groupRows) {
        const QString deviceType = group.button ? group.button->property("type").toString() : QString();
        for (int row = group.firstRow; row <= group.endRow - 2; ++row) {
            QProgressBar* bar = progressBarOf(table, row);
            if (!bar)
                continue;
            resetBar(bar);
            QCheckBox* box = checkBoxOf(table, row);
            QLabel* ipLabel = ipLabelOf(table, row);
            if (!box || !box->isChecked() || !ipLabel)
                continue;
            if (isOccupiedLabelName(ipLabel->objectName())) {
                setStatusText(table, row, tr("The Device is in use"));
                continue;
            }
            const QString ip = deviceIp(ipLabel);
            const QString adapterIp = ipLabel->property("AdapterIp").toString();
            // Counts the known devices with this address from their "serial:address" keys. The
            // device's own key gives 1; keys "A:x" and "B:x" give 2 for address x, and an upgrade
            // sent there could reach the wrong device. Keys that do not split into exactly two
            // parts are not counted.
            int sameIp = 0;
            for (const QString& key : deviceKeyList) {
                const QStringList parts = key.split(QLatin1Char(':'));
                if (parts.size() == 2 && parts.at(1) == ip)
                    ++sameIp;
            }
            for (const QString& cameraIp : m_cameraIpList)
                log->debug("[MainWindow]::on_pushButton_update_clicked m_cameraIpList ip: %s", u(cameraIp).constData());
            if (m_cameraIpList.contains(ip) || sameIp >= 2) {
                setStatusText(table, row, tr("Device IP address conflict"));
                // Unchecking runs on_selectOneDevice, so the group's "Select All" box follows.
                box->setChecked(false);
                continue;
            }
            const QString key = deviceSerial(table->item(row, 2)) + QLatin1Char(':') + ip;
            if (const auto job = jobRowOfDevice.constFind(key); job != jobRowOfDevice.cend()) {
                log->debug("[MainWindow]:on_pushButton_update_clicked row %d: same device as row %d, %s", row,
                           job.value(), u(key).constData());
                // If rows 2, 7 and 9 are one device, row 2 has the job and the list under 2
                // becomes 7, 9; the poller copies the progress of row 2 to them.
                m_sameDeviceRows[job.value()].append(row);
                setStatusText(table, row, tr("Same device as above"));
                continue;
            }
            jobRowOfDevice.insert(key, row);
            {
                // The record is added before the job is queued, so the job finds its row in the
                // list from the start. The lock is needed as jobs of this run may already be
                // working on the list, and it is released before enqueue.
                std::lock_guard<std::mutex> lock(statusMutex);
                UpgradeRowStatus record;
                record.deviceType = deviceType;
                record.row = row;
                statusList.append(record);
            }
            jobsRunning = true;
            // Jobs and records refer to devices by row number. Changing Device Display would
            // rebuild the table and make those numbers point at other rows, so it stays disabled
            // until the list is empty.
            ui->comboBox_2->setEnabled(false);
            // Only the step from 0 to 1 creates the locker, which keeps the event loop from
            // quitting while jobs exist. Three jobs count up to 3, and the third jobEnded brings
            // the count to 0 and releases it.
            if (m_jobsAtWork++ == 0)
                m_jobsKeepTheProgram = std::make_unique<QEventLoopLocker>();
            threadPool->enqueue(&MainWindow::Upgrade1, this, m_packagePath, ip, adapterIp, deviceType, row);
            ++queued;
        }
    }
    if (queued > 0) {
        progressTimer->start(kProgressIntervalMs);
        setActionButtonsEnabled(false);
    }
}

// The work of one job, run by the thread pool. It must not touch widgets, so everything it needs
// comes as copied arguments, and its progress goes through the status list under statusMutex to
// on_updateProgress.
void MainWindow::Upgrade1(QString binFile, QString deviceIp, QString adapterIp, QString deviceType, int row)
{
    {
        std::unique_ptr<IUpgradeClient> client = m_clientFactory(m_readerPassword);
        // Declared after the client it refers to, so it is destroyed first.
        UpgradeJob job(RowStatusAccess{statusMutex, statusList}, *client, *m_upgradeClock,
                       UpgradeJobArgs{binFile, deviceIp, adapterIp, deviceType, row});
        job.run();
    }
    // Told once the client is gone. The window outlives every job (its end drains the pool first), so the call
    // is delivered, or dropped with the window at its end.
    QMetaObject::invokeMethod(
        this, [this] { jobEnded(); }, Qt::QueuedConnection);
}

// Runs in the window's thread through the queued call, which is why the counter needs no lock. It
// is separate from jobsRunning, which the poller clears when the records are gone, possibly before
// the last job has returned.
void MainWindow::jobEnded()
{
    if (--m_jobsAtWork == 0)
        m_jobsKeepTheProgram.reset(); // after a confirmed close, the program ends here
}

// Runs on each timer tick and holds the lock for the whole pass, so jobs cannot change a record
// while it is shown. Finished records are removed, and an empty list ends the run.
void MainWindow::on_updateProgress()
{
    QelLog* log = QelLog::GetInstance();
    QTableWidget* table = ui->tableWidget;
    std::unique_lock<std::mutex> lock(statusMutex);
    // The index moves on only for records that stay. Removing record i shifts the next one into
    // its place, so advancing as well would skip it.
    for (int i = 0; i < statusList.size();) {
        const UpgradeRowStatus& record = statusList.at(i);
        log->debug("[MainWindow]:on_updateProgress 1 list.at(i).state : %d, type: %d", record.state, record.kind);
        QProgressBar* bar = progressBarOf(table, record.row);
        // The rows of the same device show what the job's row shows.
        const QList<int> sameDevice = m_sameDeviceRows.value(record.row);
        // Applies to the job's row and the rows that follow it; a row without a bar is skipped.
        // The style is touched only for red, since the bars were made green when the run was
        // queued.
        const auto showBar = [&](int value, bool red) {
            QList<QProgressBar*> bars = {bar};
            for (int other : sameDevice)
                bars << progressBarOf(table, other);
            for (QProgressBar* b : bars) {
                if (!b)
                    continue;
                b->setValue(value);
                if (red)
                    b->setStyleSheet(QLatin1String(kRedBar));
            }
        };
        const auto showText = [&](const QString& text) {
            setStatusText(table, record.row, text);
            for (int other : sameDevice)
                setStatusText(table, other, tr("Same device as above: %1").arg(text));
        };
        // Fills the bar on success and failure alike, so the colour tells them apart. A null text
        // leaves the last step text standing. The removal comes last because record refers to the
        // list element and is invalid afterwards; for the same reason the cases below copy their
        // texts before calling.
        const auto finish = [&](const QString* text, bool red) {
            if (bar)
                showBar(bar->maximum(), red);
            if (text)
                showText(*text);
            statusList.removeAt(i);
        };
        switch (record.state) {
        case RowRunning:
            // The new value is worked out from the bar's present value as well as the step, so the
            // bar itself holds the progress between ticks.
            if (bar)
                showBar(nextProgressValue(bar->value(), bar->maximum(), record.step, record.stepCount), false);
            showText(stepText(record.step));
            ++i;
            break;
        case RowDone: {
            const QString text = tr("Device upgrade successful");
            finish(record.kind == 1 ? &text : nullptr, false);
            break;
        }
        case RowFailed: {
            const QString text = record.failureReason;
            finish(record.kind == 1 ? &text : nullptr, true);
            break;
        }
        case RowRejected: {
            // The model mismatch text is the fallback for a rejection that came without a reason
            // of its own.
            const QString text = record.failureReason.isEmpty() ? tr("The Bin file does not match your device model")
                                                                : record.failureReason;
            finish(&text, true);
            break;
        }
        case RowUploadFailed: {
            const QString text = tr("Upload Bin file failed");
            finish(&text, true);
            break;
        }
        // A record in any other state is kept, so the run does not count as finished while one is
        // in the list.
        default:
            ++i;
            break;
        }
    }
    if (statusList.isEmpty()) {
        progressTimer->stop();
        // Remembered before the flag is cleared, so updateRunFinished is sent once per run and not
        // for a tick that finds nothing to end.
        const bool wasRunning = jobsRunning;
        jobsRunning = false;
        ui->comboBox_2->setEnabled(true);
        setActionButtonsEnabled(true);
        // Released before the signal: a slot called directly that queued another run would lock
        // statusMutex again in this thread and hang.
        lock.unlock();
        if (wasRunning)
            emit updateRunFinished();
    }
}
