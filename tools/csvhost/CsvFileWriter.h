#pragma once

#include "CsvClientConfig.h"
#include "CsvPathPolicy.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <map>
#include <mutex>
#include <sys/types.h>
#include <utility>

namespace csvhost {

// The rows of a reader's CSV file: UTF-8 without byte-order mark, CR LF, only ever appended. A header row (the
// heading of each key from `headerNames`, empty for an unknown key) stands above the data rows it describes: it
// comes first in a file that was missing or empty, and again whenever a record's columns differ from those the
// file's last header row names (the reader's fields changed), so every run of rows sits under the header of its own
// columns. A header row names its columns in whichever language it was written: another language alone gives no new
// header. A data row holds the values. Every cell is quoted and ends with a comma, the last one too; a value that
// contains "None" leaves its cell empty (only the comma).

// The column headings a writer knows: `names` holds each key's heading in the language in use (what a new header
// row says), `keys` the key of each heading of every language the tool speaks (what a header row already in a file
// may say). The headings of `names` always count.
struct CsvHeadings {
    CsvHeadings(const QMap<QString, QString>& headerNames, const QMap<QString, QString>& headingKeys = {});

    QMap<QString, QString> names;
    QMap<QString, QString> keys;
};

// A record whose values are all blank while one of its keys is blank carries nothing and is not written.
bool carriesNothing(const CsvRecord& record);

QByteArray headerRow(const QStringList& keys, const QMap<QString, QString>& headerNames);
QByteArray dataRow(const QStringList& values);

// The columns a header row of `keys` names: each key that has a heading, an empty text for one that has none.
QStringList headerColumns(const QStringList& keys, const CsvHeadings& headings);

// Whether `line` (without its line end) is a header row: one or more cells, each a heading of any language or
// empty, at least one of them not empty.
bool isHeaderLine(const QByteArray& line, const CsvHeadings& headings);

// The last header row of a file's text (with its line end), or nothing when no line of it is one.
QByteArray lastHeaderRow(const QByteArray& text, const CsvHeadings& headings);

// What the writers of this process know of the files they wrote: the columns the last header row of each file
// names and the file's size after their last write. While a file keeps that size nobody else wrote it, and its end
// need not be read again to find its header. Thread-safe; a bounded number of files is remembered.
class CsvHeaderLedger {
public:
    static constexpr std::size_t kMaxFiles = 1024;

    // The columns of the file's last header row, when the file still has the size noted with them.
    bool lookUp(dev_t device, ino_t inode, off_t size, QStringList& columns) const;
    void note(dev_t device, ino_t inode, off_t size, const QStringList& columns);

private:
    struct Entry {
        off_t size = 0;
        QStringList columns;
    };
    mutable std::mutex m_mutex;
    std::map<std::pair<dev_t, ino_t>, Entry> m_files;
};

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
// the same file, in this process or another, take turns by a lock on the file, and each decides under it whether a
// header is due: from the ledger when the file is as it left it, else from the file's last header row, read from
// its end (at most kMaxHeaderScan bytes; a file with no header row in them gets one). The file is opened (and made)
// also when no record carries anything.
inline constexpr qint64 kMaxHeaderScan = 16 << 20;
CsvWriteResult appendCsvRecords(const CsvTarget& target, bool makeBase, const QList<CsvRecord>& records,
                                const CsvHeadings& headings, CsvHeaderLedger* ledger = nullptr);

} // namespace csvhost
