// The angle conventions every drawing and shape of the window shares.
#include "shapes/GeometryFunctions.h"

#include <qeldata/QelImage.h>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <cmath>
#include <limits>

namespace {

// Whole turns do not fold to one value: 360 stays 360, 720 and -360 give 0, and -720 gives 360, so
// 0 and 360 must both be read as the same direction. NaN and infinities give 0.
TEST(GeometryFunctions, NormalizeAngleFoldsIntoZeroTo360With360Kept)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float in;
        float out;
    } cases[] = {{360, 360}, {-360, 0}, {720, 0},      {-720, 360}, {0, 0},     {-30, 330},   {400.5f, 40.5f},
                 {-400.5f, 319.5f}, {1e30f, std::fmod(1e30f, 360.0f)}, {nan, 0}, {inf, 0}, {-inf, 0}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(normalizeAngle(c.in), c.out) << c.in;
}

// The first point is measured about the second. Screen y grows downwards, so (0, -10) is above and
// reads 90. A vertical offset under one unit counts as level: (10, 0.5) gives 0, not about 357.
TEST(GeometryFunctions, LineAngleIsCounterClockwiseOnTheScreen)
{
    struct Case {
        QPointF p;
        float angle;
    } cases[] = {{{10, 0.5}, 0}, {{0, -10}, 90}, {{-10, 0}, 180}, {{0, 10}, 270}, {{10, -10}, 45}, {{-10, 0.9}, 180},
                 {{-10, -10}, 135}, {{10, 10}, 315}};
    for (const Case& c : cases)
        EXPECT_NEAR(lineAngle(c.p, QPointF(0, 0)), c.angle, 1e-4) << c.p.x() << "," << c.p.y();
    // Coordinates beyond the int range take the same branches instead of overflowing a conversion.
    EXPECT_NEAR(lineAngle(QPointF(0, 1e300), QPointF(0, 0)), 270, 1e-4);
    EXPECT_EQ(lineAngle(QPointF(5, std::nan("")), QPointF(0, 0)), 0);
}

TEST(GeometryFunctions, RotatePointTurnsClockwiseOnTheScreenForPositiveAngles)
{
    // A true turn this small would move y by about 9e-8; the point must come back unmoved.
    EXPECT_EQ(rotatePoint(QPointF(10, 0), QPointF(0, 0), 0.0000005f), QPointF(10, 0));
    // The sense is opposite to lineAngle: +90 takes the right-hand point below the centre, where
    // lineAngle reads 270.
    const QPointF quarter = rotatePoint(QPointF(10, 0), QPointF(0, 0), 90);
    EXPECT_NEAR(quarter.x(), 0, 1e-5);
    EXPECT_NEAR(quarter.y(), 10, 1e-5);
    const QPointF back = rotatePoint(QPointF(10, 0), QPointF(0, 0), 360 - 90);
    EXPECT_NEAR(back.x(), 0, 1e-5);
    EXPECT_NEAR(back.y(), -10, 1e-5);
    // The offset from the centre, (10, 0), becomes (-10, 0), which lands on (-8, 5).
    const QPointF about = rotatePoint(QPointF(12, 5), QPointF(2, 5), 180);
    EXPECT_NEAR(about.x(), -8, 1e-4);
    EXPECT_NEAR(about.y(), 5, 1e-4);
}

TEST(GeometryFunctions, RectsAndImagesNormalised)
{
    QRectF r(QPointF(10, 20), QPointF(2, 4));
    normalizeRect(r);
    EXPECT_EQ(r, QRectF(2, 4, 8, 16));
    EXPECT_FLOAT_EQ(pointDistance(QPointF(0, 0), QPointF(3, 4)), 5.0f);

    EXPECT_FALSE(isImageValid(nullptr));
    QelImage empty;
    EXPECT_FALSE(isImageValid(&empty));
    QelImage image;
    image.Mat() = cv::Mat(2, 3, CV_8UC1);
    EXPECT_TRUE(isImageValid(&image));
}

} // namespace
