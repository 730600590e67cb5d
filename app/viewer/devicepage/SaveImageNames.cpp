#include "devicepage/SaveImageNames.h"

#include <algorithm>

QString saveImageFileName(const SaveNameRule& rule, int saveMode, const QString& savePath, const QDateTime& now, int n)
{
    if (saveMode == 0 && !rule.pathAuto)
        return savePath;
    const QString ext = rule.imageFormat == 1 ? QStringLiteral(".jpg") : QStringLiteral(".bmp");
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
    return std::clamp(10 - quality / 10, 0, 10);
}
