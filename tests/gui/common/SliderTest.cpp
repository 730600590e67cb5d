// The slider: the value a click picks, snapping to step multiples, the two constructors, the dot's sizes.
#include "GuiTestSupport.h"

#include "LxCommonGUI/LxSlider.h"
#include "LxSlider_p.h"

#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <gtest/gtest.h>
#include <limits>

using namespace LxViewer;

namespace {

constexpr int IntMax = std::numeric_limits<int>::max();
constexpr int IntMin = std::numeric_limits<int>::min();

struct SliderScene {
    explicit SliderScene(int minimum, int maximum, int step)
    {
        slider = new LxSlider(&host);
        slider->setGeometry(0, 0, 200, 24);
        slider->setRange(minimum, maximum);
        slider->setSingleStep(step);
        host.resize(220, 40);
    }
    QWidget host;
    LxSlider* slider;
};

} // namespace

TEST(Slider, ClickValueAndSnappingFollowTheirRules)
{
    const struct {
        int minimum, maximum, x, width, value;
    } clicks[] = {
        {0, 100, 101, 200, 50},
        {0, 100, 106, 200, 53},
        {10, 20, 0, 200, 10},
        {0, 100, 50, 0, 0}, // a slider without width picks its minimum
        // Spans of the whole int range do not overflow.
        {0, IntMax, 199, 200, 2136746228},
        {IntMin, IntMax, 200, 200, IntMax},
        {IntMin, IntMax, 100, 200, -1},
    };
    for (const auto& c : clicks)
        EXPECT_EQ(LxSliderPrivate::clickValue(c.minimum, c.maximum, c.x, c.width), c.value)
            << c.minimum << ".." << c.maximum << " at " << c.x;

    const struct {
        int value, step, snapped;
    } snaps[] = {
        {50, 5, 50},
        {53, 5, 55},
        {52, 5, 55},
        {51, 5, 50},
        {7, 0, 7},
        {7, -3, 7},
        {-7, 5, -5},
        {-8, 5, -5},
        {3, 10, 0},
        {5, 10, 10},
        {IntMax, 10, IntMax},
        {IntMin, 7, IntMin + 2}, // -2147483648 = -306783378 * 7 - 2: the remainder -2 is below half a step
    };
    for (const auto& c : snaps)
        EXPECT_EQ(LxSliderPrivate::snap(c.value, c.step), c.snapped) << c.value << " step " << c.step;
}

TEST(Slider, ClickJumpsToTheSnappedValueAndAnnouncesIt)
{
    const struct {
        int maximum, step, x, announced, value;
    } cases[] = {
        {100, 5, 101, 50, 50},
        {100, 5, 106, 55, 55},
        // The snapped value beyond the maximum is announced; the slider stops at its end.
        {98, 10, 199, 100, 98},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        SliderScene scene(0, c.maximum, c.step);
        ASSERT_TRUE(lxtest::showAndWait(scene.host));
        QSignalSpy announced(scene.slider, &LxSlider::sliderValueChanged);
        QTest::mousePress(scene.slider, Qt::LeftButton, {}, QPoint(c.x, 12));
        ASSERT_GE(announced.count(), 1);
        EXPECT_EQ(announced.first().at(0).toInt(), c.announced);
        EXPECT_EQ(scene.slider->value(), c.value);
        QTest::mouseRelease(scene.slider, Qt::LeftButton, {}, QPoint(c.x, 12));
    }
}

// A drag leaves only multiples of the step, counted from 0 and not from the minimum.
TEST(Slider, DragSnapsToStepMultiples)
{
    SliderScene scene(3, 100, 10);
    ASSERT_TRUE(lxtest::showAndWait(scene.host));
    QSignalSpy announced(scene.slider, &LxSlider::sliderValueChanged);
    QSignalSpy values(scene.slider, &QAbstractSlider::valueChanged);
    QTest::mousePress(scene.slider, Qt::LeftButton, {}, QPoint(20, 12));
    for (int x = 25; x <= 190; x += 7)
        QTest::mouseMove(scene.slider, QPoint(x, 12));
    QTest::mouseRelease(scene.slider, Qt::LeftButton, {}, QPoint(190, 12));
    ASSERT_GT(announced.count(), 5);
    for (const auto& args : announced)
        EXPECT_EQ(args.at(0).toInt() % 10, 0) << args.at(0).toInt();
    for (const auto& args : values)
        EXPECT_EQ(args.at(0).toInt() % 10, 0) << args.at(0).toInt();
    EXPECT_GE(scene.slider->value(), 90);
}

// Built with an orientation, the slider is QSlider's own in the library's look: no jump, no snap, no signal.
TEST(Slider, OrientationConstructorNeitherSnapsNorAnnounces)
{
    QWidget host;
    auto* slider = new LxSlider(Qt::Horizontal, &host);
    slider->setGeometry(0, 0, 200, 24);
    slider->setRange(0, 100);
    slider->setSingleStep(10);
    ASSERT_TRUE(lxtest::showAndWait(host));
    QSignalSpy announced(slider, &LxSlider::sliderValueChanged);
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(106, 12));
    for (int x = 110; x < 160; x += 3)
        QTest::mouseMove(slider, QPoint(x, 12));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(157, 12));
    EXPECT_EQ(announced.count(), 0);
    EXPECT_GT(slider->value(), 0);
    EXPECT_EQ(slider->orientation(), Qt::Horizontal);
}

// The dot rests at D / 4.5 from the first paint, grows to trunc(D / 3) under the pointer and, pressed, jumps to
// D / 2.8 and shrinks back to D / 4.5.
TEST(Slider, DotSizesFollowThePointer)
{
    SliderScene scene(0, 100, 1);
    scene.slider->setValue(50);
    ASSERT_TRUE(lxtest::showAndWait(scene.host));
    auto* style = qobject_cast<LxSliderStyle*>(scene.slider->style());
    ASSERT_NE(style, nullptr);
    const QRect handle = [&] {
        QStyleOptionSlider option;
        option.initFrom(scene.slider);
        option.orientation = Qt::Horizontal;
        option.minimum = 0;
        option.maximum = 100;
        option.sliderPosition = option.sliderValue = 50;
        return style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, scene.slider);
    }();
    const double d = handle.height() - 2;
    lxtest::grabImage(*scene.slider);
    EXPECT_DOUBLE_EQ(style->circleRadius, d / 4.5);
    EXPECT_EQ(scene.slider->findChild<QPropertyAnimation*>(), nullptr);

    const auto finishRadiusAnimation = [&] { return lxtest::waitFinished(lxtest::runningAnimation(scene.slider)); };
    lxtest::hover(scene.slider, handle.center());
    scene.slider->repaint();
    ASSERT_TRUE(finishRadiusAnimation());
    EXPECT_DOUBLE_EQ(style->circleRadius, static_cast<int>(d / 3));

    QTest::mousePress(scene.slider, Qt::LeftButton, {}, handle.center());
    scene.slider->repaint();
    auto* pressAnimation = lxtest::runningAnimation(scene.slider);
    ASSERT_NE(pressAnimation, nullptr);
    EXPECT_DOUBLE_EQ(pressAnimation->startValue().toDouble(), d / 2.8);
    ASSERT_TRUE(finishRadiusAnimation());
    EXPECT_DOUBLE_EQ(style->circleRadius, d / 4.5);
    QTest::mouseRelease(scene.slider, Qt::LeftButton, {}, handle.center());
}
