// The themed line edit, check box and radio button: their looks and the title check box's rule.
#include "GuiTestSupport.h"

#include "LxCommonGUI/LxCheckBox.h"
#include "LxCommonGUI/LxLineEdit.h"
#include "LxCommonGUI/LxRadioButton.h"

#include <QStyleOptionButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace LxViewer;

namespace {

// Samples one pixel of the box, with x and y counted from the top left corner of the indicator and
// not of the widget. The option carries no check state, because initFrom() doesn't set one; it
// only serves to ask the style where the indicator lies. The colour comes from the grabbed image
// of the box itself.
QColor indicatorPixel(QCheckBox& box, int x, int y)
{
    QStyleOptionButton option;
    option.initFrom(&box);
    const QRect indicator = box.style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
    return lxtest::grabImage(box).pixelColor(indicator.topLeft() + QPoint(x, y));
}

} // namespace

// Each look is read from one pixel, (100, 0), on the top edge halfway along the 200 pixel wide
// field and so far from its corners. The resting colour is a blend: 55 * 0.6 + 255 * 0.4 = 135 for
// red.
TEST(ThemedControls, LineEditBorderByState)
{
    QWidget host;
    host.resize(300, 100);
    auto* edit = new LxLineEdit(QStringLiteral("text"), &host);
    edit->setGeometry(20, 20, 200, 28);
    EXPECT_TRUE(edit->property("LxLineEdit").toBool());
    ASSERT_TRUE(lxtest::showAndWait(host));
    // Grey (55, 56, 58) at 60 % over the white field.
    EXPECT_TRUE(lxtest::near(lxtest::grabImage(*edit).pixelColor(100, 0), QColor(135, 136, 137), 6));
    // The pointer starts outside the edit, which begins at (20, 20), so that the second move
    // crosses into it and brings on the hover look.
    QTest::mouseMove(&host, QPoint(5, 5));
    QTest::mouseMove(edit, QPoint(100, 14));
    ASSERT_TRUE(lxtest::waitUntil([&] { return edit->underMouse(); }));
    EXPECT_TRUE(lxtest::near(lxtest::grabImage(*edit).pixelColor(100, 0), QColor(75, 210, 149), 6));
    // The pointer leaves before the last grab; otherwise the hover look could mix with the
    // disabled one.
    QTest::mouseMove(&host, QPoint(5, 5));
    edit->setEnabled(false);
    ASSERT_TRUE(lxtest::waitUntil([&] { return !edit->underMouse(); }));
    // A bound is enough here: 180 lies well above the red of both the resting border (135) and the
    // hovered one (75), so neither can pass for the disabled look.
    EXPECT_GT(lxtest::grabImage(*edit).pixelColor(100, 0).red(), 180);
}

TEST(ThemedControls, CheckBoxPicturesFollowTheState)
{
    const QColor green(75, 210, 149);
    const struct {
        const char* name;
        bool tristate;
        Qt::CheckState state;
        bool enabled;
        QPoint probe;
        // A false row also checks something: the probed pixel must then not be near the green.
        bool greenFilled; // the probe shows the filled square rather than the field behind it
    } cases[] = {
        {"two-state checked", false, Qt::Checked, true, {3, 3}, false},
        {"tri-state checked", true, Qt::Checked, true, {3, 3}, true},
        {"partly checked", true, Qt::PartiallyChecked, true, {8, 3}, true},
        {"unchecked", false, Qt::Unchecked, true, {3, 3}, false},
    };
    for (const auto& c : cases) {
        LxCheckBox box;
        box.setTristate(c.tristate);
        box.setCheckState(c.state);
        box.setEnabled(c.enabled);
        ASSERT_TRUE(lxtest::showAndWait(box));
        EXPECT_EQ(lxtest::near(indicatorPixel(box, c.probe.x(), c.probe.y()), green, 6), c.greenFilled) << c.name;
    }
    // Checked and disabled: the pale outline instead of the full green one (the box's background is transparent).
    LxCheckBox box;
    box.setChecked(true);
    ASSERT_TRUE(lxtest::showAndWait(box));
    // Both grabs read the same pixel, and the two expected colours differ only in alpha, 230
    // against 70.
    const QColor enabledEdge = indicatorPixel(box, 8, 1);
    box.setEnabled(false);
    const QColor disabledEdge = indicatorPixel(box, 8, 1);
    EXPECT_TRUE(lxtest::near(enabledEdge, QColor(75, 210, 149, 230), 4));
    EXPECT_TRUE(lxtest::near(disabledEdge, QColor(75, 210, 149, 70), 4));
}

TEST(ThemedControls, OnlyTheTitleCheckBoxRefusesThePartialState)
{
    for (const bool named : {true, false}) {
        SCOPED_TRACE(named);
        LxCheckBox box;
        // The object name is the only difference between the two runs.
        if (named)
            box.setObjectName(QStringLiteral("LxMultiCheckTitleWidgetCheckBox"));
        box.setTristate(true);
        ASSERT_TRUE(lxtest::showAndWait(box));
        // A click moves a tri-state QCheckBox from unchecked to partly checked; the named box has
        // to end up checked instead.
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(8, box.height() / 2));
        EXPECT_EQ(box.checkState(), named ? Qt::Checked : Qt::PartiallyChecked);
        // With its signals blocked, even the named box keeps a partial state set from code.
        box.blockSignals(true);
        box.setCheckState(Qt::PartiallyChecked);
        box.blockSignals(false);
        EXPECT_EQ(box.checkState(), Qt::PartiallyChecked);
        if (!named) {
            // Going through unchecked makes the next call a real change, this time with signals
            // on.
            box.setCheckState(Qt::Unchecked);
            box.setCheckState(Qt::PartiallyChecked);
            EXPECT_EQ(box.checkState(), Qt::PartiallyChecked);
        }
    }
}

TEST(ThemedControls, RadioIndicatorIsPaintedGreenWhenChecked)
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* on = new LxRadioButton(QStringLiteral("on"), &host);
    auto* off = new LxRadioButton(QStringLiteral("off"), &host);
    layout->addWidget(on);
    layout->addWidget(off);
    on->setChecked(true);
    EXPECT_TRUE(on->property("LxRadioButton").toBool());
    ASSERT_TRUE(lxtest::showAndWait(host));
    EXPECT_EQ(on->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, on), 20);

    QStyleOptionButton option;
    option.initFrom(on);
    const QRect indicator = on->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, on);
    // The indicator is 20 pixels wide, so an offset of 10 is its middle; 6 further right is still
    // inside the rim.
    const QPoint centre = indicator.topLeft() + QPoint(10, 10);
    EXPECT_TRUE(lxtest::near(lxtest::grabImage(*on).pixelColor(centre), QColor(79, 210, 149), 4));
    // Between the dot and the rim: the translucent disc (the button's own background is transparent).
    EXPECT_TRUE(lxtest::near(lxtest::grabImage(*on).pixelColor(centre + QPoint(6, 0)), QColor(79, 210, 149, 100), 4));
    // Unchecked: a pale ring around an almost white face.
    EXPECT_TRUE(lxtest::near(lxtest::grabImage(*off).pixelColor(centre), QColor(253, 253, 253), 3));
}
