#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the page's dialogs open. Plain functions over screen geometries, so the rules are tested without screens.
namespace DialogPlacement {

// The format and expression dialogs: 120 pixels right of the cursor and 20 above it, lifted so that the dialog
// ends above a line 50 pixels over the screen's bottom, then kept whole on `screen` (the screen under the cursor).
QPoint besideCursor(const QPoint& cursor, const QSize& dialog, const QRect& screen);
// The same for the screen under the mouse cursor now (the primary screen when none is).
QPoint besideCursor(const QSize& dialog);

// The ASCII table: beside the field it adds to (`field`, in screen coordinates), top edges level, to its right
// where the dialog fits there on `screen`, else to its left, else on the side with more room; kept on `screen` (a
// dialog larger than the screen keeps its top-left corner on it), so it covers the field only when the screen has
// no room beside it.
QPoint besideField(const QRect& field, const QSize& dialog, const QRect& screen);
// The same on the free area of the screen that holds the field's centre (the primary screen when none does).
QPoint besideField(const QRect& field, const QSize& dialog);

} // namespace DialogPlacement
