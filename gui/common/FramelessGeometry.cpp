/*
 * Works out how a frameless window answers the mouse, using only positions, sizes and rectangles.
 * hitTest turns a position into edges, and those edges then select a cursor in cursorForEdges or a
 * new rectangle in resizedGeometry. clampDragCursor serves moving the window instead. Nothing is
 * stored between calls, so the caller has to keep the rectangle from the start of a resize and
 * pass it with the whole distance dragged since.
 */
#include "FramelessGeometry.h"

#include <QSize>
#include <algorithm>

namespace LxViewer::Frameless {

Qt::Edges hitTest(const QPoint& pos, const QSize& clientSize, bool resizable, bool maximisedOrFullScreen)
{
    if (!resizable || maximisedOrFullScreen)
        return {};
    const int x = pos.x();
    const int y = pos.y();
    const int right = clientSize.width();
    const int bottom = clientSize.height();
    // In a client area 100 wide, x from 0 to 7 is the left band and x from 93 up is the right one.
    const bool left = x < ResizeBand;
    const bool rightBand = x > right - ResizeBand;
    const bool top = y < ResizeBand;
    const bool bottomBand = y > bottom - ResizeBand;
    if (left && top)
        return Qt::LeftEdge | Qt::TopEdge;
    if (rightBand && top)
        return Qt::RightEdge | Qt::TopEdge;
    if (left && bottomBand)
        return Qt::LeftEdge | Qt::BottomEdge;
    if (rightBand && bottomBand)
        return Qt::RightEdge | Qt::BottomEdge;
    if (left)
        return Qt::LeftEdge;
    if (rightBand)
        return Qt::RightEdge;
    if (top)
        return Qt::TopEdge;
    if (bottomBand)
        return Qt::BottomEdge;
    return {};
}

Qt::CursorShape cursorForEdges(Qt::Edges edges)
{
    if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
        return Qt::SizeFDiagCursor;
    if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
        return Qt::SizeBDiagCursor;
    if (edges == Qt::LeftEdge || edges == Qt::RightEdge)
        return Qt::SizeHorCursor;
    if (edges == Qt::TopEdge || edges == Qt::BottomEdge)
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

QRect resizedGeometry(const QRect& start, Qt::Edges edges, const QPoint& delta, const QSize& minimum,
                      const QSize& maximum)
{
    int left = start.left();
    int top = start.top();
    int right = start.right();
    int bottom = start.bottom();
    // std::clamp is undefined when the upper bound lies below the lower one, so the minimum wins
    // over a smaller maximum.
    const auto clampSpan = [](int span, int lo, int hi) { return std::clamp(span, lo, std::max(lo, hi)); };
    // QRect's right is left + width - 1, hence the ones here: with left 100 and width 300, right
    // is 399, and dragging the left edge by 50 gives 399 + 1 - 250 = 150, while the right edge
    // holds still.
    if (edges & Qt::LeftEdge)
        left = right + 1 - clampSpan(start.width() - delta.x(), minimum.width(), maximum.width());
    if (edges & Qt::RightEdge)
        right = left - 1 + clampSpan(start.width() + delta.x(), minimum.width(), maximum.width());
    if (edges & Qt::TopEdge)
        top = bottom + 1 - clampSpan(start.height() - delta.y(), minimum.height(), maximum.height());
    if (edges & Qt::BottomEdge)
        bottom = top - 1 + clampSpan(start.height() + delta.y(), minimum.height(), maximum.height());
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QPoint clampDragCursor(const QPoint& globalCursor, const QList<ScreenArea>& screens)
{
    if (screens.isEmpty())
        return globalCursor;
    auto screen = std::find_if(screens.begin(), screens.end(),
                               [&](const ScreenArea& area) { return area.geometry.contains(globalCursor); });
    const QRect available = (screen != screens.end() ? *screen : screens.front()).available;
    return QPoint(globalCursor.x(), std::min(globalCursor.y(), available.bottom()));
}

} // namespace LxViewer::Frameless
