/*
 * Converts between quality presets and numbers, and derives the texts the settings dialog shows,
 * without touching a widget.
 */
#include "frame/SaveSettingRules.h"

namespace SaveSettingRules {

int presetQuality(int presetIndex)
{
    switch (presetIndex) {
    case 0:
        return 30;
    case 1:
        return 50;
    case 2:
        return 80;
    case 3:
        return 100;
    default:
        return 50;
    }
}

int presetForQuality(int quality, int current)
{
    // An out-of-range number leaves the selection alone. Inside the range the first band that fits
    // wins: 65 passes 30 and 50 and gives preset 2, whose own quality is 80.
    if (quality < 0 || quality > 100)
        return current;
    if (quality <= 30)
        return 0;
    if (quality <= 50)
        return 1;
    if (quality <= 80)
        return 2;
    return 3;
}

QString fileNameSample(int schemeIndex)
{
    switch (schemeIndex) {
    case 0:
        return QStringLiteral("PIC_20230729_0");
    case 1:
        return QStringLiteral("PIC_20230729");
    case 2:
        return QStringLiteral("PIC_0");
    default:
        return QString();
    }
}

QString shownImagePath(const QString& stored, const QString& programFolder)
{
    if (stored.isEmpty() || stored == QLatin1String("./"))
        return programFolder + QStringLiteral("/Pictures");
    return stored;
}

} // namespace SaveSettingRules
