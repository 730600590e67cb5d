// The background layer: hand-over, fit, read-out, layer-0 items and the run mask.
#include "ImageWndTestSupport.h"

#include "scene/ItemIds.h"

#include <qeldata/QelOverlay.h>
#include <qeldata/QelOverlayPath.h>
#include <qeldata/QelROI.h>
#include <qeldata/QelRegion.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace imagewndtest;

namespace {

QelOverlay circleOverlay(double x, double y, double r)
{
    QelOverlay o;
    o.GenCircle(QelPoint(x, y), r);
    return o;
}

TEST(BackgroundLayer, OnlyTheLatestHandOverIsShown)
{
    StandaloneView v;
    BackgroundLayer* layer = v.background();
    EXPECT_TRUE(layer->setBackground(monoImage(8, 6, 10)));
    EXPECT_TRUE(layer->setBackground(monoImage(5, 4, 200)));
    layer->showBackground(true);
    const QImage shown = layer->displayedImage();
    EXPECT_EQ(shown.size(), QSize(5, 4));
    EXPECT_EQ(qRed(shown.pixel(0, 0)), 200);
    EXPECT_FALSE(layer->hasPending());
    EXPECT_EQ(v.scene()->sceneRect(), QRectF(0, 0, 5, 4));

    // Nothing waits: neither the scene rectangle nor the view's scale changes.
    const QTransform before = v.view.transform();
    v.view.setSceneRect(0, 0, 1, 1);
    layer->showBackground(true);
    EXPECT_EQ(v.view.sceneRect(), QRectF(0, 0, 1, 1));
    EXPECT_EQ(v.view.transform(), before);
}

// An image the display cannot show is refused and changes nothing: the picture, the source and what waits stay.
TEST(BackgroundLayer, ImagesItCannotShowChangeNothing)
{
    StandaloneView v;
    BackgroundLayer* layer = v.background();
    ASSERT_TRUE(layer->setBackground(monoImage(7, 3, 50)));
    layer->showBackground(true);
    ASSERT_TRUE(layer->setRunBackground(monoImage(9, 9, 60)));
    const int refused[] = {CV_8UC2, CV_8UC4, CV_32FC1, CV_16SC1};
    for (int type : refused) {
        const QelImage image = filledImage(4, 4, type, cv::Scalar::all(1));
        EXPECT_FALSE(layer->setBackground(image)) << type;
        EXPECT_FALSE(layer->setRunBackground(image)) << type;
    }
    EXPECT_FALSE(layer->setBackground(QelImage()));
    EXPECT_EQ(layer->sourceSize(), QSize(9, 9));
    EXPECT_EQ(layer->displayedImage().size(), QSize(7, 3));
    EXPECT_TRUE(layer->hasPending());
}

// The run display's hand-over shows nothing until the repaint and takes no fit of its own: the zoom a user chose
// stays; only the FitWindow mode fits each shown frame.
TEST(BackgroundLayer, RunBackgroundWaitsForTheRepaint)
{
    StandaloneView v(QSize(419, 319)); // usable 400 x 300 with scroll bars
    BackgroundLayer* layer = v.background();
    ASSERT_EQ(layer->zoomMode(), FitWindow);
    ASSERT_EQ(v.view.setBackground(monoImage(800, 600)), 0);
    EXPECT_DOUBLE_EQ(v.scene()->zoomRatio(), 0.5);

    layer->setZoomMode(ZoomedIn);
    v.view.zoom(0.75);
    ASSERT_TRUE(layer->setRunBackground(monoImage(200, 100, 77)));
    EXPECT_EQ(layer->displayedImage().size(), QSize(800, 600));
    EXPECT_DOUBLE_EQ(v.scene()->zoomRatio(), 0.75);
    v.view.repaintImage();
    EXPECT_EQ(layer->displayedImage().size(), QSize(200, 100));
    EXPECT_DOUBLE_EQ(v.scene()->zoomRatio(), 0.75);
    EXPECT_EQ(v.view.transform(), QTransform::fromScale(0.75, 0.75));

    layer->setZoomMode(FitWindow);
    ASSERT_TRUE(layer->setRunBackground(monoImage(100, 100)));
    EXPECT_DOUBLE_EQ(v.scene()->zoomRatio(), 0.75);
    v.view.repaintImage();
    EXPECT_DOUBLE_EQ(v.scene()->zoomRatio(), 3.0);
}

TEST(BackgroundLayer, FitTakesTheSmallerScale)
{
    StandaloneView v;
    BackgroundLayer* layer = v.background();
    struct Case {
        QSize image;
        double fit;
    } cases[] = {{{1600, 600}, 0.5}, {{400, 600}, 1.0}, {{800, 600}, 1.0}, {{100, 1200}, 0.5}};
    for (const Case& c : cases) {
        v.scene()->setViewSize(800, 600);
        ASSERT_TRUE(layer->setBackground(monoImage(c.image.width(), c.image.height())));
        EXPECT_FLOAT_EQ(layer->fitScale(), float(c.fit)) << c.image.width() << "x" << c.image.height();
        EXPECT_DOUBLE_EQ(v.scene()->zoomRatio(), c.fit);
    }
}

// Before the view has reported a size (and for a zero-sized view) the fit is 0: the ratio and the view's scale
// stay usable instead of becoming a singular transform.
TEST(BackgroundLayer, AFitOfZeroKeepsTheOldRatio)
{
    ImageCtrlView view;
    view.createScene();
    BackgroundLayer* layer = view.imageScene()->backgroundLayer();
    view.imageScene()->setZoomRatio(0.75);
    ASSERT_EQ(view.setBackground(monoImage(64, 32)), 0);
    EXPECT_DOUBLE_EQ(view.imageScene()->zoomRatio(), 0.75);
    EXPECT_TRUE(view.transform().isInvertible());
    EXPECT_EQ(view.transform(), QTransform::fromScale(0.75, 0.75));
    layer->showBackground(false);
    EXPECT_TRUE(view.transform().isInvertible());
}

TEST(BackgroundLayer, PixelReadOutRoundsAndGivesGreyOutside)
{
    StandaloneView v;
    BackgroundLayer* layer = v.background();
    double r = 0, g = 0, b = 0;
    layer->pixelColor(QPointF(1, 1), &r, &g, &b);
    EXPECT_EQ(r, 153); // nothing shown yet
    cv::Mat colour(2, 10, CV_8UC3, cv::Scalar(10, 20, 30));
    colour.at<cv::Vec3b>(1, 3) = {1, 2, 3};
    QelImage image;
    image.Mat() = colour;
    ASSERT_EQ(v.view.setBackground(image), 0);
    struct Case {
        QPointF at;
        double r, g, b;
    } cases[] = {
        {{2.6, 0.7}, 3, 2, 1},    // rounds to (3, 1)
        {{9.4, 0.2}, 30, 20, 10}, // (9, 0)
        {{9.6, 0.2}, 153, 153, 153}, {{-0.6, 0}, 153, 153, 153}, {{1e300, 1}, 153, 153, 153},
        {{std::nan(""), 1}, 153, 153, 153}, {{1, -std::numeric_limits<double>::infinity()}, 153, 153, 153},
    };
    for (const Case& c : cases) {
        layer->pixelColor(c.at, &r, &g, &b);
        EXPECT_EQ(r, c.r) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(g, c.g);
        EXPECT_EQ(b, c.b);
    }
}

QelRegion regionOf(int width, int height, std::initializer_list<QelRun> runs)
{
    QelRunArray array;
    for (const QelRun& run : runs)
        array.Append(run);
    return QelRegion(width, height, array);
}

TEST(BackgroundLayer, ItemsKeepTheirIdsAndOrder)
{
    StandaloneView v;
    BackgroundLayer* layer = v.background();
    EXPECT_EQ(layer->addOverlayPath(QelOverlayPath()), -1);

    QelOverlayPath path;
    QelPoint c(5, 5), d(20, 9);
    path.AddCircle(c, 3);
    path.AddLine(c, d);
    path.AddRakeRect1(c, d, 1, 3); // no fixed drawing
    const qint64 last = layer->addOverlayPath(path);
    const QList<long> ids = layer->ids();
    ASSERT_EQ(ids.size(), 2);
    EXPECT_EQ(ids.last(), last);
    EXPECT_EQ(layer->item(ids.first()).kind(), 1);
    EXPECT_EQ(layer->item(last).kind(), 7);

    EXPECT_EQ(layer->setItemVisible(last + 1000, false), -1);
    EXPECT_EQ(layer->setItemVisible(ids.first(), false), ids.first());
    EXPECT_FALSE(layer->item(ids.first()).isVisible());
    EXPECT_EQ(layer->ids(), ids);

    EXPECT_TRUE(layer->removeItem(ids.first()));
    EXPECT_TRUE(layer->removeItem(ids.first())); // gone already: nothing happens
    EXPECT_EQ(layer->ids(), QList<long>{last});
    EXPECT_FALSE(layer->item(ids.first()).isValid());
}

// Regions take the scene's colours; an overlay keeps its own unless the path road offers the scene's to a pen that
// was never set; the run display applies no scene settings at all.
TEST(BackgroundLayer, ColoursOfTheScene)
{
    StandaloneView v;
    BackgroundLayer* layer = v.background();
    v.scene()->setPenColor(Qt::red);
    v.scene()->setPenWidth(3);

    QelROI roi;
    QelPoint c(10, 10);
    roi.GenCircle(c, 4);
    QelOverlay plain = circleOverlay(10, 10, 4);
    QelOverlay pinned = circleOverlay(10, 10, 4);
    pinned.SetPen(0, 200, 0, 2);
    QelOverlayPath path;
    path.AddOverlay(plain);
    path.AddOverlay(pinned);

    const DrawItem fromRegion = layer->item(layer->addROI(roi));
    EXPECT_EQ(fromRegion.penColor(), QColor(Qt::red));
    EXPECT_EQ(fromRegion.penWidth(), 3.0f);
    const DrawItem fromOverlay = layer->item(layer->addOverlay(plain));
    EXPECT_EQ(fromOverlay.penColor(), QColor(0, 0, 255));
    EXPECT_EQ(fromOverlay.penWidth(), 1.0f);
    layer->addOverlayPath(path);
    const QList<long> ids = layer->ids();
    EXPECT_EQ(layer->item(ids[2]).penColor(), QColor(Qt::red));
    EXPECT_EQ(layer->item(ids[3]).penColor(), QColor(0, 200, 0));

    const QList<long> run = layer->displayRunShapes(path);
    ASSERT_EQ(run.size(), 2);
    EXPECT_EQ(layer->item(run[0]).penColor(), QColor(0, 0, 255));
    EXPECT_EQ(layer->item(run[1]).penColor(), QColor(0, 200, 0));
}

TEST(BackgroundLayer, RegionsBecomeTheRunMask)
{
    StandaloneView v;
    BackgroundLayer* layer = v.background();
    QelRegion first = regionOf(6, 4, {{1, 2, 4}, {3, 0, 0}});
    QelOverlay region;
    region.GenRegion(first);
    QelOverlayPath path;
    path.AddOverlay(region);
    EXPECT_TRUE(layer->displayRunShapes(path).isEmpty());
    const QImage mask = layer->runMask();
    ASSERT_EQ(mask.size(), QSize(6, 4));
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            const bool set = (y == 1 && x >= 2 && x <= 4) || (y == 3 && x == 0);
            EXPECT_EQ(mask.pixel(x, y), set ? 0xFF00FF00u : 0u) << x << "," << y;
        }
    }

    // A later region replaces the mask; a region that cannot be converted leaves an empty one.
    QelRegion second = regionOf(3, 3, {{0, 0, 2}});
    region.GenRegion(second);
    path.Replace(0, region);
    layer->displayRunShapes(path);
    EXPECT_EQ(layer->runMask().size(), QSize(3, 3));
    QelRegion broken = regionOf(0, 0, {});
    region.GenRegion(broken);
    path.Replace(0, region);
    layer->displayRunShapes(path);
    EXPECT_TRUE(layer->runMask().isNull());

    layer->displayRunShapes(QelOverlayPath());
    region.GenRegion(first);
    path.Replace(0, region);
    layer->displayRunShapes(path);
    layer->clear();
    EXPECT_TRUE(layer->runMask().isNull());
    EXPECT_TRUE(layer->ids().isEmpty());
}

// After clearBackground the source is gone (no drawing modes, no read-out) but the items are still painted.
TEST(BackgroundLayer, ClearingTheBackgroundKeepsTheItems)
{
    StandaloneView v;
    BackgroundLayer* layer = v.background();
    ASSERT_EQ(v.view.setBackground(monoImage(40, 30)), 0);
    const qint64 id = layer->addOverlay(circleOverlay(20, 15, 5));
    layer->clearBackground();
    EXPECT_FALSE(layer->hasImage());
    EXPECT_EQ(layer->sourceImage().Width(), 0);
    EXPECT_EQ(layer->displayedImage().size(), QSize(1, 1));
    EXPECT_EQ(layer->ids(), QList<long>{long(id)});
}

// Each scene's run mask takes one id when the window is made, so the first item of a window comes after it.
TEST(BackgroundLayer, EachWindowConsumesOneId)
{
    seedItemIdsForTesting(5000);
    StandaloneView v;
    EXPECT_EQ(v.background()->addOverlay(circleOverlay(1, 1, 1)), 5001);
}

} // namespace
