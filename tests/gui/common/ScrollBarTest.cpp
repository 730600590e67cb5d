// The animated scroll bar: wheel steps and their speed limit, ends passing the wheel on, mouse actions stopping
// the smooth scroll, hover widening, the animated maximum and the floating overlay.
#include "GuiTestSupport.h"

#include "LxCommonGUI/LxScrollBar.h"
#include "LxScrollBar_p.h"

#include <QPropertyAnimation>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

using namespace LxViewer;

namespace {

// Counts the wheel events that reach it, so a bar's pass-through can be seen.
class WheelCounter : public QWidget {
public:
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        ++wheels;
        event->accept();
    }
};

struct BarScene {
    explicit BarScene(Qt::Orientation orientation = Qt::Vertical)
    {
        bar = new LxScrollBar(orientation, &host);
        host.resize(200, 300);
        bar->setGeometry(orientation == Qt::Vertical ? QRect(100, 0, 12, 300) : QRect(0, 100, 200, 12));
        bar->setRange(0, 1000);
        bar->setValue(500);
        QApplication::setWheelScrollLines(3);
    }
    QPropertyAnimation* valueAnimation() const
    {
        for (auto* animation : bar->findChildren<QPropertyAnimation*>())
            if (animation->propertyName() == "value")
                return animation;
        return nullptr;
    }
    // Waits for the end of the running smooth scroll, if any.
    bool settle() const { return lxtest::waitFinished(valueAnimation()); }
    QPropertyAnimation* runningAnimation(const char* property) const { return lxtest::runningAnimation(bar, property); }
    LxScrollBarStyle* style() const { return qobject_cast<LxScrollBarStyle*>(bar->style()); }

    WheelCounter host;
    LxScrollBar* bar;
};

} // namespace

TEST(ScrollBar, WheelStepsAndSpeedLimitFollowTheirRules)
{
    const struct {
        Qt::KeyboardModifiers modifiers;
        int delta, lines, singleStep, steps;
    } steps[] = {
        {Qt::NoModifier, 120, 3, 1, 3},       {Qt::NoModifier, -120, 3, 1, -3},      {Qt::NoModifier, 60, 3, 1, 1},
        {Qt::NoModifier, 120, 3, 7, 21},      {Qt::ControlModifier, 120, 3, 50, 10}, {Qt::ShiftModifier, 360, 3, 1, 10},
        {Qt::ShiftModifier, -360, 3, 1, -10}, {Qt::ControlModifier, 60, 3, 1, 5},    {Qt::NoModifier, 0, 3, 1, 0},
    };
    for (const auto& c : steps)
        EXPECT_EQ(LxScrollBarPrivate::wheelSteps(c.modifiers, c.delta, c.lines, c.singleStep), c.steps)
            << c.modifiers << " " << c.delta << " " << c.singleStep;

    const struct {
        int target, value, steps;
        double limit;
        int next;
    } targets[] = {
        {500, 500, -3, 20, 503}, // towards the maximum
        {503, 500, -3, 20, 506}, // a quick second notch adds to the target
        {560, 500, -3, 20, 563}, // 60 ahead is exactly the limit: kept
        {561, 500, -3, 20, 503}, // more than the limit: starts over from the value
        {506, 500, -3, 1, 503},
        {500, 500, 0, 20, 500},
        {2147483640, 0, -30, 1e9, 2147483647}, // a target beyond the int range stays at its end
    };
    for (const auto& c : targets)
        EXPECT_EQ(LxScrollBarPrivate::nextScrollTarget(c.target, c.value, c.steps, c.limit), c.next)
            << c.target << " " << c.value << " " << c.steps << " " << c.limit;
}

TEST(ScrollBar, QuickNotchesAddUpWithinTheSpeedLimit)
{
    for (const double limit : {20.0, 1.0}) {
        SCOPED_TRACE(limit);
        BarScene scene;
        scene.bar->setSpeedLimit(limit);
        ASSERT_TRUE(lxtest::showAndWait(scene.host));
        for (int notch = 0; notch < 3; ++notch)
            EXPECT_TRUE(lxtest::wheel(scene.bar, {6, 150}, {0, -120}));
        EXPECT_EQ(scene.valueAnimation()->endValue().toInt(), limit == 20.0 ? 509 : 503);
        ASSERT_TRUE(scene.settle());
        EXPECT_EQ(scene.bar->value(), limit == 20.0 ? 509 : 503);
        EXPECT_EQ(scene.host.wheels, 0);
    }
}

