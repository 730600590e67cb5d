#include "shapes/GeometryFunctions.h"

#include <qeldata/QelImage.h>

#include <cmath>

namespace {
constexpr float kPi = 3.141592f;
}

float normalizeAngle(float x)
{
    if (!std::isfinite(x))
        return 0.0f;
    // fmod keeps the sign of x and is exact, so it gives what subtracting whole turns gives for every angle that
    // fits an int, and stays defined beyond that range.
    if (x < 0) {
        if (x < -360.0f)
            x = std::fmod(x, 360.0f);
        return x + 360.0f;
    }
    if (x > 360.0f)
        x = std::fmod(x, 360.0f);
    return x;
}

float pointDistance(QPointF a, QPointF b)
{
    const double dx = a.x() - b.x();
    const double dy = a.y() - b.y();
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

float lineAngle(QPointF p, QPointF origin)
{
    const float d = pointDistance(p, origin);
    // Truncated toward zero as a real, so coordinates beyond the int range cannot overflow.
    const double dy = std::trunc(p.y() - origin.y());
    if (dy == 0 || std::isnan(dy))
        return p.x() >= origin.x() ? 0.0f : 180.0f;
    if (dy < 0) {
        const float s = static_cast<float>(std::asin((origin.y() - p.y()) / d)) * 180.0f / kPi;
        if (p.x() > origin.x())
            return s;
        return p.x() == origin.x() ? 90.0f : 180.0f - s;
    }
    const float s = static_cast<float>(std::asin((p.y() - origin.y()) / d)) * 180.0f / kPi;
    if (p.x() > origin.x())
        return 360.0f - s;
    return p.x() == origin.x() ? 270.0f : 180.0f + s;
}

void normalizeRect(QRectF& r)
{
    qreal x1, y1, x2, y2;
    r.getCoords(&x1, &y1, &x2, &y2);
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    r.setCoords(x1, y1, x2, y2);
}

QPointF rotatePoint(QPointF p, QPointF centre, float degrees)
{
    if (std::fabs(degrees) <= 1e-6f)
        return p;
    const float r = degrees / 180.0f * kPi;
    const QPointF d = p - centre;
    const float c = std::cos(r);
    const float s = std::sin(r);
    return QPointF(d.x() * c - d.y() * s, d.x() * s + d.y() * c) + centre;
}

bool isImageValid(const QelImage* image)
{
    return image != nullptr && image->Width() != 0 && image->Height() != 0;
}
