#pragma once

#include "shapes/ODShape.h"

class QGraphicsEllipseItem;
class QGraphicsPathItem;

// What the circle and the arc share: a centre and a radius, handles that set the radius to the mouse's distance
// from the centre, a move that shifts the centre, cursors tested one unit up and left. The kind's parameter list
// starts with centre x, centre y, radius.
class ODRoundShape : public ODShape {
public:
    void moveHandle(int handle, const QPointF& pos) override;
    void moveBy(const QPointF& delta) override;
    void updateCursor(const QPointF& pos) override;

protected:
    ODRoundShape(QGraphicsScene* scene, int type, float radius) : ODShape(scene, type), m_radius(radius) {}
    QRectF circleRect() const;
    // Index 0 writes the centre, a handle the radius; a list of another length is rebuilt whole.
    void writeParams(int part, const QVector<double>& whole);

    QPointF m_centre;
    float m_radius;
};

// The interactive circle (type 6): four handles at the top, right, bottom and left, each setting the radius to
// the mouse's distance from the centre. Parameter list: [cx, cy, radius].
class ODCircle : public ODRoundShape {
public:
    explicit ODCircle(QGraphicsScene* scene);
    // The drawing form: radius 0 at the centre.
    ODCircle(QGraphicsScene* scene, const QPointF& centre);
    ~ODCircle() override;

    void updateHandles() override;
    void updateShape() override;
    void clearShape() override;
    void showHandles() override;
    int hitTest(const QPointF& pos, bool withHandles) override;
    void updateParams(int part) override;
    void updateGeometry() override;
    void setZ(int z) override;

    void setParams(double cx, double cy, double r);
    bool getParams(double* cx, double* cy, double* r) const;

    QGraphicsEllipseItem* ellipseItem() const { return m_ellipseItem; }

private:
    void init();

    QGraphicsEllipseItem* m_ellipseItem = nullptr;
};

// The interactive arc (type 10): a centre, a radius and Qt's arc angles (start, span; a negative span runs
// clockwise). Handles at both ends set the radius. Parameter list: [cx, cy, radius, start, span].
class ODARC : public ODRoundShape {
public:
    explicit ODARC(QGraphicsScene* scene);
    // The drawing form: radius 5, start 0, span 30 about the centre.
    ODARC(QGraphicsScene* scene, const QPointF& centre);
    ~ODARC() override;

    void updateHandles() override;
    void updateShape() override;
    void clearShape() override;
    int hitTest(const QPointF& pos, bool withHandles) override;
    void updateParams(int part) override;
    void updateGeometry() override;
    void setZ(int z) override;

    void setParams(double cx, double cy, double r, double startAngle, double spanAngle);
    bool getParams(double* cx, double* cy, double* r, double* startAngle, double* spanAngle) const;

    QGraphicsPathItem* arcItem() const { return m_arcItem; }

private:
    void init();

    double m_startAngle = 0;
    double m_spanAngle = 30;
    QGraphicsPathItem* m_arcItem = nullptr;
};
