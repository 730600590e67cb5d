#pragma once

#include "shapes/ODShape.h"

class QGraphicsEllipseItem;

// The interactive ellipse (type 5): a centre, two semi-axes and an angle, counter-clockwise on the screen. Eight
// handles on its turned box resize it symmetrically about the centre; a ninth above it turns it. Parameter list:
// [cx, cy, radiusX, radiusY]; the angle lies beside it.
class ODEllipse : public ODShape {
public:
    explicit ODEllipse(QGraphicsScene* scene);
    // The drawing form: both radii 0 at the centre.
    ODEllipse(QGraphicsScene* scene, const QPointF& centre);
    ~ODEllipse() override;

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

    void setParams(float cx, float cy, float radiusX, float radiusY, float angle);
    bool getParams(double* cx, double* cy, double* radiusX, double* radiusY, double* angle) const;
    void setAngle(float angle) { m_angle = angle; }

    QPointF centre() const { return m_centre; }
    float angle() const { return m_angle; }
    QGraphicsEllipseItem* ellipseItem() const { return m_ellipseItem; }

private:
    void init();
    QRectF unturnedRect() const;
    QPointF turned(const QPointF& p) const;

    QPointF m_centre;
    float m_radiusX = 0;
    float m_radiusY = 0;
    float m_angle = 0;
    QGraphicsEllipseItem* m_ellipseItem = nullptr;
};
