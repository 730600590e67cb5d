#pragma once

#include <QDateTime>
#include <QString>

// How SaveImageTool names its files, from the program's image-saving settings.
struct SaveNameRule {
    QString prefix;        // "ImagePrefix"
    int fileFormat = 0;    // "ImageFileFormat": 0 prefix_time_n, 1 prefix_time, 2 prefix_n (other values: 0)
    int imageFormat = 0;   // "ImageFormat": 1 ".jpg", any other value ".bmp"
    bool pathAuto = false; // "ImagePathAuto": a single save names its file inside the folder too
};

// The full name of the n-th image of a run (n from 0). A continuous save (mode 1) and a single save with automatic
// path name the file inside `savePath`; a single save without it uses `savePath` itself, the file the user chose.
QString saveImageFileName(const SaveNameRule& rule, int saveMode, const QString& savePath, const QDateTime& now, int n);

// Save level of the image writer for an "ImageQuality" of 1 to 100: 10 - quality / 10, within 0..10.
int saveImageLevel(int quality);

// Why the image writer could not write this file, for the log: a name without an image format (the writer knows
// the format by the extension: bmp, jpg, jpeg, png, tif, tiff), a folder that is missing or not writable, a file
// that may not be replaced, else the writing itself (the disk full, for instance).
QString saveFailureReason(const QString& name);
