#pragma once

#include <QList>
#include <QStringList>

class QAbstractItemModel;
class QIODevice;

// The result table as the export writes it: taken on the GUI thread (rows change while the file is written on a
// worker), written anywhere.
struct ResultTableSnapshot {
    QStringList headers;      // the 16 headers as currently translated
    QList<bool> ok;           // per row: a code was read
    QList<QStringList> cells; // per row: the texts of columns 1 to 15 ("" where the cell has no item)
};

// Rows of the model, top (newest) first; role 999 of column 0 is the row's state.
ResultTableSnapshot snapshotResultTable(const QAbstractItemModel& model);

// The result.csv layout: the headers joined by ",", then per row "OK" or "NG", "," and every other cell quoted
// (inner quotes doubled) and followed by ","; UTF-8 without byte-order mark, CR LF. False when a write failed.
bool writeResultCsv(QIODevice& out, const ResultTableSnapshot& table);
