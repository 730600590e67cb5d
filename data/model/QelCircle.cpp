/*
 * Builds circles, with radius 1 by default, and computes area and perimeter from a truncated pi.
 */
#include "qeldata/QelCircle.h"

QelCircle::QelCircle() : radius(1.0)
{
}

QelCircle::QelCircle(double x, double y, double r) : centre(x, y), radius(r)
{
}

QelCircle::QelCircle(QelPoint c, double r) : centre(c), radius(r)
{
}

double QelCircle::Area() const
{
    return radius * 3.1415926 * radius;
}

// The factor is twice the 3.1415926 used in Area(), which keeps both measures consistent.
double QelCircle::Perimeter() const
{
    return radius * 6.2831852;
}
