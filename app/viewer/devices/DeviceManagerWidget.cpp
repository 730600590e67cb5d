/*
 * Keeps a table of discovered readers in step with the device manager and shows the details of the
 * one chosen. A timer or the refresh button starts a discovery; its list comes back through
 * onDeviceListUpdate, which merges it into the rows by Device pointer and then runs the search
 * filter again. Rows are found through the "IDevice" property of their cell widgets, while rowMap
 * leads from a Device to those widgets, so the two must change together. selectedDevice points at
 * the chosen reader and chosenReader holds its identity, which outlives the Device. While
 * programChoice is set, changes of the current cell are the code's own and are ignored.
 */
#include "devices/DeviceManagerWidget.h"

#include "ui_DeviceManagerWidget.h"

#include "paramrows/ByteLengthValidator.h"
#include "devices/DeviceDetailReads.h"
#include "devices/DeviceRecordText.h"
#include "devices/DeviceStateLabel.h"
#include "devices/DeviceTableRules.h"
#include "devices/EditWidget.h"
#include "devices/RunTaskWithTip.h"
#include "devices/ToolsButtonWidget.h"
#include "frame/ContainWidet.h"
#include "frame/DeviceInfoText.h"
#include "frame/ProgramGlobals.h"
#include "projects/ProjectValidators.h"

#include <LxCommonGUI/LxCheckBox.h>
#include <LxCommonGUI/LxScrollBar.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/ICommonUtils.h>
#include <lxviewercore/IDeviceManager.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr int kDetailAreaWidth = 400;     // the form's
constexpr int kControlButtonWidth = 120;  // the form's style sheet's
constexpr int kControlButtonPadding = 24; // the icon's spacing and the button's margins

// The order is shared by columnWidths, headerTitles() and the widget list in updateDeviceTable,
// which are matched to it by position alone: a column added or moved here must be added or moved
// in those three as well, and in rowWidgets.
enum Column {
    SelectColumn,
    GroupColumn,
    NameColumn,
    IpColumn,
    StateColumn,
    FirmwareColumn,
    RoleColumn,
    OperationColumn,
    ToolsColumn,
    ColumnCount
};
// The first eight widths are fixed and add up to 1100 pixels. The last, for the tools, is only a
// start: resizeToolsColumn replaces it whenever the table is resized.
constexpr int columnWidths[ColumnCount] = {50, 115, 245, 120, 120, 254, 96, 100, 200};

// The hover, disabled and checked rules weigh the same, so the later one wins: a checked button,
// which offers "Disconnect", stays red under the cursor instead of turning green.
const char* const operationStyle =
    "QPushButton{ border: 1px solid rgba(55, 56, 58, 0.6); border-radius: 3px; }QPushButton:hover{ color: "
    "rgb(75,210,149); border: 1px solid rgb(75,210,149);}QPushButton:disabled{ color: rgba(55, 56, 58, 0.3); "
    "border: 1px solid rgba(55, 56, 58, 0.3); }QPushButton:checked{ color: rgb(255,0,0); border: 1px solid "
    "rgb(255,0,0); }"
    // On the selection colour of a chosen row the green of a hovered button would vanish: the button keeps the
    // white it stands on in the other rows.
    "QPushButton[rowChosen=\"true\"]{ background: rgb(255, 255, 255); }";

LxViewer::CoreEventBus* bus()
{
    return LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance();
}

QVariant deviceValue(Device* device)
{
    // The variant is stored under the type IDevice, and readers of the property must ask for that
    // same type, or they get a null pointer.
    return QVariant::fromValue<IDevice>(device);
}

Device* deviceOf(const QObject* object)
{
    // An object that never got the property gives an invalid variant, which converts to null, so
    // callers need one null test for both cases.
    return object ? object->property("IDevice").value<IDevice>() : nullptr;
}

// Who a reader is across its Devices (one that drops out of the list and comes back has a new Device): its serial
// number and MAC; empty for a record without a serial number, which does not say.
QByteArray readerIdentity(const _QEL_DEVICE_INFO_& info)
{
    const auto& gige = info.transport.gige;
    // The field may be filled to its last byte and then has no terminator, so the length is
    // bounded by the size of the array.
    const QByteArray serial(gige.serialNumber, int(strnlen(gige.serialNumber, sizeof(gige.serialNumber))));
    if (info.tlType != QelCam_TLType_Gige || serial.isEmpty())
        return {};
    // The serial number ends before its first zero byte and so holds none: the '\0' marks without
    // doubt where the MAC begins. The MAC is taken with an explicit length because its bytes may
    // be zero themselves.
    return serial + '\0' + QByteArray(reinterpret_cast<const char*>(gige.macAddress), sizeof(gige.macAddress));
}

QStringList headerTitles()
{
    return {DeviceManagerWidget::tr("Select"),       DeviceManagerWidget::tr("Device Group"),
            DeviceManagerWidget::tr("Device Name"),  DeviceManagerWidget::tr("IP Address"),
            DeviceManagerWidget::tr("Device State"), DeviceManagerWidget::tr("Firmware Version"),
            DeviceManagerWidget::tr("Net Role"),     DeviceManagerWidget::tr("Operation"),
            DeviceManagerWidget::tr("Tools")};
}

QString selectedText(int ticked, int total)
{
    // Two ticked rows out of five read "Selected 2/5" in English.
    return QStringLiteral("%1 %2/%3").arg(DeviceManagerWidget::tr("Selected")).arg(ticked).arg(total);
}

} // namespace

