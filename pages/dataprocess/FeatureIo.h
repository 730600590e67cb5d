#pragma once

#include <lxviewercore/IDevice.h>

#include <QString>

namespace LxViewer {
class IDeviceManager;
}

// The page's way to the reader: the core's device manager, fetched anew for every call, and writes whose refusal
// is logged with the feature and the reader's code (the controls themselves keep what the user chose).
namespace FeatureIo {

LxViewer::IDeviceManager* manager();

long writeBool(Device* device, const QString& feature, bool value);
long writeInt(Device* device, const QString& feature, int value);
long writeString(Device* device, const QString& feature, const QString& value);
long writeEnum(Device* device, const QString& feature, const QString& entry);

// Logs a refused write (a result other than 0) of a bound reader; 0 and a null device log nothing.
void logRefusal(Device* device, const QString& feature, long result);

// A feature of output format N (1 to 8), whose name carries N as two digits: formatFeature("EditFormat_%1_Visible", 3)
// is "EditFormat_03_Visible".
QString formatFeature(const char* pattern, int format);

// The current entry of the reader's usage scenario is "Semiconductor" (a failed read is not).
bool isSemiconductor(Device* device);

} // namespace FeatureIo
