// The range slider and the range editor around it: clamping of the two ends, the overlapping handles, value and
// pixel over wide ranges, the box rule while typing and when editing ends, the slider rule and the popup.
#include "GuiTestSupport.h"

#include "LxCommonGUI/LxPopupWidget.h"
#include "LxCommonGUI/LxRangeSpinBox.h"
#include "LxRangeSlider.h"
#include "LxRangeSpinBox_p.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

using namespace LxViewer;

namespace {

constexpr int IntMax = std::numeric_limits<int>::max();
constexpr int IntMin = std::numeric_limits<int>::min();

// Every signal of a range slider or editor, in the order it came: "left 5", "right 10", "range 0 10", "finished".
template <typename Source> QStringList* record(Source* source, QObject* context)
{
    auto* log = new QStringList;
    QObject::connect(context, &QObject::destroyed, [log] { delete log; });
    QObject::connect(source, &Source::leftValueChanged, context,
                     [log](int v) { log->append(QStringLiteral("left %1").arg(v)); });
    QObject::connect(source, &Source::rightValueChanged, context,
                     [log](int v) { log->append(QStringLiteral("right %1").arg(v)); });
    QObject::connect(source, &Source::rangeChanged, context,
                     [log](int a, int b) { log->append(QStringLiteral("range %1 %2").arg(a).arg(b)); });
    return log;
}

struct EditorScene {
    EditorScene()
    {
        editor = new LxRangeSpinBox(&host);
        editor->setGeometry(20, 20, 200, 30);
        other = new QLineEdit(&host);
        other->setGeometry(20, 200, 100, 30);
        host.resize(300, 260);
        d = lxtest::privateOf<LxRangeSpinBoxPrivate>(*editor);
        lxtest::keepFocusOnShow(d->popup);
        log = record(editor, &context);
        QObject::connect(editor, &LxRangeSpinBox::editingFinished, &context,
                         [this] { log->append(QStringLiteral("finished")); });
    }
    // Replaces the right or left box's text by typing, as a user does; Return ends the editing.
    void type(QSpinBox* box, const QString& text, bool finish)
    {
        box->setFocus();
        box->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(box, text);
        if (finish)
            QTest::keyClick(box, Qt::Key_Return);
    }

    QWidget host;
    LxRangeSpinBox* editor;
    QLineEdit* other;
    LxRangeSpinBoxPrivate* d;
    QObject context;
    QStringList* log;
};

} // namespace