DeviceManagerWidget::DeviceManagerWidget(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::DeviceManagerWidgetClass>()),
      detailReads(std::make_unique<devicedetail::DetailReads>(
          [this](const devicedetail::DetailAnswer& answer) { takeDetailAnswer(answer); })),
      refreshTimer(new QTimer(this)), detailRetry(new QTimer(this)), discovery(new DeviceDiscovery(this)),
      deviceUserIdChangedEvent(QStringLiteral("DeviceUserIDChanged"), nullptr),
      userSetLoadEvent(QStringLiteral("UserSetLoad"), nullptr), roleText(QStringLiteral("-"))
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DeviceManagerWidgetClass"));
    ui->setupUi(this);
    // Read before a list can arrive: a new row takes its group text from groupMap once, at the
    // moment the row is made.
    loadGroupMap();

    ui->searchLineEdit->addAction(QIcon(QStringLiteral(":/resources/icons/search/normal.png")),
                                  QLineEdit::LeadingPosition);
    ui->searchLineEdit->setPlaceholderText(tr("Search"));
    ui->addButton->hide();

    QTableWidget* table = ui->tableWidget;
    table->setColumnCount(ColumnCount);
    table->setHorizontalHeaderLabels(headerTitles());
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->setSortingEnabled(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Stretch);
    for (int column = 0; column < ColumnCount; ++column) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, columnWidths[column]);
    }
    header->setFixedHeight(36);
    // The height that marks a row as shown; filterRows sets a row to this or to 0, and isRowShown
    // tells the two apart.
    table->verticalHeader()->setDefaultSectionSize(devicetable::rowHeight);
    table->setHorizontalScrollBar(new LxViewer::LxScrollBar(Qt::Horizontal, table));
    table->setVerticalScrollBar(new LxViewer::LxScrollBar(Qt::Vertical, table));

    for (QTreeWidget* tree : {ui->detailTreeWidget, ui->groupInfoTreeWidget}) {
        tree->setVerticalScrollBar(new LxViewer::LxScrollBar(Qt::Vertical, tree));
        tree->setFrameShape(QFrame::NoFrame);
        tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        tree->setSelectionBehavior(QAbstractItemView::SelectRows);
        tree->setSelectionMode(QAbstractItemView::SingleSelection);
        tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tree->setFocusPolicy(Qt::NoFocus);
        tree->setContextMenuPolicy(Qt::CustomContextMenu);
    }
    for (LxViewer::LxMultiCheckTitleWidget* title :
         {ui->detailCheckTitleWidget, ui->groupInfoCheckTitleWidget, ui->controlCheckTitleWidget})
        title->setCheckBoxVisible(false);
    ui->detailCheckTitleWidget->setText(tr("Detail"));
    ui->groupInfoCheckTitleWidget->setText(tr("Group Info"));
    ui->controlCheckTitleWidget->setText(tr("Camera Control"));
    ui->selectedLabel->setText(selectedText(0, 0));

    // A queued signal carries its arguments through Qt's meta type system, which has to know these
    // types by name; otherwise the call is dropped with a warning at run time.
    qRegisterMetaType<QList<IDevice>>("QList<IDevice>");
    qRegisterMetaType<QMap<QString, QVariant>>("QMap<QString, QVariant>");
    // The bus is given the addresses of two members, so the destructor has to take them off it
    // again before they are destroyed.
    bus()->registerEvent(&deviceUserIdChangedEvent);
    bus()->registerEvent(&userSetLoadEvent);

    connect(ui->searchLineEdit, &QLineEdit::textChanged, this, &DeviceManagerWidget::onSearchTextChanged);
    connect(ui->checkBox, &QCheckBox::stateChanged, this, &DeviceManagerWidget::onSelectedAllChanged);
    connect(ui->modifyButton, &QPushButton::clicked, this, &DeviceManagerWidget::onModifyGroupButtonClicked);
    connect(ui->refreshButton, &QPushButton::clicked, this, &DeviceManagerWidget::onRefreshButtonClicked);
    connect(ui->timeButton, &QPushButton::clicked, this, &DeviceManagerWidget::onTimeCalibrationButtonClicked);
    connect(ui->rebootButton, &QPushButton::clicked, this, &DeviceManagerWidget::onRebootButtonClicked);
    connect(ui->upgradeButton, &QPushButton::clicked, this, &DeviceManagerWidget::onUpdateButtonClicked);
    connect(ui->monitorButton, &QPushButton::clicked, this, &DeviceManagerWidget::monitorButtonClicked);
    connect(deviceManager, &LxViewer::IDeviceManager::deviceListUpdate, this, &DeviceManagerWidget::onDeviceListUpdate);
    connect(deviceManager, &LxViewer::IDeviceManager::deviceStatusUpdate, this,
            &DeviceManagerWidget::onDeviceStatusUpdate);
    connect(deviceManager, &LxViewer::IDeviceManager::deviceGrabStatusUpdate, this,
            &DeviceManagerWidget::onDeviceGrabStatusUpdate);
    connect(table, &QTableWidget::currentCellChanged, this, &DeviceManagerWidget::onTableWidgetCellChanged);
    connect(table, &QTableWidget::doubleClicked, this, &DeviceManagerWidget::onTableWidgetDoubleClicked);
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &DeviceManagerWidget::markChosenRow);
    connect(&deviceUserIdChangedEvent, &LxViewer::CoreEvent::triggered, this,
            &DeviceManagerWidget::onDeviceUserIDChanged);
    connect(&userSetLoadEvent, &LxViewer::CoreEvent::triggered, this, &DeviceManagerWidget::onUserSetLoadEventTrigger);

    // The period counts from the end of each discovery: the timer is stopped while one runs.
    refreshTimer->setObjectName(QStringLiteral("refreshTimer"));
    // Thirty seconds, in milliseconds.
    refreshTimer->setInterval(30000);
    connect(refreshTimer, &QTimer::timeout, this, &DeviceManagerWidget::onRefreshButtonClicked);
    detailRetry->setSingleShot(true);
    detailRetry->setInterval(1000);
    connect(detailRetry, &QTimer::timeout, this, [this] {
        // Reads the request and clears it in one step, so that it counts for a single retry. It is
        // cleared even when the test below fails, because the reader may have been closed or left
        // during the second of waiting, and the request must not pass to the next reader.
        const bool roleCell = std::exchange(retryRoleCell, false);
        if (selectedDevice && deviceManager->isOpen(selectedDevice))
            updateDeviceDetail(selectedDevice, roleCell);
    });
    // onRefreshButtonClicked stops the timer, and this connection is what sets it going again;
    // without it the periodic refresh would end after the first round.
    connect(discovery, &DeviceDiscovery::finished, refreshTimer, qOverload<>(&QTimer::start));
    refreshTimer->start();
    discovery->setObjectName(QStringLiteral("discovery"));
    // Between refreshes the list is watched, so that a reader that stops answering leaves it within seconds; not
    // while the panel holds its refresh back (a dialog of its own works with a listed reader).
    discovery->watch([this] { return refreshTimer->isActive(); });

    ui->scrollArea->widget()->installEventFilter(this);
    fitDetailArea();
    ui->scrollArea->hide();
    // Measured before the filter goes onto the table, because the filter's resize branch passes
    // this width on to the column calculation.
    toolsLeastWidth = ToolsButtonWidget::leastColumnWidth(table);
    table->installEventFilter(this);
    // With no rows yet this gives 0/0 and disables the select-all box and the two buttons that
    // work on ticked readers.
    updateSelectionCount();
}

