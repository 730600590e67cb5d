#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

// The code-quality page's rules that need no reader and no widget.
namespace codequality {

// Within this distance of its default a threshold counts as at its default.
constexpr double kDefaultTolerance = 1e-4;

// Whether a threshold read from the reader (widened to double) is at its decimal default; a value that is not a
// number never is.
bool isAtDefault(double value, double defaultValue);

// The state of a standard's select-all box over its parameter boxes: checked when all are, unchecked when none is,
// partly checked otherwise.
Qt::CheckState selectAllState(int checked, int total);

// Where the threshold popup opens: 60 pixels right of the cursor and 20 above it, moved up so that it ends 50 pixels
// above the bottom of the cursor's screen when it would reach further down, and then kept whole inside the screen's
// available area (a cursor near the right or top edge, a screen lower than the popup).
QPoint popupPosition(const QPoint& cursor, const QSize& popup, const QRect& screen, const QRect& available);

// The same for the cursor where it is now, on the screen under it (the primary screen when none is).
QPoint popupPositionAtCursor(const QSize& popup);

} // namespace codequality
