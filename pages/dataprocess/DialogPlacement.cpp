/*
 * Computes the top-left corner for a dialog beside the cursor or beside a field. The overloads
 * without a screen argument find one and pass its geometry to the others, which do the arithmetic
 * and clamp the result.
 */
#include "DialogPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace DialogPlacement {

namespace {

constexpr int kBottomGap = 50;
constexpr QPoint kOffset{120, -20};
constexpr int kFieldGap = 8;

} // namespace

QPoint besideCursor(const QPoint& cursor, const QSize& dialog, const QRect& screen)
{
    QPoint point = cursor;
    // On a screen with bottom 1079, a cursor at y 900 leaves room 129; a dialog 400 high moves up
    // 271 to 629, and the offset makes it 609.
    const int room = screen.bottom() - kBottomGap - point.y();
    if (room < dialog.height())
        point.ry() -= dialog.height() - room;
    point += kOffset;
    // A dialog larger than the screen keeps its top-left corner on it.
    const int right = std::max(screen.left(), screen.right() + 1 - dialog.width());
    const int bottom = std::max(screen.top(), screen.bottom() + 1 - dialog.height());
    // The max above keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    point.setX(std::clamp(point.x(), screen.left(), right));
    point.setY(std::clamp(point.y(), screen.top(), bottom));
    return point;
}

QPoint besideCursor(const QSize& dialog)
{
    const QPoint cursor = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(cursor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? besideCursor(cursor, dialog, screen->geometry()) : cursor + kOffset;
}

QPoint besideField(const QRect& field, const QSize& dialog, const QRect& screen)
{
    // QRect::right is the last pixel inside, hence the + 1. A field from 1500 to 1799 on a screen
    // 1920 wide gives 1808; a dialog 400 wide does not fit there and goes to 1500 - 8 - 400 =
    // 1092.
    const int rightOf = field.right() + 1 + kFieldGap;
    const int leftOf = field.left() - kFieldGap - dialog.width();
    int x = rightOf;
    if (rightOf + dialog.width() > screen.right() + 1) {
        if (leftOf >= screen.left())
            x = leftOf;
        else if (field.left() - screen.left() > screen.right() - field.right())
            x = leftOf;
    }
    const int right = std::max(screen.left(), screen.right() + 1 - dialog.width());
    const int bottom = std::max(screen.top(), screen.bottom() + 1 - dialog.height());
    return QPoint(std::clamp(x, screen.left(), right), std::clamp(field.top(), screen.top(), bottom));
}

QPoint besideField(const QRect& field, const QSize& dialog)
{
    QScreen* screen = QGuiApplication::screenAt(field.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? besideField(field, dialog, screen->availableGeometry()) : field.topRight();
}

} // namespace DialogPlacement