DeviceManagerWidget::~DeviceManagerWidget()
{
    // A discovery under way may still post its list; nothing of it reaches the panel any more.
    disconnect(deviceManager, nullptr, this, nullptr);
    saveGroupMap();
    bus()->unRegisterEvent(&deviceUserIdChangedEvent);
    bus()->unRegisterEvent(&userSetLoadEvent);
}

void DeviceManagerWidget::fitDetailArea()
{
    // The Camera Control buttons hold their texts whole, where the form's 120 pixels cut some in the program's
    // font; the detail area is as wide as its content (never under the form's 400 pixels) beside its scroll bar,
    // so that a window too short for its content, which shows the bar, never cuts a button or scrolls sideways.
    for (QPushButton* button : {ui->timeButton, ui->rebootButton, ui->upgradeButton}) {
        // The style sheet's font reaches the button only when it is polished. Measured earlier,
        // the text could come out in another font and with a wrong width.
        button->ensurePolished();
        const int text = button->fontMetrics().horizontalAdvance(button->text()) + button->iconSize().width();
        // A text of 70 pixels with a 16 pixel icon needs 70 + 16 + 24 = 110 and gets the minimum
        // of 120; a text of 100 needs 140 and gets 140.
        button->setMinimumWidth(std::max(kControlButtonWidth, text + kControlButtonPadding));
    }
    fitDetailAreaWidth();
}

void DeviceManagerWidget::fitDetailAreaWidth()
{
    // Content that asks for 380 pixels gets 400, content that asks for 430 gets 430. The scroll
    // bar's width is added below whether the bar shows or not, so the area does not change width
    // when the bar appears.
    const int width = std::max(kDetailAreaWidth, ui->scrollArea->widget()->minimumSizeHint().width());
    ui->scrollArea->setFixedWidth(width + ui->scrollArea->verticalScrollBar()->sizeHint().width());
}

void DeviceManagerWidget::retranslate()
{
    // Puts the form's own texts back, so the texts that the constructor set in code have to be set
    // again after it, not before.
    ui->retranslateUi(this);
    ui->selectedLabel->setText(selectedText(tickedCount, shownOpenCount));
    ui->detailCheckTitleWidget->setText(tr("Detail"));
    ui->groupInfoCheckTitleWidget->setText(tr("Group Info"));
    ui->controlCheckTitleWidget->setText(tr("Camera Control"));
    ui->tableWidget->setHorizontalHeaderLabels(headerTitles());
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        const DeviceRowWidgets cells = rowWidgets(row);
        if (cells.state)
            cells.state->retranslate();
        // The label shows a translated text, which cannot be translated a second time; the source
        // text kept by setRoleCell is looked up anew in the present language.
        if (cells.role)
            cells.role->setText(tr(cells.role->property("RoleText").toString().toUtf8().constData()));
        // The checked state, not the old text, tells which of the two words belongs on the button.
        if (cells.operation)
            cells.operation->setText(cells.operation->isChecked() ? tr("Disconnect") : tr("Connect"));
        if (cells.tools)
            cells.tools->retranslate();
    }
    // Measured only after the rows have changed language, since the width the tools need depends
    // on their texts.
    toolsLeastWidth = ToolsButtonWidget::leastColumnWidth(ui->tableWidget);
    resizeToolsColumn(ui->tableWidget->width());
    updateDeviceDetail(selectedDevice);
    fitDetailArea();
    ui->searchLineEdit->setPlaceholderText(tr("Search"));
    // State and role texts take part in the search, so the same search text may match other rows
    // in the new language. The ticks are kept.
    filterRows(ui->searchLineEdit->text(), false);
}

