/*
 * Locates, reads, creates and writes the tool's small settings file. Reading and writing go
 * through QSettings with the same plain INI format, while the first file is written as raw bytes.
 * Reading does not create a missing file; it reports the absence through the exists flag.
 */
#include "UpdateToolSettings.h"

#include "lxtool/ToolSettings.h"

#include <lxviewercore/PlainIni.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace multiupdate {

QString settingsFilePath()
{
    return QDir(lxtool::toolConfigFolder(QStringLiteral("LxMultiUpdateTool")))
        .filePath(QStringLiteral("LxMultiUpdateTool.ini"));
}

StoredSettings readSettings(const QString& path)
{
    StoredSettings stored;
    stored.exists = QFileInfo::exists(path);
    if (!stored.exists)
        return stored;
    QSettings settings(path, LxViewer::plainIniFormat());
    stored.deviceDisplay = settings.value(QStringLiteral("DeviceDisplay")).toString().toInt();
    stored.language = settings.value(QStringLiteral("Language")).toString().toInt();
    return stored;
}

bool createDefaultSettings(const QString& path)
{
    QFile file(path);
    // WriteOnly empties a file that is already there, so callers test for existence first. A
    // missing folder is not created here and makes the open fail.
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug() << "Failed to create file.";
        return false;
    }
    file.write("DeviceDisplay=0");
    file.close();
    qDebug() << "File created successfully.";
    return true;
}

void writeSettings(const QString& path, int deviceDisplay, int language)
{
    // QSettings writes its changes out at the latest when it is destroyed at the end of this
    // function.
    QSettings settings(path, LxViewer::plainIniFormat());
    settings.setValue(QStringLiteral("DeviceDisplay"), QString::number(deviceDisplay));
    settings.setValue(QStringLiteral("Language"), QString::number(language));
}

QStringList languageCatalogues()
{
    // The order is the language index: 0, 1 and 2 pick these entries.
    return {QStringLiteral(":/lxmultiupdatetool_en.qm"), QStringLiteral(":/lxmultiupdatetool_zh.qm"),
            QStringLiteral(":/lxmultiupdatetool_zh_S2T.qm")};
}

} // namespace multiupdate
