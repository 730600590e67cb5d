#include "devices/DeviceGroupFile.h"

#include <lxviewercore/IConfigurationManager.h>
#include <lxviewercore/PlainIni.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace devicegroups {

namespace {

const char kGroup[] = "Group";
const char kFileName[] = "deviceGroupConfig.ini";
// The settings layer drops an empty key; "%" alone is no escape of ours, so it can stand for it.
const char kEmptyKey[] = "%";

void openIni(QSettings& settings)
{
    settings.beginGroup(QLatin1String(kGroup));
}

} // namespace

QString groupFilePath()
{
    const QString settingsFile =
        LxViewer::Singleton<LxViewer::IConfigurationManager>::getInstance()->getConfigurationFilePath();
    return QFileInfo(settingsFile).absoluteDir().filePath(QLatin1String(kFileName));
}

QString fileKey(const QString& serial)
{
    if (serial.isEmpty())
        return QLatin1String(kEmptyKey);
    QString key;
    key.reserve(serial.size());
    for (const QChar c : serial) {
        if (c == QLatin1Char('%'))
            key += QLatin1String("%25");
        else if (c == QLatin1Char('/'))
            key += QLatin1String("%2F");
        else
            key += c;
    }
    return key;
}

QString serialOfKey(const QString& key)
{
    if (key == QLatin1String(kEmptyKey))
        return QString();
    QString serial;
    serial.reserve(key.size());
    for (int i = 0; i < key.size(); ++i) {
        const QStringRef escape = key.midRef(i, 3);
        if (escape.compare(QLatin1String("%25"), Qt::CaseInsensitive) == 0) {
            serial += QLatin1Char('%');
            i += 2;
        } else if (escape.compare(QLatin1String("%2F"), Qt::CaseInsensitive) == 0) {
            serial += QLatin1Char('/');
            i += 2;
        } else {
            serial += key.at(i); // anything else, a lone "%" too, stands for itself
        }
    }
    return serial;
}

QMap<QString, QString> readGroups(const QString& filePath)
{
    QMap<QString, QString> groups;
    if (!QFileInfo::exists(filePath))
        return groups;
    QSettings settings(filePath, LxViewer::plainIniFormat(LxViewer::IniText::Utf8));
    openIni(settings);
    // allKeys, not childKeys: a file written without escaping may hold "a\b", which reads back as a nested "a/b".
    for (const QString& key : settings.allKeys()) {
        // A hand-written name with commas and no quotes reads as a list: keep the text the user wrote.
        const QVariant value = settings.value(key);
        groups.insert(serialOfKey(key), value.type() == QVariant::StringList
                                            ? value.toStringList().join(QStringLiteral(", "))
                                            : value.toString());
    }
    return groups;
}

bool writeGroups(const QString& filePath, const QMap<QString, QString>& groups)
{
    QSettings settings(filePath, LxViewer::plainIniFormat(LxViewer::IniText::Utf8));
    openIni(settings);
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it)
        settings.setValue(fileKey(it.key()), it.value());
    settings.endGroup();
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace devicegroups
