#pragma once

#include <QPointF>
#include <QVector>

// The cells of a chessboard grid come row by row from the top, each row from the left. The ROI sort rule (1 to 8,
// as the chessboard dialog numbers them) fixes the order in which they become code ROIs:
//   1 rows top to bottom, each left to right      5 columns left to right, each bottom to top
//   2 columns left to right, each top to bottom   6 rows bottom to top, each left to right
//   3 rows bottom to top, each right to left      7 columns right to left, each top to bottom
//   4 columns right to left, each bottom to top   8 rows top to bottom, each right to left
// Any other rule keeps the grid order.

// The grid indices (row * columns + column) in the order of the rule; empty when rows or columns is below 1.
QVector<int> chessBoarderOrder(int rows, int columns, int rule);

// Reorders both corner lists in place. Lists that do not hold rows x columns cells each are left as they are.
void sortChessBoarderCells(QVector<QPointF>& topLeft, QVector<QPointF>& bottomRight, int rows, int columns,
                           int rule);
