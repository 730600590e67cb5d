#pragma once

#include <QTabWidget>

// Borderless tab widget holding the device pages; its own tab bar is hidden behind the main window's
// DeviceTabBar. When pIsTabTransparent is set it paints nothing of its own.
class LxDropTabWidget : public QTabWidget {
    Q_OBJECT
    Q_PROPERTY(bool pIsTabTransparent READ isTabTransparent WRITE setTabTransparent NOTIFY pIsTabTransparentChanged)
public:
    explicit LxDropTabWidget(QWidget* parent);

    bool isTabTransparent() const { return m_tabTransparent; }
    void setTabTransparent(bool transparent);

signals:
    void pIsTabTransparentChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_tabTransparent = false;
};
