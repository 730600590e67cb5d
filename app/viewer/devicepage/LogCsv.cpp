/*
 * Builds each line in memory as bytes and writes it in one call, so a short or failed write is
 * noticed at that line and ends the export.
 */
#include "devicepage/LogCsv.h"

#include <QAbstractItemModel>
#include <QByteArray>
#include <QIODevice>

namespace {

QByteArray quoted(const QString& text)
{
    QString doubled = text;
    // The text a"b comes out as "a""b" with a comma after it; as the comma belongs to the cell,
    // each line also ends in one.
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return '"' + doubled.toUtf8() + "\",";
}

} // namespace

bool writeLogCsv(QIODevice& out, const QAbstractItemModel& model)
{
    const int columns = model.columnCount();
    QByteArray line;
    for (int column = 0; column < columns; ++column)
        line += quoted(model.headerData(column, Qt::Horizontal).toString());
    line += "\r\n";
    if (out.write(line) != line.size())
        return false;
    for (int row = 0; row < model.rowCount(); ++row) {
        line.clear();
        for (int column = 0; column < columns; ++column) {
            // The equals sign has to stand before the opening quote that quoted adds.
            if (column == 1)
                line += '=';
            line += quoted(model.index(row, column).data().toString());
        }
        line += "\r\n";
        if (out.write(line) != line.size())
            return false;
    }
    return true;
}
