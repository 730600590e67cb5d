/*
 * Turns a sort rule into a permutation of grid indices and applies it to two corner lists.
 * chessBoarderOrder walks the grid in two nested loops whose axes and directions follow the rule;
 * sortChessBoarderCells moves both lists by the same indices, so the two corners of a cell stay at
 * one position.
 */
#include "imageview/ChessBoarderSort.h"

QVector<int> chessBoarderOrder(int rows, int columns, int rule)
{
    QVector<int> order;
    // The product is formed in 64 bits so that it cannot wrap; more than 16777216 cells give an
    // empty order.
    if (rows < 1 || columns < 1 || qint64(rows) * columns > 1 << 24)
        return order;
    order.reserve(rows * columns);
    // Each rule: whether columns are walked outside, and whether rows and columns run backwards.
    bool columnsOuter = false, rowsBack = false, columnsBack = false;
    switch (rule) {
    case 2: columnsOuter = true; break;
    case 3: rowsBack = columnsBack = true; break;
    case 4: columnsOuter = rowsBack = columnsBack = true; break;
    case 5: columnsOuter = rowsBack = true; break;
    case 6: rowsBack = true; break;
    case 7: columnsOuter = columnsBack = true; break;
    case 8: columnsBack = true; break;
    default: break;
    }
    const int outer = columnsOuter ? columns : rows;
    const int inner = columnsOuter ? rows : columns;
    const bool outerBack = columnsOuter ? columnsBack : rowsBack;
    const bool innerBack = columnsOuter ? rowsBack : columnsBack;
    for (int i = 0; i < outer; ++i) {
        // Rule 4 on 2 rows and 3 columns takes columns 2, 1, 0 outside and rows 1, 0 inside, which
        // gives 5, 2, 4, 1, 3, 0.
        const int o = outerBack ? outer - 1 - i : i;
        for (int j = 0; j < inner; ++j) {
            const int n = innerBack ? inner - 1 - j : j;
            const int row = columnsOuter ? n : o;
            const int column = columnsOuter ? o : n;
            order.append(row * columns + column);
        }
    }
    return order;
}

void sortChessBoarderCells(QVector<QPointF>& topLeft, QVector<QPointF>& bottomRight, int rows, int columns,
                           int rule)
{
    // Rule 1 is the grid order already.
    if (rule < 2 || rule > 8)
        return;
    const QVector<int> order = chessBoarderOrder(rows, columns, rule);
    if (order.isEmpty() || order.size() != topLeft.size() || order.size() != bottomRight.size())
        return;
    // New lists are filled first, as writing in place would overwrite corners still to be read.
    QVector<QPointF> sortedTopLeft, sortedBottomRight;
    sortedTopLeft.reserve(order.size());
    sortedBottomRight.reserve(order.size());
    for (int index : order) {
        sortedTopLeft.append(topLeft[index]);
        sortedBottomRight.append(bottomRight[index]);
    }
    topLeft = sortedTopLeft;
    bottomRight = sortedBottomRight;
}
