/*
 * Computes the tile grid, title states and questions from plain values, keeping no state;
 * flowHeight and flowPosition both take their column count from flowColumns.
 */
#include "algorithm/CodeTypeRules.h"

namespace CodeTypeRules {

int flowColumns(int width, int leftMargin, int itemWidth)
{
    if (itemWidth <= 0)
        return 0;
    const int available = width - leftMargin;
    return available > 0 ? available / itemWidth : 0;
}

int flowHeight(int count, int width, const QMargins& margins, const QSize& item)
{
    if (count <= 0 || item.width() <= 0)
        return 0;
    const int columns = flowColumns(width, margins.left(), item.width());
    if (columns <= 0)
        return 0;
    // A part row counts as a whole one: 16 tiles in 3 columns give 5 + 1 = 6 rows.
    const int rows = count / columns + (count % columns ? 1 : 0);
    return rows * item.height() + margins.top() + margins.bottom();
}

QPoint flowPosition(int index, int width, const QMargins& margins, const QSize& item)
{
    const int perRow = qMax(1, flowColumns(width, margins.left(), item.width()));
    return {margins.left() + (index % perRow) * item.width(), margins.top() + (index / perRow) * item.height()};
}

Qt::CheckState titleState(int on, int total)
{
    // Tested first, so an empty group (0 of 0) is unchecked, not checked.
    if (on <= 0)
        return Qt::Unchecked;
    return on >= total ? Qt::Checked : Qt::PartiallyChecked;
}

Question pharmacodeClick(Qt::CheckState barcodeTitle, bool pharmacodeOn)
{
    return barcodeTitle == Qt::Unchecked || pharmacodeOn ? Question::None : Question::DeselectOthers;
}

Question barcodeClick(bool pharmacodeOn)
{
    return pharmacodeOn ? Question::DeselectPharmacode : Question::None;
}

} // namespace CodeTypeRules
