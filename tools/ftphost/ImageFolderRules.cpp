/*
 * Decides from names and dates alone what is a day folder, a time stamp folder or an image, and
 * builds the paths of day folders. Nothing here looks at the disk, so callers create folders
 * themselves.
 */
#include "ImageFolderRules.h"

#include <QRegularExpression>

namespace ftphost {

bool isDateName(const QString& name)
{
    // The pattern is static, so it is built once and shared by later calls.
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})$"));
    return pattern.match(name).hasMatch();
}

bool isTimeStampName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{14}$"));
    return pattern.match(name).hasMatch();
}

bool isImageName(const QString& name)
{
    const int dot = name.lastIndexOf('.');
    if (dot < 0)
        return false;
    const QString suffix = name.mid(dot + 1);
    return suffix == "jpg" || suffix == "bmp" || suffix == "png";
}

int imageAge(const QDateTime& created, const QDateTime& now)
{
    return static_cast<int>(created.toLocalTime().date().daysTo(now.toLocalTime().date()));
}

QString dayName(const QDate& day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QString lastPathComponent(const QString& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

QString pathWithDayFolder(const QString& path, const QDate& today)
{
    if (isDateName(lastPathComponent(path)))
        return path;
    return path + (path.endsWith('/') ? "" : "/") + dayName(today);
}

QString nextDayFolder(const QString& currentPath, const QDate& today)
{
    const QString last = lastPathComponent(currentPath);
    // Cutting only the last name keeps the slash before it, so today's name can be added directly.
    // A path such as /srv/in keeps its last name and gets a slash and the day.
    if (isDateName(last))
        return currentPath.left(currentPath.size() - last.size()) + dayName(today);
    return pathWithDayFolder(currentPath, today);
}

} // namespace ftphost
