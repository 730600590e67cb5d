/*
 * Builds drawable items for an image scene from plain numbers, colours and point lists, and hands
 * them to that scene's shape layer. Geometric shapes share one path: construct, apply the common
 * style, set the geometry, then let `place` register the shape and return its id. Text and the
 * mask skip that path, because they go to the layer through calls of their own. A scene without a
 * shape layer makes each creation return -1 and leaves no item behind. New shapes take the zoom
 * factor stored by the last `updateScale`, so call that first when the zoom has changed.
 */
#include "layers/ODShapeFactory.h"

#include "layers/ShaperLayer.h"
#include "scene/ImageCtrlScene.h"
#include "shapes/MaskImage.h"
#include "shapes/ODAnnular.h"
#include "shapes/ODAnyLine.h"
#include "shapes/ODCircle.h"
#include "shapes/ODEllipse.h"
#include "shapes/ODLine.h"
#include "shapes/ODPoint.h"
#include "shapes/ODPolygon.h"
#include "shapes/ODRect1.h"
#include "shapes/ODRect2.h"
#include "shapes/ODText.h"

ODShapeFactory::ODShapeFactory(QGraphicsScene* scene) : m_scene(scene)
{
}

// Copies the scene's zoom ratio into `m_viewScale`, which `style` passes to shapes created later;
// nothing here rescales those already placed.
void ODShapeFactory::updateScale()
{
    // The cast gives null for a null scene or one of another class, and the previous scale then
    // stays in force.
    if (auto* s = qobject_cast<ImageCtrlScene*>(m_scene))
        m_viewScale = static_cast<float>(s->zoomRatio());
}

void ODShapeFactory::style(ODShape* shape, const QColor& pen, const QColor& brush, int penWidth) const
{
    shape->setViewScale(m_viewScale);
    shape->setPenColor(pen);
    shape->setPenWidth(static_cast<float>(penWidth));
    shape->setBrushColor(brush);
}

// Last step of the geometric create methods. It takes over the shape, which may already be deleted
// on return, so callers must use only the returned id.
qint64 ODShapeFactory::place(ODShape* shape, int z, bool setZ) const
{
    ShaperLayer* layer = ShaperLayer::of(m_scene);
    if (layer == nullptr) { // only the image scene holds shapes
        // No layer has taken the shape yet, so it must be freed here or it would leak.
        delete shape;
        return -1;
    }
    // With `setZ` false the `z` argument is ignored and the shape keeps the depth it already has.
    if (setZ)
        shape->setZ(z);
    layer->addShape(shape);
    // Runs once style, geometry and layer are all set, so the refresh sees the finished shape.
    shape->updateShape();
    return shape->id();
}

qint64 ODShapeFactory::createPoint(double x, double y, int markSize, int z, const QColor& pen, const QColor& brush,
                                   int penWidth)
{
    auto* shape = new ODPoint(m_scene);
    style(shape, pen, brush, penWidth);
    shape->setPosition(x, y);
    shape->setMarkSize(markSize);
    return place(shape, z);
}

qint64 ODShapeFactory::createLine(double x1, double y1, double x2, double y2, int z, const QColor& pen,
                                  const QColor& brush, int penWidth)
{
    auto* shape = new ODLine(m_scene);
    style(shape, pen, brush, penWidth);
    // Coordinates narrow to float, which holds whole numbers exactly only up to 16777216; 16777217
    // would become 16777216.
    shape->setParams(float(x1), float(y1), float(x2), float(y2));
    return place(shape, z);
}

qint64 ODShapeFactory::createArrowLine(double x1, double y1, double x2, double y2, int z, const QColor& pen,
                                       const QColor& brush, int penWidth)
{
    auto* shape = new ODArrowLine(m_scene);
    style(shape, pen, brush, penWidth);
    shape->setParams(float(x1), float(y1), float(x2), float(y2));
    return place(shape, z);
}

qint64 ODShapeFactory::createRect1(double x1, double y1, double x2, double y2, int z, const QColor& pen,
                                   const QColor& brush, int penWidth)
{
    auto* shape = new ODRect1(m_scene);
    style(shape, pen, brush, penWidth);
    shape->setParams(x1, y1, x2, y2);
    return place(shape, z);
}

qint64 ODShapeFactory::createRect2(double cx, double cy, double width, double height, double angle, int z,
                                   const QColor& pen, const QColor& brush, int penWidth)
{
    auto* shape = new ODRect2(m_scene);
    style(shape, pen, brush, penWidth);
    shape->setParams(cx, cy, width, height);
    shape->setAngle(angle);
    // Follows `setParams` and `setAngle`, so the origin is worked out from the final centre and
    // size.
    shape->updateRotationOrigin();
    return place(shape, z);
}

qint64 ODShapeFactory::createRakeRect1(double x1, double y1, double x2, double y2, int direction, int count,
                                       const QColor& pen, const QColor& brush, int penWidth)
{
    auto* shape = new ODRect1(m_scene);
    style(shape, pen, brush, penWidth);
    // Same class as a plain upright rectangle; the type value and the rake settings are what set
    // it apart.
    shape->setType(ShapeType::RakeRect1);
    shape->setParams(x1, y1, x2, y2);
    shape->setRake(direction, count);
    shape->setRakeShown(true);
    // The 0 is only a filler, since `false` keeps `place` from applying it.
    return place(shape, 0, false);
}

