// Popups on a real X server without a window manager, where the client places its windows: a spin box's slider
// popup under the box, which keeps the focus, and the menu 12 pixels left of its point.
#include "GuiTestSupport.h"

#include "LxCommonGUI/LxMenu.h"
#include "LxCommonGUI/LxPopupWidget.h"
#include "LxCommonGUI/LxSpinBox.h"
#include "LxSpinBox_p.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace LxViewer;

TEST(PopupsOnX11, SpinBoxPopupShowsUnderTheBoxWithoutTakingTheFocus)
{
    // On other platform plugins the test is reported as skipped, not failed; GTEST_SKIP also
    // leaves the test body.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    QWidget host;
    host.setGeometry(100, 100, 300, 200);
    auto* box = new LxSpinBox(&host);
    box->setGeometry(20, 20, 120, 30);
    box->setRange(0, 100);
    auto* other = new QLineEdit(&host);
    other->setGeometry(20, 150, 120, 30);
    ASSERT_TRUE(lxtest::showAndWait(host));
    host.activateWindow();
    // Activation goes through the X server and takes effect later. hasFocus is true only in an
    // active window, so the focus check below depends on this wait.
    ASSERT_TRUE(lxtest::waitUntil([&] { return host.isActiveWindow(); }));
    auto* d = lxtest::privateOf<LxSpinBoxPrivate>(*box);

    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(30, 15));
    ASSERT_TRUE(lxtest::waitUntil([&] { return d->sliderPopup.isShown(); }));
    QWidget* popup = d->sliderPopup.popup;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    // 5 pixels left of the box and over its last 5 rows: with the host at (100, 100) the box
    // starts at (120, 120) and the popup at (115, 145).
    EXPECT_TRUE(lxtest::waitUntil([&] { return popup->pos() == box->mapToGlobal(QPoint(-5, 25)); }))
        << popup->x() << "," << popup->y();
    // Lets a late focus change arrive before the box is checked for still having the focus.
    QApplication::processEvents();
    EXPECT_TRUE(box->hasFocus());
    EXPECT_TRUE(d->sliderPopup.isShown());

    // The pointer leaves the box before the focus does, so a hovering pointer plays no part in the
    // closing.
    QCursor::setPos(host.mapToGlobal(QPoint(280, 190)));
    other->setFocus();
    EXPECT_TRUE(lxtest::waitUntil([&] { return !d->sliderPopup.isShown(); }));
}

TEST(PopupsOnX11, MenuOpensTwelvePixelsLeftOfItsPoint)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    LxMenu menu;
    menu.addAction(QStringLiteral("Open"));
    menu.addAction(QStringLiteral("Close"));
    menu.popup(QPoint(300, 200));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    // popup returns without waiting for the menu to close, so the position is polled: 300 - 12 =
    // 288, with y unchanged.
    EXPECT_TRUE(lxtest::waitUntil([&] { return menu.geometry().topLeft() == QPoint(288, 200); }))
        << menu.x() << "," << menu.y();
    // The opening animation ends before the menu is closed and destroyed with the scope.
    ASSERT_TRUE(lxtest::waitFinished(lxtest::runningAnimation(&menu, "pAnimationImagePosY")));
    menu.close();
}
