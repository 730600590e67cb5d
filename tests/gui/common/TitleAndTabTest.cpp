// The title row with its tri-state check box, and the painted tab widget.
#include "GuiTestSupport.h"

#include "LxCommonGUI/LxCheckBox.h"
#include "LxCommonGUI/LxMultiCheckTitleWidget.h"
#include "LxCommonGUI/LxTabWidget.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace LxViewer;

namespace {

// These point into the row's own children and own nothing, so a TitleParts may be used only while
// the row it was taken from is alive.
struct TitleParts {
    LxCheckBox* checkBox;
    QLabel* label;
    QFrame* line;
    QPushButton* deleteButton;
};

// The check box is found by its object name, the label and button as the first child of their
// type, the rule by its shape. A child that is not found comes back null, and the tests use the
// pointers directly, so the row must hold all four.
TitleParts partsOf(LxMultiCheckTitleWidget& row)
{
    QFrame* line = nullptr;
    // QLabel derives from QFrame, so this search also returns the label; testing for the HLine
    // shape keeps it from being taken for the rule. With several such frames the last one would
    // win.
    for (QFrame* frame : row.findChildren<QFrame*>())
        if (frame->frameShape() == QFrame::HLine)
            line = frame;
    return {row.findChild<LxCheckBox*>(QStringLiteral("LxMultiCheckTitleWidgetCheckBox")), row.findChild<QLabel*>(),
            line, row.findChild<QPushButton*>()};
}

} // namespace

TEST(MultiCheckTitle, NewRowShowsCheckBoxAndRuleOnly)
{
    LxMultiCheckTitleWidget row;
    row.resize(300, 20);
    ASSERT_TRUE(lxtest::showAndWait(row));
    const TitleParts parts = partsOf(row);
    EXPECT_TRUE(row.isCheckBoxVisible());
    EXPECT_FALSE(row.isDeleteButtonVisible());
    // The label exists even without a text; it just takes no width, which leaves the room to the
    // rule.
    EXPECT_EQ(parts.label->width(), 0);
    EXPECT_TRUE(row.getText().isEmpty());
    EXPECT_TRUE(parts.checkBox->isTristate());
    EXPECT_EQ(parts.checkBox->size(), QSize(16, 16));
}

TEST(MultiCheckTitle, ProgramStateIsSilentUserClicksNeverLeaveItPartial)
{
    LxMultiCheckTitleWidget row;
    ASSERT_TRUE(lxtest::showAndWait(row));
    // Each notice stores what getCheckState reads at that moment, not a signal argument, so the
    // list also shows that the row's state is already settled when listeners are called.
    QList<Qt::CheckState> seen;
    QObject::connect(&row, &LxMultiCheckTitleWidget::pCheckStateChanged, [&] { seen << row.getCheckState(); });

    row.setCheckState(Qt::PartiallyChecked);
    EXPECT_EQ(row.getCheckState(), Qt::PartiallyChecked);
    EXPECT_TRUE(seen.isEmpty());
    QTest::mouseClick(partsOf(row).checkBox, Qt::LeftButton);
    EXPECT_EQ(row.getCheckState(), Qt::Checked);
    EXPECT_EQ(seen, QList<Qt::CheckState>{Qt::Checked});

    // Unchecked to checked passes the partial state: two notices, both reading checked.
    row.setCheckState(Qt::Unchecked);
    // The user's first click left one entry in the list. Dropping it makes the comparison below
    // count the notices of the second click alone.
    seen.clear();
    QTest::mouseClick(partsOf(row).checkBox, Qt::LeftButton);
    EXPECT_EQ(row.getCheckState(), Qt::Checked);
    EXPECT_EQ(seen, (QList<Qt::CheckState>{Qt::Checked, Qt::Checked}));
}

