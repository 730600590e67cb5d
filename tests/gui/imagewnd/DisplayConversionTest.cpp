// The display conversion of every hand-over: what each image shows, what is refused, and the capture's way back.
#include "scene/DisplayConversion.h"

#include <qeldata/QelImage.h>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <random>

namespace {

QelImage fromMat(const cv::Mat& m)
{
    QelImage image;
    image.Mat() = m;
    return image;
}

TEST(DisplayConversion, GreyImagesShowTheirValues)
{
    const cv::Mat grey = (cv::Mat_<uint8_t>(2, 3) << 0, 1, 127, 128, 254, 255);
    const QImage shown = toQImage(fromMat(grey));
    ASSERT_EQ(shown.format(), QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(3, 2));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(shown.pixel(x, y), qRgb(grey.at<uint8_t>(y, x), grey.at<uint8_t>(y, x), grey.at<uint8_t>(y, x)));

    // 16-bit samples by trunc(v / 65535 x 255) in single precision.
    const cv::Mat deep = (cv::Mat_<uint16_t>(1, 6) << 65535, 65534, 257, 256, 0, 32768);
    const uint8_t expected[] = {255, 254, 1, 0, 0, 127};
    const QImage shownDeep = toQImage(fromMat(deep));
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(qRed(shownDeep.pixel(x, 0)), expected[x]) << deep.at<uint16_t>(0, x);
}

TEST(DisplayConversion, ColourChannelsAreBlueGreenRed)
{
    cv::Mat bgr(1, 3, CV_8UC3);
    bgr.at<cv::Vec3b>(0, 0) = {255, 0, 0};
    bgr.at<cv::Vec3b>(0, 1) = {0, 255, 0};
    bgr.at<cv::Vec3b>(0, 2) = {10, 20, 30};
    const QImage shown = toQImage(fromMat(bgr));
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(shown.pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(shown.pixel(2, 0), qRgb(30, 20, 10));

    cv::Mat deep(1, 1, CV_16UC3, cv::Scalar(65535, 257, 256));
    EXPECT_EQ(toQImage(fromMat(deep)).pixel(0, 0), qRgb(0, 1, 255));
}

// A large image goes through the row-parallel path; it must equal a plain per-pixel reading, also for a view whose
// rows are not contiguous.
TEST(DisplayConversion, ParallelRowsMatchThePixelsOfViews)
{
    std::mt19937 rng(7);
    cv::Mat big(1300, 1100, CV_8UC3);
    cv::randu(big, 0, 256);
    const cv::Mat view = big(cv::Rect(13, 21, 1031, 977)); // row stride of the parent
    const QImage shown = toQImage(fromMat(view));
    ASSERT_EQ(shown.size(), QSize(1031, 977));
    int mismatches = 0;
    for (int y = 0; y < view.rows; y += 7) {
        for (int x = 0; x < view.cols; x += 5) {
            const cv::Vec3b p = view.at<cv::Vec3b>(y, x);
            mismatches += shown.pixel(x, y) != qRgb(p[2], p[1], p[0]);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(DisplayConversion, ImagesItCannotShowAreRefused)
{
    const int refused[] = {CV_8UC2, CV_8UC4, CV_16UC2, CV_16UC4, CV_8SC1, CV_16SC1, CV_32SC1, CV_32FC1, CV_64FC3};
    for (int type : refused) {
        const QelImage image = fromMat(cv::Mat(4, 4, type, cv::Scalar::all(1)));
        EXPECT_FALSE(isDisplayable(image)) << type;
        EXPECT_TRUE(toQImage(image).isNull()) << type;
    }
    EXPECT_FALSE(isDisplayable(QelImage()));
    EXPECT_TRUE(toQImage(QelImage()).isNull());
    EXPECT_TRUE(isDisplayable(fromMat(cv::Mat(1, 1, CV_16UC3))));
}

TEST(DisplayConversion, CapturesBecomeDataModelImages)
{
    // Indexed8 rows are packed (the picture's rows are padded to 4 bytes); the colour table is not applied.
    QImage indexed(3, 2, QImage::Format_Indexed8);
    indexed.setColorCount(256);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            indexed.setPixel(x, y, uint(10 * y + x));
    QelImage out;
    toQelImage(indexed, &out);
    ASSERT_EQ(out.Channels(), 1);
    ASSERT_EQ(out.Width(), 3);
    EXPECT_EQ(out.Mat().at<uint8_t>(1, 2), 12);

    QImage colour(2, 2, QImage::Format_ARGB32);
    colour.fill(qRgba(30, 20, 10, 200));
    toQelImage(colour, &out);
    ASSERT_EQ(out.Channels(), 4);
    EXPECT_EQ(out.Mat().at<cv::Vec4b>(1, 1), cv::Vec4b(10, 20, 30, 200));

    toQelImage(QImage(2, 2, QImage::Format_RGB888), &out);
    EXPECT_EQ(out.Width(), 0);
}

} // namespace
