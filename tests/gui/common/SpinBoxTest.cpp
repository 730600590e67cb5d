// The spin boxes: no wheel and no context menu, the slider popup on focus, the step-multiple rule, the scaling of
// the double spin box and its guard against ranges the slider cannot hold.
#include "GuiTestSupport.h"

#include "LxCommonGUI/LxDoubleSpinBox.h"
#include "LxCommonGUI/LxPopupWidget.h"
#include "LxCommonGUI/LxSlider.h"
#include "LxCommonGUI/LxSpinBox.h"
#include "LxSpinBox_p.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

using namespace LxViewer;

namespace {

// A spin box of either kind in a window beside a line edit that can take the focus away.
template <typename Box, typename Private> struct Scene {
    Scene()
    {
        box = new Box(&host);
        box->setGeometry(20, 20, 120, 30);
        other = new QLineEdit(&host);
        other->setGeometry(20, 200, 120, 30);
        host.resize(300, 260);
        d = lxtest::privateOf<Private>(*box);
        d->ensureSliderPopup();
        lxtest::keepFocusOnShow(d->sliderPopup.popup);
    }
    bool show() { return lxtest::showActive(host); }
    bool focusBox()
    {
        box->setFocus(Qt::MouseFocusReason);
        return lxtest::waitUntil([&] { return box->hasFocus(); });
    }
    LxSlider* slider() const { return d->sliderPopup.slider; }
    LxPopupWidget* popup() const { return d->sliderPopup.popup; }

    QWidget host;
    Box* box;
    QLineEdit* other;
    Private* d;
};
using IntScene = Scene<LxSpinBox, LxSpinBoxPrivate>;
using DoubleScene = Scene<LxDoubleSpinBox, LxDoubleSpinBoxPrivate>;

// Any menu that a context-menu event opens runs its own loop; it is closed and counted instead of blocking.
int contextMenusOpenedBy(QWidget* target)
{
    int menus = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            ++menus;
            popup->close();
        }
    });
    closer.start(10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), target->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(target, &event);
    QApplication::processEvents();
    return menus;
}

} // namespace

// Turning the wheel over the box or over its text changes nothing; the box never sees the turn.
TEST(SpinBox, WheelAndContextMenuAreOff)
{
    IntScene ints;
    DoubleScene doubles;
    ASSERT_TRUE(ints.show());
    ASSERT_TRUE(doubles.show());
    ints.box->setValue(40);
    doubles.box->setValue(40);
    QAbstractSpinBox* boxes[] = {ints.box, doubles.box};
    for (QAbstractSpinBox* box : boxes) {
        SCOPED_TRACE(box->metaObject()->className());
        for (const int delta : {120, -120, 360}) {
            lxtest::wheel(box, QPoint(60, 15), QPoint(0, delta));
            lxtest::wheel(box->findChild<QLineEdit*>(), QPoint(10, 10), QPoint(0, delta));
        }
        EXPECT_EQ(box->text().toDouble(), 40);
        EXPECT_EQ(box->focusPolicy(), Qt::ClickFocus);
        EXPECT_EQ(contextMenusOpenedBy(box), 0);
    }
    // The same turn moves a plain spin box, so the turns above did reach the boxes.
    QSpinBox plain(&ints.host);
    plain.setValue(40);
    plain.show();
    lxtest::wheel(&plain, QPoint(10, 10), QPoint(0, 120));
    EXPECT_NE(plain.value(), 40);
}

// Focus shows the popup under the box: the labels of the range, the slider over it at the box's value; the card
// spans the box's width, 1 pixel below its bottom edge.
TEST(SpinBox, FocusShowsTheSliderPopupUnderTheBox)
{
    IntScene scene;
    scene.box->setRange(0, 100);
    scene.box->setSingleStep(5);
    scene.box->setValue(35);
    ASSERT_TRUE(scene.show());
    EXPECT_FALSE(scene.popup()->isVisible());
    ASSERT_TRUE(scene.focusBox());
    ASSERT_TRUE(scene.popup()->isVisible());
    EXPECT_EQ(scene.d->sliderPopup.minimumLabel->text(), QStringLiteral("0"));
    EXPECT_EQ(scene.d->sliderPopup.maximumLabel->text(), QStringLiteral("100"));
    EXPECT_EQ(scene.slider()->minimum(), 0);
    EXPECT_EQ(scene.slider()->maximum(), 100);
    EXPECT_EQ(scene.slider()->singleStep(), 5);
    EXPECT_EQ(scene.slider()->pageStep(), 5);
    EXPECT_EQ(scene.slider()->value(), 35);
    EXPECT_EQ(scene.popup()->pos(), scene.box->mapToGlobal(QPoint(-5, 25)));
    EXPECT_EQ(scene.popup()->width(), 130);
    EXPECT_GE(scene.popup()->height(), scene.d->sliderPopup.content->minimumSizeHint().height());

    // Focus elsewhere with the pointer away from the popup hides it.
    lxtest::unhover();
    scene.other->setFocus();
    ASSERT_TRUE(lxtest::waitUntil([&] { return !scene.popup()->isVisible(); }));
}