TEST(RangeSlider, RangeAndValuesAreBounded)
{
    LxRangeSlider slider;
    QObject context;
    QStringList* log = record(&slider, &context);
    slider.setRange(5, 5);
    slider.setRange(10, 0);
    EXPECT_TRUE(log->isEmpty());
    EXPECT_EQ(slider.min(), -100);
    slider.setRange(0, 10);
    EXPECT_EQ(*log, QStringList({QStringLiteral("right 10"), QStringLiteral("range 0 10")}));
    EXPECT_EQ(slider.leftValue(), 0);

    const struct {
        bool allowEqual;
        bool left;
        int value, expected;
    } cases[] = {
        {false, true, 10, 9}, {true, true, 10, 10},   {false, true, -5, 0}, {false, false, 0, 1},
        {true, false, 0, 0},  {false, false, 99, 10}, {false, true, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        LxRangeSlider s;
        s.setRange(0, 10);
        s.setAllowEqualValues(c.allowEqual);
        if (c.left)
            s.setLeftValue(c.value);
        else
            s.setRightValue(c.value);
        EXPECT_EQ(c.left ? s.leftValue() : s.rightValue(), c.expected);
    }
    // A value equal to the current one announces nothing.
    log->clear();
    slider.setLeftValue(0);
    slider.setRightValue(10);
    EXPECT_TRUE(log->isEmpty());
}

// Value to pixel and back in floating point: the span of the whole int range does not fit an int.
TEST(RangeSlider, PixelsAndValuesOverWideRanges)
{
    LxRangeSlider slider;
    slider.resize(240, 70);
    ASSERT_TRUE(lxtest::showAndWait(slider));
    slider.setRange(IntMin, IntMax);
    const QRectF groove = slider.grooveRect();
    EXPECT_EQ(groove, QRectF(20, 32, 200, 6));
    EXPECT_EQ(slider.pixelToValue(static_cast<int>(groove.left())), IntMin);
    EXPECT_EQ(slider.pixelToValue(static_cast<int>(groove.right())), IntMax);
    EXPECT_EQ(slider.valueToPixel(IntMin), 20);
    EXPECT_EQ(slider.valueToPixel(IntMax), 220);
    EXPECT_EQ(slider.valueToPixel(0), 120);
    slider.setRange(0, 100);
    EXPECT_EQ(slider.pixelToValue(120), 50);
    EXPECT_EQ(slider.valueToPixel(25), 70);
    // Handles are 12-pixel circles centred 4 pixels left of their value's pixel.
    slider.setValues(25, 75);
    EXPECT_EQ(slider.leftHandleRect(), QRectF(60, 29, 12, 12));
}

// Dragging: overlapping handles go by the side of their midpoint; a drag beyond the groove's end reaches exactly
// the end of the range, and the left handle stops below the right one unless equal values are allowed.
TEST(RangeSlider, DragPicksTheHandleAndStopsAtTheOther)
{
    for (const bool allowEqual : {false, true}) {
        SCOPED_TRACE(allowEqual);
        QWidget host;
        auto* slider = new LxRangeSlider(&host);
        slider->setGeometry(0, 0, 240, 70);
        slider->setRange(0, 100);
        slider->setAllowEqualValues(allowEqual);
        slider->setValues(50, 51);
        host.resize(260, 80);
        ASSERT_TRUE(lxtest::showAndWait(host));
        const QPointF left = slider->leftHandleRect().center();
        const QPointF right = slider->rightHandleRect().center();
        const double middle = (left.x() + right.x()) / 2;

        // Right of the midpoint: the right handle, dragged past the groove's end.
        const QPoint rightOfMiddle(static_cast<int>(std::ceil(middle)) + 1, 35);
        QTest::mouseMove(slider, rightOfMiddle);
        QTest::mousePress(slider, Qt::LeftButton, {}, rightOfMiddle);
        QTest::mouseMove(slider, QPoint(239, 35));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(239, 35));
        EXPECT_EQ(slider->rightValue(), 100);
        EXPECT_EQ(slider->leftValue(), 50);

        // Left handle onto the right one and beyond.
        slider->setRightValue(60);
        const QPoint onLeft = slider->leftHandleRect().center().toPoint();
        QTest::mouseMove(slider, onLeft);
        QTest::mousePress(slider, Qt::LeftButton, {}, onLeft);
        QTest::mouseMove(slider, QPoint(200, 35));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(200, 35));
        EXPECT_EQ(slider->leftValue(), allowEqual ? 60 : 59);

        // Beyond the left end: exactly the minimum.
        const QPoint again = slider->leftHandleRect().center().toPoint();
        QTest::mouseMove(slider, again);
        QTest::mousePress(slider, Qt::LeftButton, {}, again);
        QTest::mouseMove(slider, QPoint(1, 35));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(1, 35));
        EXPECT_EQ(slider->leftValue(), 0);
        // A press on the groove away from the handles drags nothing.
        QTest::mouseMove(slider, QPoint(150, 35));
        QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(150, 35));
        QTest::mouseMove(slider, QPoint(30, 35));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(30, 35));
        EXPECT_EQ(slider->leftValue(), 0);
        EXPECT_EQ(slider->rightValue(), 60);
    }
}

TEST(RangeSpinBox, NewEditorAndIgnoredRanges)
{
    EditorScene scene;
    EXPECT_EQ(scene.editor->min(), 0);
    EXPECT_EQ(scene.editor->max(), 100);
    EXPECT_EQ(scene.editor->leftValue(), 0);
    EXPECT_EQ(scene.editor->rightValue(), 100);
    EXPECT_FALSE(scene.editor->allowEqualValues());
    EXPECT_EQ(scene.d->dashLabel->text(), QStringLiteral("-"));
    scene.editor->setRange(5, 5);
    scene.editor->setRange(10, 2);
    EXPECT_TRUE(scene.log->isEmpty());
    EXPECT_EQ(scene.d->leftSpinBox->maximum(), 100);
}

