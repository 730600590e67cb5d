// Pictures of the device manager panel's tools: the group-name dialog with a Chinese name, the reboot box of a
// reader with unsaved parameters, the net configuration page and the firmware-upgrade page.
#include "algorithm/BatchModifyGroupWidget.h"
#include "devices/DeviceTools.h"
#include "frame/ProgramGlobals.h"
#include "outside/LxFirmwareUpgrade.h"
#include "outside/LxNetworkingConfiguration.h"

#include "qel/Screenshot.h"

#include <lxviewercore/IDeviceManager.h>

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#ifdef QEL_WITH_IN_MEMORY_READER
#include "qeltest/InMemoryReader.h"
#endif

namespace {

void groupNameDialog()
{
    BatchModifyGroupWidget dialog(nullptr);
    dialog.findChild<QLineEdit*>(QStringLiteral("lineEdit"))->setText(QStringLiteral("一号线 Line 1"));
    dialog.resize(330, 170);
    qel::saveScreenshot(dialog, QStringLiteral("BatchModifyGroupWidget"));
}

} // namespace

void renderDeviceToolsScreenshots()
{
    groupNameDialog();
#ifdef QEL_WITH_IN_MEMORY_READER
    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader& reader = readers.addReader(QStringLiteral("VYKSIM000001"), QStringLiteral("10.0.0.5"));
    Device* device = readers.discover().value(0);
    deviceManager->open(device);
    reader.setValue(QStringLiteral("PMModified"), true);
    reader.setValue(QStringLiteral("NetConfigWorkingMode"), QStringLiteral("Group"));
    reader.setValue(QStringLiteral("NetConfigRole"), QStringLiteral("Master"));

    // The box runs modally inside the tool: pictured from within its loop, then closed.
    QTimer::singleShot(0, [] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            qel::saveScreenshot(*box, QStringLiteral("DeviceRebootBox"));
            box->close();
        }
    });
    devicetools::rebootWithConfirmation(nullptr, [device] { return device; });

    {
        LxNetworkingConfiguration page(nullptr);
        page.setIDevice(device);
        page.resize(440, 300);
        qel::saveScreenshot(page, QStringLiteral("LxNetworkingConfiguration"));
    }
    {
        LxFirmwareUpgrade page(nullptr);
        page.setIDevice(device);
        page.resize(500, 300);
        qel::saveScreenshot(page, QStringLiteral("LxFirmwareUpgrade"));
    }
    deviceManager->close(device);
#endif
}
