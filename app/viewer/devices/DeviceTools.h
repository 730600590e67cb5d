#pragma once

#include <lxviewercore/IDevice.h>

#include <functional>

class QObject;
class QWidget;

// The tools of the device manager panel: each runs its dialog or box modally on the GUI thread, then schedules
// it for deletion. Results of the reader commands are not examined: a rebooting reader drops off the network and
// the panel's discovery follows it. Texts are translated in the panel's context, "DeviceManagerWidget".
namespace devicetools {

// Asks before rebooting the reader that `current` gives when a button is pressed. A reader with unsaved
// parameters is offered "Reboot And Save" ("PMSave", then "DeviceReboot"), "Reboot" and "Cancel"; another one
// "Confirm" and "Cancel". The title bar's close button executes nothing.
void rebootWithConfirmation(QWidget* panel, const std::function<Device*()>& current);

// The reader's clock dialog, 430 x 250, neither resizable nor with other title-bar buttons than close.
void runTimeCalibration(QWidget* window, Device* device);

// The firmware-upgrade page, 500 x 300.
void runFirmwareUpgrade(QWidget* window, Device* device);

// The IP dialog, 440 x 300, titled "IP Config". After a successful address change `addressChanged` runs with the
// reader (the panel removes its row), in the context of `receiver`.
void runIpConfig(QWidget* window, Device* device, QObject* receiver,
                 const std::function<void(Device*)>& addressChanged);

// The net configuration page, 440 x 300.
void runNetConfiguration(QWidget* window, Device* device);

} // namespace devicetools
