// The window frame's layout: widget flags, tool-bar buttons and their flag word, the status line.
#include "ImageWndTestSupport.h"

#include "window/ButtonToolbar.h"
#include "window/Statusbar.h"

#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace imagewndtest;

namespace {

constexpr int W = 600;
constexpr int H = 400;
// The last pixel row, 399: the status bar, 30 high, is expected at 399 - 30 = 369.
constexpr int B = H - 1;

TEST(FrameLayout, WidgetFlagsPlaceBarsAndView)
{
    HostedWindow w(QSize(W, H));
    CMainWindow* frame = w.frame();
    ASSERT_EQ(frame->size(), QSize(W, H));
    ASSERT_EQ(frame->widgetFlags(), 7);
    // Bit 1 is the tool bar, 2 the scroll bars, 4 the status bar. The tool bar takes 40 rows from
    // the top of the view and the status bar 30 from its end, so flags 5 leave 400 - 70 = 330 rows
    // starting at 40. Scroll bars change nothing in the view's own geometry.
    struct Case {
        int flags;
        bool toolbar, statusbar;
        QRect view;
        bool scrollBars;
    } cases[] = {
        {0, false, false, {0, 0, W, H}, false},          {1, true, false, {0, 40, W, H - 40}, false},
        {2, false, false, {0, 0, W, H}, true},           {3, true, false, {0, 40, W, H - 40}, true},
        {4, false, true, {0, 0, W, H - 30}, false},      {5, true, true, {0, 40, W, H - 70}, false},
        {6, false, true, {0, 0, W, H - 30}, true},       {7, true, true, {0, 40, W, H - 70}, true},
    };
    for (const Case& c : cases) {
        // Zero with false clears every part rather than none: the table needs exactly 4 right
        // after the case of 3, which holds only if the earlier bits are gone. Zero with true adds
        // nothing, as the first case shows.
        frame->setVisible(0, false);
        frame->setVisible(c.flags, true);
        EXPECT_EQ(frame->widgetFlags(), c.flags);
        EXPECT_EQ(frame->toolbar()->isVisible(), c.toolbar) << c.flags;
        EXPECT_EQ(frame->statusbar()->isVisible(), c.statusbar) << c.flags;
        if (c.toolbar) {
            EXPECT_EQ(frame->toolbar()->geometry(), QRect(0, 1, W, 40)) << c.flags;
        }
        if (c.statusbar) {
            EXPECT_EQ(frame->statusbar()->geometry(), QRect(0, B - 30, W, 30)) << c.flags;
        }
        EXPECT_EQ(frame->view()->geometry(), c.view) << c.flags;
        const Qt::ScrollBarPolicy policy = c.scrollBars ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
        EXPECT_EQ(frame->view()->horizontalScrollBarPolicy(), policy) << c.flags;
        EXPECT_EQ(frame->view()->verticalScrollBarPolicy(), policy) << c.flags;
        EXPECT_EQ(frame->scrollBarsShown(), c.scrollBars);
    }
    // Clearing bits leaves the others.
    frame->setVisible(7, true);
    frame->setVisible(4, false);
    EXPECT_EQ(frame->widgetFlags(), 3);
}

TEST(FrameLayout, ToolButtonFlagsDecideTheToolBar)
{
    HostedWindow w(QSize(W, H));
    CMainWindow* frame = w.frame();
    // The bar's visibility follows the flag word: once no button bit is left the bar goes, and the
    // view moves up to row 0.
    frame->setToolbarVisible(long(CMainWindow::AllToolButtons), false);
    EXPECT_FALSE(frame->toolbar()->isVisible());
    EXPECT_EQ(frame->toolButtonFlags(), 0u);
    // A resize keeps it hidden.
    w.host.resize(W + 50, H + 20);
    w.wnd.move(0, 0, W + 50, H + 20);
    EXPECT_FALSE(frame->toolbar()->isVisible());
    EXPECT_EQ(frame->view()->geometry().top(), 0);
    // A bit that names no button makes the bar count as shown again, with no button on it.
    frame->setToolbarVisible(0x00200000, true);
    EXPECT_TRUE(frame->toolbar()->isVisible());
    for (int i = 0; i < ButtonToolbar::kButtonCount; ++i)
        EXPECT_FALSE(frame->toolbar()->button(i)->isVisibleTo(frame->toolbar())) << i;
    // The facade's long carries the word in its low 32 bits, as an int handed over would.
    w.wnd.showToolbutton(long(int(0x80000000u)), true);
    EXPECT_TRUE(frame->toolbar()->button(0)->isVisibleTo(frame->toolbar()));
    // The bit set earlier is kept: 0x00200000 and 0x80000000 together. Where long has 64 bits the
    // argument arrives sign-extended, and its upper half must not count.
    EXPECT_EQ(frame->toolButtonFlags(), 0x80200000u);
}

TEST(FrameLayout, VisibleButtonsCloseUpFromTheLeft)
{
    ButtonToolbar bar;
    bar.createButtons();
    bar.resize(600, 40);
    bar.show();
    // Buttons stand 40 apart from x = 1, so index 12 is at 1 + 12 * 40 = 481. Hiding one to its
    // left moves it to 441.
    EXPECT_EQ(bar.button(12)->geometry(), QRect(481, 1, 40, 37));
    EXPECT_EQ(bar.button(0)->iconSize(), QSize(40, 40));
    bar.setButtonVisible(0, false);
    EXPECT_EQ(bar.button(1)->geometry().x(), 1);
    EXPECT_EQ(bar.button(12)->geometry().x(), 441);
    bar.setButtonVisible(0, true);
    EXPECT_EQ(bar.button(1)->geometry().x(), 41);
    // Indexes outside 0 to 12 are ignored and shift nothing.
    bar.setButtonVisible(-1, false);
    bar.setButtonVisible(13, false);
    EXPECT_EQ(bar.button(12)->geometry().x(), 481);
    bar.deleteButtons();
    // Once the buttons are deleted, a change of visibility must pass without touching them, and
    // button() answers null.
    bar.setButtonVisible(3, false);
    EXPECT_EQ(bar.button(3), nullptr);
    EXPECT_TRUE(bar.findChildren<QPushButton*>().isEmpty());
}

// Pressing and releasing any tool-bar button reports its index once each way.
TEST(FrameLayout, ButtonsReportTheirIndex)
{
    HostedWindow w(QSize(W, H));
    QSignalSpy down(&w.wnd, &TuvImageWnd::mouseButtonDown);
    QSignalSpy up(&w.wnd, &TuvImageWnd::mouseButtonUp);
    CMainWindow::setFileChooserForTesting([](QWidget*, const QString&, const QString&, const QString&) {
        return QString(); // the load button's dialog is cancelled
    });
    for (int i = 0; i < ButtonToolbar::kButtonCount; ++i) {
        // Both spies are emptied for each button, so the count of 1 and the index in the first
        // entry belong to this click alone.
        down.clear();
        up.clear();
        QPushButton* b = w.frame()->toolbar()->button(i);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        ASSERT_EQ(down.count(), 1) << i;
        ASSERT_EQ(up.count(), 1) << i;
        EXPECT_EQ(down.at(0).at(0).value<long>(), i);
        EXPECT_EQ(up.at(0).at(0).value<long>(), i);
    }
    // The chooser belongs to the class and would otherwise stay for the tests that follow.
    CMainWindow::setFileChooserForTesting(nullptr);
}

// Every picture the window names is in the resources, at its size: tool-bar bitmaps and float-strip images.
TEST(FrameLayout, PicturesUnderTheirNames)
{
    const char* toolbar[] = {"open.bmp",      "zoom in.bmp", "zoom out.bmp", "zoom fit.bmp", "zoom 11.bmp",
                             "line.bmp",      "rectangle.bmp", "rectangle2.bmp", "Oval.bmp", "Circle.bmp",
                             "Bicyclic.bmp",  "polygon.bmp", "point.bmp"};
    for (const char* name : toolbar) {
        const QImage picture(QStringLiteral(":/res/") + QString::fromUtf8(name));
        // QImage gives a null picture of size 0x0 for a path it cannot load, so the size check
        // also catches a missing or misspelt name.
        EXPECT_EQ(picture.size(), QSize(32, 32)) << name;
    }
    const char* strip[] = {"图像窗口关闭.png", "图像窗口回归.png", "放大.png", "缩小.png", "自适应.png", "1：1.png"};
    for (const char* name : strip) {
        const QImage picture(QStringLiteral(":/res/") + QString::fromUtf8(name));
        EXPECT_EQ(picture.size(), QSize(64, 64)) << name;
        EXPECT_TRUE(picture.hasAlphaChannel()) << name; // floats over the image
    }
}

TEST(FrameLayout, StatusLine)
{
    PixelInfo info;
    info.imageSize = QSize(640, 480);
    info.position = QPointF(12.34, 45.67);
    // Colours lose their fraction, 200.9 becoming 200 and not 201, while the position is rounded
    // to one decimal: 45.67 becomes 45.7.
    info.red = 200.9;
    info.green = 100;
    info.blue = 50;
    info.zoom = 1.25f;
    EXPECT_EQ(statusText(info), QStringLiteral("Information: 640X480 POS(12.3, 45.7) RGB(200, 100, 50) ZOOM:1.250"));
    Statusbar bar;
    bar.createLabel();
    EXPECT_EQ(bar.label()->text(), QStringLiteral("Info:"));
    bar.showPixelInfo(info);
    EXPECT_EQ(bar.label()->text(), statusText(info));
    bar.deleteLabel();
    EXPECT_EQ(bar.label(), nullptr);
    // A second delete finds no label and must do nothing.
    bar.deleteLabel();
}

} // namespace
