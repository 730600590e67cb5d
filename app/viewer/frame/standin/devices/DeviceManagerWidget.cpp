/*
 * Lists the known readers in a table and drives discovery, connecting and disconnecting. The calls
 * that discover, open, save and close run on the global thread pool, and the table catches up when
 * deviceListUpdate and deviceStatusUpdate arrive. The name cell of a row holds the device pointer:
 * the other methods read it to get from a row to its reader, and rowOf searches it for the way
 * back. Code outside connects or disconnects through the row's own button, so it takes the same
 * path as a user's click.
 */
#include "devices/DeviceManagerWidget.h"

#include "frame/DeviceInfoText.h"
#include "frame/ProgramGlobals.h"

#include <LxCommonGUI/LxMessageBox.h>
#include <lxviewercore/IDeviceManager.h>

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

namespace {
enum Column { CheckColumn, NameColumn, SerialColumn, OperationColumn, ColumnCount };
// Name cells keep the device pointer under this role, so finding a reader never depends on the
// displayed text.
constexpr int deviceRole = Qt::UserRole + 1;
} // namespace

DeviceManagerWidget::DeviceManagerWidget(QWidget* parent)
    : QWidget(parent)
    , m_table(new QTableWidget(0, ColumnCount, this))
    , m_refreshButton(new QPushButton(this))
    , m_monitorButton(new QPushButton(this))
    , m_refreshTimer(new QTimer(this))
    , m_discovering(std::make_shared<std::atomic<bool>>(false))
{
    m_refreshButton->setObjectName(QStringLiteral("refreshButton"));
    m_monitorButton->setObjectName(QStringLiteral("monitorButton"));
    m_table->setObjectName(QStringLiteral("deviceTable"));
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->setColumnWidth(CheckColumn, 40);
    m_table->setColumnWidth(NameColumn, 320);
    m_table->setColumnWidth(SerialColumn, 180);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_refreshButton);
    buttons->addWidget(m_monitorButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_table);
    retranslate();

    // Only the interval is set here; the timer does not run until the first call of
    // onRefreshButtonClicked.
    m_refreshTimer->setInterval(30000);
    connect(m_refreshTimer, &QTimer::timeout, this, &DeviceManagerWidget::onRefreshButtonClicked);
    connect(m_refreshButton, &QPushButton::clicked, this, &DeviceManagerWidget::onRefreshButtonClicked);
    connect(m_monitorButton, &QPushButton::clicked, this, &DeviceManagerWidget::monitorButtonClicked);
    connect(deviceManager, &LxViewer::IDeviceManager::deviceListUpdate, this, &DeviceManagerWidget::onDeviceListUpdate);
    connect(deviceManager, &LxViewer::IDeviceManager::deviceStatusUpdate, this, [this](IDevice device, int) {
        // A status change of a reader that has no row is ignored; rowOf gives -1 for it.
        const int row = rowOf(device);
        if (row >= 0)
            updateRow(row);
    });
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row) {
        // Row -1 means the table has no current cell any more, so the chosen reader becomes null
        // and listeners are told so.
        chosenDevice = row >= 0 ? m_table->item(row, NameColumn)->data(deviceRole).value<IDevice>() : nullptr;
        emit deviceChooseChanged(chosenDevice);
    });
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        emit deviceDoubleClicked(m_table->item(row, NameColumn)->data(deviceRole).value<IDevice>());
    });
    connect(m_table, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const int row = m_table->rowAt(pos.y());
        if (row >= 0)
            emit deviceContextMenuTrigger(m_table->item(row, NameColumn)->data(deviceRole).value<IDevice>(),
                                          m_table->viewport()->mapToGlobal(pos));
    });
}

DeviceManagerWidget::~DeviceManagerWidget() = default;

void DeviceManagerWidget::retranslate()
{
    m_refreshButton->setText(tr("Refresh"));
    m_monitorButton->setText(tr("Monitor"));
    m_table->setHorizontalHeaderLabels({QString(), tr("Device"), tr("Serial number"), tr("Operation")});
    // The button captions and name texts are set by updateRow, so the rows must be run through it
    // again after a language change.
    for (int row = 0; row < m_table->rowCount(); ++row)
        updateRow(row);
}

void DeviceManagerWidget::onRefreshButtonClicked()
{
    // Stopping and restarting the timer makes the 30 seconds count from the latest refresh,
    // whether it came from the button or the timer.
    m_refreshTimer->stop();
    // A request while a discovery runs joins it.
    if (!m_discovering->exchange(true)) {
        // The worker holds its own reference to the flag, so it can still clear it when this
        // widget is destroyed while a discovery runs.
        auto running = m_discovering;
        QThreadPool::globalInstance()->start([running] {
            deviceManager->discoveryDevices(QelCam_TLType_Gige);
            running->store(false);
        });
    }
    m_refreshTimer->start();
}

void DeviceManagerWidget::onDeviceListUpdate(const QList<IDevice>& devices)
{
    // Rows are walked from the bottom because removeRow shifts the later ones up. An open reader
    // keeps its row even when the discovery did not report it, so that it can still be
    // disconnected here.
    for (int row = m_table->rowCount() - 1; row >= 0; --row) {
        Device* device = m_table->item(row, NameColumn)->data(deviceRole).value<IDevice>();
        if (!devices.contains(device) && !deviceManager->isOpen(device))
            m_table->removeRow(row);
    }
    for (Device* device : devices) {
        const int row = rowOf(device);
        if (row < 0)
            addRow(device);
        else
            updateRow(row);
    }
}