// ---- Discovery and the list -------------------------------------------------------------------------------------

void DeviceManagerWidget::onRefreshButtonClicked()
{
    // The discovery runs on a worker; the timer starts again once it has ended and its list has been merged.
    refreshTimer->stop();
    // The stopped timer also holds back the watch set up in the constructor, which asks whether
    // the timer is active.
    discovery->request();
}

void DeviceManagerWidget::onDeviceListUpdate(QList<IDevice> list)
{
    devices = list;
    updateDeviceTable();
    // New rows come in at full height and names may have changed, so the filter has to run over
    // the merged table. It also brings the counts up to date, which updateDeviceTable leaves to
    // its caller.
    filterRows(ui->searchLineEdit->text(), false);
}

DeviceRowWidgets DeviceManagerWidget::createRowWidgets()
{
    // The widgets are made without a parent. They belong to the table once setCellWidget has taken
    // them, so the caller must place each one.
    DeviceRowWidgets cells;
    cells.select = new ContainWidet<LxViewer::LxCheckBox>;
    cells.group = new EditWidget;
    cells.name = new EditWidget;
    cells.ip = new QLabel;
    cells.state = new DeviceStateLabel;
    cells.firmware = new QLabel;
    cells.role = new QLabel;
    cells.operation = new QPushButton;
    cells.tools = new ToolsButtonWidget;
    for (QLabel* label : {cells.ip, cells.firmware, cells.role}) {
        label->setAlignment(Qt::AlignCenter);
        // Texts of the discovery record come from the network: shown as they are, never as markup.
        label->setTextFormat(Qt::PlainText);
    }
    cells.group->setObjectName(QStringLiteral("groupCell"));
    cells.name->setObjectName(QStringLiteral("nameCell"));
    cells.operation->setObjectName(QStringLiteral("operationButton"));
    cells.operation->setStyleSheet(QLatin1String(operationStyle));
    return cells;
}

void DeviceManagerWidget::updateDeviceTable()
{
    QTableWidget* table = ui->tableWidget;
    // Painting is held back until the merge is complete, so that half-filled rows do not flicker
    // on the screen. The function has no early return in between, which would leave the table
    // frozen.
    table->setUpdatesEnabled(false);

    // Rows of Devices the core has deleted go; rows of valid ones stay in their place.
    for (int row = 0; row < table->rowCount();) {
        Device* device = deviceOfRow(row);
        if (deviceManager->isDeviceValid(device)) {
            ++row;
            continue;
        }
        // The row number is not advanced here: the next row has moved up into this place and is
        // looked at in the following pass.
        removeRowOf(row, device);
    }

    for (Device* device : qAsConst(devices)) {
        // A list that waited in the queue may name a Device that a later discovery has deleted.
        if (!deviceManager->isDeviceValid(device))
            continue;
        const _QEL_DEVICE_INFO_ info = deviceManager->getDeviceInfo(device);
        const auto& gige = info.transport.gige;
        // A Device without an entry gives an empty set, and its null select cell is the sign that
        // a row has to be built. A known Device skips that block, so its signals are connected
        // once and its group text and tick stay as they are.
        DeviceRowWidgets cells = rowMap.value(device);
        if (!cells.select) {
            cells = createRowWidgets();
            const int row = table->rowCount();
            table->insertRow(row);
            cells.operation->setText(tr("Connect"));
            cells.operation->setCheckable(true);
            setRoleCell(cells.role, QStringLiteral("-"));
            cells.tools->ipConfigButton->setEnabled(false);
            cells.tools->netConfigButton->setEnabled(false);
            // In the order of Column, since the position in this list is the column number.
            const QList<QWidget*> columns = {cells.select,   cells.group, cells.name,      cells.ip,   cells.state,
                                             cells.firmware, cells.role,  cells.operation, cells.tools};
            for (int column = 0; column < ColumnCount; ++column)
                table->setCellWidget(row, column, columns[column]);
            // The tick is for open readers; onDeviceStatusUpdate enables it when the reader opens.
            cells.select->getWidget()->setEnabled(false);
            // The select cell's property is what deviceOfRow and rowOf search by, and
            // clickOperationButton reads the one on the operation button. A row whose cells lack
            // the property cannot be found again.
            for (QObject* cell :
                 {static_cast<QObject*>(cells.select), static_cast<QObject*>(cells.select->getWidget()),
                  static_cast<QObject*>(cells.group), static_cast<QObject*>(cells.name),
                  static_cast<QObject*>(cells.operation), static_cast<QObject*>(cells.tools->ipConfigButton),
                  static_cast<QObject*>(cells.tools->netConfigButton)})
                cell->setProperty("IDevice", deviceValue(device));
            cells.group->setValidator(groupNameValidator);
            cells.name->setValidator(deviceNameValidator);
            // A group belongs to the panel and can be edited at any time; the name cell becomes
            // editable only when a status update reports the reader open.
            cells.group->setRenameEnabled(true);
            // Groups are kept by serial number, not by Device, so a reader that comes back with a
            // new Device finds its group again. A serial number that is not in the map gives an
            // empty text.
            cells.group->setText(groupMap.value(recordtext::fieldText(gige.serialNumber)));
            connect(cells.group, &EditWidget::editFinished, this, &DeviceManagerWidget::onDeviceGroupWidget);
            connect(cells.name, &EditWidget::editFinished, this, &DeviceManagerWidget::onDeviceNameChanged);
            // The row becomes current before the button's own slot runs.
            for (QPushButton* button : {cells.operation, cells.tools->ipConfigButton, cells.tools->netConfigButton})
                connect(button, &QPushButton::clicked, this, &DeviceManagerWidget::onItemButtonClicked);
            connect(cells.select->getWidget(), &QCheckBox::stateChanged, this,
                    &DeviceManagerWidget::updateSelectionCount);
            connect(cells.operation, &QPushButton::clicked, this, &DeviceManagerWidget::onOperationButtonClicked);
            connect(cells.tools->ipConfigButton, &QPushButton::clicked, this,
                    &DeviceManagerWidget::onIpConfigButtonClicked);
            connect(cells.tools->netConfigButton, &QPushButton::clicked, this,
                    &DeviceManagerWidget::onNetConfigurationClicked);
        }
        cells.name->setText(deviceDisplayName(info));
        const bool open = deviceManager->isOpen(device);
        if (!open) {
            // Open readers keep what the open road set.
            cells.ip->setText(dottedIpv4(gige.currentIp));
            cells.firmware->setText(recordtext::fieldText(gige.deviceVersion));
            // The record holds the reader's address and mask as well as those of the adapter that
            // saw it. Whether they share a subnet goes into the state, together with the access
            // status.
            const bool sameSubnet =
                LxViewer::ICommonUtils::isSameSubnet(dottedIpv4(gige.currentIp), dottedIpv4(gige.currentSubnetMask),
                                                     dottedIpv4(gige.adapterIp), dottedIpv4(gige.adapterMask));
            const int state = devicetable::stateFromAccessStatus(gige.accessStatus, open, sameSubnet);
            cells.state->setState(state);
            // The two buttons follow different rules: an unreachable reader cannot be connected
            // but can have its address set, one in use is the other way round, and an available
            // one allows both.
            cells.operation->setEnabled(state == DeviceStateLabel::Using || state == DeviceStateLabel::Available);
            cells.tools->ipConfigButton->setEnabled(state == DeviceStateLabel::Available ||
                                                    state == DeviceStateLabel::Unreachable);
        }
        rowMap.insert(device, cells);
    }

    // Runs once every reader of the list has its row, because it searches the table for the one
    // chosen before.
    chooseReaderAgain();
    markChosenRow();
    table->updateGeometry();
    table->setUpdatesEnabled(true);
}

