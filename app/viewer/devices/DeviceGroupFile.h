#pragma once

#include <QMap>
#include <QString>

// The groups of the device manager panel (serial number -> group name), kept in "deviceGroupConfig.ini", section
// [Group], one key per serial number. Serial numbers come from the readers and may hold any character: keys are
// escaped so that the settings layer neither nests them ("/") nor drops them (empty), and they read back as written.
namespace devicegroups {

// "deviceGroupConfig.ini" in the folder of the program's settings file (Configuration.ini).
QString groupFilePath();

// Every key of section [Group]; a missing or unreadable file gives none.
QMap<QString, QString> readGroups(const QString& filePath);
// Sets every entry into section [Group], keeping the other keys of the file; false when the file could not be
// written.
bool writeGroups(const QString& filePath, const QMap<QString, QString>& groups);

// The key that stands for a serial number in the file, and back. Keys without "%" or "/" stand for themselves,
// so files of plain serial numbers read the same with or without this escaping.
QString fileKey(const QString& serial);
QString serialOfKey(const QString& key);

} // namespace devicegroups
