#pragma once

#include <QProxyStyle>

// Paints the device tab strip: fixed 250 x 30 tabs, the current tab as a raised accent shape while highlighted,
// thin separators and a hover fill otherwise, labels elided at the right, the close-button pictures, and no scroll
// buttons, arrows or base line.
class DeviceTabBarStyle : public QProxyStyle {
    Q_OBJECT
public:
    DeviceTabBarStyle();

    void setCurrentTabHighlighted(bool highlighted) { m_currentTabHighlighted = highlighted; }
    bool currentTabHighlighted() const { return m_currentTabHighlighted; }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;

private:
    void drawTabShape(const QStyleOption* option, QPainter* painter) const;
    void drawTabLabel(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;

    bool m_currentTabHighlighted = true;
};
