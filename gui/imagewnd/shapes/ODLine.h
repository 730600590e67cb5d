#pragma once

#include "shapes/ODShape.h"

class QGraphicsItem;
class QGraphicsLineItem;
class QGraphicsPathItem;

// What the line and the arrow line share: two end points with a handle each (crosshair cursor), a move that
// shifts both. Parameter list: [x1, y1, x2, y2].
class ODTwoPointShape : public ODShape {
public:
    ~ODTwoPointShape() override;

    void updateHandles() override;
    void moveHandle(int handle, const QPointF& pos) override;
    void moveBy(const QPointF& delta) override;
    void updateParams(int part) override;
    void updateGeometry() override;
    void updateCursor(const QPointF& pos) override;
    void setZ(int z) override;

    // The values arrive in single precision (the factory's coordinates are narrowed).
    void setParams(float x1, float y1, float x2, float y2);
    bool getParams(double* x1, double* y1, double* x2, double* y2) const;

protected:
    ODTwoPointShape(QGraphicsScene* scene, int type);
    // The drawing form: both ends on the point.
    ODTwoPointShape(QGraphicsScene* scene, int type, const QPointF& point);
    // Takes the body item in and stacks the new shape.
    void finishConstruction(QGraphicsItem* body);

    QPointF m_p1;
    QPointF m_p2;
    QGraphicsItem* m_body = nullptr;
};

// The interactive line (type 2), drawn between its end points snapped to whole pixels, and the arrow line
// (type 11) with an open head at its second point. A handle on each end; a press within 7.5 units of the segment
// hits the body. Parameter list of both: [x1, y1, x2, y2].
class ODLine : public ODTwoPointShape {
public:
    explicit ODLine(QGraphicsScene* scene);
    // The drawing form: both ends on the point; the first handle hit then drags the second end.
    ODLine(QGraphicsScene* scene, const QPointF& point);

    void updateShape() override;
    void clearShape() override;
    int hitTest(const QPointF& pos, bool withHandles) override;

    QGraphicsLineItem* lineItem() const { return m_lineItem; }

private:
    QLineF wholePixelLine() const;

    QGraphicsLineItem* m_lineItem;
    bool m_justDrawn = false;
};

class ODArrowLine : public ODTwoPointShape {
public:
    explicit ODArrowLine(QGraphicsScene* scene);
    // The drawing form: both ends on the point; while they coincide every handle hit drags the tip.
    ODArrowLine(QGraphicsScene* scene, const QPointF& point);

    void updateShape() override;
    void clearShape() override;
    int hitTest(const QPointF& pos, bool withHandles) override;

    QGraphicsPathItem* arrowItem() const { return m_arrowItem; }

private:
    QGraphicsPathItem* m_arrowItem;
};

// The shaft from p1 to p2 and an open head at p2 whose barbs reach 7 units back and 3.5 to each side, in whole
// pixels. Coinciding ends give a head along +x.
QPainterPath arrowLinePath(const QPointF& p1, const QPointF& p2);
