#pragma once

#include "shapes/ODShape.h"

class QGraphicsPathItem;

// The interactive point (type 1), drawn as an upright cross of half arm `markSize`; hit only inside its one
// handle square, which its handle item paints. Parameter list: [x, y].
class ODPoint : public ODShape {
public:
    explicit ODPoint(QGraphicsScene* scene);
    ODPoint(QGraphicsScene* scene, const QPointF& position);
    ~ODPoint() override;

    void updateHandles() override;
    void updateShape() override;
    void clearShape() override;
    int hitTest(const QPointF& pos, bool withHandles) override;
    void moveHandle(int handle, const QPointF& pos) override;
    void moveBy(const QPointF& delta) override;
    void updateParams(int part) override;
    void updateGeometry() override;
    void finishEdit() override;
    void setZ(int z) override;

    // The list becomes [x, y]; the position follows at the next redraw.
    void setPosition(double x, double y);
    bool getParams(double* x, double* y) const;
    void setMarkSize(int size) { m_markSize = size; }
    int markSize() const { return m_markSize; }
    QPointF position() const { return m_position; }
    QGraphicsPathItem* markItem() const { return m_markItem; }

private:
    void init();

    int m_markSize = 5;
    QPointF m_position;
    QGraphicsPathItem* m_markItem = nullptr;
};
