// The toggle switch: state changes and their signal, the knob's places and sizes, disabled look.
#include "GuiTestSupport.h"

#include "LxCommonGUI/LxToggleSwitch.h"
#include "LxToggleSwitch_p.h"

#include <QAbstractAnimation>
#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

using namespace LxViewer;

namespace {

// A switch inside a window, as it is used: the mouse enters and leaves it as a child widget.
struct Switch {
    // The switch is created as a child of the host and is deleted with it, so neither toggle nor d
    // may be used once the host is gone.
    Switch() : toggle(*new LxToggleSwitch(&host))
    {
        host.resize(100, 40);
        // The knob centres and sample points in the tests belong to this 60 by 24 size; changing
        // it means working them all out again.
        toggle.setGeometry(0, 0, 60, 24);
        d = lxtest::privateOf<LxToggleSwitchPrivate>(toggle);
    }
    // Must stay declared before toggle: members are initialised in the order of declaration, and
    // the switch needs a finished host as its parent.
    QWidget host;
    LxToggleSwitch& toggle;
    LxToggleSwitchPrivate* d;
};

} // namespace

TEST(ToggleSwitch, SetIsToggledEmitsOnlyOnChange)
{
    Switch s;
    EXPECT_EQ(s.toggle.objectName(), QStringLiteral("LxToggleSwitch"));
    // The switch is not shown in this test, so the knob's centre still has its starting value; the
    // tests that show it find it at 12 or 46.
    EXPECT_EQ(s.d->circleCenterX, -1.0);
    QSignalSpy spy(&s.toggle, &LxToggleSwitch::toggled);
    s.toggle.setIsToggled(true);
    // Setting the same value again must stay silent, which is why the count below is 1 and not 2.
    s.toggle.setIsToggled(true);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_TRUE(s.toggle.getIsToggled());
    s.toggle.setIsToggled(false);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_FALSE(spy.at(1).at(0).toBool());
}

TEST(ToggleSwitch, ClickFlipsAndReleaseOutsideStillFlips)
{
    Switch s;
    ASSERT_TRUE(lxtest::showAndWait(s.host));
    QSignalSpy spy(&s.toggle, &LxToggleSwitch::toggled);
    QTest::mouseClick(&s.toggle, Qt::LeftButton, {}, QPoint(10, 12));
    EXPECT_TRUE(s.toggle.getIsToggled());
    // Read without waiting: when the click returns, the knob must already stand at its end and not
    // be on the way there.
    EXPECT_EQ(s.d->circleCenterX, 46);
    QTest::mousePress(&s.toggle, Qt::LeftButton, {}, QPoint(50, 12));
    // The release goes to the host at a point outside the switch, yet the state must have flipped
    // and the knob must be back at 12.
    QTest::mouseRelease(&s.host, Qt::LeftButton, {}, QPoint(90, 38));
    EXPECT_FALSE(s.toggle.getIsToggled());
    EXPECT_EQ(s.d->circleCenterX, 12);
    EXPECT_EQ(spy.count(), 2);
}

TEST(ToggleSwitch, AnAnimationStillRunningGoesWithTheSwitch)
{
    // Held by pointer so that the host and its switch can be destroyed in the middle of the test.
    auto s = std::make_unique<Switch>();
    ASSERT_TRUE(lxtest::showAndWait(s->host));
    // A press without its release leaves the animation running.
    QTest::mousePress(&s->toggle, Qt::LeftButton, {}, QPoint(10, 12));
    // QPointer turns null when its object is destroyed, so after the reset it tells whether the
    // animation went with the switch without touching freed memory.
    QPointer<QAbstractAnimation> running = s->toggle.findChild<QAbstractAnimation*>();
    ASSERT_FALSE(running.isNull());
    EXPECT_EQ(running->state(), QAbstractAnimation::Running);
    s.reset();
    EXPECT_TRUE(running.isNull());
}

TEST(ToggleSwitch, KnobRestsAtItsEndsInItsColours)
{
    Switch s;
    ASSERT_TRUE(lxtest::showAndWait(s.host));
    QImage image = lxtest::grabImage(s.toggle);
    EXPECT_EQ(s.d->circleCenterX, 12);
    // With the switch off the knob covers x = 12, while x = 46 shows the bare track. Switched on,
    // the knob covers 46 and its grey is gone from 12.
    EXPECT_TRUE(lxtest::near(image.pixelColor(12, 12), QColor(90, 90, 90)));
    EXPECT_TRUE(lxtest::near(image.pixelColor(46, 12), QColor(209, 209, 209)));
    s.toggle.setIsToggled(true);
    image = lxtest::grabImage(s.toggle);
    EXPECT_TRUE(lxtest::near(image.pixelColor(46, 12), QColor(Qt::white)));
    EXPECT_FALSE(lxtest::near(image.pixelColor(12, 12), QColor(90, 90, 90), 30));
}

TEST(ToggleSwitch, DisabledTakesNoClicksAndLooksPale)
{
    Switch s;
    s.toggle.setEnabled(false);
    ASSERT_TRUE(lxtest::showAndWait(s.host));
    QSignalSpy spy(&s.toggle, &LxToggleSwitch::toggled);
    QTest::mouseClick(&s.toggle, Qt::LeftButton, {}, QPoint(30, 12));
    EXPECT_EQ(spy.count(), 0);
    const QImage image = lxtest::grabImage(s.toggle);
    // x = 30 lies beyond the knob centred at 12, so this is the track's colour; the next sample is
    // the knob's.
    EXPECT_TRUE(lxtest::near(image.pixelColor(30, 12), QColor(245, 245, 245)));
    EXPECT_TRUE(lxtest::near(image.pixelColor(12, 12), QColor(182, 182, 182)));
}

TEST(ToggleSwitch, KnobGrowsOnEnterShrinksOnPressAndKeepsThatSize)
{
    Switch s;
    ASSERT_TRUE(lxtest::showAndWait(s.host));
    // The picture itself is not used; grabbing it makes the switch paint before its resting radius
    // is read.
    lxtest::grabImage(s.toggle);
    EXPECT_DOUBLE_EQ(s.d->circleRadius, 0.3 * 24);
    // The pointer is first put on the host beside the switch, so that the next move crosses into
    // the switch and counts as entering it.
    QTest::mouseMove(&s.host, QPoint(80, 35));
    QTest::mouseMove(&s.toggle, QPoint(30, 12));
    // The radius is animated and has to be waited for. For a height of 24 it goes from 7.2 at rest
    // to 8.4 under the mouse and 6 when pressed.
    EXPECT_TRUE(lxtest::waitUntil([&] { return qFuzzyCompare(s.d->circleRadius, 0.35 * 24); }));
    QTest::mousePress(&s.toggle, Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_TRUE(lxtest::waitUntil([&] { return qFuzzyCompare(s.d->circleRadius, 0.25 * 24); }));
    QTest::mouseRelease(&s.toggle, Qt::LeftButton, {}, QPoint(12, 12));
    QApplication::processEvents();
    // The pointer is still on the switch, but the release must not bring back the 8.4 of the
    // entered state.
    EXPECT_DOUBLE_EQ(s.d->circleRadius, 0.25 * 24);
}
