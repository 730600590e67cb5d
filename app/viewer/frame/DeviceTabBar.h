#pragma once

#include <QTabBar>

class DeviceTabBarPrivate;

// The strip of device tabs above the main window's pages: closable tabs that can be dragged to a new order,
// painted by DeviceTabBarStyle, with a switch for the current tab's highlight; reports every press on it.
class DeviceTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit DeviceTabBar(QWidget* parent);
    ~DeviceTabBar() override;

    void setCurrentTabHighlighted(bool highlighted);
    bool currentTabHighlighted() const;

signals:
    // After every press on the bar, whatever the button, with the current index once the bar has handled it.
    void tabBarPress(int index);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    DeviceTabBarPrivate* d;
};