TEST(ScrollBar, ModifiersPageByAtMostTenAndEmptyTurnsDoNothing)
{
    BarScene scene;
    scene.bar->setSingleStep(50);
    ASSERT_TRUE(lxtest::showAndWait(scene.host));
    EXPECT_TRUE(lxtest::wheel(scene.bar, {6, 150}, {0, -120}, Qt::ControlModifier));
    ASSERT_TRUE(scene.settle());
    EXPECT_EQ(scene.bar->value(), 510);
    EXPECT_TRUE(lxtest::wheel(scene.bar, {6, 150}, {0, 0}));
    ASSERT_TRUE(scene.settle());
    EXPECT_EQ(scene.bar->value(), 510);
    EXPECT_EQ(scene.host.wheels, 0);
}

// A bar at an end lets the turn go on to its parents; anywhere else it keeps it.
TEST(ScrollBar, WheelAtTheEndsReachesTheParent)
{
    const struct {
        int value, delta;
        bool passed;
    } cases[] = {{0, 120, true}, {1000, -120, true}, {0, -120, false}, {1000, 120, false}, {500, 120, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        BarScene scene;
        scene.bar->setValue(c.value);
        ASSERT_TRUE(lxtest::showAndWait(scene.host));
        lxtest::wheel(scene.bar, {6, 150}, {0, c.delta});
        EXPECT_EQ(scene.host.wheels, c.passed ? 1 : 0) << c.delta;
        ASSERT_TRUE(scene.settle());
    }
    // A horizontal bar reads the horizontal turn when there is no vertical one.
    BarScene horizontal(Qt::Horizontal);
    ASSERT_TRUE(lxtest::showAndWait(horizontal.host));
    EXPECT_TRUE(lxtest::wheel(horizontal.bar, {100, 6}, {-120, 0}));
    ASSERT_TRUE(horizontal.settle());
    EXPECT_EQ(horizontal.bar->value(), 503);
}

TEST(ScrollBar, PressStopsTheSmoothScrollAtOnce)
{
    BarScene scene;
    ASSERT_TRUE(lxtest::showAndWait(scene.host));
    ASSERT_TRUE(lxtest::wheel(scene.bar, {6, 150}, {0, -1200}, Qt::ControlModifier));
    ASSERT_EQ(scene.valueAnimation()->state(), QAbstractAnimation::Running);
    QTest::mousePress(scene.bar, Qt::LeftButton, {}, QPoint(6, 150));
    EXPECT_EQ(scene.valueAnimation()->state(), QAbstractAnimation::Stopped);
    const int pressed = scene.bar->value();
    QTest::mouseRelease(scene.bar, Qt::LeftButton, {}, QPoint(6, 150));
    EXPECT_EQ(scene.bar->value(), pressed);
    // The next notch starts from where the press left the bar, not from the old target.
    ASSERT_TRUE(lxtest::wheel(scene.bar, {6, 150}, {0, -120}));
    EXPECT_EQ(scene.valueAnimation()->endValue().toInt(), pressed + 3);
    ASSERT_TRUE(scene.settle());
}

// A click on the groove jumps the slider to the click, drawn line or not.
TEST(ScrollBar, GrooveClickJumpsToThePosition)
{
    BarScene scene;
    scene.bar->setValue(0);
    ASSERT_TRUE(lxtest::showAndWait(scene.host));
    QTest::mouseClick(scene.bar, Qt::LeftButton, {}, QPoint(6, 225));
    EXPECT_GT(scene.bar->value(), 600);
    EXPECT_LT(scene.bar->value(), 900);
}

// Resting on the bar for 100 ms widens it; leaving narrows it again. Animated or at once.
TEST(ScrollBar, HoverWidensAndLeavingNarrows)
{
    for (const bool animated : {false, true}) {
        SCOPED_TRACE(animated);
        BarScene scene;
        scene.bar->setIsAnimation(animated);
        ASSERT_TRUE(lxtest::showAndWait(scene.host));
        LxScrollBarStyle* style = scene.style();
        ASSERT_NE(style, nullptr);
        auto* timer = scene.bar->findChild<QTimer*>();
        ASSERT_NE(timer, nullptr);

        QSignalSpy timeout(timer, &QTimer::timeout);
        lxtest::hover(scene.bar, QPoint(6, 150));
        ASSERT_TRUE(timeout.wait(10000));
        if (animated) {
            EXPECT_TRUE(style->isExpand);
            ASSERT_TRUE(lxtest::waitFinished(scene.runningAnimation("pOpacity")));
        }
        EXPECT_TRUE(style->isExpand);
        EXPECT_DOUBLE_EQ(style->opacity, 1.0);
        EXPECT_DOUBLE_EQ(style->sliderExtent, 7.0);
        // The expanded bar shows its light background; the line is wider.
        QImage image = lxtest::grabImage(*scene.bar);
        EXPECT_TRUE(lxtest::near(image.pixelColor(2, 280), QColor(253, 253, 253)));

        lxtest::hover(&scene.host, QPoint(20, 20));
        ASSERT_TRUE(timeout.wait(10000));
        if (animated) {
            EXPECT_TRUE(style->isExpand);
            ASSERT_TRUE(lxtest::waitFinished(scene.runningAnimation("pOpacity")));
        }
        EXPECT_FALSE(style->isExpand);
        EXPECT_DOUBLE_EQ(style->opacity, 0.0);
        EXPECT_DOUBLE_EQ(style->sliderExtent, 4.4);
    }
}

TEST(ScrollBar, CollapsedBarDrawsOnlyItsLine)
{
    BarScene scene;
    scene.bar->setPageStep(500);
    scene.bar->setValue(0);
    ASSERT_TRUE(lxtest::showAndWait(scene.host));
    const QImage image = lxtest::grabImage(scene.host);
    // Line from x = 12 - 2.5 - 4.4 to 12 - 2.5 in the bar, near its top where the slider lies at value 0.
    const QColor line = image.pixelColor(100 + 7, 40);
    EXPECT_TRUE(lxtest::near(line, QColor(160, 160, 160), 6)) << line.name().toStdString();
    EXPECT_EQ(image.pixelColor(100 + 2, 40), image.pixelColor(20, 40));
}

// The maximum glides from the last maximum reached, without further range signals; a negative maximum is ignored
// and a maximum of 0 reached without animation makes later growth start from 0.
TEST(ScrollBar, MaximumChangesGlideFromTheLastReachedMaximum)
{
    BarScene scene;
    ASSERT_TRUE(lxtest::showAndWait(scene.host));
    const auto glide = [&](int min, int max) -> QPropertyAnimation* {
        scene.bar->setRange(min, max);
        return scene.runningAnimation("pTargetMaximum");
    };
    // Without animation the maximum is taken at once and remembered.
    EXPECT_EQ(glide(0, 100), nullptr);
    scene.bar->setIsAnimation(true);
    QSignalSpy ranges(scene.bar, &QScrollBar::rangeChanged);
    QPropertyAnimation* animation = glide(0, 300);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->startValue().toInt(), 100);
    EXPECT_EQ(animation->endValue().toInt(), 300);
    ASSERT_TRUE(lxtest::waitFinished(animation));
    EXPECT_EQ(scene.bar->maximum(), 300);
    EXPECT_EQ(ranges.count(), 1);

    EXPECT_EQ(glide(-10, -5), nullptr);
    scene.bar->setIsAnimation(false);
    glide(0, 0);
    scene.bar->setIsAnimation(true);
    animation = glide(0, 50);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->startValue().toInt(), 0);
    ASSERT_TRUE(lxtest::waitFinished(animation));
    EXPECT_EQ(scene.bar->maximum(), 50);
}

