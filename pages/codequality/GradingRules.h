#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

#include <array>

// The code-quality page's rules that need no reader and no widget.
namespace codequality {

struct GradingParameter;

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

// How one threshold of a parameter stands against its neighbours in the grading order. The standard orders the
// levels of a parameter (A, B, C, D, F, or P and F) from the best grade down, the way their defaults run: where a
// default lies below the one before it, so must the value (A above B above C above D), where it lies above, so
// must the value (the parameters where less is better). Neighbours with equal defaults (D and F, a pass/fail pair)
// may be equal but not cross: they follow the parameter's direction, from its first and last defaults, or from the
// first level's comparison (">=" or ">": higher is better) where those are equal too.
struct ThresholdOrder {
    enum Relation {
        Fits,     // the value keeps the order
        Below,    // it must lie below the neighbour
        NotAbove, // it must not lie above the neighbour
        Above,    // it must lie above the neighbour
        NotBelow, // it must not lie below the neighbour
    };
    Relation relation = Fits;
    int neighbour = -1; // the index (in the parameter's levels) of the neighbour it fails against
};

// Whether `value` for level `index` of `parameter` keeps the order against the other levels' `values` (indexed as
// the parameter's levels; the entry of `index` itself is not read). The level before it is checked first.
ThresholdOrder checkThresholdOrder(const GradingParameter& parameter, const std::array<double, 5>& values, int index,
                                   double value);

} // namespace codequality
