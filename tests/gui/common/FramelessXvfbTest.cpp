// A frameless dialog on a real X server without a window manager: the window system refuses to move or resize
// it, so the dialog follows the mouse itself.
#include "GuiTestSupport.h"

#include "LxCommonGUI/LxBaseWidget.h"

#include <QScreen>
#include <gtest/gtest.h>

using namespace LxViewer;

TEST(FramelessOnX11, DraggedByTitleAndResizedAtAnEdge)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    LxBaseWidget dialog(QStringLiteral("Drag me"), nullptr);
    dialog.setGeometry(100, 100, 400, 300);
    ASSERT_TRUE(lxtest::showAndWait(dialog));
    ASSERT_TRUE(lxtest::waitUntil([&] { return dialog.geometry() == QRect(100, 100, 400, 300); }));

    lxtest::drag(dialog, QPoint(150, 15), {QPoint(20, 10), QPoint(80, 60)});
    EXPECT_TRUE(lxtest::waitUntil([&] { return dialog.pos() == QPoint(180, 160); }))
        << dialog.pos().x() << "," << dialog.pos().y();

    lxtest::drag(dialog, QPoint(200, 299), {QPoint(0, 20), QPoint(0, 41)});
    EXPECT_TRUE(lxtest::waitUntil([&] { return dialog.size() == QSize(400, 341); }))
        << dialog.width() << "x" << dialog.height();
    EXPECT_EQ(dialog.pos(), QPoint(180, 160));

    // Dragged far below the screen, the title bar stays above the bottom of the available area.
    const int bottom = dialog.screen()->availableGeometry().bottom();
    lxtest::drag(dialog, QPoint(150, 15), {QPoint(10, 25), QPoint(0, 3000)});
    EXPECT_TRUE(lxtest::waitUntil([&] { return dialog.y() + 15 <= bottom && dialog.y() > bottom - 100; }))
        << dialog.y() << " bottom " << bottom;
}
