/*
 * Keeps one table column as wide as its widest text while the columns beside it still have room.
 * Inserted rows feed a running maximum, and row changes, header resizes and viewport resizes lead
 * to fit(), which turns that maximum and the current geometry into a width.
 */
#include "devicepage/ContextColumnWidth.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QTableView>

#include <algorithm>

namespace {

// A cell's padding and frame beside its text (the page's style sheet pads items by 3 pixels each side).
constexpr int kCellPadding = 16;

} // namespace

ContextColumnWidth::ContextColumnWidth(QTableView* table, int column, int leastWidth, int lastLeastWidth)
    : QObject(table), m_table(table), m_column(column), m_least(leastWidth), m_lastLeast(lastLeastWidth)
{
    // The table must already have its model here, because the row signals are taken from this
    // model object.
    QAbstractItemModel* model = table->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        measure(first, last);
        fit();
    });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int, int) {
        // Removing only some of the rows leaves the maximum and the width as they are.
        if (m_table->model()->rowCount() == 0) {
            m_widest = 0; // cleared: the next texts decide afresh
            fit();
        }
    });
    connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int) {
        // fit() itself resizes m_column, so reacting to that section would call it again from
        // within. The last column is not part of the sum in fit(), so its change cannot alter the
        // result.
        if (section != m_column && section != m_table->model()->columnCount() - 1)
            fit();
    });
    table->viewport()->installEventFilter(this);
}

int ContextColumnWidth::widthFor(int text, int least, int viewport, int others, int lastLeast)
{
    // With viewport 1000, others 400 and lastLeast 200 the room is 400: a text of 300 gets 300,
    // one of 900 gets 400. A negative room falls back to least.
    const int room = viewport - others - lastLeast;
    return std::max(least, std::min(text, room));
}

void ContextColumnWidth::measure(int first, int last)
{
    const QFontMetrics metrics = m_table->fontMetrics();
    for (int row = first; row <= last; ++row) {
        const QString text = m_table->model()->index(row, m_column).data().toString();
        m_widest = std::max(m_widest, metrics.horizontalAdvance(text) + kCellPadding);
    }
}

void ContextColumnWidth::fit()
{
    if (m_table->isColumnHidden(m_column))
        return;
    const int lastColumn = m_table->model()->columnCount() - 1;
    int others = 0;
    for (int column = 0; column < lastColumn; ++column) {
        if (column != m_column && !m_table->isColumnHidden(column))
            others += m_table->columnWidth(column);
    }
    const int width = widthFor(m_widest, m_least, m_table->viewport()->width(), others, m_lastLeast);
    if (width != m_table->columnWidth(m_column))
        m_table->setColumnWidth(m_column, width);
}

bool ContextColumnWidth::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize)
        fit();
    // Passed on, not consumed, so the viewport still handles its own resize.
    return QObject::eventFilter(watched, event);
}
