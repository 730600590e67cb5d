#pragma once

#include <QPointF>
#include <QRectF>

class QelImage;

// Plane geometry shared by the draw items, the shapes and the record conversions. Angles are degrees,
// counter-clockwise on the screen (whose y axis points down), folded into 0 .. 360 where 360 stays 360.

// Folds an angle into 0 .. 360 (360 stays 360, -360 gives 0, -720 gives 360). A value that is not a number or
// infinite gives 0.
float normalizeAngle(float degrees);
float pointDistance(QPointF a, QPointF b);
// Direction of p seen from origin, 0 right, 90 up, 180 left, 270 down. Points less than a pixel apart in y count
// as horizontal.
float lineAngle(QPointF p, QPointF origin);
// In place: left <= right and top <= bottom.
void normalizeRect(QRectF& r);
// p turned about centre; with y pointing down a positive angle turns clockwise on the screen.
QPointF rotatePoint(QPointF p, QPointF centre, float degrees);
// A non-null image with columns and rows.
bool isImageValid(const QelImage* image);
