#pragma once

#include <QPointF>
#include <QVector>

class QelPointArray;

// The parameter list of the point shapes (polygon, free-hand lines): x0, y0, x1, y1, ... beside their points.

// The pairs as points; an odd last value is dropped.
QVector<QPointF> pointsOfPairs(const QVector<double>& xy);
// Every point written over its pair; the list must hold one pair per point.
void writePairs(const QVector<QPointF>& points, QVector<double>& xy);
// Every point read from its pair when the list holds as many pairs as there are points; otherwise nothing.
void readPairs(const QVector<double>& xy, QVector<QPointF>& points);
// The points of a list, and the list cut to their pairs.
void setPairs(const QVector<double>& values, QVector<QPointF>& points, QVector<double>& xy);
// Appends p to the points and its pair to the list, unless the points number max already (false then).
bool appendPair(const QPointF& p, int max, QVector<QPointF>& points, QVector<double>& xy);
// The pairs as a record's point array (emptied first).
void pairsToRecord(const QVector<double>& xy, QelPointArray* out);
