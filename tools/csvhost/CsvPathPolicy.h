#pragma once

#include "CsvClientConfig.h"

#include <QDate>
#include <QString>

namespace csvhost {

// Where a reader's rows go. The reader chooses its folder and file name over the network, so the folder must
// resolve (symlinks too) inside the CSV root the user set; relative folders lie below the root. A folder that does
// not (outside, a drive letter, a UNC name, a dangling link) is refused and the rows go to the fallback folder.
struct CsvTarget {
    QString folder;   // made when missing
    QString filePath; // folder, "/", the file name
    bool refused = false;
};

// `csvFileName` as one safe name component: separators become '_', control characters go, at most 128 bytes of
// UTF-8 (cut between characters).
QString safeFileStem(const QString& csvFileName);

// The file name: the stem, "_" and the date as "yyyy-MM-dd" when dated, ".csv".
QString csvFileName(const CsvParameter& parameter, const QDate& date);

// Resolves an absolute `path` component by component, following the links that exist; true when the result is
// `root` or lies below it (`root` itself resolved). `resolved` gets the result.
bool resolvesInside(const QString& root, const QString& path, QString* resolved = nullptr);

// The target of a record's rows. An empty csvFilePath means the fallback folder; backslashes count as separators.
CsvTarget csvTarget(const CsvParameter& parameter, const QString& root, const QString& fallback, const QDate& date);

} // namespace csvhost
