/*
 * Holds the device table's rules as functions of their arguments alone, without touching a widget.
 * A record's status and subnet decide its mark and label name, and that name is later enough to
 * recognise an occupied device. Row positions follow from the group sizes.
 */
#include "TableRules.h"

#include "SubnetTest.h"

namespace multiupdate {

RowMark rowMark(const DeviceRecord& record, bool heldByHost, int row)
{
    // A device held by a host is handled as status '1', so its subnet is not looked at.
    const char status = heldByHost ? '1' : record.status;
    const QString occupiedName = QStringLiteral("occupy_") + QString::number(row);
    switch (status) {
    case '0':
        return {RowMark::Mark::None, QString::number(row)};
    case '1':
        return {RowMark::Mark::Occupied, occupiedName};
    case '2':
        return {RowMark::Mark::Warning, QString()};
    case '3':
        // Status '3' counts as occupied only when the adapter shares the device's subnet;
        // otherwise it is a warning with an empty label name.
        if (isSameSubnet(record.ip, record.mask, record.adapterIp, record.adapterMask))
            return {RowMark::Mark::Occupied, occupiedName};
        return {RowMark::Mark::Warning, QString()};
    default:
        return {RowMark::Mark::Untouched, QString()};
    }
}

QString openedInSubnetLine(const DeviceRecord& record, bool heldByHost)
{
    // Must stay in step with the '3' case of rowMark, including the precedence of heldByHost.
    if (heldByHost || record.status != '3' ||
        !isSameSubnet(record.ip, record.mask, record.adapterIp, record.adapterMask))
        return QString();
    return QStringLiteral("[MainWindow]:on_pushButton_update_clicked : %1, : %2").arg(record.ip, record.adapterIp);
}

bool isOccupiedLabelName(const QString& name)
{
    return name.contains(QLatin1String("occupy"));
}

QList<GroupSpan> groupSpans(const DevicesTypeMap& map)
{
    QList<GroupSpan> spans;
    int row = 0;
    for (const QList<DeviceRecord>& list : map) {
        // The 2 stands for the header and "Select All" rows, so an empty group still takes two
        // rows: {0, 1, 2}.
        const int end = row + list.size() + 2;
        spans.append({row, row + 1, end});
        row = end;
    }
    return spans;
}

QString shownText(const QString& received)
{
    QString shown;
    shown.reserve(received.size());
    for (const QChar c : received) {
        // Padding keeps two digits: a line feed becomes "\x0A".
        if (c.category() == QChar::Other_Control)
            shown +=
                QLatin1String("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

} // namespace multiupdate