// Brings back the choice of a reader whose row had gone. The search goes by identity, as the
// returned reader may have a new Device. It does nothing while a reader is selected or when none
// is remembered; the empty test also keeps records without a serial number, whose identity is
// empty, from matching one another.
void DeviceManagerWidget::chooseReaderAgain()
{
    if (selectedDevice || chosenReader.isEmpty())
        return;
    QTableWidget* table = ui->tableWidget;
    for (int row = 0; row < table->rowCount(); ++row) {
        Device* device = deviceOfRow(row);
        if (!device || readerIdentity(deviceManager->getDeviceInfo(device)) != chosenReader)
            continue;
        {
            // setCurrentCell calls onTableWidgetCellChanged before it returns, and the flag makes
            // that handler leave at once. The selection, the details and the signal are therefore
            // handled by hand below, after the inner block has put the flag back.
            const QScopedValueRollback<bool> own(programChoice, true);
            table->setCurrentCell(row, IpColumn);
        }
        selectedDevice = device;
        ui->scrollArea->show();
        updateDeviceDetail(device);
        emit deviceChooseChanged(device);
        return;
    }
}

// Makes the table's highlight follow selectedDevice, never the other way round. Call it whenever
// Qt may have moved the current row by itself.
void DeviceManagerWidget::showChoiceInTable()
{
    QTableWidget* table = ui->tableWidget;
    const int row = selectedDevice ? rowOf(selectedDevice) : -1;
    const QScopedValueRollback<bool> own(programChoice, true);
    if (row < 0) {
        // The current cell and the selected row are separate states in Qt: clearing one leaves the
        // other, so both are cleared.
        table->selectionModel()->clearCurrentIndex();
        table->clearSelection();
    } else if (table->currentRow() != row || !table->selectionModel()->isRowSelected(row, QModelIndex())) {
        table->setCurrentCell(row, IpColumn);
    }
}

void DeviceManagerWidget::markChosenRow()
{
    QTableWidget* table = ui->tableWidget;
    for (int row = 0; row < table->rowCount(); ++row) {
        QPushButton* button = rowWidgets(row).operation;
        const bool chosen = table->selectionModel()->isRowSelected(row, QModelIndex());
        // Polishing is costly, so only buttons whose mark changes go through it. A new button has
        // no property yet, which reads as false, so it is skipped unless its row is chosen.
        if (!button || button->property("rowChosen").toBool() == chosen)
            continue;
        button->setProperty("rowChosen", chosen);
        // A dynamic property takes part in the style sheet only once the button is polished again.
        button->style()->unpolish(button);
        button->style()->polish(button);
        button->update();
    }
}

// ---- Search and ticks -------------------------------------------------------------------------------------------

void DeviceManagerWidget::onSearchTextChanged(const QString& text)
{
    // Typing unticks every row; a filter run again after a list update leaves the ticks alone.
    filterRows(text, sender() == ui->searchLineEdit);
}

