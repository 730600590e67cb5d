#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <Qt>

// Geometry of the frameless window's own edge resizing and title-bar moving, kept free of widgets so that it can
// be checked case by case.
namespace LxViewer::Frameless {

constexpr int ResizeBand = 8;

// The edges a press at `pos` (client coordinates) would resize: corners before edges, none in the interior, none
// while the window is maximised or full screen or its resizing is off.
Qt::Edges hitTest(const QPoint& pos, const QSize& clientSize, bool resizable, bool maximisedOrFullScreen);

Qt::CursorShape cursorForEdges(Qt::Edges edges);

// The geometry after dragging `edges` of `start` by `delta`, kept within the minimum and maximum size; the edges
// that are not dragged stay where they are.
QRect resizedGeometry(const QRect& start, Qt::Edges edges, const QPoint& delta, const QSize& minimum,
                      const QSize& maximum);

struct ScreenArea {
    QRect geometry;
    QRect available;
};

// The cursor position a title-bar drag may use: never below the bottom of the available area of the screen under
// the cursor (the first screen that holds it, else the first screen), so the title bar stays reachable.
QPoint clampDragCursor(const QPoint& globalCursor, const QList<ScreenArea>& screens);

} // namespace LxViewer::Frameless
