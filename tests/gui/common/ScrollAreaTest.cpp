// The scroll area: its look and bars, the scroller switches and the focus guard of the library's spin boxes.
#include "GuiTestSupport.h"

#include "LxCommonGUI/LxDoubleSpinBox.h"
#include "LxCommonGUI/LxPopupWidget.h"
#include "LxCommonGUI/LxScrollArea.h"
#include "LxCommonGUI/LxScrollBar.h"
#include "LxCommonGUI/LxSpinBox.h"
#include "LxSpinBox_p.h"

#include <QLineEdit>
#include <QScroller>
#include <QScrollerProperties>
#include <gtest/gtest.h>

using namespace LxViewer;

TEST(ScrollArea, NewAreaIsTransparentWithLibraryBarsNotAnimated)
{
    LxScrollArea area;
    EXPECT_EQ(area.objectName(), QStringLiteral("LxScrollArea"));
    // The rule is tied to the object name checked above, so it matches the area and not the
    // widgets inside it; a changed name would leave the area unstyled.
    EXPECT_EQ(area.styleSheet(), QStringLiteral("#LxScrollArea{background-color:transparent;border:0px;}"));
    auto* horizontal = qobject_cast<LxScrollBar*>(area.horizontalScrollBar());
    auto* vertical = qobject_cast<LxScrollBar*>(area.verticalScrollBar());
    // The cast gives null for a plain QScrollBar, so this stops the test before the bars are used.
    ASSERT_NE(horizontal, nullptr);
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(horizontal->orientation(), Qt::Horizontal);
    EXPECT_FALSE(area.getIsAnimation(Qt::Horizontal));
    EXPECT_FALSE(area.getIsAnimation(Qt::Vertical));
    area.setIsAnimation(Qt::Vertical, true);
    EXPECT_TRUE(vertical->getIsAnimation());
    EXPECT_FALSE(horizontal->getIsAnimation());
    // A bar of another kind has no animation to switch.
    area.setHorizontalScrollBar(new QScrollBar);
    // setHorizontalScrollBar deletes the bar it replaces, so the pointer horizontal must not be
    // used from here on.
    area.setIsAnimation(Qt::Horizontal, true);
    EXPECT_FALSE(area.getIsAnimation(Qt::Horizontal));
}

TEST(ScrollArea, ScrollerSwitchesSetTheirMetrics)
{
    LxScrollArea area;
    // QScroller keeps one scroller per target, so each later call reads the same one. The
    // properties come back as a copy, which makes this a snapshot to compare with.
    const QScrollerProperties before = QScroller::scroller(area.viewport())->scrollerProperties();
    // Switching off ignores the delay: 0.3 must not reach the metrics.
    area.setIsGrabGesture(false, 0.3);
    EXPECT_TRUE(QScroller::scroller(area.viewport())->scrollerProperties() == before);

    // The second argument becomes the press delay; the other metrics checked below are set by the
    // switch itself.
    area.setIsGrabGesture(true, 0.2);
    const QScrollerProperties grabbed = QScroller::scroller(area.viewport())->scrollerProperties();
    EXPECT_DOUBLE_EQ(grabbed.scrollMetric(QScrollerProperties::MousePressEventDelay).toDouble(), 0.2);
    EXPECT_DOUBLE_EQ(grabbed.scrollMetric(QScrollerProperties::OvershootDragResistanceFactor).toDouble(), 0.35);
    EXPECT_DOUBLE_EQ(grabbed.scrollMetric(QScrollerProperties::OvershootScrollTime).toDouble(), 0.5);
    EXPECT_EQ(grabbed.scrollMetric(QScrollerProperties::FrameRate).value<QScrollerProperties::FrameRates>(),
              QScrollerProperties::Fps60);
    // Ungrabbing leaves the metrics as they are.
    area.setIsGrabGesture(false);
    EXPECT_TRUE(QScroller::scroller(area.viewport())->scrollerProperties() == grabbed);

    // Off, on and off again, so that both turning on and turning back are checked for each
    // direction.
    for (const Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal})
        for (const bool on : {false, true, false}) {
            area.setIsOverShoot(orientation, on);
            EXPECT_EQ(area.getIsOverShoot(orientation), on) << orientation;
        }
    // Different values for the two directions show that neither switch overwrites the other.
    area.setIsOverShoot(Qt::Vertical, true);
    area.setIsOverShoot(Qt::Horizontal, false);
    EXPECT_TRUE(area.getIsOverShoot(Qt::Vertical));
    EXPECT_FALSE(area.getIsOverShoot(Qt::Horizontal));
}

// A focused spin box of the library scrolled wholly out of the viewport loses its focus (and with it its slider
// popup); one still partly visible keeps it, and so does any other focused widget.
TEST(ScrollArea, SpinBoxScrolledOutOfSightLosesFocus)
{
    // The field covers rows 20 to 49 of the content. Scrolled by 25, rows 25 to 49 are still in
    // view and the focus stays; scrolled by 400, nothing is. The line edit goes just as far out
    // and keeps its focus, since the guard is for the library's spin boxes.
    const struct {
        const char* kind;
        int scrollTo;
        bool keepsFocus;
    } cases[] = {
        {"LxSpinBox", 400, false},     {"LxSpinBox", 25, true},  {"LxDoubleSpinBox", 400, false},
        {"LxDoubleSpinBox", 25, true}, {"QLineEdit", 400, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        SCOPED_TRACE(c.scrollTo);
        LxScrollArea area;
        auto* content = new QWidget;
        // Much taller than the 150-pixel area, so the bar can reach 400.
        content->setFixedSize(180, 1000);
        QWidget* field = nullptr;
        if (qstrcmp(c.kind, "LxSpinBox") == 0)
            field = new LxSpinBox(content);
        else if (qstrcmp(c.kind, "LxDoubleSpinBox") == 0)
            field = new LxDoubleSpinBox(content);
        else
            field = new QLineEdit(content);
        field->setGeometry(10, 20, 100, 30);
        // Only a field of the matching kind yields its private object, so a line edit passes
        // through neither block. The popup is built here, ahead of the focus that would show it,
        // so that keepFocusOnShow is applied before its first show.
        if (auto* d = lxtest::privateOf<LxSpinBoxPrivate>(*field)) {
            d->ensureSliderPopup();
            lxtest::keepFocusOnShow(d->sliderPopup.popup);
        }
        if (auto* d = lxtest::privateOf<LxDoubleSpinBoxPrivate>(*field)) {
            d->ensureSliderPopup();
            lxtest::keepFocusOnShow(d->sliderPopup.popup);
        }
        // The area takes ownership of the content, and with it the field, so both go with the area
        // at the end of the round.
        area.setWidget(content);
        area.resize(200, 150);
        ASSERT_TRUE(lxtest::showActive(area));
        field->setFocus();
        // Without this the rows that expect lost focus would pass for a field that never had it.
        ASSERT_TRUE(lxtest::waitUntil([&] { return field->hasFocus(); }));
        area.verticalScrollBar()->setValue(c.scrollTo);

        // The content moves opposite to the bar: a value of 400 puts it at y = -400.
        ASSERT_TRUE(lxtest::waitUntil([&] { return content->y() == -c.scrollTo; }));
        // The guard acts on the next repaint of the area, which scrolling brings.
        QApplication::processEvents();
        EXPECT_EQ(field->hasFocus(), c.keepsFocus);
    }
}