// Shows the rows that match the text and flattens the others. Rows are not removed or hidden
// through the table, so row numbers stay as they are and isRowShown can go by the height.
void DeviceManagerWidget::filterRows(const QString& text, bool untick)
{
    QTableWidget* table = ui->tableWidget;
    for (int row = 0; row < table->rowCount(); ++row) {
        const DeviceRowWidgets cells = rowWidgets(row);
        if (!cells.select)
            continue;
        const bool shown =
            devicetable::rowMatchesSearch({cells.group->text(), cells.name->text(), cells.ip->text(),
                                           cells.state->text(), cells.firmware->text(), cells.role->text()},
                                          text);
        table->setRowHeight(row, shown ? devicetable::rowHeight : 0);
        if (untick) {
            QCheckBox* box = cells.select->getWidget();
            // With its signals on, each box would start a recount of the whole table; they are
            // blocked and the count is made once after the loop.
            const bool blocked = box->blockSignals(true);
            box->setChecked(false);
            box->blockSignals(blocked);
        }
    }
    updateSelectionCount();
}

void DeviceManagerWidget::onSelectedAllChanged()
{
    const bool checked = ui->checkBox->isChecked();
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        const DeviceRowWidgets cells = rowWidgets(row);
        // Ticks only what the user can see and use: with five rows, three of them open and two of
        // those shown, the box ticks two, and the label then reads 2/2.
        if (!cells.select || !isRowShown(row) || !deviceManager->isOpen(deviceOfRow(row)))
            continue;
        QCheckBox* box = cells.select->getWidget();
        const bool blocked = box->blockSignals(true);
        box->setChecked(checked);
        box->blockSignals(blocked);
    }
    updateSelectionCount();
}

// Recounts from the rows themselves, so it is right after any change and may be called at any
// time. Only open readers in shown rows count. With three of them and two ticked, the label shows
// 2/3, the select-all box is clear and both buttons are enabled.
void DeviceManagerWidget::updateSelectionCount()
{
    int total = 0;
    int ticked = 0;
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        const DeviceRowWidgets cells = rowWidgets(row);
        if (!cells.select || !isRowShown(row) || !deviceManager->isOpen(deviceOfRow(row)))
            continue;
        ++total;
        if (cells.select->getWidget()->isChecked())
            ++ticked;
    }
    tickedCount = ticked;
    shownOpenCount = total;
    // Without the block, clearing this box would call onSelectedAllChanged: unticking one of three
    // rows would then untick the other two as well.
    const bool blocked = ui->checkBox->blockSignals(true);
    // With no open reader shown, 0 == 0 would tick the box; the first test prevents that.
    ui->checkBox->setChecked(total != 0 && ticked == total);
    ui->checkBox->blockSignals(blocked);
    ui->checkBox->setEnabled(total != 0);
    ui->selectedLabel->setText(selectedText(ticked, total));
    ui->modifyButton->setEnabled(ticked > 0);
    ui->monitorButton->setEnabled(ticked > 0);
}

// ---- Current row, double click, context menu, resize ------------------------------------------------------------

void DeviceManagerWidget::onTableWidgetCellChanged(int currentRow, int, int previousRow, int)
{
    // Only a change under the pointer counts: the program's own changes, or keys while the pointer is elsewhere,
    // leave the details alone.
    if (programChoice)
        return;
    QTableWidget* table = ui->tableWidget;
    // The position is relative to the whole table, while indexAt counts from below the header: y =
    // 50 with the header of 36 becomes 14. The vertical header is hidden, so x needs no such
    // shift.
    QPoint position = table->mapFromGlobal(QCursor::pos());
    position.ry() -= table->horizontalHeader()->height();
    if (!table->indexAt(position).isValid()) {
        // No one's choice, and the table moves its highlight all the same: Qt makes the row current whose widget
        // gets the focus, as when the window gets it back after a notice and hands it on to another reader's row.
        // The highlight stays with the details, on the reader chosen.
        showChoiceInTable();
        return;
    }
    // A move to another cell of the same row leaves the choice and the details alone, but the
    // signal at the end is still sent.
    if (currentRow != previousRow) {
        selectedDevice = nullptr;
        if (currentRow < 0) {
            ui->scrollArea->hide();
        } else {
            ui->scrollArea->show();
            selectedDevice = deviceOfRow(currentRow);
            updateDeviceDetail(selectedDevice);
        }
        // Remembered while the Device is still there to be asked; chooseReaderAgain compares
        // against it later. Choosing nothing forgets the reader, so no later list brings it back.
        chosenReader = selectedDevice ? readerIdentity(deviceManager->getDeviceInfo(selectedDevice)) : QByteArray();
    }
    emit deviceChooseChanged(selectedDevice);
}

void DeviceManagerWidget::onTableWidgetDoubleClicked(const QModelIndex& index)
{
    Device* device = deviceOfRow(index.row());
    if (!device)
        return;
    if (deviceManager->isOpen(device)) {
        emit deviceDoubleClicked(device);
        return;
    }
    // A closed reader is opened by clicking its own button, so the same slots run in the same
    // order as for a click of the user.
    const DeviceRowWidgets cells = rowWidgets(index.row());
    if (cells.operation && cells.operation->isEnabled())
        cells.operation->click();
}