qint64 ODShapeFactory::createRakeRect2(double cx, double cy, double width, double height, double angle, int direction,
                                       int count, const QColor& pen, const QColor& brush, int penWidth)
{
    auto* shape = new ODRect2(m_scene);
    style(shape, pen, brush, penWidth);
    shape->setType(ShapeType::RakeRect2);
    shape->setParams(cx, cy, width, height);
    shape->setAngle(angle);
    shape->setRake(direction, count);
    shape->updateRotationOrigin();
    return place(shape, 0, false);
}

qint64 ODShapeFactory::createCircle(double cx, double cy, double radius, int z, const QColor& pen, const QColor& brush,
                                    int penWidth)
{
    auto* shape = new ODCircle(m_scene);
    style(shape, pen, brush, penWidth);
    shape->setParams(cx, cy, radius);
    return place(shape, z);
}

qint64 ODShapeFactory::createEllipse(double cx, double cy, double radiusX, double radiusY, double angle, int z,
                                     const QColor& pen, const QColor& brush, int penWidth)
{
    auto* shape = new ODEllipse(m_scene);
    style(shape, pen, brush, penWidth);
    shape->setParams(float(cx), float(cy), float(radiusX), float(radiusY), float(angle));
    return place(shape, z);
}

// Shared body for the shapes defined by a flat coordinate list; `Shape` needs a constructor taking
// the scene and a `setParams` accepting the vector.
template <typename Shape>
qint64 ODShapeFactory::createPointShape(const QVector<double>& xy, int z, const QColor& pen, const QColor& brush,
                                        int penWidth)
{
    auto* shape = new Shape(m_scene);
    style(shape, pen, brush, penWidth);
    shape->setParams(xy);
    return place(shape, z);
}

qint64 ODShapeFactory::createPolygon(const QVector<double>& xy, int z, const QColor& pen, const QColor& brush,
                                     int penWidth)
{
    return createPointShape<ODPolygon>(xy, z, pen, brush, penWidth);
}

qint64 ODShapeFactory::createAnyLine(const QVector<double>& xy, int z, const QColor& pen, const QColor& brush,
                                     int penWidth)
{
    return createPointShape<ODAnyLine>(xy, z, pen, brush, penWidth);
}

qint64 ODShapeFactory::createAnyCloseLine(const QVector<double>& xy, int z, const QColor& pen, const QColor& brush,
                                          int penWidth)
{
    return createPointShape<ODAnyCloseLine>(xy, z, pen, brush, penWidth);
}

qint64 ODShapeFactory::createAnnular(double cx, double cy, double innerRadius, double outerRadius, double startAngle,
                                     double negSweep, int spokeDirection, int spokeCount, int z, const QColor& pen,
                                     const QColor& brush, int penWidth)
{
    auto* shape = new ODAnnular(m_scene);
    style(shape, pen, brush, penWidth);
    shape->setParams(cx, cy, innerRadius, outerRadius, startAngle, negSweep);
    shape->setSpokes(spokeDirection, spokeCount);
    // Both conditions must hold: direction 4 with 3 spokes gives true, direction 4 with 1 spoke or
    // direction 3 with 5 gives false.
    shape->setSpokeTorus((spokeDirection == 4 || spokeDirection == 5) && spokeCount >= 2);
    return place(shape, z);
}

qint64 ODShapeFactory::createArc(double cx, double cy, double radius, double startAngle, double spanAngle, int z,
                                 const QColor& pen, const QColor& brush, int penWidth)
{
    auto* shape = new ODARC(m_scene);
    style(shape, pen, brush, penWidth);
    shape->setParams(cx, cy, radius, startAngle, spanAngle);
    return place(shape, z);
}

// Has no pen, brush or view scale to apply, hence no call to `style`. The layer is checked before
// the text is allocated, so the early return has nothing to free.
qint64 ODShapeFactory::createText(double x, double y, const QString& text, const QFont& font, int z,
                                  const QColor& color)
{
    ShaperLayer* layer = ShaperLayer::of(m_scene);
    if (layer == nullptr)
        return -1;
    auto* annotation = new ODText(m_scene);
    annotation->setColor(color);
    annotation->setPosition(QPointF(x, y));
    annotation->setText(text);
    annotation->setFont(font);
    annotation->setZ(z);
    const qint64 id = annotation->id();
    layer->addText(annotation);
    annotation->updateItem();
    return id;
}

// Returns -1 without a layer or when `setImage` rejects the image; the `unique_ptr` frees the mask
// in both cases.
qint64 ODShapeFactory::createMask(const QelImage& binImage, uchar r, uchar g, uchar b, uchar a)
{
    ShaperLayer* layer = ShaperLayer::of(m_scene);
    auto mask = std::make_unique<MaskImage>(m_scene);
    if (layer == nullptr || !mask->setImage(binImage))
        return -1;
    // Stacks the mask beneath sibling items whose z is 0 or higher.
    mask->setZValue(-1);
    // Ownership is given up before the layer receives the mask; otherwise the `unique_ptr` would
    // delete it on return while the layer still refers to it.
    MaskImage* kept = mask.release();
    layer->setMaskItem(kept);
    kept->setColor(r, g, b, a);
    // Comes after `setColor` so that the pixmap is refreshed with the requested colour.
    kept->updatePixmap();
    return kept->id();
}
