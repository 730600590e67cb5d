#pragma once

#include <QString>
#include <QStringList>

namespace multiupdate {

// The tool's settings file "LxMultiUpdateTool.ini" ($XDG_CONFIG_HOME/LxMultiUpdateTool/), keys at top level:
// DeviceDisplay (0 all devices, 1 connectable devices) and Language (0 English, 1 Chinese, 2 Chinese
// Traditional), both decimal text; a missing key or a text that is no number reads as 0.
QString settingsFilePath();

struct StoredSettings {
    bool exists = false;
    int deviceDisplay = 0;
    int language = 0;
};
StoredSettings readSettings(const QString& path);

// A first start's file: exactly "DeviceDisplay=0" (no section, no line end). Reports on the debug output.
bool createDefaultSettings(const QString& path);

// What a confirmed close stores.
void writeSettings(const QString& path, int deviceDisplay, int language);

// The compiled-in catalogues, by language index.
QStringList languageCatalogues();

} // namespace multiupdate
