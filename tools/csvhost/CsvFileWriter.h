#pragma once

#include "CsvClientConfig.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace csvhost {

// The rows of a reader's CSV file: UTF-8 without byte-order mark, CR LF, only ever appended. A header row (the
// heading of each key from `headerNames`, empty for an unknown key) comes first in a file that was missing or
// empty; a data row holds the values. Every cell is quoted and ends with a comma, the last one too; a value that
// contains "None" leaves its cell empty (only the comma).

// A record whose values are all blank while one of its keys is blank carries nothing and is not written.
bool carriesNothing(const CsvRecord& record);

QByteArray headerRow(const QStringList& keys, const QMap<QString, QString>& headerNames);
QByteArray dataRow(const QStringList& values);

struct CsvWriteResult {
    bool opened = false;
    int rows = 0;  // data rows handed to the file
    QString error; // why the open failed, or why a write after it did
};

// Makes the folder (all levels) and appends the rows of the records that carry something. The file is opened
// (and made) also when none does.
CsvWriteResult appendCsvRecords(const QString& folder, const QString& filePath, const QList<CsvRecord>& records,
                                const QMap<QString, QString>& headerNames);

} // namespace csvhost
