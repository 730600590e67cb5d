/*
 * Decides which stored log lines reach the table by comparing their texts with the search text and
 * the level slots. The setters go through setSlot, which stores the text and invalidates the
 * filter, whereupon Qt asks filterAcceptsRow again for the stored rows.
 */
#include "devicepage/LogSortFilterProxyModel.h"

LogSortFilterProxyModel::LogSortFilterProxyModel(QObject* parent) : QSortFilterProxyModel(parent)
{
}

void LogSortFilterProxyModel::setSearchText(const QString& text)
{
    // Lowered once here, because filterAcceptsRow lowers only the line's own texts.
    setSlot(m_searchText, text.toLower());
}

void LogSortFilterProxyModel::setDebugLevel(const QString& text)
{
    setSlot(m_debugLevel, text);
}

void LogSortFilterProxyModel::setInfoLevel(const QString& text)
{
    setSlot(m_infoLevel, text);
}

void LogSortFilterProxyModel::setErrorLevel(const QString& text)
{
    setSlot(m_errorLevel, text);
}

void LogSortFilterProxyModel::setWarningLevel(const QString& text)
{
    setSlot(m_warningLevel, text);
}

void LogSortFilterProxyModel::setDeadlyLevel(const QString& text)
{
    setSlot(m_deadlyLevel, text);
}

void LogSortFilterProxyModel::setSlot(QString& slot, const QString& text)
{
    slot = text;
    invalidateFilter();
}

bool LogSortFilterProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QAbstractItemModel* model = sourceModel();
    // The column numbers follow the log window's model: 0 source, 2 level, 3 message. The time in
    // column 1 is not searched.
    const QString source = model->index(sourceRow, 0, sourceParent).data().toString();
    const QString level = model->index(sourceRow, 2, sourceParent).data().toString();
    const QString message = model->index(sourceRow, 3, sourceParent).data().toString();
    const bool levelTicked = level == m_debugLevel || level == m_infoLevel || level == m_errorLevel ||
                             level == m_warningLevel || level == m_deadlyLevel;
    // The two texts are joined without a gap, so "globalstart" finds source "Global" with message
    // "Start". An empty search text is contained in every line.
    return levelTicked && (source.toLower() + message.toLower()).contains(m_searchText);
}
