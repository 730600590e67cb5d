// The frameless dialog base: title-bar buttons, closing, keys, the resize band and dragging without a window system
// that moves or resizes for it.
#include "GuiTestSupport.h"

#include "FramelessGeometry.h"
#include "LxCommonGUI/LxBaseWidget.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QWindow>
#include <gtest/gtest.h>

using namespace LxViewer;

namespace {

// Plain pointers into a dialog's widget tree; they are valid only as long as that dialog lives.
struct Parts {
    QWidget* titleBar;
    QLabel* titleLabel;
    QPushButton* minButton;
    QPushButton* maxButton;
    QPushButton* closeButton;
};

// The buttons and labels are told apart by position alone, as they come out of the title bar's
// children: icon label before title label, then minimise, maximise, close. A new button or label
// placed before them in the bar shifts these indexes.
Parts partsOf(LxBaseWidget& dialog)
{
    // The bar is found by its object name and used without a null check, so renaming it in the
    // dialog crashes every test that calls this.
    auto* titleBar = dialog.findChild<QWidget*>(QStringLiteral("backgroundWidget"));
    const auto buttons = titleBar->findChildren<QPushButton*>();
    const auto labels = titleBar->findChildren<QLabel*>();
    return {titleBar, labels.at(1), buttons.at(0), buttons.at(1), buttons.at(2)};
}

} // namespace

TEST(BaseWidget, ButtonFlagsShowExactlyTheirButtonsNoButtonWins)
{
    // The fourth row differs from the second only by NoButton and expects nothing to show, so
    // NoButton must be a bit of its own that overrides the others and not merely the value zero.
    const struct {
        QFlags<LxBaseWidget::ButtonType> types;
        bool min, max, close;
    } cases[] = {
        {LxBaseWidget::MinButton | LxBaseWidget::MaxButton | LxBaseWidget::CloseButton, true, true, true},
        {LxBaseWidget::CloseButton, false, false, true},
        {LxBaseWidget::MinButton | LxBaseWidget::MaxButton, true, true, false},
        {LxBaseWidget::NoButton | LxBaseWidget::CloseButton, false, false, false},
        {{}, false, false, false},
    };
    LxBaseWidget dialog;
    const Parts parts = partsOf(dialog);
    // The dialog is never shown in this test, so isVisible() would be false for every button.
    // isVisibleTo() tells whether a button would show along with the dialog.
    EXPECT_TRUE(parts.minButton->isVisibleTo(&dialog) && parts.maxButton->isVisibleTo(&dialog) &&
                parts.closeButton->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.getTitle().isEmpty());
    // The same dialog goes through all rows, so each call has to replace the earlier flags: the
    // second row fails if the minimise button of the first is kept.
    for (const auto& c : cases) {
        dialog.setButtonTypes(c.types);
        EXPECT_EQ(parts.minButton->isVisibleTo(&dialog), c.min) << int(c.types);
        EXPECT_EQ(parts.maxButton->isVisibleTo(&dialog), c.max) << int(c.types);
        EXPECT_EQ(parts.closeButton->isVisibleTo(&dialog), c.close) << int(c.types);
    }
}

