#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QString>

#include <initializer_list>

class QelFont;
class QelPointArray;
class QelVar;
class QelOverlay;
class QelROI;

// Kind codes of the fixed drawings: the region kind they draw, plus 16 for a text.
enum ItemKind {
    KindNone = -1,
    KindRect1 = 0,
    KindCircle = 1,
    KindTorus = 2,
    KindPolygon = 4,
    KindIrregular = 5,
    KindRect2 = 6,
    KindLine = 7,
    KindEllipse = 8,
    KindArc = 9,
    KindPoint = 10,
    KindText = 16,
};

// What a region or overlay record draws, read once from its accessors: the outline in image coordinates before
// any rotation, the kind, the rotation a painter applies (minus the record's angle, for rotated rectangles and
// ellipses), and for a text its words, baseline start and font fields.
struct ItemOutline {
    int kind = KindNone;
    QPainterPath path;
    double angle = 0;
    QString text;         // a text's words as the record holds them (line breaks kept)
    QPointF textPosition; // a text's baseline start
};

// Records carry numbers from outside (reader texts parsed with "%f" accept "inf" and "nan"). A number that is not
// finite, or beyond this magnitude, makes the record undrawable: every later step may then truncate to int.
constexpr double kRecordLimit = 1e7;

// Every number finite and within the record limit.
bool recordNumbersInLimit(std::initializer_list<double> values);
bool recordPointsInLimit(QelPointArray& points);
// A record's text: a wide string as it stands, a narrow one read as UTF-8.
QString recordText(const QelVar& value);
// Qt 5's weight (0 .. 99) back on the data model's scale (100 thin .. 900 black); the inverse of the mapping
// applyRecordFont uses.
int recordWeight(int qtWeight);

// The outline of a region; false (nothing drawable) for an empty region, a Mask, an unknown kind, or numbers
// outside the limit. `pointSize` is the half arm length of a point cross.
bool outlineFromROI(const QelROI& roi, int pointSize, ItemOutline* out);
// The same for an overlay; false also for the kinds without a fixed drawing (rake rectangles, poly-line, spoke
// torus, image, region, empty). For a text the path stays empty (the caller adds the glyphs it wants) and the
// record's font fields are applied to `textFont`.
bool outlineFromOverlay(const QelOverlay& overlay, int pointSize, ItemOutline* out, QFont* textFont);

// The record font's family (UTF-8), weight, italic and strike-out flags and point size applied to `font`; its
// other properties stay. Weights 100 to 900 map onto Qt 5's 0 to 99 scale; point sizes are held to 1 .. 1000.
void applyRecordFont(const QelFont& recordFont, QFont* font);

// A record's colour (data-model channels are longs): each channel held to 0 .. 255.
QColor recordColor(long red, long green, long blue, long alpha = 255);

// Point on a circle the way the annular sector places its ends: angle folded, single precision.
QPointF pointOnCircle(QPointF centre, float radius, float angle);

// A double truncated toward zero, held inside [lo, hi] (not a number gives lo).
int truncClamped(double value, int lo, int hi);
