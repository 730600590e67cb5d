// Pictures of the device manager panel: four readers (one open and ticked, one free, one another application
// controls, one beyond the adapter's subnet), the open one current with its details; then the free one current with
// the pointer on its Connect button.
#include "devices/DeviceManagerWidget.h"
#include "devices/EditWidget.h"
#include "frame/ProgramGlobals.h"

#include "qel/Screenshot.h"

#include <lxviewercore/IDeviceManager.h>

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QHeaderView>
#include <QTableWidget>
#include <QThreadPool>

#include <cstring>

#include <arpa/inet.h>

#ifdef QEL_WITH_IN_MEMORY_READER
#include "qeltest/InMemoryReader.h"
#endif

void renderDevicePanelScreenshots()
{
#ifdef QEL_WITH_IN_MEMORY_READER
    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader& line = readers.addReader(QStringLiteral("VYK20230101"), QStringLiteral("192.168.1.20"));
    qeltest::InMemoryReader& free = readers.addReader(QStringLiteral("VYK20230102"), QStringLiteral("192.168.1.21"));
    qeltest::InMemoryReader& busy = readers.addReader(QStringLiteral("VYK20230103"), QStringLiteral("192.168.1.22"));
    qeltest::InMemoryReader& far = readers.addReader(QStringLiteral("VYK20230104"), QStringLiteral("10.0.0.5"));
    _QEL_DEVICE_INFO_ info = busy.info();
    info.transport.gige.accessStatus = '1';
    busy.setInfo(info);
    info = far.info();
    info.transport.gige.accessStatus = '3';
    info.transport.gige.adapterIp = inet_addr("192.168.1.254");
    far.setInfo(info);
    info = line.info();
    std::strncpy(info.transport.gige.userDefinedName, "Line 3 left", sizeof info.transport.gige.userDefinedName);
    line.setInfo(info);
#endif
    DeviceManagerWidget panel(nullptr);
    // Wide enough for the fixed columns, the Tools column's whole buttons and the details.
    panel.resize(1840, 700);
    panel.show();
    QApplication::processEvents();
#ifdef QEL_WITH_IN_MEMORY_READER
    readers.discover();
    QApplication::processEvents();
    panel.clickOperationButton(line.device());
    auto* table = panel.findChild<QTableWidget*>(QStringLiteral("tableWidget"));
    for (int row = 0; row < table->rowCount(); ++row) {
        QWidget* holder = table->cellWidget(row, 0);
        if (holder->property("IDevice").value<IDevice>() != line.device())
            continue;
        holder->findChild<QCheckBox*>()->setChecked(true);
        qobject_cast<EditWidget*>(table->cellWidget(row, 1))->setText(QStringLiteral("Packing"));
        // The details follow a row the user chose with the pointer over it.
        QCursor::setPos(-10000, -10000);
        table->setCurrentCell(-1, -1);
        const QRect cell = table->visualRect(table->model()->index(row, 3));
        QCursor::setPos(table->viewport()->mapToGlobal(cell.center()));
        QApplication::processEvents();
        table->setCurrentCell(row, 3);
    }
    // The open reader's features are read on a worker: the picture waits for their answer.
    QThreadPool::globalInstance()->waitForDone();
    QApplication::processEvents();
#endif
    qel::saveScreenshot(panel, QStringLiteral("DeviceManagerWidget"));
#ifdef QEL_WITH_IN_MEMORY_READER
    // A free reader's row chosen, the pointer on its Connect button (as just before a click on it).
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->cellWidget(row, 0)->property("IDevice").value<IDevice>() != free.device())
            continue;
        QWidget* connect = table->cellWidget(row, 7);
        QCursor::setPos(connect->mapToGlobal(connect->rect().center()));
        QApplication::processEvents();
        table->setCurrentCell(row, 7);
    }
    QApplication::processEvents();
    qel::saveScreenshot(panel, QStringLiteral("DeviceManagerWidget_freeRowChosen"));
    deviceCloseMode = 1;
    panel.closeOpenedDevices();
    deviceCloseMode = 0;
#endif
}
