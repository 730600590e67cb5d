#pragma once

#include "DevicesTestSupport.h"

#include "devices/DeviceDiscovery.h"
#include "devices/DeviceManagerWidget.h"
#include "devices/DeviceStateLabel.h"
#include "devices/EditWidget.h"
#include "devices/ToolsButtonWidget.h"

#include "GuiTestSupport.h"

#include <LxCommonGUI/LxMessageBox.h>

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>

#include <memory>
#include <thread>

namespace devicestest {

// The device manager panel, shown, over in-memory readers.
class PanelTest : public ::testing::Test {
protected:
    qeltest::InMemoryDeviceManager readers;
    std::unique_ptr<DeviceManagerWidget> panel;
    QTableWidget* table = nullptr;

    void SetUp() override
    {
        deviceCloseMode = 0;
        panel = std::make_unique<DeviceManagerWidget>();
        panel->resize(1500, 600);
        ASSERT_TRUE(lxtest::showActive(*panel));
        table = panel->findChild<QTableWidget*>(QStringLiteral("tableWidget"));
        ASSERT_NE(table, nullptr);
    }

    void TearDown() override
    {
        for (qeltest::InMemoryReader* reader : readers.readers())
            if (reader->isOpen())
                deviceManager->close(reader->device());
        QApplication::processEvents();
        panel.reset();
    }

    QTimer* refreshTimer() { return panel->findChild<QTimer*>(QStringLiteral("refreshTimer")); }
    DeviceDiscovery* discovery() { return panel->findChild<DeviceDiscovery*>(QStringLiteral("discovery")); }

    // Presses the refresh button and waits until the worker's list has been merged.
    void refresh()
    {
        QSignalSpy done(discovery(), &DeviceDiscovery::finished);
        click(panel.get(), "refreshButton");
        // The click takes pending events: the end may have come already.
        ASSERT_TRUE(!done.isEmpty() || done.wait());
    }

    // Opens or closes the reader on a thread of its own, as another module would, and waits for the row.
    void openElsewhere(Device* device)
    {
        std::thread([device] { deviceManager->open(device); }).join();
        ASSERT_TRUE(lxtest::waitUntil([&] { return tick(device) && tick(device)->isEnabled(); }));
    }

    Device* deviceAt(int row) const
    {
        QWidget* holder = table->cellWidget(row, 0);
        return holder ? holder->property("IDevice").value<IDevice>() : nullptr;
    }
    int rowOf(Device* device) const
    {
        for (int row = 0; row < table->rowCount(); ++row)
            if (deviceAt(row) == device)
                return row;
        return -1;
    }
    QList<Device*> rowDevices() const
    {
        QList<Device*> devices;
        for (int row = 0; row < table->rowCount(); ++row)
            devices << deviceAt(row);
        return devices;
    }
    template <typename T> T* cell(Device* device, int column) const
    {
        const int row = rowOf(device);
        return row < 0 ? nullptr : qobject_cast<T*>(table->cellWidget(row, column));
    }
    QCheckBox* tick(Device* device) const
    {
        const int row = rowOf(device);
        return row < 0 ? nullptr : table->cellWidget(row, 0)->findChild<QCheckBox*>();
    }
    EditWidget* nameCell(Device* device) const { return cell<EditWidget>(device, 2); }
    QLabel* label(Device* device, int column) const { return cell<QLabel>(device, column); }
    DeviceStateLabel* badge(Device* device) const { return cell<DeviceStateLabel>(device, 4); }
    QPushButton* operation(Device* device) const { return cell<QPushButton>(device, 7); }
    ToolsButtonWidget* tools(Device* device) const { return cell<ToolsButtonWidget>(device, 8); }
    // Resizes the panel so that its table gets this width, and waits until the cells have followed.
    void tableWidth(int width)
    {
        panel->resize(panel->width() - table->width() + width, panel->height());
        ASSERT_TRUE(lxtest::waitUntil([&] { return table->width() == width; }));
        QApplication::processEvents();
    }
    QString selectedLabel() const { return panel->findChild<QLabel*>(QStringLiteral("selectedLabel"))->text(); }
};

// The texts of a message box's labels, joined by newlines.
inline QString boxText(QWidget* box)
{
    QStringList texts;
    for (QLabel* label : box->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts.join(QLatin1Char('\n'));
}

} // namespace devicestest
