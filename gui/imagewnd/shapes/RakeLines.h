#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

// The rake arrows of the rectangles and the grid of the axis-aligned one. Every line end is truncated to whole
// units, as the rectangles draw them.

// Counts that size these loops come from records: more lines than this are not drawn.
constexpr int kMaxRakeLines = 1000;

// A line from p1 to p2 with an open head at p2 whose wings are a fifteenth of its length, 0.25 rad off the line.
// A line of zero length has no head (its direction is undefined).
QPainterPath arrowPath(QPointF p1, QPointF p2);

// `count` arrows across r: 0 pointing down, 1 up, 2 right, 3 left; the first and the last on r's edges. Any
// other mode, or a count below 2, gives an empty path.
QPainterPath rakePath(const QRectF& r, int mode, int count);

// A grid of rowLines horizontal and columnLines vertical lines over r, edges included. A direction with one line
// or none draws no lines (its spacing would divide by zero).
QPainterPath gridPath(const QRectF& r, int rowLines, int columnLines);
