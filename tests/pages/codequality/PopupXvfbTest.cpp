// The threshold popup on a real X server: a level button shows it above the page and active, a click into the page
// hides it and releases the button, and the page goes cleanly while the popup shows.
#include "CodeQualityTestSupport.h"

#include "LxCodeQualityInterface/LxCodeQualityInterface.h"
#include "ScoreWidget.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <memory>

using namespace cqtest;

namespace {

ScoreWidget* shownPopup()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* popup = qobject_cast<ScoreWidget*>(window); popup && popup->isVisible())
            return popup;
    return nullptr;
}

} // namespace

TEST(CodeQualityPopupOnX11, ShowsAboveThePageAndHidesOnAClickIntoIt)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server";
    OpenReader r;
    r.reader.setValue("QRcodeQualityEnableMode", 2);
    auto page = std::make_unique<LxCodeQualityInterface>();
    page->setGeometry(100, 100, 560, 800);
    page->setIDevice(r.device);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));

    QPushButton* level = levelButton(page.get(), 36);
    page->findChild<QScrollArea*>()->ensureWidgetVisible(level);
    QApplication::processEvents();
    QCursor::setPos(level->mapToGlobal(level->rect().center()));
    QTest::mouseClick(level, Qt::LeftButton);
    ScoreWidget* popup = shownPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->scoreIndex(), 36);
    EXPECT_TRUE(level->isChecked());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    EXPECT_TRUE(QTest::qWaitForWindowActive(popup));
    // Beside the cursor and over the page; the X server finds the popup, not the page, at its middle.
    EXPECT_TRUE(popup->frameGeometry().intersects(page->frameGeometry()));
    const QPoint middle = popup->mapToGlobal(popup->rect().center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::topLevelAt(middle) == popup; }))
        << "the popup lies below another window";

    QSignalSpy hidden(popup, &ScoreWidget::scoreHideSignal);
    QTest::mouseClick(page->findChild<QLabel*>(QStringLiteral("label_45")), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popup->isVisible(); }));
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_FALSE(level->isChecked());

    // Open again, then the page goes (its tab closed) with the popup showing.
    QTest::mouseClick(level, Qt::LeftButton);
    QPointer<ScoreWidget> open = shownPopup();
    ASSERT_FALSE(open.isNull());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(open));
    page.reset();
    EXPECT_TRUE(open.isNull());
    QApplication::processEvents();
}
