/*
 * Keeps a flat coordinate list and a vector of points in step: point i owns the values at 2i and
 * 2i + 1.
 */
#include "shapes/PointList.h"

#include <qeldata/QelPointArray.h>

QVector<QPointF> pointsOfPairs(const QVector<double>& xy)
{
    QVector<QPointF> points;
    points.reserve(xy.size() / 2);
    // With 5 values i takes 0 and 2; at 4 the test 5 < 5 fails, so the odd value is never read.
    for (int i = 0; i + 1 < xy.size(); i += 2)
        points.append(QPointF(xy[i], xy[i + 1]));
    return points;
}

void writePairs(const QVector<QPointF>& points, QVector<double>& xy)
{
    for (int i = 0; i < points.size(); ++i) {
        // Writes by index and never grows xy, so a shorter list would be overrun.
        xy[2 * i] = points[i].x();
        xy[2 * i + 1] = points[i].y();
    }
}

void readPairs(const QVector<double>& xy, QVector<QPointF>& points)
{
    if (xy.size() / 2 != points.size())
        return;
    for (int i = 0; i < points.size(); ++i)
        points[i] = QPointF(xy[2 * i], xy[2 * i + 1]);
}

void setPairs(const QVector<double>& values, QVector<QPointF>& points, QVector<double>& xy)
{
    points = pointsOfPairs(values);
    // Cutting 5 values to 4 keeps the next appendPair on an even index.
    xy = values.mid(0, 2 * points.size());
}

bool appendPair(const QPointF& p, int max, QVector<QPointF>& points, QVector<double>& xy)
{
    if (points.size() >= max)
        return false;
    points.append(p);
    xy.append(p.x());
    xy.append(p.y());
    return true;
}

void pairsToRecord(const QVector<double>& xy, QelPointArray* out)
{
    out->Clear();
    for (int i = 0; i + 1 < xy.size(); i += 2) {
        QelPoint p(xy[i], xy[i + 1]);
        out->Append(p);
    }
}
