#pragma once

#include "shapes/ODShape.h"

class QGraphicsPathItem;

// The interactive annulus (type 9): a ring sector between two radii about one centre, from a start angle
// counter-clockwise over a sweep, optionally crossed by spokes with arrow heads. The shape keeps the sweep
// negated (`spanAngle`), as the data model's tori are read and written with the opposite sign. Handles: the start
// and end angle on the middle radius, the inner and the outer radius half-way along the sweep. Parameter list:
// [cx, cy, innerRadius, outerRadius]; angles and spokes lie beside it.
class ODAnnular : public ODShape {
public:
    // Spokes drawn per annulus are held to this.
    static constexpr int kMaxSpokes = 1000;

    explicit ODAnnular(QGraphicsScene* scene);
    // The drawing form: radii 0 at the centre; it takes no stacking value (z 0) until setZ.
    ODAnnular(QGraphicsScene* scene, const QPointF& centre);
    ~ODAnnular() override;

    void updateHandles() override;
    void updateShape() override;
    void clearShape() override;
    int hitTest(const QPointF& pos, bool withHandles) override;
    void moveHandle(int handle, const QPointF& pos) override;
    void moveBy(const QPointF& delta) override;
    void updateParams(int part) override;
    void updateGeometry() override;
    void updateCursor(const QPointF& pos) override;
    void setZ(int z) override;

    // spanAngle is the negated sweep.
    void setParams(double cx, double cy, double innerRadius, double outerRadius, double startAngle, double spanAngle);
    // The sweep comes back with the data model's sign (= -spanAngle).
    bool getParams(double* cx, double* cy, double* innerRadius, double* outerRadius, double* startAngle, double* sweep,
                   int* spokeDirection, int* spokeCount) const;
    void setSpokes(int direction, int count);
    bool isSpokeTorus() const { return m_spokeTorus; }
    void setSpokeTorus(bool on) { m_spokeTorus = on; }
    void setStartAngle(float angle) { m_startAngle = angle; }
    void setSpanAngle(float angle) { m_spanAngle = angle; }

    QGraphicsPathItem* ringItem() const { return m_ringItem; }
    QGraphicsPathItem* spokeItem() const { return m_spokeItem; }

private:
    void init();
    QPainterPath spokePath() const;

    QPointF m_centre;
    double m_outerRadius = 0;
    double m_innerRadius = 0;
    double m_startAngle = 10;
    double m_spanAngle = -350;
    int m_spokeDirection = 4;
    int m_spokeCount = 0;
    bool m_spokeTorus = false;
    QGraphicsPathItem* m_ringItem = nullptr;
    QGraphicsPathItem* m_spokeItem = nullptr;
};
