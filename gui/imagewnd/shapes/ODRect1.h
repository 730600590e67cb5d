#pragma once

#include "shapes/ODShape.h"

#include <QPointF>
#include <QVector>

class GraphicsRectItem;
class QGraphicsPathItem;

// The interactive axis-aligned rectangle (type 3, or 14 as a rake rectangle). Inside it may draw a rake of
// arrows or a row and column grid, and it can show two floating icons (confirm, cancel) whose presses the select
// tool reports. Parameter list: [left, top, right, bottom]; during a handle drag left > right (or top > bottom)
// may stand until the release normalises it.
class ODRect1 : public ODShape {
public:
    // Grid lines per direction are held to this (256 cells), so a grid's cells stay a bounded list.
    static constexpr int kMaxGridLines = 257;

    explicit ODRect1(QGraphicsScene* scene);
    // The drawing form: all eight handles on p.
    ODRect1(QGraphicsScene* scene, const QPointF& p);
    ~ODRect1() override;

    void updateHandles() override;
    void updateShape() override;
    void clearShape() override;
    void showHandles() override;
    void hideHandles() override;
    int iconAt(const QPointF& pos) const override;
    int hitTest(const QPointF& pos, bool withHandles) override;
    void moveHandle(int handle, const QPointF& pos) override;
    void moveBy(const QPointF& delta) override;
    void updateParams(int part) override;
    void updateGeometry() override;
    void finishEdit() override;
    void updateCursor(const QPointF& pos) override;
    void setZ(int z) override;
    void setMode(int mode) override;

    void setParams(double x1, double y1, double x2, double y2);
    bool getParams(double* x1, double* y1, double* x2, double* y2, int* mode, int* count) const;
    // Mode 0 down, 1 up, 2 right, 3 left; takes effect at the next redraw.
    void setRake(int mode, int count);
    // Mode 6 with line counts (cells + 1 each way), held to kMaxGridLines; redraws when visible.
    void setGrid(int mode, int rowLines, int columnLines);
    void setRakeShown(bool on);
    void setIconShown(bool show);
    // One entry per cell, row by row: their corners, unrounded. A rectangle without grid leaves both alone.
    void getGriddingPoints(QVector<QPointF>* topLefts, QVector<QPointF>* bottomRights) const;

    QRectF rect() const { return m_rect; }
    GraphicsRectItem* bodyItem() const { return m_bodyItem; }
    QGraphicsPathItem* linesItem() const { return m_linesItem; }

private:
    void init();
    QPainterPath linesPath() const;

    QRectF m_rect;
    int m_lineMode = 2;
    int m_rakeCount = 0;
    int m_gridRowLines = 0;
    int m_gridColumnLines = 0;
    bool m_rakeShown = false;
    GraphicsRectItem* m_bodyItem = nullptr;
    QGraphicsPathItem* m_linesItem = nullptr;
};
