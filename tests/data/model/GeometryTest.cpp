// Points, lines, circles, contours and fonts with their measures.
#include "qeldata/QelData.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Geometry, PointsAddAndSubtract)
{
    QelPoint d = QelPoint(1, 2) - QelPoint(3, 5);
    EXPECT_EQ(d.x, -2);
    EXPECT_EQ(d.y, -3);
    QelPoint s = QelPoint(1, 2) + QelPoint(3, 5);
    EXPECT_EQ(s.x, 4);
    EXPECT_EQ(s.y, 7);
    Qel3DPoint p3 = Qel3DPoint(1, 2, 3) - Qel3DPoint(1, 1, 1);
    EXPECT_EQ(p3.z, 2);
    QelPoint r;
    r.Reset(4, 5);
    EXPECT_EQ(r.x, 4);
}

// One line with its expected length and its angles to the two axes, in degrees.
struct LineCase {
    double x1, y1, x2, y2;
    double length;
    double horizontal;
    double vertical;
};

TEST(Geometry, LineMeasures)
{
    // The library divides by a shortened pi, so a half turn comes out about 0.000003 above 180.
    // The 1e-6 tolerance below is tight enough to tell this from an exact 180, so the expected
    // values must use the same constant.
    const double truncatedHalfTurn = std::acos(-1.0) * 180.0 / 3.1415926; // about 180.000003
    // The first line has cosines 3/5 and 4/5. Direction counts: a line running towards smaller x
    // has a horizontal angle of a half turn, not 0.
    const LineCase cases[] = {
        {0, 0, 3, 4, 5, std::acos(0.6) * 180 / 3.1415926, std::acos(0.8) * 180 / 3.1415926},
        {0, 0, 10, 0, 10, 0, 90},
        {10, 0, 0, 0, 10, truncatedHalfTurn, 90},
        {0, 0, 0, 5, 5, 90, 0},
        {0, 5, 0, 0, 5, 90, truncatedHalfTurn},
        {0, 0, 10, 10, std::sqrt(200.0), 45.0 * 3.14159265358979 / 3.1415926, 45.0 * 3.14159265358979 / 3.1415926},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
        QelLine line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_NEAR(line.Length(), c.length, 1e-9);
        EXPECT_NEAR(line.HorizonalAngle(), c.horizontal, 1e-6);
        EXPECT_NEAR(line.VerticalAngle(), c.vertical, 1e-6);
    }
    EXPECT_NEAR(QelLine(10, 0, 0, 0).HorizonalAngle(), 180.000003, 1e-6);
    // Perpendicular lines must give exactly 90. Dividing by the shortened pi would give about
    // 90.0000015, so this case cannot come from the plain formula.
    EXPECT_EQ(QelLine(0, 0, 0, 5).HorizonalAngle(), 90.0);
    EXPECT_EQ(QelLine(0, 0, 5, 0).VerticalAngle(), 90.0);
}

TEST(Geometry, DegenerateLineIsZero)
{
    // When both ends coincide, neither constructor keeps the given point; the line is reset to the
    // origin.
    QelLine line(1, 1, 1, 1);
    EXPECT_EQ(line.start.x, 0);
    EXPECT_EQ(line.end.y, 0);
    EXPECT_EQ(line.Length(), 0);
    QelLine fromPoints(QelPoint(2, 2), QelPoint(2, 2));
    EXPECT_EQ(fromPoints.start.x, 0);
    QelPoint mid;
    QelLine(0, 0, 3, 4).MidPoint(&mid);
    EXPECT_EQ(mid.x, 1.5);
    EXPECT_EQ(mid.y, 2);
}

TEST(Geometry, CircleUsesTruncatedPi)
{
    QelCircle unit;
    EXPECT_EQ(unit.radius, 1.0);
    // Radius 1 separates the two measures. At radius 2, area and perimeter are the same number,
    // 12.5663704.
    EXPECT_DOUBLE_EQ(unit.Area(), 3.1415926);
    EXPECT_DOUBLE_EQ(QelCircle(0, 0, 2).Perimeter(), 12.5663704);
    EXPECT_DOUBLE_EQ(QelCircle(QelPoint(1, 1), 2).Area(), 2 * 3.1415926 * 2);
}

// Builds contours through FromPointArray, so every case using it also depends on that conversion.
QelContour contourOf(std::initializer_list<QelPoint> points)
{
    QelPointArray array;
    for (QelPoint p : points)
        array.Append(p);
    QelContour c;
    c.FromPointArray(array);
    return c;
}

struct ContourCase {
    const char* name;
    QelContour contour;
    double area;
    double perimeter;
};

TEST(Geometry, ContourAreaAndPerimeter)
{
    // The perimeter follows the points as an open path: the square of side 10 counts three sides,
    // 30, without the closing one. The area does treat the outline as closed, and it is positive
    // in either direction.
    const ContourCase cases[] = {
        {"square", contourOf({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), 100, 30},
        {"clockwise square", contourOf({{0, 0}, {0, 10}, {10, 10}, {10, 0}}), 100, 30},
        {"collinear", contourOf({{0, 0}, {5, 0}, {10, 0}}), 0, 10},
        {"two points", contourOf({{0, 0}, {3, 4}}), 0, 5},
        {"one point", contourOf({{1, 1}}), 0, 0},
        {"empty", QelContour(), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.contour.Area(), c.area, 1e-9);
        EXPECT_NEAR(c.contour.Perimeter(), c.perimeter, 1e-9);
    }
}

TEST(Geometry, ContourPointArrayRoundTrip)
{
    QelContour c = contourOf({{1, 2}, {3, 4}});
    QelPointArray out;
    // The output starts with a leftover point; a length of 2 afterwards shows that ToPointArray
    // replaces the contents instead of appending.
    QelPoint stale(9, 9);
    out.Append(stale);
    c.ToPointArray(&out);
    ASSERT_EQ(out.Length(), 2);
    EXPECT_EQ(out[1].x, 3);
    QelPointArray empty;
    // An empty input array must clear the contour, not leave the old points.
    c.FromPointArray(empty);
    EXPECT_EQ(c.Length(), 0);

    QelContour a = contourOf({{1, 1}});
    QelContour b;
    b = std::move(a);
    EXPECT_EQ(b.Length(), 1);
    EXPECT_EQ(a.Length(), 0);
}

TEST(Geometry, FontDefaults)
{
    QelFont font;
    EXPECT_STREQ(font.name.S(), "Times");
    EXPECT_EQ(font.size, 9);
    EXPECT_EQ(font.weight, 1);
    EXPECT_TRUE(font.italic);
    EXPECT_FALSE(font.underline);
    EXPECT_FALSE(font.strikeOut);
    EXPECT_EQ(font.reserved, 0);

    QelVar name(L"Arial");
    // The constructor with name and size has its own defaults: weight 500 and no italics, against
    // weight 1 and italics without arguments.
    QelFont given(name, 12);
    EXPECT_EQ(given.size, 12);
    EXPECT_EQ(given.weight, 500);
    EXPECT_FALSE(given.italic || given.underline || given.strikeOut);
    QelFont copy(given);
    EXPECT_STREQ(copy.name.WS(), L"Arial");
    // Different addresses show that the copy owns its text.
    EXPECT_NE(copy.name.WS(), given.name.WS());
}

} // namespace
