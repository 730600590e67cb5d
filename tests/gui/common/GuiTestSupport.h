#pragma once

#include <QApplication>
#include <QColor>
#include <QDeadlineTimer>
#include <QImage>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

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
