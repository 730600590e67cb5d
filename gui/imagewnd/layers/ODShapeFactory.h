#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QVector>

class ODShape;
class QelImage;
class QGraphicsScene;

// Builds shapes, text annotations and the mask from plain numbers, places them in the scene's shape layer and
// returns their ids. Every shape takes the view scale last taken by updateScale, so its handles fit the zoom.
class ODShapeFactory {
public:
    explicit ODShapeFactory(QGraphicsScene* scene);

    void updateScale();

    qint64 createPoint(double x, double y, int markSize, int z, const QColor& pen, const QColor& brush, int penWidth);
    qint64 createLine(double x1, double y1, double x2, double y2, int z, const QColor& pen, const QColor& brush,
                      int penWidth);
    qint64 createArrowLine(double x1, double y1, double x2, double y2, int z, const QColor& pen, const QColor& brush,
                           int penWidth);
    qint64 createRect1(double x1, double y1, double x2, double y2, int z, const QColor& pen, const QColor& brush,
                       int penWidth);
    qint64 createRect2(double cx, double cy, double width, double height, double angle, int z, const QColor& pen,
                       const QColor& brush, int penWidth);
    // The rake rectangles keep the z value of their construction (one below the layer's lowest).
    qint64 createRakeRect1(double x1, double y1, double x2, double y2, int direction, int count, const QColor& pen,
                           const QColor& brush, int penWidth);
    qint64 createRakeRect2(double cx, double cy, double width, double height, double angle, int direction, int count,
                           const QColor& pen, const QColor& brush, int penWidth);
    qint64 createCircle(double cx, double cy, double radius, int z, const QColor& pen, const QColor& brush,
                        int penWidth);
    qint64 createEllipse(double cx, double cy, double radiusX, double radiusY, double angle, int z, const QColor& pen,
                         const QColor& brush, int penWidth);
    qint64 createPolygon(const QVector<double>& xy, int z, const QColor& pen, const QColor& brush, int penWidth);
    qint64 createAnyLine(const QVector<double>& xy, int z, const QColor& pen, const QColor& brush, int penWidth);
    qint64 createAnyCloseLine(const QVector<double>& xy, int z, const QColor& pen, const QColor& brush, int penWidth);
    // negSweep is the negated sweep of the record. The annulus reads back as a spoke torus only when its spokes
    // can be one (direction 4 or 5, at least two), so a plain torus reads back as a torus.
    qint64 createAnnular(double cx, double cy, double innerRadius, double outerRadius, double startAngle,
                         double negSweep, int spokeDirection, int spokeCount, int z, const QColor& pen,
                         const QColor& brush, int penWidth);
    qint64 createArc(double cx, double cy, double radius, double startAngle, double spanAngle, int z, const QColor& pen,
                     const QColor& brush, int penWidth);
    qint64 createText(double x, double y, const QString& text, const QFont& font, int z, const QColor& color);
    // The layer's one mask, replacing the previous; -1 (and the old mask stays) for an image that is not a
    // binary 8-bit picture a mask can show.
    qint64 createMask(const QelImage& binImage, uchar r, uchar g, uchar b, uchar a);

private:
    // Steps every shape takes: view scale, style, then (after the kind's geometry) z, layer and first drawing.
    void style(ODShape* shape, const QColor& pen, const QColor& brush, int penWidth) const;
    qint64 place(ODShape* shape, int z, bool setZ = true) const;
    template <typename Shape>
    qint64 createPointShape(const QVector<double>& xy, int z, const QColor& pen, const QColor& brush, int penWidth);

    QGraphicsScene* m_scene;
    float m_viewScale = 1.0f;
};
