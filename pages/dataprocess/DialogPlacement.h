#pragma once

#include <QList>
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

// The ASCII table: the top-left corner of the second screen while the cursor is on it, else the point (0, 0).
QPoint asciiTablePosition(const QList<QRect>& screens, const QPoint& cursor);

} // namespace DialogPlacement
