#pragma once

#include "CsvClientConfig.h"
#include "CsvPathPolicy.h"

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
    bool outside = false; // the folder or the file leads outside the target's base (a link, a magic link)
    bool noBase = false;  // the base folder is missing (or is no folder)
    int rows = 0;         // data rows handed to the file
    QString error;        // why the open failed, or why a write after it did
};

// Makes the target's folder levels below its base (the base too when `makeBase`, a folder of the tool's own) and
// appends the rows of the records that carry something, each level and the file opened by the kernel beneath the
// base. Only a regular file is written (a FIFO or a device in its place is refused without waiting). Writers of
// the same file, in this process or another, take turns by a lock on the file, so a header goes only into a file
// that was empty. The file is opened (and made) also when no record carries anything.
CsvWriteResult appendCsvRecords(const CsvTarget& target, bool makeBase, const QList<CsvRecord>& records,
                                const QMap<QString, QString>& headerNames);

} // namespace csvhost