// Focus moving while the pointer is over the popup (a click into it) keeps it; focus out then hides it.
TEST(SpinBox, PopupStaysWhileThePointerIsOverIt)
{
    IntScene scene;
    ASSERT_TRUE(scene.show());
    ASSERT_TRUE(scene.focusBox());
    QCursor::setPos(scene.popup()->geometry().center());
    scene.other->setFocus();
    ASSERT_TRUE(lxtest::waitUntil([&] { return scene.other->hasFocus(); }));
    EXPECT_TRUE(scene.popup()->isVisible());
    ASSERT_TRUE(scene.focusBox());
    lxtest::unhover();
    scene.other->setFocus();
    ASSERT_TRUE(lxtest::waitUntil([&] { return !scene.popup()->isVisible(); }));
}

TEST(SpinBox, SliderSwitchedOffShowsNoPopup)
{
    IntScene ints;
    DoubleScene doubles;
    ints.box->setSliderVisible(false);
    doubles.box->setSliderVisible(false);
    EXPECT_FALSE(ints.box->sliderVisible());
    ASSERT_TRUE(ints.show());
    ASSERT_TRUE(ints.focusBox());
    EXPECT_FALSE(ints.popup()->isVisible());
    ASSERT_TRUE(doubles.show());
    ASSERT_TRUE(doubles.focusBox());
    EXPECT_FALSE(doubles.popup()->isVisible());
    // A box whose slider is off never builds its popup.
    QWidget host;
    LxSpinBox box(&host);
    box.setSliderVisible(false);
    ASSERT_TRUE(lxtest::showActive(host));
    box.setFocus();
    ASSERT_TRUE(lxtest::waitUntil([&] { return box.hasFocus(); }));
    EXPECT_FALSE(lxtest::privateOf<LxSpinBoxPrivate>(box)->sliderPopup.isBuilt());
}

// The slider hands over only multiples of the box's step, counted from 0; a step of 0 takes every value.
TEST(SpinBox, SliderHandsOverOnlyStepMultiples)
{
    const struct {
        int minimum, maximum, step, slider, value;
    } cases[] = {
        {0, 100, 5, 35, 35}, {0, 100, 5, 37, 10}, {3, 20, 5, 8, 10},
        {3, 20, 5, 15, 15},  {3, 20, 0, 7, 7},    {-50, 50, 10, -30, -30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slider);
        IntScene scene;
        scene.box->setRange(c.minimum, c.maximum);
        scene.box->setSingleStep(c.step);
        scene.box->setValue(10);
        ASSERT_TRUE(scene.show());
        ASSERT_TRUE(scene.focusBox());
        QSignalSpy boxValues(scene.box, QOverload<int>::of(&QSpinBox::valueChanged));
        scene.slider()->setValue(c.slider);
        EXPECT_EQ(scene.box->value(), c.value);
        EXPECT_EQ(boxValues.count(), c.value == 10 ? 0 : 1);
    }
}

// Typing or stepping moves the open slider without the slider writing the value back; a range change waits for
// the next focus-in.
TEST(SpinBox, BoxMovesTheOpenSliderWithoutEcho)
{
    IntScene scene;
    scene.box->setRange(0, 100);
    scene.box->setValue(20);
    ASSERT_TRUE(scene.show());
    ASSERT_TRUE(scene.focusBox());
    QSignalSpy sliderValues(scene.slider(), &QAbstractSlider::valueChanged);
    QSignalSpy boxValues(scene.box, QOverload<int>::of(&QSpinBox::valueChanged));
    QTest::keyClick(scene.box, Qt::Key_Up);
    EXPECT_EQ(scene.slider()->value(), 21);
    scene.box->findChild<QLineEdit*>()->selectAll();
    QTest::keyClicks(scene.box, QStringLiteral("64"));
    EXPECT_EQ(scene.slider()->value(), 64);
    EXPECT_EQ(sliderValues.count(), 0);
    EXPECT_EQ(boxValues.count(), 3); // 21, 6, 64

    scene.box->setRange(0, 500);
    EXPECT_EQ(scene.slider()->maximum(), 100);
    EXPECT_EQ(scene.d->sliderPopup.maximumLabel->text(), QStringLiteral("100"));
    scene.other->setFocus();
    ASSERT_TRUE(scene.focusBox());
    EXPECT_EQ(scene.slider()->maximum(), 500);
    EXPECT_EQ(scene.d->sliderPopup.maximumLabel->text(), QStringLiteral("500"));
}

