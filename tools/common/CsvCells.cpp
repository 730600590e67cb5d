/*
 * Turns text into quoted CSV cells that a spreadsheet takes as text: inner quotes are doubled, and
 * a value that would start a formula gets an apostrophe in front. csvCellBytes builds on csvCell
 * for UTF-8 output.
 */
#include "lxtool/CsvCells.h"

#include <QRegularExpression>

namespace lxtool {

namespace {

bool isPlainNumber(const QString& value)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return number.match(value).hasMatch();
}

} // namespace

bool csvLooksLikeFormula(const QString& value)
{
    if (value.isEmpty())
        return false;
    switch (value.front().unicode()) {
    case '=':
    case '@':
    case '\t':
    case '\r':
        return true;
    case '+':
    case '-':
        // A sign alone makes no formula: -12.5 and +3e4 stay as they are, while -1+2 or a lone -
        // gets the apostrophe.
        return !isPlainNumber(value);
    default:
        return false;
    }
}

QString csvCell(const QString& value)
{
    QString cell;
    cell.reserve(value.size() + 4);
    cell += '"';
    if (csvLooksLikeFormula(value))
        cell += '\'';
    for (const QChar c : value) {
        if (c == '"')
            cell += '"';
        cell += c;
    }
    cell += '"';
    return cell;
}

QByteArray csvCellBytes(const QString& value, char separator)
{
    QByteArray bytes = csvCell(value).toUtf8();
    if (separator != '\0')
        bytes += separator;
    return bytes;
}

} // namespace lxtool