TEST(BaseWidget, CloseButtonAndWindowSystemRequestsFollowAutoClose)
{
    for (const bool autoClose : {true, false}) {
        SCOPED_TRACE(autoClose);
        LxBaseWidget dialog(QStringLiteral("Title"), nullptr);
        // With auto close off, a close request only emits the signal and the dialog stays open;
        // the owner then decides.
        dialog.setAutoCloseEnable(autoClose);
        QSignalSpy spy(&dialog, &LxBaseWidget::closeButtonClicked);
        ASSERT_TRUE(lxtest::showAndWait(dialog));

        // The spy is never cleared, so the counts below build up: 1 after the button, 2 after the
        // window system's request, and still 2 after close().
        QTest::mouseClick(partsOf(dialog).closeButton, Qt::LeftButton);
        EXPECT_EQ(spy.count(), 1);
        EXPECT_EQ(dialog.isVisible(), !autoClose);

        // A close request of the window system (Alt+F4, the task bar) is reported the same way.
        ASSERT_TRUE(lxtest::showAndWait(dialog));
        // Closing the QWindow takes the route of a request from outside, unlike QWidget::close().
        // The dialog is shown again first, because with auto close on the click has hidden it.
        dialog.windowHandle()->close();
        EXPECT_EQ(spy.count(), 2);
        EXPECT_EQ(dialog.isVisible(), !autoClose);

        // The program's own close() is not reported.
        ASSERT_TRUE(lxtest::showAndWait(dialog));
        dialog.close();
        EXPECT_EQ(spy.count(), 2);
        // The program's own close works for both values of autoClose; the setting holds back only
        // requests made by the user.
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(BaseWidget, ReturnEnterAndEscapeNeitherAcceptNorReject)
{
    LxBaseWidget dialog;
    auto* defaultButton = new QPushButton(QStringLiteral("OK"));
    // QDialog normally clicks its default button on Return and Enter and rejects on Escape.
    // Without a default button the first two keys would have nothing to trigger and the test would
    // prove nothing.
    defaultButton->setDefault(true);
    dialog.setContentsWidget(defaultButton);
    QSignalSpy clicked(defaultButton, &QPushButton::clicked);
    // This signal comes with both accept and reject, so one spy covers either outcome.
    QSignalSpy finished(&dialog, &QDialog::finished);
    ASSERT_TRUE(lxtest::showActive(dialog));
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
        QTest::keyClick(&dialog, key);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(finished.count(), 0);
}

TEST(BaseWidget, TitleWidgetsAndContents)
{
    // The icon is larger than its place in the title bar on purpose: 40 by 40 must come out as 24
    // by 24 below.
    LxBaseWidget dialog(QPixmap(40, 40), QStringLiteral("Settings"), nullptr);
    EXPECT_EQ(dialog.getTitle(), QStringLiteral("Settings"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Settings"));
    auto* first = new QLabel(QStringLiteral("first"));
    auto* second = new QLabel(QStringLiteral("second"));
    dialog.addTitleWidget(first);
    dialog.addTitleWidget(second);
    auto* earlier = new QLabel(QStringLiteral("earlier"));
    auto* later = new QLabel(QStringLiteral("later"));
    dialog.setContentsWidget(earlier);
    dialog.setContentsWidget(later);
    // The layouts place the widgets only when the dialog is shown, so the x positions compared
    // below mean nothing before this.
    ASSERT_TRUE(lxtest::showAndWait(dialog));

    const Parts parts = partsOf(dialog);
    auto* icon = parts.titleBar->findChildren<QLabel*>().at(0);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->pixmap(Qt::ReturnByValue).size(), QSize(24, 24));
    // From left to right the order is title, first, second, minimise button: added widgets line up
    // in the order of the calls.
    EXPECT_GT(first->x(), parts.titleLabel->x());
    EXPECT_GT(second->x(), first->x());
    EXPECT_LT(second->x(), parts.minButton->x());
    // A second contents widget takes the layout; the first stays a child of the content area, outside it.
    auto* content = dialog.findChild<QWidget*>(QStringLiteral("contentWidget"));
    EXPECT_EQ(later->parentWidget(), content);
    EXPECT_EQ(earlier->parentWidget(), content);
    EXPECT_EQ(content->layout()->indexOf(earlier), -1);
    // QMargins takes left, top, right, bottom, so the contents touch the title bar without a gap
    // and keep 5 pixels on the other sides.
    EXPECT_EQ(content->layout()->contentsMargins(), QMargins(5, 0, 5, 5));
}

TEST(BaseWidget, DoubleClickOnTitleMaximisesOnlyWithMaximiseButton)
{
    for (const bool maxButton : {false, true}) {
        LxBaseWidget dialog;
        dialog.resize(400, 300);
        // Both branches of the conditional need one type: the combination is already a QFlags, the
        // single enumerator has to be wrapped.
        dialog.setButtonTypes(maxButton ? LxBaseWidget::MaxButton | LxBaseWidget::CloseButton
                                        : QFlags<LxBaseWidget::ButtonType>(LxBaseWidget::CloseButton));
        ASSERT_TRUE(lxtest::showAndWait(dialog));
        QTest::mouseDClick(partsOf(dialog).titleBar, Qt::LeftButton, {}, QPoint(150, 17));
        EXPECT_EQ(dialog.isMaximized(), maxButton);
        if (maxButton) {
            // Once maximised, the same button offers the way back and changes its picture.
            EXPECT_TRUE(partsOf(dialog).maxButton->styleSheet().contains(QStringLiteral("restore/normal.png")));
        }
    }
}

// The resize band: 8 pixels, corners before edges, none inside, none while maximised or not resizable.
TEST(FramelessGeometry, HitTestTable)
{
    // Coordinates run from 0 to 399 and 0 to 299. The rows in pairs pin the borders of the band: x
    // 7 is in and 8 is out on the left, 393 is in and 392 is out on the right.
    const QSize size(400, 300);
    const struct {
        QPoint pos;
        bool resizable, maximised;
        Qt::Edges expected;
    } cases[] = {
        {{0, 0}, true, false, Qt::LeftEdge | Qt::TopEdge},
        {{7, 7}, true, false, Qt::LeftEdge | Qt::TopEdge},
        {{393, 3}, true, false, Qt::RightEdge | Qt::TopEdge},
        {{2, 295}, true, false, Qt::LeftEdge | Qt::BottomEdge},
        {{399, 299}, true, false, Qt::RightEdge | Qt::BottomEdge},
        {{7, 150}, true, false, Qt::LeftEdge},
        {{8, 150}, true, false, {}},
        {{393, 150}, true, false, Qt::RightEdge},
        {{392, 150}, true, false, {}},
        {{200, 7}, true, false, Qt::TopEdge},
        {{200, 293}, true, false, Qt::BottomEdge},
        {{200, 150}, true, false, {}},
        {{0, 0}, false, false, {}},
        {{399, 150}, true, true, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Frameless::hitTest(c.pos, size, c.resizable, c.maximised), c.expected)
            << c.pos.x() << "," << c.pos.y();
    // The cursor follows the diagonal the corner moves along: top left uses the one falling to the
    // right, top right the one rising to the right.
    EXPECT_EQ(Frameless::cursorForEdges(Qt::LeftEdge | Qt::TopEdge), Qt::SizeFDiagCursor);
    EXPECT_EQ(Frameless::cursorForEdges(Qt::RightEdge | Qt::TopEdge), Qt::SizeBDiagCursor);
    EXPECT_EQ(Frameless::cursorForEdges(Qt::BottomEdge), Qt::SizeVerCursor);
    EXPECT_EQ(Frameless::cursorForEdges({}), Qt::ArrowCursor);
}

TEST(FramelessGeometry, ResizeKeepsTheOppositeEdgesAndTheSizeLimits)
{
    // The start rectangle spans x 100 to 500 and y 100 to 400; the sides that are not dragged must
    // stay on these values.
    const QRect start(100, 100, 400, 300);
    const QSize minimum(202, 136);
    const QSize maximum(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The first row drags the right edge by (50, 30) and ignores the 30. In the fifth, moving the
    // left edge by 300 would leave a width of 100; the minimum of 202 wins, and x becomes 500 -
    // 202 = 298 so that the right side stays put. The last does the same upright: 400 - 136 = 264.
    const struct {
        Qt::Edges edges;
        QPoint delta;
        QRect expected;
    } cases[] = {
        {Qt::RightEdge, {50, 30}, QRect(100, 100, 450, 300)},
        {Qt::BottomEdge | Qt::RightEdge, {-20, 40}, QRect(100, 100, 380, 340)},
        {Qt::LeftEdge, {50, 0}, QRect(150, 100, 350, 300)},
        {Qt::TopEdge | Qt::LeftEdge, {-10, -20}, QRect(90, 80, 410, 320)},
        {Qt::LeftEdge, {300, 0}, QRect(298, 100, 202, 300)},
        {Qt::TopEdge, {0, 250}, QRect(100, 264, 400, 136)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Frameless::resizedGeometry(start, c.edges, c.delta, minimum, maximum), c.expected);
}

TEST(FramelessGeometry, DragCursorStaysAboveTheAvailableBottomOfItsScreen)
{
    // Each entry holds a screen's full area, then its available area. The first screen loses its
    // bottom 40 rows, so its last usable row is 1039; the second loses none.
    const QList<Frameless::ScreenArea> screens = {{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)},
                                                  {QRect(1920, 0, 1280, 1024), QRect(1920, 0, 1280, 1024)}};
    EXPECT_EQ(Frameless::clampDragCursor({500, 1070}, screens), QPoint(500, 1039));
    EXPECT_EQ(Frameless::clampDragCursor({500, 600}, screens), QPoint(500, 600));
    // The screen under the cursor sets the bound, here the second, whose last row is 1023, so 1010
    // passes unchanged.
    EXPECT_EQ(Frameless::clampDragCursor({2000, 1010}, screens), QPoint(2000, 1010));
    // Below every screen: the first screen's area bounds it.
    EXPECT_EQ(Frameless::clampDragCursor({500, 3000}, screens), QPoint(500, 1039));
}

// The offscreen platform moves and resizes nothing by itself: the widget follows the mouse.
TEST(BaseWidget, DraggingTitleMovesAndDraggingEdgeResizesWithoutWindowSystem)
{
    LxBaseWidget dialog;
    dialog.setGeometry(100, 100, 400, 300);
    ASSERT_TRUE(lxtest::showAndWait(dialog));
    const QPoint start = dialog.pos();
    // The offsets count from the point of the press and do not add up: the steps (30, 20) and (60,
    // 40) move the dialog by (60, 40), not by (90, 60).
    lxtest::drag(dialog, QPoint(150, 15), {QPoint(30, 20), QPoint(60, 40)});
    EXPECT_EQ(dialog.pos(), start + QPoint(60, 40));

    const QRect before = dialog.geometry();
    // x 399 is the last column of the 400 wide dialog, and half the height keeps the press away
    // from the corners, so only the right edge moves.
    lxtest::drag(dialog, QPoint(399, 150), {QPoint(20, 0), QPoint(50, 0)});
    EXPECT_EQ(dialog.geometry(), before.adjusted(0, 0, 50, 0));
    lxtest::drag(dialog, QPoint(1, 1), {QPoint(-10, -20)});
    // The rectangle still carries the 50 pixels from the drag before, so the width is now 10 + 400
    // + 50 = 460.
    EXPECT_EQ(dialog.geometry(), before.adjusted(-10, -20, 50, 0));

    // Not resizable: a press in the band does nothing.
    dialog.setAdjustDialogSizeEnable(false);
    const QRect fixed = dialog.geometry();
    // The press point comes from the current width, since the earlier drags have moved the right
    // edge away from x 399.
    lxtest::drag(dialog, QPoint(dialog.width() - 1, 150), {QPoint(60, 0)});
    EXPECT_EQ(dialog.geometry(), fixed);
}

TEST(BaseWidget, OutlineIsPaintedGrey)
{
    LxBaseWidget dialog;
    dialog.resize(300, 200);
    ASSERT_TRUE(lxtest::showAndWait(dialog));
    const QImage image = lxtest::grabImage(dialog);
    // The samples lie on the first column, the last column and the last row; the fourth, in the
    // middle, shows that the grey does not fill the dialog.
    EXPECT_EQ(image.pixelColor(0, 100), QColor(Qt::gray));
    EXPECT_EQ(image.pixelColor(299, 100), QColor(Qt::gray));
    EXPECT_EQ(image.pixelColor(150, 199), QColor(Qt::gray));
    EXPECT_EQ(image.pixelColor(150, 100), QColor(250, 250, 250));
}
