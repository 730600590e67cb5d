// Layer 2: items in viewport pixels, their ids, colours, visibility and removal.
#include "ImageWndTestSupport.h"

#include "scene/ForegroundLayer.h"

#include <qeldata/QelOverlay.h>
#include <qeldata/QelOverlayPath.h>
#include <qeldata/QelROI.h>

#include <gtest/gtest.h>

using namespace imagewndtest;

namespace {

TEST(ForegroundLayer, ItemsKindsAndColours)
{
    StandaloneView v;
    ForegroundLayer* layer = v.scene()->foregroundLayer();
    v.scene()->setPenColor(QColor(200, 0, 0));
    QelPoint c(30, 20);
    QelROI roi;
    roi.GenRect2(c, 20, 10, 30);
    QelOverlay circle, pinned, mask;
    circle.GenCircle(c, 5);
    pinned.GenRect2(c, 20, 10, 30);
    pinned.SetPen(0, 0, 250, 1);

    ForegroundItem fromRegion(roi);
    EXPECT_EQ(fromRegion.kind(), 6);
    // The region is built with 30 and the item holds -30: the sign turns on the way in, so angle()
    // cannot be compared directly with the value given to GenRect2.
    EXPECT_EQ(fromRegion.angle(), -30);
    EXPECT_EQ(ForegroundItem(circle).kind(), 1);
    // A pen never set stays invalid (painted black); one set explicitly is the overlay's.
    EXPECT_FALSE(ForegroundItem(circle).penColor().isValid());
    EXPECT_EQ(ForegroundItem(pinned).penColor(), QColor(0, 0, 250));

    const qint64 a = layer->addROI(roi);
    const qint64 b = layer->addOverlay(circle);
    // An overlay with no shape generated is refused with -1 and takes no id, as the list of three
    // below shows.
    EXPECT_EQ(layer->addOverlay(mask), -1);
    QelOverlayPath path;
    path.AddOverlay(pinned);
    path.AddOverlay(mask);
    // A path gets one id for all it holds. The empty mask inside it does not make the whole path
    // fail, though alone it was refused.
    const qint64 d = layer->addOverlayPath(path);
    EXPECT_EQ(layer->ids(), (QList<long>{long(a), long(b), long(d)}));
    EXPECT_LT(a, b);
    EXPECT_LT(b, d);

    EXPECT_EQ(layer->setItemVisible(b, false), b);
    EXPECT_EQ(layer->setItemVisible(d + 100, false), -1);
    layer->removeItem(a);
    // Removing an id twice does no harm, and neither does the unknown 12345 in the list below.
    layer->removeItem(a);
    EXPECT_EQ(layer->ids(), (QList<long>{long(b), long(d)}));
    layer->removeItems({long(b), long(d), 12345});
    EXPECT_TRUE(layer->ids().isEmpty());
    layer->addOverlay(circle);
    layer->clear();
    EXPECT_TRUE(layer->ids().isEmpty());
}

// Texts exist only as glyph outlines; points have a half arm of 5 whatever the scene says.
TEST(ForegroundLayer, TextsAreGlyphsAndPointsFive)
{
    StandaloneView v;
    v.scene()->setPointSize(9);
    QelOverlay point, text;
    QelPoint at(40, 40);
    point.GenPoint(at);
    QelFont font;
    text.GenText(at, "Hi", font);
    // A half arm of 5 around (40, 40) gives 35 to 45 on both axes; the scene's size of 9 would
    // give 31 to 49.
    EXPECT_EQ(ForegroundItem(point).path().boundingRect(), QRectF(35, 35, 10, 10));
    const ForegroundItem glyphs(text);
    EXPECT_EQ(glyphs.kind(), 16);
    EXPECT_FALSE(glyphs.path().isEmpty());
}

} // namespace
