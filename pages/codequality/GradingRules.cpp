#include "GradingRules.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace codequality {

bool isAtDefault(double value, double defaultValue)
{
    // Written so that a NaN compares false.
    return std::fabs(value - defaultValue) <= kDefaultTolerance;
}

Qt::CheckState selectAllState(int checked, int total)
{
    if (checked <= 0)
        return Qt::Unchecked;
    return checked >= total ? Qt::Checked : Qt::PartiallyChecked;
}

QPoint popupPosition(const QPoint& cursor, const QSize& popup, const QRect& screen, const QRect& available)
{
    int y = cursor.y();
    const int limit = screen.bottom() - 50;
    if (limit - y < popup.height())
        y = limit - popup.height();
    QPoint at(cursor.x() + 60, y - 20);
    // Right and bottom first, so that a popup larger than the area keeps its top left corner on it.
    at.setX(std::max(std::min(at.x(), available.right() - popup.width() + 1), available.left()));
    at.setY(std::max(std::min(at.y(), available.bottom() - popup.height() + 1), available.top()));
    return at;
}

QPoint popupPositionAtCursor(const QSize& popup)
{
    const QPoint cursor = QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(cursor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return cursor;
    return popupPosition(cursor, popup, screen->geometry(), screen->availableGeometry());
}

} // namespace codequality
