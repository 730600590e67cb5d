/*
 * Shows a popup menu as a rounded panel with a soft shadow and slides it into place as it opens. A
 * proxy style, one for each menu, paints the panel and the rows and fixes the row height. Qt
 * measures the rows before it paints them, and the style uses that step to note whether the text
 * must leave room for icons. On opening, the menu takes a picture of itself, and painting shows
 * that picture at a moving offset until the animation ends and the live rows return.
 */
#include "LxCommonGUI/LxMenu.h"
#include "LxMenu_p.h"

#include "StyleSupport.h"

#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QStyleOptionMenuItem>

namespace LxViewer {

namespace {

const char* const IconFontFamily = "ElaAwesome";

QFont iconFont(int pixelSize)
{
    QFont font{QLatin1String(IconFontFamily)};
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

// --- LxMenuStyle

LxMenuStyle::LxMenuStyle(QStyle* style) : QProxyStyle(style)
{
    setObjectName(QStringLiteral("LxMenuStyle"));
}

void LxMenuStyle::setMenuItemHeight(int height)
{
    menuItemHeight = height;
    emit pMenuItemHeightChanged();
}

void LxMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    // The menu panel alone gets its own look; the other primitives go to the base style.
    if (element != PE_PanelMenu) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Rings stroked once more the nearer they lie to the panel: a shadow that darkens towards it.
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int i = 0; i < shadowBorderWidth; ++i) {
        // With a border of 6, the first pass adds the ring at inset 6 and the last one that at
        // inset 1. The path keeps its earlier rings, so each pass strokes them again: the
        // innermost is drawn six times, the outermost once.
        const int inset = shadowBorderWidth - i;
        path.addRoundedRect(QRectF(option->rect.adjusted(inset, inset, -inset, -inset)), 6 + i, 6 + i);
        painter->setPen(QColor(112, 112, 112, qMin(shadowBorderWidth - i + 1, 255)));
        painter->drawPath(path);
    }
    painter->setPen(QColor(214, 214, 214));
    painter->setBrush(QColor(250, 250, 250));
    painter->drawRoundedRect(
        option->rect.adjusted(shadowBorderWidth, shadowBorderWidth, -shadowBorderWidth, -shadowBorderWidth), 6, 6);
    painter->restore();
}

void LxMenuStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    // Drawing nothing here leaves the panel from drawPrimitive visible.
    if (element == CE_MenuEmptyArea)
        return;
    if (element != CE_MenuItem) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (!item)
        return;
    const QRect r = option->rect;
    // Horizontal distances follow the row's width: a row 200 wide has its icon 11 from the left,
    // and textSpacing is 16.4.
    const double iconLeft = r.width() * 0.055;
    const double textSpacing = r.width() * 0.082;
    painter->save();
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(209, 209, 209));
        // The line is shortened by twice the icon's 0.055, which leaves equal gaps on both sides:
        // 11 to 189 in a row 200 wide.
        painter->drawRoundedRect(QRectF(r.x() + iconLeft, r.center().y(), r.width() - r.width() * 0.11, 1.5), 1, 1);
        painter->restore();
        return;
    }
    painter->setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing | QPainter::TextAntialiasing);
    const bool enabled = item->state & State_Enabled;
    if (enabled && (item->state & (State_MouseOver | State_Selected))) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QColor(240, 240, 240));
        painter->drawRoundedRect(
            r.adjusted(shadowBorderWidth, shadowBorderWidth, -shadowBorderWidth, -shadowBorderWidth), 6, 6);
    }
    painter->setPen(enabled ? Qt::black : Qt::gray);

    const QRectF iconBox(r.x() + iconLeft, r.y(), iconWidth, r.height());
    const int glyphSize = static_cast<int>(menuItemHeight * 0.57);
    const auto* menu = qobject_cast<const QMenu*>(widget);
    // The style option does not carry the action's dynamic properties, so the action is looked up
    // by the row's position. This works because the option's rectangle is in the menu's
    // coordinates; for a widget that is no QMenu there is no glyph.
    const QAction* action = menu ? menu->actionAt(r.center()) : nullptr;
    const QString glyph = action ? action->property("ElaIconType").toString() : QString();
    // The icon column holds one thing: the check state comes before a glyph, and a glyph before an
    // ordinary icon. In a menu with checkable items, the glyphs and icons of its rows are
    // therefore not drawn.
    if (item->menuHasCheckableItems) {
        painter->setFont(iconFont(glyphSize));
        painter->drawText(iconBox, Qt::AlignCenter, item->checked ? QStringLiteral(">") : QStringLiteral("O"));
    } else if (!glyph.isEmpty()) {
        painter->setFont(iconFont(glyphSize));
        painter->drawText(iconBox, Qt::AlignCenter, glyph);
    } else if (!item->icon.isNull()) {
        painter->drawPixmap(static_cast<int>(r.x() + iconLeft), r.center().y() - iconWidth / 2,
                            item->icon.pixmap(iconWidth, iconWidth, QIcon::Normal, QIcon::Off));
    }

    if (!item->text.isEmpty()) {
        painter->setFont(item->font);
        // Qt puts the shortcut after a tab in the item's text: "Open\tCtrl+O" splits into the
        // label and the shortcut.
        const QStringList parts = item->text.split(QLatin1Char('\t'));
        // The flag comes from sizeFromContents, so labels line up down the whole menu, even in
        // rows without an icon of their own. In a row 200 wide they start 27.4 plus iconWidth from
        // the left, or just iconWidth without the flag.
        const double textLeft = (isAnyoneItemHasIcon ? iconLeft + textSpacing : 0) + iconWidth;
        painter->drawText(QRectF(r.x() + textLeft, r.y(), r.width(), r.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, parts.at(0));
        // The width is chosen so that the shortcut ends iconLeft before the right edge, at 189 in
        // a row 200 wide.
        if (parts.size() > 1)
            painter->drawText(QRectF(r.x() + iconLeft + iconWidth + textSpacing, r.y(),
                                     r.width() - (2 * iconLeft + iconWidth + textSpacing), r.height()),
                              Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, parts.at(1));
    }
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        painter->setFont(iconFont(18));
        painter->drawText(QRect(r.right() - 25, r.y(), 25, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          QStringLiteral(">"));
    }
    painter->restore();
}

int LxMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    if (metric == PM_MenuPanelWidth)
        return 0;
    if (metric == PM_SmallIconSize)
        return iconWidth;
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize LxMenuStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                    const QWidget* widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    const auto* menu = qobject_cast<const LxMenu*>(widget);
    // Separators, and rows of menus that are not an LxMenu, keep the size the base style gives
    // them.
    if (type != CT_MenuItem || !item || item->menuItemType == QStyleOptionMenuItem::Separator || !menu)
        return result;
    // Measuring has a side effect: drawControl reads this flag later to place the text.
    if (menu->isHasIcon() || item->menuHasCheckableItems)
        isAnyoneItemHasIcon = true;
    // One submenu is enough to widen the rows of the whole menu, which makes room for the arrow at
    // the right edge.
    if (menu->isHasChildMenu())
        result.rwidth() += 20;
    result.setHeight(menuItemHeight);
    return result;
}

// --- LxMenuPrivate

int LxMenuPrivate::slideDistance(int height)
{
    // Short menus slide by their full height, middle ones by 160, tall ones by half their height:
    // 100 gives 100, 200 gives 160 and 500 gives 250. At 320 both rules give 160, so there is no
    // jump.
    if (height <= 160)
        return height;
    return height < 320 ? 160 : height / 2;
}

// --- LxMenu

LxMenu::LxMenu(QWidget* parent) : QMenu(parent), d_ptr(new LxMenuPrivate)
{
    Q_D(LxMenu);
    d->q_ptr = this;
    // The style draws its own frame and shadow, so the system's are turned off; the translucent
    // background lets what lies behind show through around the rounded panel.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("LxMenu"));
    d->menuStyle = new LxMenuStyle(ownedBaseStyle(this));
    installOwnedStyle(this, d->menuStyle);
    d->animationImagePosY = 0;
    setContentsMargins(0, 0, 0, 0);
}

LxMenu::LxMenu(const QString& title, QWidget* parent) : LxMenu(parent)
{
    setTitle(title);
}

LxMenu::~LxMenu() = default;

void LxMenu::setMenuItemHeight(int height)
{
    d_func()->menuStyle->setMenuItemHeight(height);
}

int LxMenu::getMenuItemHeight() const
{
    return d_func()->menuStyle->getMenuItemHeight();
}

QAction* LxMenu::addMenu(QMenu* menu)
{
    return QMenu::addMenu(menu);
}

// The submenu is a child of this menu and is deleted with it. It has a style of its own, so a row
// height set on this menu does not reach it.
LxMenu* LxMenu::addMenu(const QString& title)
{
    auto* menu = new LxMenu(title, this);
    QMenu::addAction(menu->menuAction());
    return menu;
}

LxMenu* LxMenu::addMenu(const QIcon& icon, const QString& title)
{
    auto* menu = new LxMenu(title, this);
    menu->setIcon(icon);
    QMenu::addAction(menu->menuAction());
    return menu;
}

bool LxMenu::isHasChildMenu() const
{
    for (const QAction* action : actions())
        if (!action->isSeparator() && action->menu())
            return true;
    return false;
}

bool LxMenu::isHasIcon() const
{
    for (const QAction* action : actions()) {
        if (action->isSeparator())
            continue;
        // A submenu's icon may sit on the menu or on its action; either one counts.
        if ((action->menu() && !action->menu()->icon().isNull()) || !action->icon().isNull())
            return true;
    }
    return false;
}

void LxMenu::paintEvent(QPaintEvent* event)
{
    Q_D(LxMenu);
    // No picture means no slide is running, and the rows are painted live.
    if (d->animationPixmap.isNull()) {
        QMenu::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(QRect(0, d->animationImagePosY, width(), height()), d->animationPixmap);
}

void LxMenu::showEvent(QShowEvent* event)
{
    Q_D(LxMenu);
    // Sent before the picture is taken, so changes to the rows by a directly connected listener
    // can still appear in it.
    emit menuShow();
    move(pos().x() - 12, pos().y());
    // The live rows, without the picture of an opening still under way.
    d->animationPixmap = QPixmap();
    // grab() paints through paintEvent, which draws the live rows as long as the picture is null.
    d->animationPixmap = grab(rect());

    // One run, a child of the menu so that it ends with it.
    auto* animation = new QPropertyAnimation(d, "pAnimationImagePosY", this);
    // The animated value is a property of the private object, and changing it repaints nothing by
    // itself.
    connect(animation, &QPropertyAnimation::valueChanged, this, [this] { update(); });
    connect(animation, &QPropertyAnimation::finished, this, [this, d] {
        d->animationPixmap = QPixmap();
        update();
    });
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setDuration(300);
    const int distance = LxMenuPrivate::slideDistance(height());
    // From below when the pointer lies below the first row, from above otherwise.
    const bool fromBelow = y() + getMenuItemHeight() + 9 < QCursor::pos().y();
    // A positive start puts the picture below its final place. With the menu at y 500 and rows of
    // 32, the limit is 541: a pointer at 600 makes a menu 200 high rise from 160 below.
    animation->setStartValue(fromBelow ? distance : -distance);
    animation->setEndValue(0);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    QMenu::showEvent(event);
}

} // namespace LxViewer
