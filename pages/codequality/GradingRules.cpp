#include "GradingRules.h"

#include "GradingCatalogue.h"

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

namespace {

// The order of one pair of neighbours, the better level first: whether the second lies below the first, and
// whether it may equal it.
struct PairOrder {
    bool descending;
    bool strict;
};

PairOrder pairOrder(const GradingParameter& parameter, int better)
{
    const auto& levels = parameter.levels;
    const double first = levels[static_cast<std::size_t>(better)].defaultValue;
    const double second = levels[static_cast<std::size_t>(better + 1)].defaultValue;
    if (first != second)
        return {first > second, true};
    // Equal defaults: the parameter's own direction, from its first and last defaults, or where those are equal
    // too (a pass/fail pair), from the first level's comparison.
    const double top = levels[0].defaultValue;
    const double bottom = levels[static_cast<std::size_t>(parameter.levelCount - 1)].defaultValue;
    if (top != bottom)
        return {top > bottom, false};
    const char* comparator = levels[0].comparator;
    return {comparator && comparator[0] == '>', false};
}

// Whether `lower` (the worse level's value) keeps the pair's order under `upper` (the better level's).
bool keepsOrder(const PairOrder& order, double upper, double lower)
{
    if (order.descending)
        return order.strict ? lower < upper : lower <= upper;
    return order.strict ? lower > upper : lower >= upper;
}

} // namespace

ThresholdOrder checkThresholdOrder(const GradingParameter& parameter, const std::array<double, 5>& values, int index,
                                   double value)
{
    ThresholdOrder result;
    if (index < 0 || index >= parameter.levelCount || parameter.levelCount < 2)
        return result;
    // Against the better level before it, then against the worse one after it.
    if (index > 0) {
        const PairOrder order = pairOrder(parameter, index - 1);
        if (!keepsOrder(order, values[static_cast<std::size_t>(index - 1)], value)) {
            result.relation = order.descending ? (order.strict ? ThresholdOrder::Below : ThresholdOrder::NotAbove)
                                               : (order.strict ? ThresholdOrder::Above : ThresholdOrder::NotBelow);
            result.neighbour = index - 1;
            return result;
        }
    }
    if (index + 1 < parameter.levelCount) {
        const PairOrder order = pairOrder(parameter, index);
        if (!keepsOrder(order, value, values[static_cast<std::size_t>(index + 1)])) {
            result.relation = order.descending ? (order.strict ? ThresholdOrder::Above : ThresholdOrder::NotBelow)
                                               : (order.strict ? ThresholdOrder::Below : ThresholdOrder::NotAbove);
            result.neighbour = index + 1;
        }
    }
    return result;
}

} // namespace codequality