// What typing into a box does, while typing and when the editing ends.
TEST(RangeSpinBox, BoxRuleWhileTypingAndWhenEditingEnds)
{
    const struct {
        bool allowEqual;
        bool intoRight;
        const char* typed;
        bool finish;
        int left, right;
        QStringList signalsAfterTyping;
        const char* rightBoxText;
    } cases[] = {
        {false, false, "30", false, 30, 50, {"left 3", "left 30"}, "50"},
        {false, false, "60", false, 49, 50, {"left 6", "left 49"}, "50"},
        // A right end below the left one waits for the end of editing.
        {false, true, "5", false, 10, 50, {}, "5"},
        {true, true, "10", false, 10, 10, {"right 10"}, "10"},
        {false, true, "5", true, 10, 11, {"finished"}, "11"},
        {true, true, "5", true, 10, 10, {"finished"}, "10"},
        {false, true, "70", false, 10, 70, {"right 70"}, "70"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        SCOPED_TRACE(c.intoRight);
        EditorScene scene;
        scene.editor->setAllowEqualValues(c.allowEqual);
        scene.editor->setLeftValue(10);
        scene.editor->setRightValue(50);
        ASSERT_TRUE(lxtest::showActive(scene.host));
        scene.log->clear();
        scene.type(c.intoRight ? scene.d->rightSpinBox : scene.d->leftSpinBox, QLatin1String(c.typed), c.finish);
        EXPECT_EQ(scene.editor->leftValue(), c.left);
        EXPECT_EQ(scene.editor->rightValue(), c.right);
        EXPECT_EQ(scene.d->leftSpinBox->value(), c.left);
        EXPECT_EQ(scene.d->rightSpinBox->text(), QLatin1String(c.rightBoxText));
        EXPECT_EQ(*scene.log, c.signalsAfterTyping);
    }
}

TEST(RangeSpinBox, SettersReportWhatTheyAreGiven)
{
    EditorScene scene;
    scene.editor->setRange(0, 1000);
    scene.editor->setAllowEqualValues(true);
    scene.log->clear();
    scene.editor->setLeftValue(200);
    EXPECT_EQ(scene.editor->leftValue(), 100);
    EXPECT_EQ(*scene.log, QStringList({QStringLiteral("left 100"), QStringLiteral("left 200")}));

    scene.editor->setAllowEqualValues(false);
    scene.editor->setLeftValue(10);
    scene.log->clear();
    scene.editor->setRightValue(5);
    EXPECT_EQ(scene.editor->rightValue(), 100);
    EXPECT_EQ(scene.d->rightSpinBox->value(), 5);
    EXPECT_EQ(*scene.log, QStringList({QStringLiteral("right 5")}));

    // A narrower range pulls the ends in and reports them as handle moves.
    scene.editor->setRange(0, 50);
    EXPECT_EQ(scene.editor->rightValue(), 50);
    EXPECT_TRUE(scene.log->contains(QStringLiteral("finished")));
    EXPECT_EQ(scene.log->last(), QStringLiteral("range 0 50"));
}

// A handle dragged in the popup moves its box and reports the move and the end of editing.
TEST(RangeSpinBox, SliderRuleMovesTheBoxes)
{
    EditorScene scene;
    scene.editor->setLeftValue(10);
    scene.editor->setRightValue(50);
    scene.log->clear();
    scene.d->rangeSlider->setRightValue(70);
    EXPECT_EQ(scene.d->rightSpinBox->value(), 70);
    EXPECT_EQ(scene.editor->rightValue(), 70);
    EXPECT_EQ(*scene.log, QStringList({QStringLiteral("right 70"), QStringLiteral("finished")}));
}

// Focus in either box shows the popup under the editor; it stays while focus moves between the boxes and goes
// when focus leaves both with the pointer away from it.
TEST(RangeSpinBox, PopupFollowsTheFocusOfTheBoxes)
{
    EditorScene scene;
    ASSERT_TRUE(lxtest::showActive(scene.host));
    EXPECT_FALSE(scene.d->popup->isVisible());
    lxtest::unhover();
    scene.d->leftSpinBox->setFocus();
    ASSERT_TRUE(lxtest::waitUntil([&] { return scene.d->popup->isVisible(); }));
    EXPECT_EQ(scene.d->popup->pos(), scene.editor->mapToGlobal(QPoint(-5, 25)));
    EXPECT_EQ(scene.d->popup->width(), 210);
    scene.d->rightSpinBox->setFocus();
    ASSERT_TRUE(lxtest::waitUntil([&] { return scene.d->rightSpinBox->hasFocus(); }));
    EXPECT_TRUE(scene.d->popup->isVisible());
    scene.other->setFocus();
    ASSERT_TRUE(lxtest::waitUntil([&] { return !scene.d->popup->isVisible(); }));
    // The getters do not need the popup.
    scene.editor->setRightValue(42);
    EXPECT_EQ(scene.editor->rightValue(), 42);
}
