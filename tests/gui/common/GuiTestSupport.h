#pragma once

#include <QApplication>
#include <QColor>
#include <QCursor>
#include <QDeadlineTimer>
#include <QImage>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QWidget>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/QTest>
#include <QtTest/qtestspontaneevent.h>

namespace lxtest {

// Shows a top-level widget and waits until the platform has exposed it, so grabs and events behave as on screen.
inline bool showAndWait(QWidget& widget)
{
    widget.show();
    return QTest::qWaitForWindowExposed(&widget);
}

// Shows, activates and waits, for tests that need keyboard focus.
inline bool showActive(QWidget& widget)
{
    widget.show();
    QApplication::setActiveWindow(&widget);
    return QTest::qWaitForWindowActive(&widget);
}

// Processes events until `condition` holds or the deadline passes; the deadline is generous, as it is only ever
// reached when the test fails.
template <typename Condition> bool waitUntil(Condition condition, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(5);
    }
    return true;
}

// A left-button drag as a user makes it: pressed at `pressAt` (window coordinates), then moved by each offset
// from the press point in screen terms, released at the last. The window may move under the mouse meanwhile.
inline void drag(QWidget& window, const QPoint& pressAt, const QList<QPoint>& offsets)
{
    QWindow* handle = window.windowHandle();
    const QPoint globalPress = window.mapToGlobal(pressAt);
    QTest::mousePress(handle, Qt::LeftButton, {}, pressAt);
    for (const QPoint& offset : offsets)
        QTest::mouseMove(handle, handle->mapFromGlobal(globalPress + offset));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFromGlobal(globalPress + offsets.last()));
}

// A wheel turn over `widget` at `local`, as the platform delivers it: an event that a widget ignores goes on to
// its parents. Returns whether a widget accepted it.
inline bool wheel(QWidget* widget, const QPoint& local, const QPoint& angleDelta,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWheelEvent event(QPointF(local), QPointF(widget->mapToGlobal(local)), QPoint(), angleDelta, Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    // notify() directly: sendEvent would clear the spontaneous mark that makes the application propagate it.
    QApplication::instance()->notify(widget, &event);
    return event.isAccepted();
}

// Puts the pointer at `local` in `widget` the way the platform does: the windows and widgets under it get enter
// and leave events and QCursor::pos() reports it. The pointer first leaves every window, so entering a widget
// at the place it left before is seen again.
inline void hover(QWidget* widget, const QPoint& local)
{
    QCursor::setPos(-10000, -10000);
    QApplication::processEvents();
    QCursor::setPos(widget->mapToGlobal(local));
    QApplication::processEvents();
}

// Takes the pointer away from every window.
inline void unhover()
{
    QCursor::setPos(-10000, -10000);
    QApplication::processEvents();
}

// The running property animation among the children of `owner`, optionally of one property; the library's
// one-run animations live as children of the control they animate.
inline QPropertyAnimation* runningAnimation(const QObject* owner, const QByteArray& property = {})
{
    for (auto* animation : owner->findChildren<QPropertyAnimation*>())
        if (animation->state() == QAbstractAnimation::Running &&
            (property.isEmpty() || animation->propertyName() == property))
            return animation;
    return nullptr;
}

// Waits for the end of an animation through its finished signal; false when there is none or it never ends.
inline bool waitFinished(QAbstractAnimation* animation)
{
    if (!animation)
        return false;
    if (animation->state() == QAbstractAnimation::Stopped)
        return true;
    QSignalSpy finished(animation, &QAbstractAnimation::finished);
    return finished.wait(10000);
}

// The offscreen platform activates every window it shows, whatever WA_ShowWithoutActivating says, so a popup would
// take the focus from the control that opened it. Such popups are kept off the screen in tests: they are shown,
// placed and hidden as before, only without a platform window of their own.
inline void keepFocusOnShow(QWidget* popup)
{
    popup->setAttribute(Qt::WA_DontShowOnScreen);
}

inline QImage grabImage(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// True when two colours differ by at most `tolerance` in every channel (antialiasing and blending round).
inline bool near(const QColor& a, const QColor& b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance && qAbs(a.alpha() - b.alpha()) <= tolerance;
}

// The private object of a library widget, which lives as its child.
template <typename Private, typename Widget> Private* privateOf(Widget& widget)
{
    return widget.template findChild<Private*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace lxtest
