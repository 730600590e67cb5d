#pragma once

#include "shapes/ODShape.h"

#include <QVector>

class QelPointArray;

// What the open and the closed free-hand line share: points in drawing order, a handle at each end that extends
// the line when dragged, a body hit on the path (closed for the test) widened to 15 units. Parameter list:
// x0, y0, x1, y1, ... in step with the points.
class ODFreeLine : public ODShape {
public:
    // Points a line holds at most (a record beyond it is refused, drawing and extending stop there).
    static constexpr int kMaxPoints = 100000;

    ~ODFreeLine() override;

    void updateHandles() override;
    void updateShape() override;
    void clearShape() override;
    void showHandles() override;
    int hitTest(const QPointF& pos, bool withHandles) override;
    void moveHandle(int handle, const QPointF& pos) override;
    void moveBy(const QPointF& delta) override;
    void updateParams(int part) override;
    void updateGeometry() override;
    void updateCursor(const QPointF& pos) override;
    void setZ(int z) override;

    // x, y pairs; an odd last value is dropped.
    void setParams(const QVector<double>& values);
    // False (nothing added) once the line holds kMaxPoints.
    bool appendPoint(const QPointF& p);
    bool getPoints(QelPointArray* out) const;
    int pointCount() const { return m_points.size(); }
    const QVector<QPointF>& points() const { return m_points; }
    QGraphicsPathItem* pathItem() const { return m_pathItem; }

protected:
    ODFreeLine(QGraphicsScene* scene, int type, bool closed);
    QPainterPath linePath(bool closed) const;

    QVector<QPointF> m_points;
    QGraphicsPathItem* m_pathItem = nullptr;
    bool m_closed;
};

// The open free-hand line (type 8).
class ODAnyLine : public ODFreeLine {
public:
    explicit ODAnyLine(QGraphicsScene* scene);
};

// The closed free-hand line (type 12): its last point joins its first.
class ODAnyCloseLine : public ODFreeLine {
public:
    explicit ODAnyCloseLine(QGraphicsScene* scene);
    // While it is drawn: the line without its closing segment, in the pen colour.
    void updatePreview();
};
