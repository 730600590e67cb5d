// The operation tip: its spinning picture, keys, the link and closing from a worker thread.
#include "GuiTestSupport.h"

#include "LxCommonGUI/LxOperationTipWidget.h"
#include "LxOperationTipWidget_p.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <thread>

using namespace LxViewer;

// The angle starts at 20 and grows by 20 a tick, so one tick gives 40 and seventeen give 360,
// which wraps to 0.
TEST(OperationTip, AngleAfterTicks)
{
    auto* tip = new LxOperationTipWidget;
    auto* d = lxtest::privateOf<LxOperationTipWidgetPrivate>(*tip);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->rotateAngle, 20);
    EXPECT_FALSE(d->rotateTimer.isActive());

    tip->setRotatePixEnable(true);
    EXPECT_TRUE(d->rotateTimer.isActive());
    EXPECT_EQ(d->rotateTimer.interval(), 100);
    QSignalSpy tick(&d->rotateTimer, &QTimer::timeout);
    ASSERT_TRUE(tick.wait(5000));
    // The count and the angle are read with no event processing in between, so they agree even if
    // more than one tick arrived.
    const int ticks = tick.count();
    EXPECT_EQ(d->rotateAngle, (20 * (ticks + 1)) % 360);

    tip->setRotatePixEnable(false);
    const int angle = d->rotateAngle;
    // Eighteen steps of 20 make a full turn and must end on the starting angle. With the timer
    // stopped, only these direct calls move it.
    for (int n = 1; n <= 18; ++n)
        d->rotatePixmap();
    EXPECT_EQ(d->rotateAngle, angle);
    delete tip;
}

TEST(OperationTip, NewPixmapTurnsFromTheNextTick)
{
    auto* tip = new LxOperationTipWidget;
    auto* d = lxtest::privateOf<LxOperationTipWidgetPrivate>(*tip);
    QPixmap red(24, 24);
    red.fill(Qt::red);
    tip->setPixmap(red);
    EXPECT_EQ(d->iconLabel->pixmap(Qt::ReturnByValue).size(), QSize(24, 24));
    d->rotatePixmap();
    EXPECT_EQ(d->rotateAngle, 40);
    const QImage turned = d->iconLabel->pixmap(Qt::ReturnByValue).toImage();
    // A turned square needs a larger bounding box than its 24 pixels, while its centre stays red.
    EXPECT_GT(turned.width(), 24);
    EXPECT_EQ(turned.pixelColor(turned.rect().center()), QColor(Qt::red));
    delete tip;
}

TEST(OperationTip, EscapeKeepsItAndCloseTipFromAWorkerDeletesIt)
{
    // Lives on the heap because closeTip ends in its deletion; the QPointer shows when that has
    // happened.
    QPointer<LxOperationTipWidget> tip = new LxOperationTipWidget;
    tip->setText(QStringLiteral("Opening..."));
    ASSERT_TRUE(lxtest::showActive(*tip));
    QTest::keyClick(tip.data(), Qt::Key_Escape);
    QApplication::processEvents();
    ASSERT_FALSE(tip.isNull());
    EXPECT_TRUE(tip->isVisible());

    QSignalSpy destroyed(tip.data(), &QObject::destroyed);
    LxOperationTipWidget* raw = tip.data();
    std::thread worker([raw] { emit raw->closeTip(); });
    // The main thread handles no events until the worker has ended, so the deletion is left to the
    // wait below.
    worker.join();
    // The wait sees only a signal that arrives while it runs, so the null check covers a tip that
    // is already gone.
    EXPECT_TRUE(destroyed.wait(10000) || tip.isNull());
    EXPECT_TRUE(tip.isNull());
}

TEST(OperationTip, LinkHiddenUntilSetAndKeepsThePath)
{
    auto* tip = new LxOperationTipWidget;
    auto* d = lxtest::privateOf<LxOperationTipWidgetPrivate>(*tip);
    ASSERT_TRUE(lxtest::showAndWait(*tip));
    EXPECT_FALSE(d->linkLabel->isVisible());
    // The label shows the caption in the link colour, while the path is kept apart and unchanged.
    tip->setLinkInfo(QStringLiteral("Open folder"), QStringLiteral("/tmp/export/project.lxp"));
    EXPECT_TRUE(d->linkLabel->isVisible());
    EXPECT_TRUE(d->linkLabel->text().contains(QStringLiteral("Open folder")));
    EXPECT_TRUE(d->linkLabel->text().contains(QStringLiteral("#4BD295")));
    EXPECT_EQ(d->linkPath, QStringLiteral("/tmp/export/project.lxp"));
    delete tip;
}