// The popup's slider may hold the focus when the box goes (a click into it; on this platform also the popup's
// own activation). The slider's style, wrapped by the panel's style sheet, must outlive the slider's last focus
// event.
TEST(SpinBox, GoesCleanlyWhileItsSliderHasTheFocus)
{
    QWidget host;
    auto* box = new LxSpinBox(&host);
    host.resize(200, 100);
    ASSERT_TRUE(lxtest::showActive(host));
    auto* d = lxtest::privateOf<LxSpinBoxPrivate>(*box);
    box->setFocus();
    ASSERT_TRUE(d->sliderPopup.popup->isVisible());
    // With the pointer over it the popup stays when it takes the focus.
    QCursor::setPos(d->sliderPopup.popup->geometry().center());
    ASSERT_TRUE(lxtest::waitUntil([&] { return d->sliderPopup.slider->hasFocus(); }));
    delete box;
    QApplication::processEvents();
}

// The slider works in units of the last decimal; products are truncated, and a range, step or value the slider's
// int cannot hold is cut to it or, for the range, shows no slider at all.
TEST(DoubleSpinBox, SliderScalingTable)
{
    const struct {
        int decimals;
        double minimum, maximum, step, value;
        bool shown;
        int sliderMinimum, sliderMaximum, sliderStep, sliderValue;
        const char *minimumLabel, *maximumLabel;
    } cases[] = {
        {2, 0, 1, 0.05, 0.29, true, 0, 100, 5, 28, "0.00", "1.00"},
        {2, -1, 1, 0.05, -0.29, true, -100, 100, 5, -28, "-1.00", "1.00"},
        {3, 0, 2, 0.01, 1.5, true, 0, 2000, 10, 1500, "0.000", "2.000"},
        {2, 0, 1, 0.001, 0.5, true, 0, 100, 0, 50, "0.00", "1.00"},
        {0, -5, 5, 1, 3, true, -5, 5, 1, 3, "-5", "5"},
        {2, 0, 1e6, 1e12, 0, true, 0, 100000000, 2147483647, 0, "0.00", "1000000.00"},
        // Ranges of reader float features: no slider.
        {2, -3.4e38, 3.4e38, 1, 0, false, 0, 0, 0, 0, "", ""},
        {2, 0, 1e9, 1, 0, false, 0, 0, 0, 0, "", ""},
        {12, 0, 1, 0.1, 0, false, 0, 0, 0, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.maximum);
        DoubleScene scene;
        scene.box->setDecimals(c.decimals);
        scene.box->setRange(c.minimum, c.maximum);
        scene.box->setSingleStep(c.step);
        scene.box->setValue(c.value);
        ASSERT_TRUE(scene.show());
        ASSERT_TRUE(scene.focusBox());
        EXPECT_EQ(scene.popup()->isVisible(), c.shown);
        if (!c.shown)
            continue;
        EXPECT_EQ(scene.slider()->minimum(), c.sliderMinimum);
        EXPECT_EQ(scene.slider()->maximum(), c.sliderMaximum);
        EXPECT_EQ(scene.slider()->singleStep(), c.sliderStep);
        EXPECT_EQ(scene.slider()->value(), c.sliderValue);
        EXPECT_EQ(scene.d->sliderPopup.minimumLabel->text(), QLatin1String(c.minimumLabel));
        EXPECT_EQ(scene.d->sliderPopup.maximumLabel->text(), QLatin1String(c.maximumLabel));
    }
}

TEST(DoubleSpinBox, SliderPositionsComeBackDivided)
{
    const struct {
        int decimals;
        double step;
        int slider;
        double value;
    } cases[] = {
        {2, 0.05, 35, 0.35},
        {2, 0.05, 37, 0.5},
        {3, 0.01, 1230, 1.23},
        {2, 0.001, 37, 0.37},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slider);
        DoubleScene scene;
        scene.box->setDecimals(c.decimals);
        scene.box->setRange(0, 2);
        scene.box->setSingleStep(c.step);
        scene.box->setValue(0.5);
        ASSERT_TRUE(scene.show());
        ASSERT_TRUE(scene.focusBox());
        scene.slider()->setValue(c.slider);
        EXPECT_DOUBLE_EQ(scene.box->value(), c.value);
    }
    // Scale and units, as a table of their own.
    EXPECT_EQ(LxDoubleSpinBoxPrivate::scaleFor(0), 1);
    EXPECT_EQ(LxDoubleSpinBoxPrivate::scaleFor(9), 1000000000);
    EXPECT_EQ(LxDoubleSpinBoxPrivate::scaleFor(10), 0);
    int units = 7;
    EXPECT_FALSE(LxDoubleSpinBoxPrivate::toSliderUnits(std::numeric_limits<double>::quiet_NaN(), 100, &units));
    EXPECT_FALSE(LxDoubleSpinBoxPrivate::toSliderUnits(21474836.48, 100, &units));
    EXPECT_TRUE(LxDoubleSpinBoxPrivate::toSliderUnits(21474836.47, 100, &units));
    EXPECT_EQ(units, 2147483647);
}