bool DeviceManagerWidget::eventFilter(QObject* watched, QEvent* event)
{
    QTableWidget* table = ui->tableWidget;
    // Does not end here: the event goes on to the base class below, so the layout still gets its
    // request.
    if (watched == ui->scrollArea->widget() && event->type() == QEvent::LayoutRequest)
        fitDetailAreaWidth(); // its content laid itself out anew: a text, a button's width
    if (watched != table)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::ContextMenu) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        QPoint position = menuEvent->pos();
        // The same shift from table to cell coordinates as in onTableWidgetCellChanged; a position
        // outside the cells opens no menu.
        position.ry() -= table->horizontalHeader()->height();
        if (table->indexAt(position).isValid()) {
            const DeviceRowWidgets cells = rowWidgets(table->currentRow());
            if (cells.select)
                emit deviceContextMenuTrigger(deviceOf(cells.select), menuEvent->globalPos());
        }
        // The event stops here whether a menu was asked for or not, so the table does not handle
        // it a second time.
        return true;
    }
    if (event->type() == QEvent::Resize) {
        // Taken from the event, since the filter runs before the table has handled its new size.
        // The event then goes on to the table.
        resizeToolsColumn(static_cast<QResizeEvent*>(event)->size().width());
    }
    return QWidget::eventFilter(watched, event);
}

void DeviceManagerWidget::resizeToolsColumn(int tableWidth)
{
    ui->tableWidget->horizontalHeader()->resizeSection(ToolsColumn,
                                                       devicetable::toolsColumnWidth(tableWidth, toolsLeastWidth));
}

// ---- Status signals and bus events ------------------------------------------------------------------------------

void DeviceManagerWidget::onDeviceStatusUpdate(IDevice device, int status)
{
    const int row = rowOf(device);
    // A reader may report its status after its row has gone; the counts are then all that is left
    // to bring up to date.
    if (row < 0) {
        updateSelectionCount();
        return;
    }
    const DeviceRowWidgets cells = rowWidgets(row);
    // The details show the current reader, so they are read again, this time with the role cell,
    // and listeners hear of the same Device once more because its state has changed.
    if (row == ui->tableWidget->currentRow()) {
        updateDeviceDetail(device, true);
        emit deviceChooseChanged(device);
    }
    cells.name->setRenameEnabled(status == 1);
    QCheckBox* box = cells.select->getWidget();
    box->setEnabled(status == 1);
    // A reader that is no longer open must not stay among the ticked ones that getSelectedDevices
    // returns. Its signals are blocked because the recount follows anyway.
    if (status != 1) {
        const bool blocked = box->blockSignals(true);
        box->setChecked(false);
        box->blockSignals(blocked);
    }
    updateSelectionCount();
}

void DeviceManagerWidget::onDeviceGrabStatusUpdate(IDevice device, int status)
{
    const int row = rowOf(device);
    if (row < 0)
        return;
    ToolsButtonWidget* tools = rowWidgets(row).tools;
    // Both conditions must hold. Where "DeviceType" is not set, it reads as an empty text and the
    // button stays disabled.
    tools->netConfigButton->setEnabled(status == 0 && tools->property("DeviceType").toString() == QLatin1String("GEV"));
    if (device == selectedDevice)
        updateDeviceDetail(device);
}

void DeviceManagerWidget::onDeviceUserIDChanged(QMap<QString, QVariant> data)
{
    Device* device = data.value(QStringLiteral("IDevice")).value<IDevice>();
    const int row = rowOf(device);
    if (row < 0)
        return;
    // The name is taken from the device manager's present record, not from the event's data, so
    // the cell shows the same form of name as after a list update.
    rowWidgets(row).name->setText(deviceDisplayName(deviceManager->getDeviceInfo(device)));
    if (row == ui->tableWidget->currentRow())
        updateDeviceDetail(device);
}

void DeviceManagerWidget::onUserSetLoadEventTrigger(QMap<QString, QVariant> data)
{
    updateRoleText(data.value(QStringLiteral("IDevice")).value<IDevice>());
}

// ---- Methods of the main window ---------------------------------------------------------------------------------

bool DeviceManagerWidget::clickOperationButton(Device* device)
{
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        QPushButton* button = rowWidgets(row).operation;
        if (button && deviceOf(button) == device) {
            // The click runs the slots at once and they may change the table, so the loop is left
            // right after it. True says that the reader has a row; click() has no effect on a
            // disabled button.
            button->click();
            return true;
        }
    }
    return false;
}

void DeviceManagerWidget::closeDeviceWithoutRow(Device* device)
{
    // There is no button to pass when the row is gone, hence the null.
    closeDevice(nullptr, device);
}

void DeviceManagerWidget::closeOpenedDevices()
{
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        const DeviceRowWidgets cells = rowWidgets(row);
        // The button toggles between connecting and disconnecting, so only open readers are
        // clicked; a click on a closed one would connect it. The state is asked of the device
        // manager, not of the button.
        if (cells.operation && deviceManager->isOpen(deviceOfRow(row)))
            cells.operation->click();
    }
}

void DeviceManagerWidget::removeDeviceRow(Device* device)
{
    const int row = rowOf(device);
    if (row < 0)
        return;
    removeRowOf(row, device);
    // The row may have been counted as open or ticked. removeRowOf leaves the recount to its
    // callers.
    updateSelectionCount();
}

