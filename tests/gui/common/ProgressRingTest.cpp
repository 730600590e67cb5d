// The progress ring: its text and arc, the guarded setters and what it paints.
#include "GuiTestSupport.h"

#include "LxCommonGUI/LxProgressRing.h"
#include "LxProgressRing_p.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace LxViewer;

TEST(ProgressRing, TextIsFlooredAndArcRunsClockwiseOverTheRangeWidth)
{
    // The span is in sixteenths of a degree, negative for clockwise, with 5760 as a full turn. It
    // is the value over the width of the range: 25 over 50 gives -2880, and 60 over 100 - 50 gives
    // -6912. The text ignores the range and cuts instead of rounding: 37.456 becomes 37.45%. A
    // range of zero width gives span 0.
    const struct {
        double value, minimum, maximum;
        const char* text;
        int span;
    } cases[] = {
        {0, 0, 100, "0.00%", 0},      {37.456, 0, 100, "37.45%", -2157}, {100, 0, 100, "100.00%", -5760},
        {25, 0, 50, "25.00%", -2880}, {60, 50, 100, "60.00%", -6912},    {50, 50, 50, "50.00%", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LxProgressRingPrivate::valueText(c.value), QLatin1String(c.text)) << c.value;
        EXPECT_EQ(LxProgressRingPrivate::spanAngle(c.value, c.minimum, c.maximum), c.span) << c.value;
    }
}

TEST(ProgressRing, SettersKeepTheirBounds)
{
    LxProgressRing ring;
    EXPECT_EQ(ring.size(), QSize(70, 70));
    EXPECT_EQ(ring.objectName(), QStringLiteral("LxProgressRing"));
    QSignalSpy valueSpy(&ring, &LxProgressRing::pValueChanged);
    QSignalSpy rangeSpy(&ring, &LxProgressRing::rangeChanged);

    // Values outside the range are dropped, not clamped: 150 does not become 100, and no signal is
    // sent.
    ring.setValue(150);
    ring.setValue(-1);
    EXPECT_EQ(ring.getValue(), 0.0);
    EXPECT_EQ(valueSpy.count(), 0);
    ring.setValue(40);
    EXPECT_EQ(ring.getValue(), 40.0);
    EXPECT_EQ(valueSpy.count(), 1);

    const struct {
        double min, max;
        bool accepted;
    } ranges[] = {{-1, 50, false}, {60, 50, false}, {10, -5, false}, {50, 50, true}, {0, 200, true}};
    // A negative bound or a minimum above the maximum is refused without a signal; equal bounds
    // are accepted. The count is taken before each call, so each row judges only its own signal.
    for (const auto& r : ranges) {
        const int before = rangeSpy.count();
        ring.setRange(r.min, r.max);
        EXPECT_EQ(rangeSpy.count() - before, r.accepted ? 1 : 0) << r.min << " " << r.max;
        if (r.accepted) {
            EXPECT_EQ(ring.getMinimum(), r.min);
            EXPECT_EQ(ring.getMaximum(), r.max);
        }
    }
    // A new range leaves the value where it was.
    EXPECT_EQ(ring.getValue(), 40.0);
}

TEST(ProgressRing, PaintsTrackArcAndThickness)
{
    QWidget host;
    // The selector names the host alone, so the blue does not spread to the ring as its child.
    host.setStyleSheet(QStringLiteral("QWidget#host{ background: rgb(0, 0, 255); }"));
    host.setObjectName(QStringLiteral("host"));
    host.resize(100, 100);
    auto* ring = new LxProgressRing(&host);
    ring->move(10, 10);
    // Without the text the centre pixel shows the parent's blue.
    ring->setIsDisplayValue(false);
    // A quarter of the range paints the quarter from twelve to three o'clock, leaving nine o'clock
    // to the track.
    ring->setValue(25);
    ASSERT_TRUE(lxtest::showAndWait(host));
    const QColor green(72, 210, 149);
    const QColor grey(230, 230, 230);
    // The ring has no background of its own: probe it on its parent.
    const auto at = [&](int x, int y) { return lxtest::grabImage(host).pixelColor(ring->mapTo(&host, QPoint(x, y))); };
    EXPECT_TRUE(lxtest::near(at(57, 13), green)); // between twelve and three o'clock
    EXPECT_TRUE(lxtest::near(at(4, 35), grey));   // nine o'clock: track only
    EXPECT_TRUE(lxtest::near(at(35, 35), QColor(0, 0, 255)));
    EXPECT_TRUE(lxtest::near(at(35, 13), QColor(0, 0, 255))); // inside a 6-pixel ring

    // The point (35, 13) lies 22 pixels from the centre (35, 35): inside the hole of the 6-pixel
    // ring, but within the 15-pixel band, which reaches inwards to about 20. Each probe grabs the
    // host anew, so the setters show without any waiting.
    ring->setBusyingWidth(15);
    ring->setIsTransparent(true);
    EXPECT_TRUE(lxtest::near(at(35, 13), grey, 3) || lxtest::near(at(35, 13), green, 3));
    EXPECT_TRUE(lxtest::near(at(52, 18), green));
    EXPECT_TRUE(lxtest::near(at(4, 35), QColor(0, 0, 255))); // transparent: no track
}