// Floating over an area: 10 pixels along its right (or bottom) edge whatever its size, mirroring the area's own
// bar in both directions and shown only while there is something to scroll.
TEST(ScrollBar, FloatingBarMirrorsAndFollowsItsArea)
{
    for (const Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
        SCOPED_TRACE(orientation);
        QScrollArea area;
        auto* content = new QWidget;
        content->resize(orientation == Qt::Vertical ? QSize(100, 1000) : QSize(1000, 100));
        area.setWidget(content);
        area.resize(200, 150);
        QScrollBar* origin = orientation == Qt::Vertical ? area.verticalScrollBar() : area.horizontalScrollBar();
        auto* floating = new LxScrollBar(origin, &area);
        EXPECT_EQ(floating->orientation(), orientation);
        EXPECT_EQ(orientation == Qt::Vertical ? area.verticalScrollBarPolicy() : area.horizontalScrollBarPolicy(),
                  Qt::ScrollBarAlwaysOff);
        ASSERT_TRUE(lxtest::showAndWait(area));
        const auto expected = [&] {
            return orientation == Qt::Vertical ? QRect(area.width() - 10, 0, 10, area.height())
                                               : QRect(0, area.height() - 10, area.width(), 10);
        };
        EXPECT_EQ(floating->geometry(), expected());
        area.resize(260, 180);
        ASSERT_TRUE(lxtest::waitUntil([&] { return floating->geometry() == expected(); }));

        EXPECT_TRUE(floating->isVisible());
        EXPECT_EQ(floating->maximum(), origin->maximum());
        origin->setValue(120);
        EXPECT_EQ(floating->value(), 120);
        floating->setValue(40);
        EXPECT_EQ(origin->value(), 40);

        content->resize(50, 50);
        ASSERT_TRUE(lxtest::waitUntil([&] { return origin->maximum() == 0; }));
        EXPECT_FALSE(floating->isVisible());
        content->resize(orientation == Qt::Vertical ? QSize(100, 1000) : QSize(1000, 100));
        ASSERT_TRUE(lxtest::waitUntil([&] { return floating->isVisible(); }));
    }
    // A null argument makes a plain bar.
    LxScrollBar plain(nullptr, nullptr);
    EXPECT_EQ(plain.orientation(), Qt::Vertical);
    EXPECT_EQ(plain.objectName(), QStringLiteral("LxScrollBar"));
}