TEST(MultiCheckTitle, TextWidthInsertedWidgetsAndDeleteButton)
{
    LxMultiCheckTitleWidget row(true, QStringLiteral("Codes"), nullptr);
    row.resize(400, 20);
    auto* extra = new QLabel(QStringLiteral("extra"));
    row.insertWidget(extra);
    row.setDeleteButtonVisible(true);
    ASSERT_TRUE(lxtest::showAndWait(row));
    const TitleParts parts = partsOf(row);
    // The first text's widths serve as the baseline. Comparing sizes with each other instead of
    // with fixed numbers keeps the test independent of the installed font.
    const int shortWidth = parts.label->width();
    const int shortLine = parts.line->width();
    EXPECT_GT(shortWidth, 0);
    row.setText(QStringLiteral("Codes and more codes"));
    // Layouts react to a size change through posted events; until those are processed, the label
    // and the rule would still report their old widths.
    QApplication::processEvents();
    EXPECT_EQ(row.getText(), QStringLiteral("Codes and more codes"));
    EXPECT_GT(parts.label->width(), shortWidth);
    // The row keeps its width, so the room the longer text takes has to come out of the rule.
    EXPECT_LT(parts.line->width(), shortLine);

    // From left to right the order is rule, inserted widget, delete button.
    EXPECT_GT(extra->x(), parts.line->x());
    EXPECT_LT(extra->x(), parts.deleteButton->x());
    // QRect::right() is left + width - 1, so a button flush with the edge of a 400 pixel row ends
    // at 399.
    EXPECT_EQ(parts.deleteButton->geometry().right(), row.width() - 1);
    EXPECT_EQ(parts.deleteButton->size(), QSize(16, 16));

    QSignalSpy deleted(&row, &LxMultiCheckTitleWidget::deleteButtonClicked);
    // Clicked once while enabled and once after disabling: a count of 1 shows that the first click
    // got through and the second did not.
    QTest::mouseClick(parts.deleteButton, Qt::LeftButton);
    row.setDeleteButtonEnable(false);
    EXPECT_FALSE(row.isDeleteButtonEnable());
    QTest::mouseClick(parts.deleteButton, Qt::LeftButton);
    EXPECT_EQ(deleted.count(), 1);

    row.setCheckBoxVisible(false);
    QApplication::processEvents();
    EXPECT_FALSE(row.isCheckBoxVisible());
    // The hidden check box must give its place back, which puts the label at the row's left edge.
    EXPECT_EQ(parts.label->x(), 0);
}

TEST(TabWidget, TabsShareTheWidthEqually)
{
    LxTabWidget tabs;
    tabs.resize(600, 300);
    for (int i = 0; i < 3; ++i)
        tabs.addTab(new QWidget, QStringLiteral("Page %1").arg(i));
    ASSERT_TRUE(lxtest::showAndWait(tabs));
    // 600 pixels over three tabs give 200 each.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(tabs.tabBar()->tabRect(i).size(), QSize(200, 40));
    tabs.addTab(new QWidget, QStringLiteral("Page 3"));
    QApplication::processEvents();
    // A fourth tab makes it 600 / 4 = 150. After the resize it is 800 / 4 = 200, and the last tab
    // starts at 3 x 200 = 600.
    EXPECT_EQ(tabs.tabBar()->tabRect(3).size(), QSize(150, 40));
    tabs.resize(800, 300);
    QApplication::processEvents();
    EXPECT_EQ(tabs.tabBar()->tabRect(0).size(), QSize(200, 40));
    EXPECT_EQ(tabs.tabBar()->tabRect(3).x(), 600);
}

TEST(TabWidget, CurrentTabIsMarkedGreenAndNoScrollArrowsAppear)
{
    LxTabWidget tabs;
    // At 360 pixels each tab gets about 120, too little for these titles; an ordinary QTabBar
    // would bring up its scroll arrows here.
    tabs.resize(360, 200);
    for (int i = 0; i < 3; ++i)
        tabs.addTab(new QWidget, QStringLiteral("A rather long tab title %1").arg(i));
    tabs.setCurrentIndex(1);
    ASSERT_TRUE(lxtest::showAndWait(tabs));
    // QTabBar keeps its arrows as tool button children even when they are not needed, so the test
    // asks whether they are visible, not whether they exist.
    for (QToolButton* arrow : tabs.tabBar()->findChildren<QToolButton*>())
        EXPECT_FALSE(arrow->isVisible());

    const QImage bar = lxtest::grabImage(*tabs.tabBar());
    const QRect current = tabs.tabBar()->tabRect(1);
    // The green mark leaves a sixth of the tab free at both ends. In a 120 pixel tab that is 20,
    // so the samples at 22 pixels from either end are green and the one at 10 is not.
    const int inset = current.width() / 6;
    const int y = current.bottom();
    const QColor green(79, 210, 149);
    EXPECT_TRUE(lxtest::near(bar.pixelColor(current.x() + inset + 2, y), green));
    EXPECT_TRUE(lxtest::near(bar.pixelColor(current.right() - inset - 2, y), green));
    EXPECT_FALSE(lxtest::near(bar.pixelColor(current.x() + inset / 2, y), green));
    EXPECT_FALSE(lxtest::near(bar.pixelColor(tabs.tabBar()->tabRect(0).center().x(), y), green));

    // Text colours: green ink in the current tab, none in the others.
    const auto greenInk = [&](const QRect& r) {
        int count = 0;
        // The scan stops above the tab's lowest rows, because the green mark there would be
        // counted as text. In a tab 40 high, bottom() is 39 and the last row read is 34.
        for (int x = r.left(); x <= r.right(); ++x)
            for (int yy = r.top(); yy < r.bottom() - 4; ++yy) {
                const QColor c = bar.pixelColor(x, yy);
                count += c.green() > c.red() + 40 && c.green() > c.blue() + 20;
            }
        return count;
    };
    EXPECT_GT(greenInk(current), 20);
    EXPECT_EQ(greenInk(tabs.tabBar()->tabRect(0)), 0);
}
