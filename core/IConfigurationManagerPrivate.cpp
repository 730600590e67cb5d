/*
 * Keeps named settings in a map guarded by a mutex and mirrors them in one group of an INI file.
 * Construction settles the path for good, fills in defaults and lays the file's entries over them;
 * from then on reads and changes touch only the map. The file is written from a copy of the map
 * when the application is about to quit, and by the destructor if a value was set after that or no
 * save has run yet.
 */
#include "IConfigurationManagerPrivate.h"

#include "lxviewercore/IConfigurationManager.h"
#include "lxviewercore/ILogger.h"
#include "lxviewercore/PlainIni.h"

#include <qelplatform/ModulePath.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const char kGroup[] = "User";
const char kFileName[] = "Configuration.ini";

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QString::fromStdString(qelplatform::folderOf(qelplatform::executablePath()));
}

QString programName()
{
    if (QCoreApplication::instance() && !QCoreApplication::applicationName().isEmpty())
        return QCoreApplication::applicationName();
    return QFileInfo(QString::fromStdString(qelplatform::executablePath())).fileName();
}

QString userConfigHome()
{
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!xdg.isEmpty())
        return xdg;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

QString settingText(const QVariant& value)
{
    // toString() gives an empty string for a list of several entries, so {"a", "b"} is joined to
    // "a,b" instead.
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

} // namespace

QString IConfigurationManagerPrivate::configurationFilePath(const QString& programFolder, const QString& programName,
                                                            const QString& configHome)
{
    const QString inProgramFolder = QDir(programFolder).filePath(QLatin1String(kFileName));
    const QFileInfo folder(programFolder);
    const QFileInfo file(inProgramFolder);
    // A writable folder is not enough: a read-only file already in it would make each save fail.
    // With /opt/app read-only, the name "viewer" and the home /home/u/.config, the result is
    // /home/u/.config/viewer/Configuration.ini.
    if (folder.isDir() && folder.isWritable() && (!file.exists() || file.isWritable()))
        return inProgramFolder;
    return QDir(configHome).filePath(programName + QLatin1Char('/') + QLatin1String(kFileName));
}

IConfigurationManagerPrivate::IConfigurationManagerPrivate()
    : IConfigurationManagerPrivate(configurationFilePath(programFolder(), programName(), userConfigHome()))
{
    // Saved while the application still runs, so that a crash or a hard exit later loses nothing of the run.
    if (QCoreApplication* app = QCoreApplication::instance())
        m_quitConnection = QObject::connect(app, &QCoreApplication::aboutToQuit, app, [this] { save(); });
}

IConfigurationManagerPrivate::IConfigurationManagerPrivate(const QString& filePath) : m_filePath(filePath)
{
    // Made first, so that the logger is still there when this object saves at process exit.
    LxViewer::Singleton<LxViewer::ILogger>::getInstance();
    // Defaults go in before load(), which overwrites those the file also has.
    m_values.insert(QStringLiteral("Language"), QStringLiteral("0"));
    m_values.insert(QStringLiteral("ImagePathAuto"), QStringLiteral("0"));
    m_values.insert(QStringLiteral("ImagePath"), QStringLiteral("./"));
    load();
}

IConfigurationManagerPrivate::~IConfigurationManagerPrivate()
{
    // The lambda captured `this`, and the application may outlive this object.
    QObject::disconnect(m_quitConnection);
    if (!m_savedSinceChange)
        save();
}

void IConfigurationManagerPrivate::load()
{
    // Made even when there is no file yet: Qt's settings caches then come into being before this object is complete,
    // so they are still there when it saves at process exit (static objects go in reverse order).
    QSettings settings(m_filePath, LxViewer::plainIniFormat());
    if (!QFileInfo::exists(m_filePath))
        return;
    settings.beginGroup(QLatin1String(kGroup));
    // Keys without a default are taken over too. All arrive as text, whatever type was set in the
    // run that saved them.
    for (const QString& key : settings.childKeys())
        m_values.insert(key, settingText(settings.value(key)));
    settings.endGroup();
}

bool IConfigurationManagerPrivate::save()
{
    QMap<QString, QVariant> values;
    {
        // Copy and flag change under one lock: a setValue() during the slow write below clears the
        // flag again, so the destructor writes that value too.
        std::lock_guard<std::mutex> lock(m_mutex);
        values = m_values;
        m_savedSinceChange = true;
    }
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSettings settings(m_filePath, LxViewer::plainIniFormat());
    settings.beginGroup(QLatin1String(kGroup));
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        settings.setValue(it.key(), it.value());
    settings.endGroup();
    // setValue() above only changes memory; sync() writes now, so that status() tells the outcome.
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        LxViewer::Singleton<LxViewer::ILogger>::getInstance()->error(
            QStringLiteral("Cannot write the settings file %1").arg(m_filePath), false);
        return false;
    }
    return true;
}

QList<QString> IConfigurationManagerPrivate::list()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_values.keys();
}

QVariant IConfigurationManagerPrivate::value(const QString& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An unknown name gives an invalid QVariant.
    return m_values.value(name);
}

void IConfigurationManagerPrivate::setValue(const QString& name, const QVariant& value, bool notify)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_values.insert(name, value);
        m_savedSinceChange = false;
    }
    // Emitted after the lock is released: a directly connected slot may call back into this
    // object, and the mutex is not recursive.
    if (notify)
        emit LxViewer::Singleton<LxViewer::IConfigurationManager>::getInstance()->parameterUpdate(name, value);
}
