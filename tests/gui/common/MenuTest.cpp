// The menu: the opening slide (distance, direction, the 12-pixel shift), row sizes, the icon column and the rows'
// painting by state.
#include "GuiTestSupport.h"

#include "LxCommonGUI/LxMenu.h"
#include "LxMenu_p.h"

#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionMenuItem>
#include <gtest/gtest.h>

using namespace LxViewer;

namespace {

QPropertyAnimation* openingAnimation(LxMenu& menu)
{
    return lxtest::runningAnimation(&menu, "pAnimationImagePosY");
}

LxMenuPrivate* privateOf(QPropertyAnimation* opening)
{
    return qobject_cast<LxMenuPrivate*>(opening->targetObject());
}

QIcon redIcon()
{
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

bool hasColour(const QImage& image, const QColor& colour, int tolerance = 10)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (lxtest::near(image.pixelColor(x, y), colour, tolerance))
                return true;
    return false;
}

} // namespace

TEST(Menu, SlideDistanceFollowsTheHeight)
{
    const struct {
        int height, distance;
    } cases[] = {{100, 100}, {160, 160}, {200, 160}, {319, 160}, {320, 160}, {500, 250}, {801, 400}};
    for (const auto& c : cases)
        EXPECT_EQ(LxMenuPrivate::slideDistance(c.height), c.distance) << c.height;
}

// The menu opens 12 pixels left of its point; its picture rises from below when the pointer lies below the first
// row and drops from above otherwise, and the live rows return when the slide ends.
TEST(Menu, OpeningSlidesFromThePointersSide)
{
    const struct {
        int pointerY;
        bool fromBelow;
    } cases[] = {{400, true}, {250, true}, {249, false}, {150, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pointerY);
        LxMenu menu;
        for (int i = 0; i < 3; ++i)
            menu.addAction(QStringLiteral("Action %1").arg(i));
        QCursor::setPos(300, c.pointerY);
        QSignalSpy shown(&menu, &LxMenu::menuShow);
        menu.popup(QPoint(300, 200));
        ASSERT_EQ(shown.count(), 1);
        EXPECT_EQ(menu.x(), 288);
        QPropertyAnimation* opening = openingAnimation(menu);
        ASSERT_NE(opening, nullptr);
        const int distance = LxMenuPrivate::slideDistance(menu.height());
        // The first row ends at y + 40; the pointer counts as below it from y + 49 on.
        EXPECT_EQ(opening->startValue().toInt(), c.fromBelow ? distance : -distance);
        EXPECT_EQ(opening->endValue().toInt(), 0);
        EXPECT_EQ(opening->duration(), 300);
        EXPECT_EQ(opening->easingCurve().type(), QEasingCurve::OutCubic);
        LxMenuPrivate* d = privateOf(opening);
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->animationPixmap.isNull());
        ASSERT_TRUE(lxtest::waitFinished(opening));
        EXPECT_TRUE(d->animationPixmap.isNull());
        EXPECT_EQ(d->animationImagePosY, 0);
        menu.close();
    }
    lxtest::unhover();
}

TEST(Menu, RowsTakeTheirHeightAndSubMenusWidenTheRows)
{
    LxMenu menu;
    QAction* first = menu.addAction(QStringLiteral("Open"));
    QAction* separator = menu.addSeparator();
    EXPECT_EQ(menu.actionGeometry(first).height(), 40);
    EXPECT_LT(menu.actionGeometry(separator).height(), 40);
    menu.setMenuItemHeight(30);
    EXPECT_EQ(menu.getMenuItemHeight(), 30);
    menu.addAction(QStringLiteral("Save"));
    ASSERT_TRUE(lxtest::showAndWait(menu));
    EXPECT_EQ(menu.actionGeometry(first).height(), 30);
    menu.close();

    // Measured against the proxied style: +20 pixels only when the menu has a sub-menu.
    LxMenu plain;
    plain.addAction(QStringLiteral("Help"));
    LxMenu parent;
    parent.addAction(QStringLiteral("Help"));
    LxMenu* tools = parent.addMenu(QStringLiteral("Tools"));
    EXPECT_EQ(tools->parent(), &parent);
    EXPECT_EQ(tools->title(), QStringLiteral("Tools"));
    EXPECT_TRUE(parent.isHasChildMenu());
    EXPECT_FALSE(plain.isHasChildMenu());
    for (LxMenu* m : {&plain, &parent}) {
        auto* style = qobject_cast<LxMenuStyle*>(m->style());
        ASSERT_NE(style, nullptr);
        QStyleOptionMenuItem option;
        option.initFrom(m);
        option.menuItemType = QStyleOptionMenuItem::Normal;
        option.text = QStringLiteral("Help");
        const QSize contents(60, 16);
        const QSize base = style->baseStyle()->sizeFromContents(QStyle::CT_MenuItem, &option, contents, m);
        const QSize size = style->sizeFromContents(QStyle::CT_MenuItem, &option, contents, m);
        EXPECT_EQ(size.width(), base.width() + (m == &parent ? 20 : 0));
        EXPECT_EQ(size.height(), 40);
    }
}

