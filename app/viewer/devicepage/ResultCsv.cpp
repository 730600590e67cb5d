/*
 * Copies a result table into plain lists, then turns those lists into CSV bytes on a device. The
 * two steps share only the snapshot, so the writing never touches the model. Both fill and read
 * its lists by row: `ok` must hold at least as many entries as `cells`.
 */
#include "devicepage/ResultCsv.h"

#include <QAbstractItemModel>
#include <QIODevice>

ResultTableSnapshot snapshotResultTable(const QAbstractItemModel& model)
{
    ResultTableSnapshot table;
    for (int column = 0; column < model.columnCount(); ++column)
        table.headers.append(model.headerData(column, Qt::Horizontal).toString());
    for (int row = 0; row < model.rowCount(); ++row) {
        table.ok.append(model.index(row, 0).data(999).toBool());
        QStringList cells;
        for (int column = 1; column < model.columnCount(); ++column)
            cells.append(model.index(row, column).data(Qt::DisplayRole).toString());
        table.cells.append(cells);
    }
    return table;
}

bool writeResultCsv(QIODevice& out, const ResultTableSnapshot& table)
{
    QByteArray line = table.headers.join(QLatin1Char(',')).toUtf8() + "\r\n";
    if (out.write(line) != line.size())
        return false;
    for (int row = 0; row < table.cells.size(); ++row) {
        // A data row ends with a comma, the header line does not: an OK row whose only cell is a"b
        // becomes OK,"a""b", before the line end.
        line = table.ok[row] ? "OK," : "NG,";
        for (QString cell : table.cells[row]) {
            cell.replace(QLatin1Char('"'), QLatin1String("\"\""));
            line += '"' + cell.toUtf8() + "\",";
        }
        line += "\r\n";
        if (out.write(line) != line.size())
            return false;
    }
    return true;
}
