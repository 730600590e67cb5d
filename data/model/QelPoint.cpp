/*
 * Provides 2D and 3D points whose sum and difference work per coordinate and return new objects,
 * while Reset overwrites in place.
 */
#include "qeldata/QelPoint.h"

#include <cstddef>
#include <type_traits>

// Pins the memory layout: y must start at byte 8, and z of the 3D point at byte 16.
static_assert(std::is_standard_layout<QelPoint>::value && offsetof(QelPoint, y) == 8, "QelPoint layout");
static_assert(std::is_standard_layout<Qel3DPoint>::value && offsetof(Qel3DPoint, z) == 16, "Qel3DPoint layout");

QelPoint::QelPoint() : x(0), y(0)
{
}

// In x(x) the outer name is the member and the inner one the parameter.
QelPoint::QelPoint(double x, double y) : x(x), y(y)
{
}

QelPoint QelPoint::operator+(const QelPoint& other) const
{
    return QelPoint(x + other.x, y + other.y);
}

QelPoint QelPoint::operator-(const QelPoint& other) const
{
    return QelPoint(x - other.x, y - other.y);
}

void QelPoint::Reset(double newX, double newY)
{
    x = newX;
    y = newY;
}

Qel3DPoint::Qel3DPoint() : x(0), y(0), z(0)
{
}

Qel3DPoint::Qel3DPoint(double x, double y, double z) : x(x), y(y), z(z)
{
}

Qel3DPoint Qel3DPoint::operator+(const Qel3DPoint& other) const
{
    return Qel3DPoint(x + other.x, y + other.y, z + other.z);
}

Qel3DPoint Qel3DPoint::operator-(const Qel3DPoint& other) const
{
    return Qel3DPoint(x - other.x, y - other.y, z - other.z);
}

void Qel3DPoint::Reset(double newX, double newY, double newZ)
{
    x = newX;
    y = newY;
    z = newZ;
}
