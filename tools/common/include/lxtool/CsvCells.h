#pragma once

#include <QByteArray>
#include <QString>

namespace lxtool {

// Cells of the CSV files the side tools write for spreadsheets.
//
// A cell is enclosed in double quotes with every inner double quote doubled (RFC 4180), so commas and line breaks
// stay inside it. A value a spreadsheet would take as a formula (starting with '=', '+', '-', '@', TAB or CR) gets
// a leading apostrophe inside the quotes, unless it is a plain number such as "-12.5" or "+3e4".

// Rows end in CR LF.
inline constexpr char kCsvLineEnd[] = "\r\n";

// Whether a spreadsheet would take the value as a formula.
bool csvLooksLikeFormula(const QString& value);

// The quoted, guarded cell.
QString csvCell(const QString& value);

// The cell as UTF-8 bytes, followed by `separator` when it is not NUL.
QByteArray csvCellBytes(const QString& value, char separator = '\0');

} // namespace lxtool
