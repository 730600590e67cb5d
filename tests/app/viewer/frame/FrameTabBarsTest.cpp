// The device tab strip, the page host and the painted tab widget of the program's forms.
#include "frame/CTabWidget.h"
#include "frame/DeviceTabBar.h"
#include "frame/LxDropTabWidget.h"

#include "GuiTestSupport.h"

#include <QLabel>
#include <QStyleOptionTab>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Colour distance per channel.
bool near(QColor actual, QColor expected, int tolerance = 4)
{
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

// `color` with alpha over white, as it shows on the white host.
QColor overWhite(int r, int g, int b, int alpha)
{
    // Integer blend of one channel with white: alpha 0 gives 255 and alpha 255 gives the channel
    // itself. For example, 75 at alpha 80 is 255 + (-180 * 80 / 255) = 255 - 56 = 199.
    auto blend = [alpha](int c) { return 255 + (c - 255) * alpha / 255; };
    return QColor(blend(r), blend(g), blend(b));
}

// A white window holding a device tab strip with three tabs, the second current.
struct TabStrip {
    QWidget host;
    // The host is the parent and deletes the bar, so there is no delete here.
    DeviceTabBar* bar = new DeviceTabBar(&host);

    TabStrip()
    {
        host.setStyleSheet(QStringLiteral("background: white;"));
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(20, 0, 20, 20);
        layout->addWidget(bar);
        layout->addStretch();
        for (const char* text : {"192.168.1.20(Line3)", "192.168.1.21(LxD2-M05)", "192.168.1.22(Line4)"})
            bar->addTab(QLatin1String(text));
        bar->setCurrentIndex(1);
        host.resize(900, 80);
    }
    // Grabs the host and not the bar, so that translucent tab colours are mixed with the white
    // behind them. The point is given in bar coordinates and mapped to the host. Image pixels
    // match widget coordinates at a device pixel ratio of 1.
    QColor pixel(const QPoint& inBar) { return host.grab().toImage().pixelColor(bar->mapTo(&host, inBar)); }
};

TEST(DeviceTabBar, FixedTabsThatCloseAndMove)
{
    TabStrip strip;
    // A text of 200 wide letters would stretch an ordinary tab, so the equal sizes below show that
    // the width does not depend on the text.
    strip.bar->setTabText(2, QString(200, QLatin1Char('W')));
    EXPECT_EQ(strip.bar->objectName(), QStringLiteral("DeviceTabBar"));
    EXPECT_TRUE(strip.bar->tabsClosable());
    EXPECT_TRUE(strip.bar->isMovable());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(strip.bar->tabRect(i).size(), QSize(250, 30)) << i;
    EXPECT_NE(strip.bar->tabButton(0, QTabBar::RightSide), nullptr);
}

TEST(DeviceTabBar, EveryPressIsReportedWithTheCurrentIndex)
{
    TabStrip strip;
    ASSERT_TRUE(lxtest::showAndWait(strip.host));
    QSignalSpy presses(strip.bar, &DeviceTabBar::tabBarPress);
    // Sixty pixels left of the centre of a 250 pixel wide tab keeps the press away from the close
    // button on the right.
    const QPoint tab0 = strip.bar->tabRect(0).center() - QPoint(60, 0);
    const QPoint tab2 = strip.bar->tabRect(2).center() - QPoint(60, 0);
    // Three tabs take 750 of the 860 pixels between the layout margins, so this point is still on
    // the bar but on no tab.
    const QPoint outside(strip.bar->tabRect(2).right() + 20, 10);
    const struct {
        Qt::MouseButton button;
        QPoint at;
        // The current index after the press, not the tab under the mouse. Only a left press on a
        // tab selects it: the rows run in order, so the right press on tab 2 still reports 0 and
        // the middle press on tab 0 still reports 2.
        int reported;
    } cases[] = {{Qt::LeftButton, tab0, 0},
                 {Qt::RightButton, tab2, 0},
                 {Qt::LeftButton, outside, 0},
                 {Qt::LeftButton, tab2, 2},
                 {Qt::MiddleButton, tab0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.button << " at " << c.at.x());
        presses.clear();
        QTest::mousePress(strip.bar, c.button, {}, c.at);
        QTest::mouseRelease(strip.bar, c.button, {}, c.at);
        ASSERT_EQ(presses.count(), 1);
        EXPECT_EQ(presses.first().first().toInt(), c.reported);
        EXPECT_EQ(strip.bar->currentIndex(), c.reported);
    }
    presses.clear();
    // The close button is a widget of its own and takes the press itself, so tabBarPress stays
    // silent. The close request names tab 0, whose button was clicked, although tab 2 is current.
    QWidget* close = strip.bar->tabButton(0, QTabBar::RightSide);
    QSignalSpy closeRequests(strip.bar, &QTabBar::tabCloseRequested);
    QTest::mouseClick(close, Qt::LeftButton, {}, close->rect().center());
    EXPECT_EQ(presses.count(), 0);
    ASSERT_EQ(closeRequests.count(), 1);
    EXPECT_EQ(closeRequests.first().first().toInt(), 0);
}

TEST(DeviceTabBar, CurrentTabRaisedWhileHighlighted)
{
    TabStrip strip;
    ASSERT_TRUE(lxtest::showAndWait(strip.host));
    const QRect current = strip.bar->tabRect(1);
    const QRect last = strip.bar->tabRect(2);
    // The probes lie near the top left of the tab, away from its text, then two pixels past its
    // right edge, where the raised shape spreads over the next tab, and six pixels inside that
    // edge, where the separator is drawn.
    const QPoint inside(current.center().x() - 100, current.top() + 3);
    const QPoint rightFoot(current.right() + 2, current.bottom());
    const QPoint separator(current.right() - 6, current.center().y());
    const QColor raised = overWhite(75, 210, 149, 80);

    EXPECT_TRUE(strip.bar->currentTabHighlighted());
    EXPECT_TRUE(near(strip.pixel(inside), raised)) << strip.pixel(inside).name().toStdString();
    EXPECT_TRUE(near(strip.pixel(rightFoot), raised)) << strip.pixel(rightFoot).name().toStdString();
    // The last tab's shape ends at its own right edge.
    strip.bar->setCurrentIndex(2);
    EXPECT_TRUE(near(strip.pixel(QPoint(last.right() + 4, last.bottom() - 1)), Qt::white));

    strip.bar->setCurrentIndex(1);
    // Without the highlight the current tab loses its fill and shows the white host, and a green
    // separator appears near its right edge instead.
    strip.bar->setCurrentTabHighlighted(false);
    EXPECT_FALSE(strip.bar->currentTabHighlighted());
    EXPECT_TRUE(near(strip.pixel(inside), Qt::white)) << strip.pixel(inside).name().toStdString();
    EXPECT_TRUE(near(strip.pixel(separator), QColor(75, 210, 149), 40)) << strip.pixel(separator).name().toStdString();
}

TEST(DeviceTabBar, HoverFillsATabAndTurnsItsCloseIconRed)
{
    TabStrip strip;
    strip.bar->setCurrentTabHighlighted(false);
    ASSERT_TRUE(lxtest::showAndWait(strip.host));
    const QRect first = strip.bar->tabRect(0);
    const QPoint probe(first.center().x() - 100, first.top() + 3);
    lxtest::hover(strip.bar, probe);
    EXPECT_TRUE(lxtest::waitUntil([&] { return near(strip.pixel(probe), overWhite(154, 154, 154, 80)); }))
        << strip.pixel(probe).name().toStdString();

    QWidget* close = strip.bar->tabButton(0, QTabBar::RightSide);
    const QPoint edge(3, close->height() / 2); // the hover picture's disc, outside its white cross
    // Grabs the button anew on each call, because the wait below has to see the icon change after
    // the mouse has moved onto it.
    auto closePixel = [&] { return close->grab().toImage().pixelColor(edge); };
    // The mouse is already over the tab at this point, so hovering the tab alone must not turn the
    // icon red.
    EXPECT_FALSE(near(closePixel(), QColor(0xe0, 0x45, 0x4b), 30));
    lxtest::hover(close, close->rect().center());
    EXPECT_TRUE(lxtest::waitUntil([&] { return near(closePixel(), QColor(0xe0, 0x45, 0x4b), 30); }))
        << closePixel().name().toStdString();
}

TEST(DeviceTabBar, NoScrollButtonsWhenTabsOverflow)
{
    TabStrip strip;
    // Together with the first three this makes nine tabs, which at 250 pixels each need 2250
    // pixels, far more than the 500 pixel wide host offers.
    for (int i = 0; i < 6; ++i)
        strip.bar->addTab(QStringLiteral("192.168.1.%1(extra)").arg(30 + i));
    strip.host.resize(500, 80);
    ASSERT_TRUE(lxtest::showAndWait(strip.host));
    // QTabBar scrolls with QToolButton children. A button passes if it is hidden or if its
    // geometry is empty, since either way nothing can be seen or clicked.
    for (QToolButton* button : strip.bar->findChildren<QToolButton*>())
        EXPECT_TRUE(!button->isVisible() || button->geometry().isEmpty());
}

TEST(LxDropTabWidget, TransparencyIsAnAnnouncedProperty)
{
    LxDropTabWidget tabs(nullptr);
    EXPECT_EQ(tabs.objectName(), QStringLiteral("LxDropTabWidget"));
    QSignalSpy changes(&tabs, &LxDropTabWidget::pIsTabTransparentChanged);
    EXPECT_FALSE(tabs.property("pIsTabTransparent").toBool());
    // setProperty() returns true only for a property declared in the class. A misspelt name would
    // create a dynamic property and return false.
    EXPECT_TRUE(tabs.setProperty("pIsTabTransparent", true));
    EXPECT_TRUE(tabs.isTabTransparent());
    // Sets the value that is already in force, so the count has to stay at the one signal from
    // setProperty().
    tabs.setTabTransparent(true);
    EXPECT_EQ(changes.count(), 1);
}

// Tabs at the side have a size of their own, 100 by 90, and not the 150 by 50 of the horizontal
// ones turned round. The long text must not change either size.
TEST(CTabWidget, TabSizeFollowsThePosition)
{
    const struct {
        QTabWidget::TabPosition position;
        QSize size;
    } cases[] = {{QTabWidget::North, {150, 50}},
                 {QTabWidget::South, {150, 50}},
                 {QTabWidget::West, {100, 90}},
                 {QTabWidget::East, {100, 90}}};
    for (const auto& c : cases) {
        CTabWidget tabs;
        tabs.setTabPosition(c.position);
        tabs.addTab(new QWidget, QStringLiteral("A rather long tab text"));
        EXPECT_EQ(tabs.tabBar()->tabRect(0).size(), c.size);
    }
}

TEST(CTabWidget, WheelLeavesTheTabAndCornerWidgetIsCentred)
{
    CTabWidget tabs;
    for (const char* name : {"Image", "Light", "Focus"})
        tabs.addTab(new QWidget, QLatin1String(name));
    auto* corner = new QLabel(QStringLiteral("buttons"));
    corner->setFixedSize(60, 20);
    tabs.setCornerWidget(corner, Qt::TopRightCorner);
    tabs.resize(700, 200);
    ASSERT_TRUE(lxtest::showAndWait(tabs));
    tabs.setCurrentIndex(1);
    lxtest::wheel(tabs.tabBar(), tabs.tabBar()->tabRect(1).center(), QPoint(0, -120));
    lxtest::wheel(tabs.tabBar(), tabs.tabBar()->tabRect(1).center(), QPoint(0, 120));
    EXPECT_EQ(tabs.currentIndex(), 1);

    tabs.resize(800, 200);
    // Rendering the widget brings pending layout work up to date before the corner's geometry is
    // read.
    tabs.grab();
    // The corner widget sits flush right at x = 740 and is centred over the height of the bar. In
    // a bar 50 pixels high, its 20 pixels would start at y = 15.
    EXPECT_EQ(corner->geometry().topLeft(), QPoint(800 - 60, (tabs.tabBar()->height() - 20) / 2));
}

TEST(CTabWidget, CurrentTopTabUnderlinedSideTabFilled)
{
    CTabWidget top;
    top.setStyleSheet(QStringLiteral("background: white;"));
    for (const char* name : {"Image", "Light"})
        top.addTab(new QWidget, QLatin1String(name));
    top.resize(400, 150);
    ASSERT_TRUE(lxtest::showAndWait(top));
    const QRect current = top.tabBar()->tabRect(0);
    const QRect other = top.tabBar()->tabRect(1);
    QImage picture = top.tabBar()->grab().toImage();
    EXPECT_TRUE(near(picture.pixelColor(current.center().x(), current.bottom()), QColor(79, 210, 149), 8));
    // The wide tolerance makes this check strict: at least one channel has to differ from the
    // underline green by more than 60, so a faint underline would fail too.
    EXPECT_FALSE(near(picture.pixelColor(other.center().x(), other.bottom()), QColor(79, 210, 149), 60));

    CTabWidget side;
    side.setTabPosition(QTabWidget::West);
    side.setStyleSheet(QStringLiteral("background: white;"));
    for (const char* name : {"Image Save", "Cache"})
        side.addTab(new QWidget, QLatin1String(name));
    side.resize(400, 300);
    ASSERT_TRUE(lxtest::showAndWait(side));
    picture = side.tabBar()->grab().toImage();
    const QRect sideCurrent = side.tabBar()->tabRect(0);
    // A current side tab is filled rather than underlined. Three pixels inside its corner the fill
    // is free of text, and alpha 75 over white gives about (203, 242, 224).
    EXPECT_TRUE(near(picture.pixelColor(sideCurrent.left() + 3, sideCurrent.top() + 3), overWhite(75, 210, 149, 75)))
        << picture.pixelColor(sideCurrent.left() + 3, sideCurrent.top() + 3).name().toStdString();
}

} // namespace
