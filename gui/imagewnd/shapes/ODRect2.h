#pragma once

#include "shapes/ODShape.h"

class QGraphicsRectItem;
class QGraphicsPathItem;

// The interactive rotated rectangle (type 4, or 15 as a rake rectangle): a centre, a width and a height in its
// own frame, turned counter-clockwise on the screen by `angle` about `origin`. Eight handles resize it in its own
// frame, a ninth above its top edge turns it. Parameter list: [cx, cy, width, height]; the angle lies beside it.
class ODRect2 : public ODShape {
public:
    explicit ODRect2(QGraphicsScene* scene);
    // The drawing form, centred on p.
    ODRect2(QGraphicsScene* scene, const QPointF& p);
    ~ODRect2() override;

    void updateHandles() override;
    void updateShape() override;
    void clearShape() override;
    void showHandles() override;
    int hitTest(const QPointF& pos, bool withHandles) override;
    void moveHandle(int handle, const QPointF& pos) override;
    void moveBy(const QPointF& delta) override;
    void updateParams(int part) override;
    void updateGeometry() override;
    void finishEdit() override;
    void updateCursor(const QPointF& pos) override;
    void setZ(int z) override;

    void setParams(double cx, double cy, double width, double height);
    bool getParams(double* cx, double* cy, double* width, double* height, double* angle, int* mode, int* count) const;
    void setAngle(double degrees) { m_angle = degrees; }
    double angle() const { return m_angle; }
    void setRake(int mode, int count);
    void updateRotationOrigin();
    // A point of the unturned frame where the screen shows it.
    QPointF toScreen(const QPointF& p) const;

    QPointF centre() const { return m_centre; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    QPointF origin() const { return m_origin; }
    QGraphicsRectItem* bodyItem() const { return m_bodyItem; }

private:
    void init();
    QRectF unturnedRect() const;

    QPointF m_centre;
    double m_width = 0;
    double m_height = 0;
    int m_lineMode = 2;
    int m_rakeCount = 0;
    bool m_originFollowsCentre = true;
    double m_angle = 0;
    QPointF m_origin;
    QGraphicsRectItem* m_bodyItem = nullptr;
    QGraphicsPathItem* m_linesItem = nullptr;
};