int DeviceManagerWidget::rowOf(Device* device) const
{
    for (int row = 0; row < m_table->rowCount(); ++row)
        if (m_table->item(row, NameColumn)->data(deviceRole).value<IDevice>() == device)
            return row;
    return -1;
}

// Appends a row and fills it. Both text items and both cell widgets have to be in place before
// updateRow, which uses them without a null check.
void DeviceManagerWidget::addRow(Device* device)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    auto* name = new QTableWidgetItem;
    name->setData(deviceRole, QVariant::fromValue<IDevice>(device));
    m_table->setItem(row, NameColumn, name);
    m_table->setItem(row, SerialColumn, new QTableWidgetItem);
    auto* check = new QCheckBox;
    check->setProperty("IDevice", QVariant::fromValue<IDevice>(device));
    m_table->setCellWidget(row, CheckColumn, check);
    auto* operation = new QPushButton;
    operation->setObjectName(QStringLiteral("operationButton"));
    operation->setProperty("IDevice", QVariant::fromValue<IDevice>(device));
    // The button remembers the reader and not the row, because row numbers change when rows above
    // are removed.
    connect(operation, &QPushButton::clicked, this, [this, device] { onOperationButtonClicked(device); });
    m_table->setCellWidget(row, OperationColumn, operation);
    updateRow(row);
}

// Brings one row in line with the core: texts, check box and button caption. It must run again
// whenever the reader opens or closes.
void DeviceManagerWidget::updateRow(int row)
{
    Device* device = m_table->item(row, NameColumn)->data(deviceRole).value<IDevice>();
    const _QEL_DEVICE_INFO_ info = deviceManager->getDeviceInfo(device);
    m_table->item(row, NameColumn)->setText(deviceTabText(info));
    m_table->item(row, SerialColumn)->setText(boundedFieldText(info.transport.gige.serialNumber));
    const bool open = deviceManager->isOpen(device);
    auto* check = static_cast<QCheckBox*>(m_table->cellWidget(row, CheckColumn));
    // Only open readers can be ticked. Removing the tick of a closed one matters because
    // getSelectedDevices looks at the check mark alone.
    check->setEnabled(open);
    if (!open)
        check->setChecked(false);
    static_cast<QPushButton*>(m_table->cellWidget(row, OperationColumn))->setText(open ? tr("Disconnect") : tr("Connect"));
}

void DeviceManagerWidget::clickOperationButton(Device* device)
{
    const int row = rowOf(device);
    if (row >= 0)
        static_cast<QPushButton*>(m_table->cellWidget(row, OperationColumn))->click();
}

// Clicks the button of each open reader, so confirmClose may ask once per reader. The closing runs
// on worker threads, so readers can still be open when this returns.
void DeviceManagerWidget::closeOpenedDevices()
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        Device* device = m_table->item(row, NameColumn)->data(deviceRole).value<IDevice>();
        if (deviceManager->isOpen(device))
            static_cast<QPushButton*>(m_table->cellWidget(row, OperationColumn))->click();
    }
}

void DeviceManagerWidget::removeDeviceRow(Device* device)
{
    const int row = rowOf(device);
    if (row >= 0)
        m_table->removeRow(row);
}

QList<Device*> DeviceManagerWidget::getSelectedDevices() const
{
    QList<Device*> devices;
    for (int row = 0; row < m_table->rowCount(); ++row)
        if (static_cast<QCheckBox*>(m_table->cellWidget(row, CheckColumn))->isChecked())
            devices << m_table->item(row, NameColumn)->data(deviceRole).value<IDevice>();
    return devices;
}

// Asks only when deviceCloseMode is 0 and the reader has modified parameters; in all other cases
// the close goes ahead without a question.
bool DeviceManagerWidget::confirmClose(Device* device)
{
    if (deviceCloseMode != 0 || !deviceManager->isParamsModified(device))
        return true;
    LxViewer::LxMessageBox box(tr("Info"), tr("The device will be disconnected.Please confirm that the plan has been saved."),
                               LxViewer::LxMessageBox::Information, this);
    box.setButtonText(LxViewer::LxMessageBox::ConfirmButton, tr("Close"));
    box.setButtonText(LxViewer::LxMessageBox::CancelButton, tr("Cancel"));
    // Starts as false, so a box that is closed without the confirm button counts as a refusal.
    bool confirmed = false;
    connect(&box, &LxViewer::LxMessageBox::buttonPress, &box, [&](LxViewer::LxMessageBox::ButtonType type) {
        confirmed = type == LxViewer::LxMessageBox::ConfirmButton;
        box.close();
    });
    box.exec();
    return confirmed;
}

// Connects a closed reader or disconnects an open one. The state is asked from the core at click
// time, not taken from the button's caption.
void DeviceManagerWidget::onOperationButtonClicked(Device* device)
{
    if (!deviceManager->isOpen(device)) {
        QThreadPool::globalInstance()->start([device] {
            // The time is written only after open returned 0, and in the same task, so it cannot
            // run ahead of the connection.
            if (deviceManager->open(device) == 0)
                deviceManager->setParamInt(device, QStringLiteral("ResetDateTime"),
                                           qint64(QDateTime::currentSecsSinceEpoch()));
        });
        return;
    }
    // The question comes before the worker starts, since a dialog may only be used on the GUI
    // thread.
    if (!confirmClose(device))
        return;
    // Read here and passed by value, so a later change of the mode does not affect a close that is
    // already queued.
    const bool save = deviceCloseMode == 2;
    QThreadPool::globalInstance()->start([device, save] {
        // Saving has to precede close in the same task, as the command needs the reader still
        // open.
        if (save)
            deviceManager->executeCMD(device, QStringLiteral("PMSave"));
        deviceManager->close(device);
    });
}
