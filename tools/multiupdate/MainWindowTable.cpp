// The device table: one group per device type with its header button, a row per device and a "Select All" row;
// folding, selection, tool tips, the Device Display choice.
#include "MainWindow.h"

#include "TableRules.h"
#include "ui_MainWindow.h"

#include <QelLog.h>

#include <QCheckBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolTip>

using namespace multiupdate;

namespace {

const char* const kGreenBar = "QProgressBar { border: 1px solid grey;text-align: center; }"
                              "QProgressBar::chunk { background-color: rgb(0, 200, 0); }";

QTableWidgetItem* centredItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

QPixmap statusPixmap(const char* resource)
{
    return QPixmap(QLatin1String(resource)).scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

// The order of these labels fixes the column numbers used throughout: 0 check box, 1 type, 2
// serial number, 3 address, 4 progress, 5 status. This has to run before DisplayDevicesInfo, which
// takes the label count as the number of cells to fill in a "Select All" row.
void MainWindow::initTableHeader()
{
    groupRows.clear();
    groupCheckBoxes.clear();
    headerLabels.clear();
    headerLabels << tr("Select") << tr("Device Type") << tr("Device SN") << tr("Device IP") << tr("Progress")
                 << tr("Status Description");
    ui->tableWidget->setHorizontalHeaderLabels(headerLabels);
}

QIcon MainWindow::arrowIcon(bool down) const
{
    const QIcon source(down ? QStringLiteral(":/downArrow.png") : QStringLiteral(":/rightArrow.png"));
    // actualSize gives the largest size the image offers up to 256x256, so the 15x15 arrow is
    // scaled from the best source and not from a small pixmap.
    const QPixmap pixmap =
        source.pixmap(source.actualSize(QSize(256, 256))).scaled(15, 15, Qt::KeepAspectRatio, Qt::FastTransformation);
    return QIcon(pixmap);
}

// Rebuilds the whole table from the map, so checks, progress and status texts of the previous rows
// are gone afterwards. Each group takes one header row, its device rows and one "Select All" row,
// and its bounds and check boxes are recorded in groupRows and groupCheckBoxes for the other
// methods.
void MainWindow::DisplayDevicesInfo(DevicesTypeMap devicesTypeMap)
{
    QelLog* log = QelLog::GetInstance();
    QTableWidget* table = ui->tableWidget;
    // Both lists hold pointers to widgets in the old rows. They are emptied together with the
    // table so that no slot can reach a widget that went with its row.
    groupRows.clear();
    groupCheckBoxes.clear();
    table->clearContents();
    table->setRowCount(0);
    log->debug("[MainWindow]:DisplayDevicesInfo devicesTypeMap size : %d", devicesTypeMap.size());

    int row = 0;
    int total = 0;
    int group = 0;
    for (auto it = devicesTypeMap.cbegin(); it != devicesTypeMap.cend(); ++it) {
        const QList<DeviceRecord>& records = it.value();
        const int n = records.size();
        ++group;
        // The 2 stands for the header row and the "Select All" row. A first group of 3 devices
        // makes total 5: header in row 0, devices in 1 to 3, "Select All" in 4, and the next group
        // starts at row 5.
        total += n + 2;
        table->setRowCount(total);
        table->setSpan(row, 0, 1, table->columnCount());

        auto* button = new QPushButton(tr("Type") + QString::number(group));
        button->setStyleSheet(QStringLiteral("text-align:left;"));
        // The button shows only a running number such as "Type1"; the real type travels in this
        // property, and queueCheckedRows reads it from there for the jobs.
        button->setProperty("type", it.key());
        table->setCellWidget(row, 0, button);
        connect(button, &QPushButton::clicked, this, &MainWindow::deviceTypeBtnClicked);
        log->debug("[MainWindow]:DisplayDevicesInfo 1 btn Index : %d", row);
        // The fourth value, endRow, is one past the "Select All" row, so the last device row is
        // endRow - 2. With 3 devices from row 0 the entry is header 0, first 1, end 5, and the
        // devices end at row 3. A new group starts unfolded, matching the down arrow.
        groupRows.append({button, row, row + 1, row + n + 2, true});
        table->setVerticalHeaderItem(row, new QTableWidgetItem(arrowIcon(true), QString()));
        const QByteArray key = it.key().toUtf8();
        log->debug("[MainWindow]:DisplayDevicesInfo deviceType : %s,  list size : %d", key.constData(), n);

        QList<QCheckBox*> rowBoxes;
        for (int j = 0; j < n; ++j) {
            const int r = row + 1 + j;
            log->debug("[MainWindow]:DisplayDevicesInfo Index : %d", r);
            fillDeviceRow(r, records[j], rowBoxes);
            table->setVerticalHeaderItem(r, new QTableWidgetItem(QString::number(j + 1)));
        }

        const int selectAllRow = total - 1;
        for (int column = 0; column < headerLabels.size(); ++column)
            table->setItem(selectAllRow, column, centredItem(QString()));
        auto* container = new QWidget;
        auto* layout = new QHBoxLayout(container);
        auto* selectAll = new QCheckBox(tr("Select All"));
        selectAll->setTristate(false);
        layout->addWidget(selectAll, 0, Qt::AlignHCenter);
        table->setCellWidget(selectAllRow, 0, container);
        log->debug("[MainWindow]:DisplayDevicesInfo pCheckBox Index : %d", selectAllRow);
        connect(selectAll, &QCheckBox::stateChanged, this, &MainWindow::on_selectAllDevices, Qt::UniqueConnection);
        // Added only after the device rows are built, because the entry takes rowBoxes as it is
        // now; boxes appended later would not belong to the group.
        groupCheckBoxes.append({it.key(), selectAll, rowBoxes});
        table->setVerticalHeaderItem(selectAllRow, new QTableWidgetItem(QString::number(n + 1)));

        log->debug("[MainWindow]:DisplayDevicesInfo btn Index : %d, size : %d", row, total);
        row = total;
        log->debug("[MainWindow]:DisplayDevicesInfo 2 btn Index : %d", row);
    }
    table->resizeRowsToContents();
}

// Builds one device row and appends its check box to rowBoxes. The row itself carries what later
// steps need, as item data, label properties and object names, so they read it back from the cells
// and not from the record.
void MainWindow::fillDeviceRow(int row, const DeviceRecord& record, QList<QCheckBox*>& rowBoxes)
{
    QTableWidget* table = ui->tableWidget;

    auto* boxCell = new QWidget;
    auto* boxLayout = new QHBoxLayout(boxCell);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    auto* box = new QCheckBox;
    boxLayout->addWidget(box, 0, Qt::AlignCenter);
    table->setCellWidget(row, 0, boxCell);
    connect(box, &QCheckBox::stateChanged, this, &MainWindow::on_selectOneDevice, Qt::UniqueConnection);
    rowBoxes.append(box);

    auto* barCell = new QWidget;
    auto* barLayout = new QHBoxLayout(barCell);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setContentsMargins(5, 5, 5, 5);
    auto* bar = new QProgressBar;
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setStyleSheet(QLatin1String(kGreenBar));
    barLayout->addWidget(bar);
    table->setCellWidget(row, 4, barCell);

    // The reader's texts show with their control characters written out; the serial number and the address the
    // window works with stay as received, beside what the cells show.
    table->setItem(row, 1, centredItem(shownText(record.fullType)));
    QTableWidgetItem* sn = centredItem(shownText(record.sn));
    sn->setData(kReceivedTextRole, record.sn);
    table->setItem(row, 2, sn);
    table->setItem(row, 5, centredItem(QString()));

    auto* ipCell = new QWidget;
    auto* ipLayout = new QHBoxLayout(ipCell);
    ipLayout->setContentsMargins(30, 5, 5, 5);
    auto* ipLabel = new QLabel(shownText(record.ip));
    ipLabel->setProperty(kReceivedIpProperty, record.ip);
    ipLabel->setAlignment(Qt::AlignCenter);
    // The adapter address is not shown in any column. refreshCameraMarks compares it to find the
    // row of a camera, and queueCheckedRows hands it to the job.
    ipLabel->setProperty("AdapterIp", record.adapterIp);
    ipLabel->setProperty("DeviceMac", record.mac);
    if (record.isGige)
        ipLabel->setProperty("GIGE", QStringLiteral("Gige"));
    auto* statusLabel = new QLabel;
    statusLabel->setMaximumSize(16, 16);
    // This name is how the two labels of the cell are told apart: refreshCameraMarks finds the
    // mark by it, and ipLabelOf skips it to reach the address.
    statusLabel->setObjectName(QStringLiteral("DeviceStatus"));
    ipLayout->addWidget(ipLabel);
    ipLayout->addWidget(statusLabel);

    const bool heldByHost = m_sameDeviceStatusMap.contains(record.key());
    const RowMark mark = rowMark(record, heldByHost, row);
    switch (mark.mark) {
    case RowMark::Mark::None:
        statusLabel->clear();
        break;
    case RowMark::Mark::Occupied:
        statusLabel->setPixmap(statusPixmap(":/pic/occupy.png"));
        if (!heldByHost && record.status == '3') {
            const QByteArray ip = record.ip.toUtf8(), adapter = record.adapterIp.toUtf8();
            QelLog::GetInstance()->debug("[MainWindow]:DisplayDevicesInfo allStatus is 3 : %s, : %s", ip.constData(),
                                         adapter.constData());
        }
        break;
    case RowMark::Mark::Warning:
        statusLabel->setPixmap(statusPixmap(":/warn.png"));
        break;
    // On a fresh row this looks the same as None, as the label is still empty. The difference
    // counts in refreshCameraMarks, where an earlier mark stays.
    case RowMark::Mark::Untouched:
        break;
    }
    // The address label's object name carries the row's state: queueCheckedRows refuses a row
    // whose name isOccupiedLabelName accepts.
    ipLabel->setObjectName(mark.labelName);
    table->setCellWidget(row, 3, ipCell);
}

// Returns the serial number as received, not the cell's text, which may have control characters
// written out and would then fail comparisons and key lookups. A null item gives an empty string.
QString MainWindow::deviceSerial(const QTableWidgetItem* item)
{
    return item ? item->data(kReceivedTextRole).toString() : QString();
}

QString MainWindow::deviceIp(const QLabel* label)
{
    return label ? label->property(kReceivedIpProperty).toString() : QString();
}

void MainWindow::deviceTypeBtnClicked()
{
    auto* button = qobject_cast<QPushButton*>(sender());
    QTableWidget* table = ui->tableWidget;
    for (GroupRow& group : groupRows) {
        if (group.button != button)
            continue;
        // Rows from the first device through "Select All" are hidden when the group was expanded
        // and shown otherwise; the header row stays visible. With first 1 and end 5 that is rows 1
        // to 4. Folding leaves the check boxes alone, so checked rows in a folded group still take
        // part in an update.
        for (int row = group.firstRow; row < group.endRow; ++row)
            table->setRowHidden(row, group.expanded);
        group.expanded = !group.expanded;
        table->setVerticalHeaderItem(group.headerRow, new QTableWidgetItem(arrowIcon(group.expanded), QString()));
    }
    table->resizeRowsToContents();
    table->viewport()->update();
    table->update();
    // The layout follows the new row heights only after a change of the window's size.
    const QSize size = this->size();
    resize(size.width(), size.height() + 1);
    resize(size);
}

// Keeps the group's "Select All" box in step with its rows by counting the checked ones. With 3
// rows, 1 or 2 checked give the partial state, 3 give checked and 0 unchecked.
void MainWindow::on_selectOneDevice(int state)
{
    auto* box = qobject_cast<QCheckBox*>(sender());
    for (const GroupCheckBoxes& group : groupCheckBoxes) {
        if (!group.rowBoxes.contains(box))
            continue;
        int checked = 0;
        for (QCheckBox* b : group.rowBoxes)
            checked += b->isChecked() ? 1 : 0;
        if (state == Qt::Checked) {
            if (checked == group.rowBoxes.size()) {
                // No blocker is needed here: the signal makes on_selectAllDevices check rows that
                // are all checked already, so nothing changes and the exchange ends.
                group.selectAllBox->setCheckState(Qt::Checked);
            } else {
                // Without the blocker the partial state would reach on_selectAllDevices, which
                // treats it as a request to check every row, so ticking one device would tick the
                // whole group.
                const QSignalBlocker blocker(group.selectAllBox);
                group.selectAllBox->setCheckState(Qt::PartiallyChecked);
            }
        } else if (state == Qt::Unchecked) {
            if (checked == 0) {
                group.selectAllBox->setCheckState(Qt::Unchecked);
            } else {
                // Blocked for the same reason: otherwise the row just unchecked would be checked
                // again at once.
                const QSignalBlocker blocker(group.selectAllBox);
                group.selectAllBox->setCheckState(Qt::PartiallyChecked);
            }
        }
        return;
    }
}

void MainWindow::on_selectAllDevices(int state)
{
    auto* box = qobject_cast<QCheckBox*>(sender());
    for (const GroupCheckBoxes& group : groupCheckBoxes) {
        if (group.selectAllBox != box)
            continue;
        if (state != Qt::Checked && state != Qt::PartiallyChecked && state != Qt::Unchecked)
            return;
        // The list is copied: a row box's slot may set this box again, which re-enters here.
        const QList<QCheckBox*> boxes = group.rowBoxes;
        // Partial counts as checked. Qt makes a box tristate once it has been set to
        // PartiallyChecked, so a later click on the unchecked box can deliver that state, and the
        // user then means "all".
        for (QCheckBox* rowBox : boxes)
            rowBox->setChecked(state != Qt::Unchecked);
        return;
    }
}

void MainWindow::ShowTooltip(const QModelIndex& index)
{
    QToolTip::showText(QCursor::pos(), index.data().toString());
}

void MainWindow::on_comboBox_2_currentIndexChanged(int index)
{
    // The choice is stored even for an index other than 0 or 1, such as -1 for no current entry,
    // but the table is then left as it is.
    deviceDisplayIndex = index;
    if (index == 0)
        DisplayDevicesInfo(allDevicesTypeMap);
    else if (index == 1)
        DisplayDevicesInfo(connectableDevicesTypeMap);
}

void MainWindow::ClearTableColData(int column)
{
    QelLog* log = QelLog::GetInstance();
    QTableWidget* table = ui->tableWidget;
    log->debug("[MainWindow]:ClearTableColData col : %d,  size : %d", column, groupRows.size());
    for (const GroupRow& group : groupRows) {
        log->debug("[MainWindow]:ClearTableColData start, end");
        log->debug("[MainWindow]:ClearTableColData start: %d, end: %d", group.firstRow, group.endRow - 1);
        // Stops at the last device row, leaving out "Select All". A group without devices has
        // endRow - 2 equal to its header row, below firstRow, so the loop does not run.
        for (int row = group.firstRow; row <= group.endRow - 2; ++row) {
            log->debug("[MainWindow]:ClearTableColData start, end ...");
            if (QTableWidgetItem* item = table->item(row, column)) {
                log->debug("[MainWindow]:ClearTableColData start, end ... ::");
                // Only the text is emptied. The item must stay, as setStatusText writes nothing
                // into a cell that has none.
                item->setText(QString());
            }
        }
    }
}
