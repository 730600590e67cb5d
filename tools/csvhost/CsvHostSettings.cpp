/*
 * Keeps the tool's settings in an ini file in its config folder and works out the folder that CSV
 * files may go to. Values travel as plain text and reading checks none of them, so a stored root
 * is meant to pass through effectiveCsvRoot, which replaces an empty or relative one.
 */
#include "CsvHostSettings.h"

#include <lxtool/OrderedIni.h>
#include <lxtool/ToolSettings.h>

#include <QDir>
#include <QFileInfo>

namespace csvhost {

QString configFolder()
{
    return lxtool::toolConfigFolder(QStringLiteral("CsvHostTool"));
}

QString csvConfigPath()
{
    return configFolder() + QStringLiteral("/CsvConfig.ini");
}

QString languageIniPath()
{
    return configFolder() + QStringLiteral("/LxCsvHostTool.ini");
}

QStringList catalogues()
{
    return {QStringLiteral(":/CsvHostTool_en.qm"), QStringLiteral(":/CsvHostTool_zh.qm"),
            QStringLiteral(":/CsvHostTool_zh_S2T.qm")};
}

CsvHostSettings defaultCsvHostSettings()
{
    return {QStringLiteral("false"), QString(), defaultCsvRoot()};
}

bool readCsvConfig(const QString& path, CsvHostSettings& s)
{
    lxtool::OrderedIni::Entries entries;
    // Fields are assigned only after a successful read, so on false the caller's settings stay
    // untouched.
    if (!QFileInfo::exists(path) || !lxtool::OrderedIni::read(path, entries))
        return false;
    s.autoStart = lxtool::OrderedIni::value(entries, "Auto");
    s.ip = lxtool::OrderedIni::value(entries, "IP");
    s.csvRoot = lxtool::OrderedIni::value(entries, "CsvRoot");
    return true;
}

bool writeCsvConfig(const QString& path, const CsvHostSettings& s)
{
    return lxtool::OrderedIni::write(path, {{"Auto", s.autoStart}, {"IP", s.ip}, {"CsvRoot", s.csvRoot}});
}

QString defaultCsvRoot()
{
    return QDir::homePath() + QStringLiteral("/CsvResults");
}

QString effectiveCsvRoot(const QString& stored)
{
    // "/data/x/../csv/" gives "/data/csv"; "csv" or an empty text gives the default.
    if (QDir::isAbsolutePath(stored))
        return QDir::cleanPath(stored);
    return defaultCsvRoot();
}

QString fallbackCsvFolder()
{
    return defaultCsvRoot();
}

} // namespace csvhost
