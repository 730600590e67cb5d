#pragma once

#include "CsvClientConfig.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace csvhost {

// Where a reader's rows go. The reader chooses its folder and file name over the network, so what it may ask for is
// bounded and worked out from the texts alone (no file system work: the client table shows targets on the GUI
// thread): the folder must lie below the CSV root the user set, as a relative folder or as an absolute one that
// starts with the root; ".." may not climb above it; at most kMaxFolderDepth levels and kMaxFolderBytes bytes. A
// folder that breaks a rule (a drive letter and a UNC name too) is refused and the rows go to the fallback folder.
// Links are judged when the file is opened: the kernel resolves the folder beneath its base (CsvFileWriter.h).
inline constexpr int kMaxFolderDepth = 8;
inline constexpr int kMaxFolderBytes = 255;

struct CsvTarget {
    QString base;         // the folder the file is confined to: the root, or the fallback folder
    QStringList folder;   // the levels below `base` (none: `base` itself), each a plain name
    QString fileName;     // one plain name
    QString filePath;     // base, levels and file name joined by "/", as shown to the user
    bool refused = false; // the reader asked for a folder that breaks a rule
    bool tooDeep = false; // ... the rule on levels and bytes
};

// `csvFileName` as one safe name component: separators become '_', control characters go, at most 128 bytes of
// UTF-8 (cut between characters).
QString safeFileStem(const QString& csvFileName);

// The file name: the stem, "_" and the date as "yyyy-MM-dd" when dated, ".csv". A reader that names no file (or
// one of nothing but characters that go) gets its serial number and the date, "result" standing in for a missing
// serial: never a hidden ".csv".
QString csvFileName(const CsvClientConfig& record, const QDate& date);

// The target of a record's rows. An empty csvFilePath means the fallback folder; backslashes count as separators.
CsvTarget csvTarget(const CsvClientConfig& record, const QString& root, const QString& fallback, const QDate& date);

// The target in `fallback` itself, for rows whose folder turned out to lead outside its base.
CsvTarget fallbackTarget(const CsvTarget& target, const QString& fallback);

} // namespace csvhost
