#pragma once

class QAbstractItemModel;
class QIODevice;

// Writes the log lines of `model` (headers, then every row in stored order) as the log export: every cell quoted
// with its quotes doubled and followed by a comma, the Time cell (column 1) as ="..." so that spreadsheets keep it
// as text, UTF-8 without byte-order mark, CR LF line ends. Texts are otherwise written as they stand, whatever the
// locale: its decimal point in place of full stops would rewrite addresses and messages. False when the device
// refused a write.
bool writeLogCsv(QIODevice& out, const QAbstractItemModel& model);
