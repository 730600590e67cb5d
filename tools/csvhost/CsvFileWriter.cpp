#include "CsvFileWriter.h"

#include <lxtool/CsvCells.h>

#include <QDir>
#include <QFile>

namespace csvhost {

bool carriesNothing(const CsvRecord& record)
{
    for (const QString& value : record.SendText) {
        if (!value.trimmed().isEmpty())
            return false;
    }
    for (const QString& key : record.KeyName) {
        if (key.trimmed().isEmpty())
            return true;
    }
    return false;
}

QByteArray headerRow(const QStringList& keys, const QMap<QString, QString>& headerNames)
{
    QByteArray row;
    for (const QString& key : keys)
        row += lxtool::csvCellBytes(headerNames.value(key), ',');
    return row + lxtool::kCsvLineEnd;
}

QByteArray dataRow(const QStringList& values)
{
    QByteArray row;
    for (const QString& value : values)
        row += value.contains(QLatin1String("None")) ? QByteArray(",") : lxtool::csvCellBytes(value, ',');
    return row + lxtool::kCsvLineEnd;
}

CsvWriteResult appendCsvRecords(const QString& folder, const QString& filePath, const QList<CsvRecord>& records,
                                const QMap<QString, QString>& headerNames)
{
    CsvWriteResult result;
    QDir().mkpath(folder); // a failure shows in the open below
    QFile file(filePath);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append)) {
        result.error = file.errorString();
        return result;
    }
    result.opened = true;
    bool headerDue = file.size() == 0;
    QByteArray text;
    for (const CsvRecord& record : records) {
        if (carriesNothing(record))
            continue;
        if (headerDue) {
            text += headerRow(record.KeyName, headerNames);
            headerDue = false;
        }
        text += dataRow(record.SendText);
        ++result.rows;
    }
    if (file.write(text) != text.size() || !file.flush())
        result.error = file.errorString();
    return result;
}

} // namespace csvhost
