/*
 * Serves the result rows to Qt views from a deque whose front is row 0, the newest. Reads go
 * straight to the stored rows; addRows() and clear() change the deque only between the matching
 * begin and end calls, which attached views and proxies need to keep their indexes right.
 */
#include "devicepage/ResultTableModel.h"

#include "devicepage/DisplayRecordTexts.h"

#include <QMap>

#include <algorithm>

ResultTableModel::ResultTableModel(QObject* parent)
    : QAbstractTableModel(parent), m_okIcon(QStringLiteral(":/resources/icons/resultState/ok.png")),
      m_ngIcon(QStringLiteral(":/resources/icons/resultState/ng.png"))
{
}

int ResultTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ResultTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ResultColumnCount;
}

QVariant ResultTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()) || index.column() >= ResultColumnCount)
        return QVariant();
    const ResultRow& row = m_rows[std::size_t(index.row())];
    if (index.column() == ResultColumnState) {
        switch (role) {
        case Qt::DecorationRole:
            return row.ok ? m_okIcon : m_ngIcon;
        case StateRole:
            return row.ok;
        case RecordsRole: {
            QMap<int, QVariant> records;
            records.insert(0, QVariant::fromValue(row.general));
            records.insert(1, QVariant::fromValue(row.code));
            return QVariant::fromValue(records);
        }
        default:
            return QVariant();
        }
    }
    // value() gives a null string when the row has fewer cells than columns, so a short list reads
    // as cells without item. An empty but non-null text is still returned as text.
    const QString text = row.cells.value(index.column());
    if (text.isNull())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::ToolTipRole:
        return text;
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    default:
        return QVariant();
    }
}

QVariant ResultTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::EditRole) && section >= 0 &&
        section < m_headers.size())
        return m_headers[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ResultTableModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void ResultTableModel::setHeaders(const QStringList& headers)
{
    m_headers = headers;
    emit headerDataChanged(Qt::Horizontal, 0, ResultColumnCount - 1);
}

void ResultTableModel::addRows(const QVector<ResultRow>& rows, int limit)
{
    if (rows.isEmpty())
        return;
    const int before = int(m_rows.size());
    int after = before;
    // Only counts rows, so the views hear of one removal and one insertion at most. With limit 3,
    // 3 rows stored and 2 new ones, `after` runs 3, 2, 3, 2, 3: both new rows stay and 1 old one.
    // One row leaves per insertion, so a table of 5 under limit 3 stays at 5.
    for (int i = 0; i < rows.size(); ++i) {
        if (after >= limit && after > 0)
            --after;
        ++after;
    }
    // Inserting at the top and dropping at the bottom keeps the top of (new rows, last first; then the old rows).
    const int newKept = std::min(int(rows.size()), after);
    const int oldKept = after - newKept;
    // Skipped when no old row goes, since beginRemoveRows() must not get a range whose last row
    // lies before its first.
    if (oldKept < before) {
        beginRemoveRows(QModelIndex(), oldKept, before - 1);
        m_rows.erase(m_rows.begin() + oldKept, m_rows.end());
        endRemoveRows();
    }
    // The range is never empty: there is at least one new row, and `after` ends at 1 or more
    // whatever the limit.
    beginInsertRows(QModelIndex(), 0, newKept - 1);
    // Starts past the new rows that later ones of the same batch would push out: with limit 1 and
    // 3 new rows, only rows[2] is inserted.
    for (int i = rows.size() - newKept; i < rows.size(); ++i)
        m_rows.push_front(rows[i]);
    endInsertRows();
}

void ResultTableModel::clear()
{
    // Rows removed, not a reset: the table keeps its columns' widths and visibility.
    if (m_rows.empty())
        return;
    beginRemoveRows(QModelIndex(), 0, int(m_rows.size()) - 1);
    m_rows.clear();
    endRemoveRows();
}
