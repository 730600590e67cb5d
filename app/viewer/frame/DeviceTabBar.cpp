#include "frame/DeviceTabBar.h"

#include "frame/DeviceTabBarStyle.h"

#include <QMouseEvent>

// Holds the bar's style. It is not a child of the bar: it goes when the bar is gone with its children, since the
// style sheet's wrapper and the close buttons keep plain pointers to the style until then.
class DeviceTabBarPrivate : public QObject {
public:
    explicit DeviceTabBarPrivate(DeviceTabBar* bar) : q(bar), style(new DeviceTabBarStyle) {}
    ~DeviceTabBarPrivate() override { delete style; }

    DeviceTabBar* q;
    DeviceTabBarStyle* style;
};

DeviceTabBar::DeviceTabBar(QWidget* parent) : QTabBar(parent), d(new DeviceTabBarPrivate(this))
{
    setObjectName(QStringLiteral("DeviceTabBar"));
    setStyleSheet(QStringLiteral("#DeviceTabBar{background-color:transparent;}"));
    setTabsClosable(true);
    setMovable(true);
    // Tabs keep their fixed width where the strip is wider than they need.
    setExpanding(false);
    // The style fills the tab under the mouse; the bar needs hover events for that.
    setAttribute(Qt::WA_Hover);
    setStyle(d->style);
    DeviceTabBarPrivate* owned = d;
    connect(this, &QObject::destroyed, [owned] { delete owned; });
}

DeviceTabBar::~DeviceTabBar() = default;

void DeviceTabBar::setCurrentTabHighlighted(bool highlighted)
{
    d->style->setCurrentTabHighlighted(highlighted);
    update();
}

bool DeviceTabBar::currentTabHighlighted() const
{
    return d->style->currentTabHighlighted();
}

void DeviceTabBar::mousePressEvent(QMouseEvent* event)
{
    QTabBar::mousePressEvent(event);
    emit tabBarPress(currentIndex());
}