TEST(Menu, IconsAndSubMenusAreCounted)
{
    LxMenu menu;
    menu.addSeparator();
    menu.addAction(QStringLiteral("Plain"));
    EXPECT_FALSE(menu.isHasIcon());
    LxMenu* sub = menu.addMenu(redIcon(), QStringLiteral("With icon"));
    EXPECT_FALSE(sub->icon().isNull());
    EXPECT_TRUE(menu.isHasIcon());
    LxMenu other;
    other.addAction(redIcon(), QStringLiteral("Icon"));
    EXPECT_TRUE(other.isHasIcon());
    QMenu foreign;
    EXPECT_NE(other.addMenu(&foreign), nullptr);
    EXPECT_TRUE(other.isHasChildMenu());
}

// A checkable action anywhere in the menu turns the icon column into check marks: no row shows its picture.
TEST(Menu, CheckableItemsReplaceTheIcons)
{
    for (const bool checkable : {false, true}) {
        SCOPED_TRACE(checkable);
        LxMenu menu;
        menu.addAction(redIcon(), QStringLiteral("Picture"));
        QAction* toggle = menu.addAction(QStringLiteral("Toggle"));
        toggle->setCheckable(checkable);
        toggle->setChecked(checkable);
        menu.popup(QPoint(100, 100));
        ASSERT_TRUE(lxtest::waitFinished(openingAnimation(menu)));
        EXPECT_EQ(hasColour(lxtest::grabImage(menu), Qt::red), !checkable);
        menu.close();
    }
}

// Rows by state: the highlight under the mouse only for enabled rows, grey text when disabled, the shortcut after
// a tab at the row's right end, the sub-menu arrow at the far right.
TEST(Menu, RowsPaintByState)
{
    LxMenu menu;
    auto* style = qobject_cast<LxMenuStyle*>(menu.style());
    ASSERT_NE(style, nullptr);
    const auto paintRow = [&](QStyle::State state, const QString& text, QStyleOptionMenuItem::MenuItemType type) {
        QImage image(200, 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QStyleOptionMenuItem option;
        option.rect = image.rect();
        option.state = state;
        option.text = text;
        option.menuItemType = type;
        option.font = menu.font();
        QPainter painter(&image);
        style->drawControl(QStyle::CE_MenuItem, &option, &painter, &menu);
        return image;
    };
    const QColor highlight(240, 240, 240);
    const QStyle::State hovered = QStyle::State_MouseOver | QStyle::State_Selected;
    const QImage enabled =
        paintRow(QStyle::State_Enabled | hovered, QStringLiteral("Open"), QStyleOptionMenuItem::Normal);
    EXPECT_TRUE(lxtest::near(enabled.pixelColor(100, 20), highlight, 1));
    EXPECT_TRUE(hasColour(enabled, Qt::black, 40));
    const QImage disabled = paintRow(hovered, QStringLiteral("Open"), QStyleOptionMenuItem::Normal);
    EXPECT_TRUE(lxtest::near(disabled.pixelColor(100, 20), Qt::white, 0));
    EXPECT_FALSE(hasColour(disabled, Qt::black, 40));
    EXPECT_TRUE(hasColour(disabled, Qt::gray, 40));

    // The shortcut sits at the right end: ink in the last fifth of the row only with one.
    const auto inkRight = [](const QImage& image) {
        for (int x = 160; x < 195; ++x)
            for (int y = 0; y < 40; ++y)
                if (image.pixelColor(x, y).lightness() < 128)
                    return true;
        return false;
    };
    EXPECT_FALSE(inkRight(paintRow(QStyle::State_Enabled, QStringLiteral("Open"), QStyleOptionMenuItem::Normal)));
    EXPECT_TRUE(
        inkRight(paintRow(QStyle::State_Enabled, QStringLiteral("Open\tCtrl+O"), QStyleOptionMenuItem::Normal)));
    EXPECT_TRUE(inkRight(paintRow(QStyle::State_Enabled, QStringLiteral("Tools"), QStyleOptionMenuItem::SubMenu)));
}
