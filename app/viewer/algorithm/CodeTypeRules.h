#pragma once

#include <QMargins>
#include <QPoint>
#include <QSize>
#include <Qt>

// The decisions of the code-type block, kept apart from its widgets: the tile flow's arithmetic, a group title's
// state and when a click on a 1D tile must ask about Pharmacode first.
namespace CodeTypeRules {

// Tiles of one row for a widget `width` wide: the largest n with left + n x itemWidth <= width (0 when none fits).
int flowColumns(int width, int leftMargin, int itemWidth);
// The height the flow of `count` tiles needs at `width`: whole rows plus the top and bottom margins; 0 for no
// tiles or a width that holds none.
int flowHeight(int count, int width, const QMargins& margins, const QSize& item);
// Where tile `index` goes at `width`: rows start at the left margin, a row ends before a tile would cross the right
// edge (the right margin plays no part), and a row holds at least one tile.
QPoint flowPosition(int index, int width, const QMargins& margins, const QSize& item);

// A group title: unchecked with no tile on, checked with all on, partial otherwise.
Qt::CheckState titleState(int on, int total);

// What a click must ask before it is written.
enum class Question {
    None,              // write at once
    DeselectOthers,    // Pharmacode on: switch the other 1D codes off first?
    DeselectPharmacode // another 1D code (or the Barcode title): switch Pharmacode off first?
};
// A click on the Pharmacode tile, seen before the click: no question while the Barcode title shows no code or
// Pharmacode is already on (the click switches it off).
Question pharmacodeClick(Qt::CheckState barcodeTitle, bool pharmacodeOn);
// A click on one of the other 1D tiles (on or off), or the Barcode title turning checked.
Question barcodeClick(bool pharmacodeOn);

} // namespace CodeTypeRules
