#pragma once

#include "devices/DeviceDiscovery.h"

#include <lxviewercore/CoreEvent.h>
#include <lxviewercore/IDevice.h>

#include <QByteArray>
#include <QMap>
#include <QModelIndex>
#include <QPoint>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <memory>

class AbandonedTasks;
class DeviceStateLabel;
class DeviceWidget;
class EditWidget;
class QLabel;
class QPushButton;
class ToolsButtonWidget;
template <typename T> class ContainWidet;
namespace LxViewer {
class LxCheckBox;
}
namespace devicedetail {
struct DeviceDetail;
struct DetailAnswer;
class DetailReads;
} // namespace devicedetail
namespace Ui {
class DeviceManagerWidgetClass;
}

// The widgets of one device table row, one per column; the table owns them once they are placed.
struct DeviceRowWidgets {
    ContainWidet<LxViewer::LxCheckBox>* select = nullptr; // 0 tick for group operations
    EditWidget* group = nullptr;                          // 1 group name
    EditWidget* name = nullptr;                           // 2 device name
    QLabel* ip = nullptr;                                 // 3
    DeviceStateLabel* state = nullptr;                    // 4 badge
    QLabel* firmware = nullptr;                           // 5
    QLabel* role = nullptr;                               // 6 net role; "RoleText" holds the untranslated text
    QPushButton* operation = nullptr;                     // 7 Connect / Disconnect
    ToolsButtonWidget* tools = nullptr;                   // 8 IP and net configuration
};

// The device manager panel: one table row per reader the core knows, discovery every 30 s and on request (on a
// worker), opening and closing, search, ticks for group operations, the details of the current reader and the
// per-reader tools. Cells carry their reader in the dynamic property "IDevice".
class DeviceManagerWidget : public QWidget {
    Q_OBJECT
public:
    explicit DeviceManagerWidget(QWidget* parent = nullptr);
    ~DeviceManagerWidget() override;

    // Clicks the reader's operation button (open or close), as a user would; false (and nothing done) without a row.
    bool clickOperationButton(Device* device);
    // Closes an open reader that has no row (as the close road does, without the row to update).
    void closeDeviceWithoutRow(Device* device);
    // Closes every open reader of the table, in table order.
    void closeOpenedDevices();
    void removeDeviceRow(Device* device);
    // The ticked readers in table order, hidden rows included.
    QList<IDevice> getSelectedDevices() const;
    void retranslate();

    // The page of each open reader, filled and emptied by the main window, and the pages it parked for deletion.
    QMap<Device*, DeviceWidget*> deviceWidgetMap;
    QList<DeviceWidget*> releasedDeviceWidgets;
    // Reader of the table's current row; null while no row is current.
    Device* selectedDevice = nullptr;

signals:
    void monitorButtonClicked();
    void deviceDoubleClicked(IDevice device);
    void deviceChooseChanged(IDevice device);
    void deviceContextMenuTrigger(IDevice device, QPoint globalPos);

public slots:
    void onSearchTextChanged(const QString& text);
    void onSelectedAllChanged();
    void onModifyGroupButtonClicked();
    void onRefreshButtonClicked();
    void onTimeCalibrationButtonClicked();
    void onRebootButtonClicked();
    void onDeviceListUpdate(QList<IDevice> devices);
    void onTableWidgetCellChanged(int currentRow, int currentColumn, int previousRow, int previousColumn);
    void onDeviceStatusUpdate(IDevice device, int status);
    void onDeviceGrabStatusUpdate(IDevice device, int status);
    void onTableWidgetDoubleClicked(const QModelIndex& index);
    void onDeviceUserIDChanged(QMap<QString, QVariant> data);
    void onUserSetLoadEventTrigger(QMap<QString, QVariant> data);
    void onDeviceGroupWidget(const QString& text);
    void onDeviceNameChanged(const QString& text);
    void onOperationButtonClicked();
    void onIpConfigButtonClicked();
    void onUpdateButtonClicked();
    void onNetConfigurationClicked();
    void onItemButtonClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DeviceRowWidgets createRowWidgets();
    void updateDeviceTable();
    // Makes the row of the reader last chosen current again once a list brings it back, while no row is chosen.
    void chooseReaderAgain();
    // Gives the operation button of the chosen row a plate of its own over the row's selection colour.
    void markChosenRow();
    // Puts the table's current row and highlight on the row of the reader chosen, or on none.
    void showChoiceInTable();
    void updateSelectionCount();
    // Fills the details for `device` (null allowed), and its Net Role cell too with `roleCell`. What the
    // discovery record and the core know shows at once; an open reader's features are read on a worker and shown
    // when they come, as long as the reader is still the current one and open.
    void updateDeviceDetail(Device* device, bool roleCell = false);
    void showDetail(Device* device, const devicedetail::DeviceDetail& detail);
    void takeDetailAnswer(const devicedetail::DetailAnswer& answer);
    void fitDetailArea();
    void fitDetailAreaWidth();
    bool hasIpConflict(Device* device);
    int rowOfDevice(Device* device) const;
    void updateRoleText(Device* device);
    // The groups file, read at construction and written back at destruction.
    void loadGroupMap();
    void saveGroupMap() const;

    // Row lookups: the reader of a row's column 0 holder; the first row whose holder carries the reader.
    Device* deviceOfRow(int row) const;
    int rowOf(Device* device) const;
    int rowOfOperationButton(QPushButton* button) const;
    // Takes the row out of the table with its widgets, and the details with it when they show its reader.
    void removeRowOf(int row, Device* device);
    DeviceRowWidgets rowWidgets(int row) const;
    bool isRowShown(int row) const;
    void filterRows(const QString& text, bool untick);
    void setRoleCell(QLabel* role, const QString& text);
    // Gives the Tools column what the fixed columns leave of the table's width, never less than its buttons need.
    void resizeToolsColumn(int tableWidth);
    void openDevice(QPushButton* button, Device* device);
    // `button` may be null (a reader without a row).
    void closeDevice(QPushButton* button, Device* device);
    bool askBeforeClose(Device* device);

    std::unique_ptr<Ui::DeviceManagerWidgetClass> ui;
    // Declared after the form: it goes first, and no answer reaches a panel whose widgets are going.
    std::unique_ptr<devicedetail::DetailReads> detailReads;
    QList<IDevice> devices;
    QMap<Device*, DeviceRowWidgets> rowMap;
    QTimer* refreshTimer;
    // Reads the current reader's detail again a moment after the reader left a read of it unanswered, and its Net
    // Role cell with it when that read was for the cell too.
    QTimer* detailRetry;
    bool retryRoleCell = false;
    // The reader the user chose (serial number and MAC), kept while its row is gone; empty when none.
    QByteArray chosenReader;
    // Set while the program itself moves the table's current row.
    bool programChoice = false;
    // The reader whose details the view shows (null: none).
    Device* shownDetail = nullptr;
    DeviceDiscovery* discovery;
    LxViewer::CoreEvent deviceUserIdChangedEvent;
    LxViewer::CoreEvent userSetLoadEvent;
    QMap<QString, QString> groupMap;
    QString roleText;
    int tickedCount = 0;
    int shownOpenCount = 0;
    int toolsLeastWidth = 0; // what the tools cell needs in the current language
    // Opens the user cancelled, running on to their end (each bounded by the camera's open deadline); declared
    // last, so that the panel's parts are still there while the destructor waits for them.
    std::unique_ptr<AbandonedTasks> abandonedOpens;
};
