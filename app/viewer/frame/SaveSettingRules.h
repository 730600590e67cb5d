#pragma once

#include <QString>

// Rules of the image-saving settings dialog, apart from its widgets.
namespace SaveSettingRules {

// Quality of a preset of the quality box (0 Low, 1 Normal, 2 High, 3 Best); 50 for any other index.
int presetQuality(int presetIndex);

// The preset whose band holds `quality` (0-30 Low, 31-50 Normal, 51-80 High, 81-100 Best); `current` for a value
// outside 0-100.
int presetForQuality(int quality, int current);

// Sample file name of a naming scheme (0 "Prefix_DateTime_Index", 1 "Prefix_DateTime", 2 "Prefix_Index"); empty
// for any other index.
QString fileNameSample(int schemeIndex);

// The folder the path field shows for a stored ImagePath: the program folder's "Pictures" for an empty value or
// "./", else the value itself.
QString shownImagePath(const QString& stored, const QString& programFolder);

} // namespace SaveSettingRules
