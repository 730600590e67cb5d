/*
 * Works out the name and the writer level for an image to save, and afterwards why a save failed.
 * The functions share no state; only the failure reason looks at the disk, and it sees the disk as
 * it is when called, not as it was during the write.
 */
#include "devicepage/SaveImageNames.h"

#include <QFileInfo>

#include <algorithm>

QString saveImageFileName(const SaveNameRule& rule, int saveMode, const QString& savePath, const QDateTime& now, int n)
{
    if (saveMode == 0 && !rule.pathAuto)
        return savePath;
    const QString ext = rule.imageFormat == 1 ? QStringLiteral(".jpg") : QStringLiteral(".bmp");
    // Hyphens stand between the time parts because Windows allows no colon in a file name.
    const QString time = now.toString(QStringLiteral("yyyy-MM-dd hh-mm-ss.zzz"));
    QString name;
    switch (rule.fileFormat) {
    case 1:
        name = rule.prefix + QLatin1Char('_') + time + ext;
        break;
    case 2:
        name = rule.prefix + QLatin1Char('_') + QString::number(n) + ext;
        break;
    default: // 0, and values the settings dialog never writes
        name = rule.prefix + QLatin1Char('_') + time + QLatin1Char('_') + QString::number(n) + ext;
        break;
    }
    return savePath + QLatin1Char('/') + name;
}

int saveImageLevel(int quality)
{
    // The division drops the remainder: 95 gives 10 - 9 = 1, 100 gives 0 and 5 gives 10. The clamp
    // catches values out of range, such as 120, which would give -2.
    return std::clamp(10 - quality / 10, 0, 10);
}

QString saveFailureReason(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("no file name");
    const QFileInfo file(name);
    static const QStringList formats = {QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                        QStringLiteral("png"), QStringLiteral("tif"), QStringLiteral("tiff")};
    if (!formats.contains(file.suffix().toLower()))
        return QStringLiteral("the name has no image extension (bmp, jpg, png or tif)");
    const QFileInfo folder(file.absolutePath());
    // Existence is tested before writability, because a missing folder also counts as not writable
    // and would be reported with the wrong reason.
    if (!folder.isDir())
        return QStringLiteral("the folder %1 does not exist").arg(folder.filePath());
    if (!folder.isWritable())
        return QStringLiteral("the folder %1 is not writable").arg(folder.filePath());
    if (file.exists() && !file.isWritable())
        return QStringLiteral("the file exists and may not be replaced");
    return QStringLiteral("the image could not be encoded or written (is the disk full?)");
}