// Takes a row out of the table, the map and, if it was the chosen one, the details. The caller
// passes a row and a Device that belong together; the Device is used as a key and compared but not
// called, so it may already be deleted.
void DeviceManagerWidget::removeRowOf(int row, Device* device)
{
    const DeviceRowWidgets cells = rowWidgets(row);
    // An entry left behind would be found again if a later Device got the same address, and
    // updateDeviceTable would then take that reader for one that already has a row. The widgets
    // are collected first, while the row still exists.
    rowMap.remove(device);
    for (QWidget* cell :
         {static_cast<QWidget*>(cells.select), static_cast<QWidget*>(cells.group), static_cast<QWidget*>(cells.name),
          static_cast<QWidget*>(cells.ip), static_cast<QWidget*>(cells.state), static_cast<QWidget*>(cells.firmware),
          static_cast<QWidget*>(cells.role), static_cast<QWidget*>(cells.operation),
          static_cast<QWidget*>(cells.tools)})
        if (cell)
            cell->deleteLater();
    QTableWidget* table = ui->tableWidget;
    {
        // The table puts its current row on a neighbour of a row that goes: that is no one's choice.
        const QScopedValueRollback<bool> own(programChoice, true);
        table->removeRow(row);
    }
    // Compares addresses only, which works for a Device that is already gone.
    const bool wasChosen = device == selectedDevice;
    if (wasChosen) {
        // The details of a reader whose row has gone go with it: the tools there (time calibration, reboot, the
        // Common settings of the main window) would act on a Device the core may have deleted since, or on the
        // Device a reconnected reader no longer has. The choice stays with the reader, not with the row's place:
        // no other reader is chosen meanwhile, and the reader is chosen again when a list brings it back.
        selectedDevice = nullptr;
        updateDeviceDetail(nullptr);
        ui->scrollArea->hide();
    }
    // Needed for the other rows too: removing a row may have moved the highlight, and it goes back
    // to the chosen reader or is cleared.
    showChoiceInTable();
    // Sent last, when the table, the map and the details agree again, so a listener that calls
    // back into the panel finds a finished state.
    if (wasChosen)
        emit deviceChooseChanged(nullptr);
}

QList<IDevice> DeviceManagerWidget::getSelectedDevices() const
{
    // Goes by the ticks, in row order, and not by the table's highlight, which holds one row at
    // most.
    QList<IDevice> ticked;
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row) {
        const DeviceRowWidgets cells = rowWidgets(row);
        if (cells.select && cells.select->getWidget()->isChecked())
            ticked << deviceOf(cells.select);
    }
    return ticked;
}

// ---- Row lookups ------------------------------------------------------------------------------------------------

Device* DeviceManagerWidget::deviceOfRow(int row) const
{
    // A row number out of range has no cell widget, so the answer is null instead of an error.
    return deviceOf(ui->tableWidget->cellWidget(row, SelectColumn));
}

int DeviceManagerWidget::rowOf(Device* device) const
{
    // Searches the table each time, because row numbers shift when a row above is removed and a
    // stored number would go stale. Callers have to test for -1.
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row)
        if (QWidget* holder = ui->tableWidget->cellWidget(row, SelectColumn))
            if (deviceOf(holder) == device)
                return row;
    return -1;
}

int DeviceManagerWidget::rowOfOperationButton(QPushButton* button) const
{
    // Compares the button with the widget in the cell and needs no property on it; -1 means that
    // the button stands in no row.
    for (int row = 0; row < ui->tableWidget->rowCount(); ++row)
        if (ui->tableWidget->cellWidget(row, OperationColumn) == button)
            return row;
    return -1;
}

DeviceRowWidgets DeviceManagerWidget::rowWidgets(int row) const
{
    QTableWidget* table = ui->tableWidget;
    DeviceRowWidgets cells;
    // Out of range gives a set of null pointers, the same as for a row without widgets. Callers
    // can pass currentRow() even when it is -1 and need only test the pointers.
    if (row < 0 || row >= table->rowCount())
        return cells;
    // A class template cannot carry Q_OBJECT, so qobject_cast cannot check this type. The plain
    // cast relies on updateDeviceTable placing nothing else in the Select column; the other
    // columns are checked and give null on a mismatch.
    cells.select = static_cast<ContainWidet<LxViewer::LxCheckBox>*>(table->cellWidget(row, SelectColumn));
    cells.group = qobject_cast<EditWidget*>(table->cellWidget(row, GroupColumn));
    cells.name = qobject_cast<EditWidget*>(table->cellWidget(row, NameColumn));
    cells.ip = qobject_cast<QLabel*>(table->cellWidget(row, IpColumn));
    cells.state = qobject_cast<DeviceStateLabel*>(table->cellWidget(row, StateColumn));
    cells.firmware = qobject_cast<QLabel*>(table->cellWidget(row, FirmwareColumn));
    cells.role = qobject_cast<QLabel*>(table->cellWidget(row, RoleColumn));
    cells.operation = qobject_cast<QPushButton*>(table->cellWidget(row, OperationColumn));
    cells.tools = qobject_cast<ToolsButtonWidget*>(table->cellWidget(row, ToolsColumn));
    return cells;
}

bool DeviceManagerWidget::isRowShown(int row) const
{
    // True for an open and a closed reader alike: it says only that the search filter has not set
    // the height to 0.
    return ui->tableWidget->rowHeight(row) > 0;
}

void DeviceManagerWidget::setRoleCell(QLabel* role, const QString& text)
{
    if (!role)
        return;
    // Keeps the untranslated text beside the shown one, so that retranslate can look it up again.
    // A text without a translation, such as "-", is shown as it is. Role texts should be set
    // through here, or the next change of language brings back an older one.
    role->setProperty("RoleText", text);
    role->setText(tr(text.toUtf8().constData()));
}
