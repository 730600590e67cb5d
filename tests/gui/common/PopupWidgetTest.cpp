// The popup card: closing on outside presses and wheel turns that still reach their target, swallowed outside
// moves, its painted card and shadow.
#include "GuiTestSupport.h"

#include "LxCommonGUI/LxPopupWidget.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace LxViewer;

namespace {

// Turns mouse tracking on because Qt otherwise delivers moves only while a button is held. Without
// it the count would stay 0 whether or not the popup swallowed anything.
class MoveCounter : public QWidget {
public:
    MoveCounter() { setMouseTracking(true); }
    int moves = 0;

protected:
    void mouseMoveEvent(QMouseEvent*) override { ++moves; }
};

// Two separate windows that do not overlap: the popup covers x 50 to 249 and the other window
// starts at x 400, so an event aimed at the button or the slider is outside the popup.
struct PopupScene {
    explicit PopupScene(bool autoDelete)
        : popup(autoDelete ? LxPopupWidget::createAutoDelete(nullptr) : LxPopupWidget::create(nullptr))
    {
        content = new MoveCounter;
        popup->setContentWidget(content);
        popup->setGeometry(50, 50, 200, 100);
        other.setGeometry(400, 50, 200, 200);
        target = new QPushButton(QStringLiteral("target"), &other);
        target->setGeometry(0, 0, 200, 100);
        slider = new QSlider(Qt::Horizontal, &other);
        slider->setGeometry(0, 100, 200, 100);
        // The popup is shown last, so it is already up when the constructor returns and a test can
        // act at once.
        lxtest::showAndWait(other);
        lxtest::showAndWait(*popup);
    }
    // Deletes through QWidget's public virtual destructor. An auto-deleting popup may be gone by
    // now; the pointer is then null and the delete does nothing.
    ~PopupScene() { delete static_cast<QWidget*>(popup.data()); }

    // Becomes null by itself when the popup is destroyed, which the auto-delete case polls for.
    QPointer<LxPopupWidget> popup;
    MoveCounter* content = nullptr;
    QWidget other;
    QPushButton* target = nullptr;
    QSlider* slider = nullptr;
};

} // namespace

TEST(PopupWidget, OutsidePressClosesAndStillReachesTheClickedWidget)
{
    for (const bool autoDelete : {false, true}) {
        SCOPED_TRACE(autoDelete);
        PopupScene scene(autoDelete);
        QSignalSpy clicked(scene.target, &QPushButton::clicked);
        QTest::mouseClick(scene.target, Qt::LeftButton);
        // Exactly one click: closing the popup neither eats the press nor delivers it twice.
        EXPECT_EQ(clicked.count(), 1);
        if (autoDelete) {
            // Polled, since the deletion may come only once events have run.
            EXPECT_TRUE(lxtest::waitUntil([&] { return scene.popup.isNull(); }));
        } else {
            QApplication::processEvents();
            ASSERT_FALSE(scene.popup.isNull());
            EXPECT_FALSE(scene.popup->isVisible());
            // A popup from create survives and can be shown again.
            EXPECT_TRUE(lxtest::showAndWait(*scene.popup));
        }
    }
}

TEST(PopupWidget, InsidePressKeepsItOpen)
{
    PopupScene scene(false);
    QTest::mouseClick(scene.content, Qt::LeftButton);
    EXPECT_TRUE(scene.popup->isVisible());
}

TEST(PopupWidget, OutsideWheelClosesAndTheOtherWidgetStillScrolls)
{
    PopupScene scene(false);
    scene.slider->setRange(0, 100);
    scene.slider->setValue(50);
    const QPoint local(100, 50);
    // One notch (120) with no pixel delta. sendEvent delivers it before returning, so the checks
    // below need no waiting.
    QWheelEvent wheel(local, scene.slider->mapToGlobal(local), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(scene.slider, &wheel);
    EXPECT_FALSE(scene.popup->isVisible());
    EXPECT_NE(scene.slider->value(), 50);
}

TEST(PopupWidget, MovesOutsideAreSwallowedOnlyWhileShown)
{
    PopupScene scene(false);
    auto* outside = new MoveCounter;
    outside->setParent(&scene.other);
    outside->setGeometry(0, 0, 200, 200);
    // A child added to a window that is already visible stays hidden until it is shown itself.
    outside->show();
    QTest::mouseMove(outside, QPoint(20, 20));
    QTest::mouseMove(outside, QPoint(30, 30));
    EXPECT_EQ(outside->moves, 0);
    QTest::mouseMove(scene.content, QPoint(10, 10));
    QTest::mouseMove(scene.content, QPoint(20, 12));
    EXPECT_GT(scene.content->moves, 0);

    // The counterpart to the zero above: the same widget and the same kind of moves now count, so
    // it was the shown popup that held them back.
    scene.popup->hide();
    QTest::mouseMove(outside, QPoint(40, 40));
    QTest::mouseMove(outside, QPoint(50, 50));
    EXPECT_GT(outside->moves, 0);
}

TEST(PopupWidget, PaintsAWhiteCardInAFaintShadow)
{
    LxPopupWidget* popup = LxPopupWidget::create(nullptr);
    popup->resize(200, 100);
    ASSERT_TRUE(lxtest::showAndWait(*popup));
    const QImage image = lxtest::grabImage(*popup);
    // The grabbed image holds its own pixels, so the popup can go before the checks.
    delete static_cast<QWidget*>(popup);
    EXPECT_EQ(image.pixelColor(100, 50), QColor(Qt::white));
    // The card is inset by 6 pixels: columns 6 to 193 of 200 are card (199 - 6 = 193), and row 93
    // of 100 is its last (99 - 6).
    EXPECT_EQ(image.pixelColor(6, 50), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(193, 50), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(100, 93), QColor(Qt::white));
    // The band around the card: dark and nearly transparent, fading outwards; the corners of the card are round.
    const QColor inner = image.pixelColor(5, 50);
    const QColor outer = image.pixelColor(1, 50);
    EXPECT_GT(inner.alpha(), 0);
    EXPECT_LT(inner.alpha(), 60);
    EXPECT_LT(inner.red(), 60);
    EXPECT_LT(outer.alpha(), inner.alpha());
    // The corner of the card's bounding box; a square corner would be fully opaque here.
    EXPECT_LT(image.pixelColor(6, 6).alpha(), 255);
}
