#pragma once

#include "LxCommonGUI/LxMenu.h"

#include <QObject>
#include <QPixmap>
#include <QProxyStyle>

namespace LxViewer {

// Paints the menu: shadowed panel, rows, icons or icon-font glyphs, check marks, shortcuts and sub-menu arrows.
class LxMenuStyle : public QProxyStyle {
    Q_OBJECT
    Q_PROPERTY(int pMenuItemHeight MEMBER menuItemHeight NOTIFY pMenuItemHeightChanged)

public:
    explicit LxMenuStyle(QStyle* style = nullptr);

    // Stores and announces every time.
    void setMenuItemHeight(int height);
    int getMenuItemHeight() const { return menuItemHeight; }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;

    int menuItemHeight = 40;
    // Set once a measured row needs the icon column, never cleared.
    mutable bool isAnyoneItemHasIcon = false;
    int shadowBorderWidth = 6;
    int iconWidth = 22;

signals:
    void pMenuItemHeightChanged();
};

class LxMenuPrivate : public QObject {
    Q_OBJECT
    Q_DECLARE_PUBLIC(LxMenu)
    Q_PROPERTY(int pAnimationImagePosY MEMBER animationImagePosY NOTIFY pAnimationImagePosYChanged)

public:
    LxMenuPrivate() = default;

    // How far the opening picture slides for a menu `height` pixels high.
    static int slideDistance(int height);

    LxMenu* q_ptr = nullptr;
    int animationImagePosY = 0;
    QPixmap animationPixmap;
    LxMenuStyle* menuStyle = nullptr;

signals:
    void pAnimationImagePosYChanged();
};

} // namespace LxViewer
