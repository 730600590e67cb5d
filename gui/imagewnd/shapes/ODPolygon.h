#pragma once

#include "shapes/ODShape.h"

#include <QObject>
#include <QVector>

class QGraphicsPolygonItem;
class QelPointArray;

// The interactive closed polygon (type 7): one handle per vertex; the body hit is the bounding rectangle.
// Parameter list: x0, y0, x1, y1, ... in vertex order. A QObject as well, so that the polygon tool learns of its
// deletion through destroyed().
class ODPolygon : public ODShape, public QObject {
public:
    // Vertices a polygon holds at most (a record beyond it is refused, drawing stops there).
    static constexpr int kMaxPoints = 100000;

    explicit ODPolygon(QGraphicsScene* scene);
    ~ODPolygon() override;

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
    // False (nothing added) once the polygon holds kMaxPoints.
    bool appendPoint(const QPointF& p);
    void removePoint(int index);
    void setLastPoint(const QPointF& p);
    int pointCount() const { return m_vertices.size(); }
    bool getPoints(QelPointArray* out) const;
    const QVector<QPointF>& vertices() const { return m_vertices; }
    QGraphicsPolygonItem* polygonItem() const { return m_polygonItem; }

private:
    void rebuildParams();

    QVector<QPointF> m_vertices;
    QGraphicsPolygonItem* m_polygonItem = nullptr;
};
