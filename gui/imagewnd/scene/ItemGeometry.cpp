/*
 * Turns region and overlay records into painter outlines, and converts record fonts, colours,
 * weights and texts to Qt values. An outline call reads the record's numbers, refuses them if a
 * coordinate, size or angle is out of limit, builds a local path with the helpers below, and
 * checks the extent of that path before handing over kind and path. Rotation is not baked into the
 * path but returned as an angle. Nothing is kept between calls: the only shared data are constant
 * limits and the two weight tables, which must stay the same length and in step.
 */
#include "scene/ItemGeometry.h"

#include "shapes/GeometryFunctions.h"

#include <qeldata/QelFont.h>
#include <qeldata/QelOverlay.h>
#include <qeldata/QelROI.h>
#include <qeldata/QelVar.h>

#include <QPolygonF>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

constexpr float kPi = 3.141592f;
// A built outline must stay where painting may truncate its corners and centre to int.
constexpr double kPathLimit = 1e8;

bool inLimit(std::initializer_list<double> values)
{
    return recordNumbersInLimit(values);
}

bool pointsInLimit(QelPointArray& points)
{
    return recordPointsInLimit(points);
}

QPointF toQt(const QelPoint& p)
{
    return QPointF(p.x, p.y);
}

// Two separate strokes, so the centre is crossed and not joined to either arm's end. Size 12 at
// (210, 160) runs from 198 to 222 across and from 148 to 172 down.
void addPointCross(QPainterPath& path, const QelPoint& centre, int pointSize)
{
    const double s = pointSize;
    path.moveTo(centre.x - s, centre.y);
    path.lineTo(centre.x + s, centre.y);
    path.moveTo(centre.x, centre.y - s);
    path.lineTo(centre.x, centre.y + s);
}

void addClosedPolygon(QPainterPath& path, QelPointArray& points)
{
    QPolygonF polygon;
    polygon.reserve(points.Length() + 1);
    for (int i = 0; i < points.Length(); ++i)
        polygon << toQt(points[i]);
    // addPolygon leaves a path open, so the first point is repeated to close it: three corners
    // become four vertices. An empty polygon has no first point to repeat.
    if (!polygon.isEmpty())
        polygon << polygon.first();
    path.addPolygon(polygon);
}

// Moves to the first point, then draws to every point, the first one included: an open line.
void addOpenLine(QPainterPath& path, QelPointArray& points)
{
    if (points.Length() == 0)
        return;
    path.moveTo(toQt(points[0]));
    for (int i = 0; i < points.Length(); ++i)
        path.lineTo(toQt(points[i]));
}

// Qt's arc functions take the box around the full circle, not a centre and a radius.
QRectF squareAround(const QelPoint& centre, double radius)
{
    return QRectF(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius);
}

// One closed run: along the inner arc by the sweep, straight out to the outer circle, back along
// the outer arc with the sweep negated, and in to the start. With start 300 and sweep 240 the
// outer arc begins at 540, folded to 180, and returns to 300.
void addAnnularSector(QPainterPath& path, const QelPoint& c, double inner, double outer, double start, double sweep)
{
    const QRectF innerBox = squareAround(c, inner);
    const QRectF outerBox = squareAround(c, outer);
    const float a = static_cast<float>(start);
    const float w = static_cast<float>(sweep);
    // Both corners go through the same single-precision angles as the arcs, so the straight edges
    // meet the arc ends.
    const QPointF p1 = pointOnCircle(toQt(c), static_cast<float>(inner), a);
    const QPointF p2 = pointOnCircle(toQt(c), static_cast<float>(outer), a + w);
    path.arcMoveTo(innerBox, normalizeAngle(a));
    path.arcTo(innerBox, normalizeAngle(a), w);
    path.lineTo(p2);
    path.arcTo(outerBox, normalizeAngle(a + w), -w);
    path.lineTo(p1);
}

void addArc(QPainterPath& path, const QelPoint& c, double radius, double start, double sweep)
{
    // arcTo draws a line from the current point to where the arc begins, so starting at the centre
    // gives the outline one radius as well as the arc.
    path.moveTo(toQt(c));
    path.arcTo(squareAround(c, radius), start, sweep);
}

// The line with an open V at its end: wing offsets truncated toward zero, then the sums again.
void addArrowLine(QPainterPath& path, const QelPoint& s, const QelPoint& e)
{
    // A line from (0, 0) to (100, 0) gets its wings at (93, 3) and (93, -3): 7 back along the line
    // and 3.5, cut to 3, to each side. If both ends coincide, atan2 yields 0 and the V points
    // right.
    path.moveTo(toQt(s));
    path.lineTo(toQt(e));
    const double length = 7.0;
    const double half = length / 2;
    const double theta = std::atan2(e.y - s.y, e.x - s.x);
    const double c = std::cos(theta);
    const double n = std::sin(theta);
    const QPointF a(std::trunc(e.x + std::trunc(-length * c - half * n)),
                    std::trunc(e.y + std::trunc(-length * n + half * c)));
    const QPointF b(std::trunc(e.x + std::trunc(-length * c + half * n)),
                    std::trunc(e.y - std::trunc(half * c + length * n)));
    path.moveTo(a);
    path.lineTo(toQt(e));
    path.lineTo(b);
}

// The record check does not cover the point size, so a cross with an arm of 200000000 is refused
// here. The control point box is cheaper than the exact bounds and encloses them. An empty path
// has a zero box and passes.
bool pathInLimit(const QPainterPath& path)
{
    const QRectF r = path.controlPointRect();
    for (double v : {r.left(), r.top(), r.right(), r.bottom()}) {
        if (!std::isfinite(v) || std::fabs(v) > kPathLimit)
            return false;
    }
    return true;
}

// Weight of the data model (100 thin .. 900 black) on Qt 5's scale.
// Weights of the data model (100 thin .. 900 black) and Qt 5's, point for point.
constexpr int css[] = {100, 200, 300, 400, 500, 600, 700, 800, 900};
constexpr int qt[] = {QFont::Thin,     QFont::ExtraLight, QFont::Light,     QFont::Normal, QFont::Medium,
                      QFont::DemiBold, QFont::Bold,       QFont::ExtraBold, QFont::Black};

// Interpolates between neighbouring table entries in integer arithmetic. Weight 450 falls in
// segment 3, from Normal 50 to Medium 57, and gives 50 + 7 * 50 / 100 = 53.
int qtWeight(int recordWeight)
{
    const int w = std::clamp(recordWeight, 100, 900);
    // Stops at the last segment, because entry i + 1 is read below; 900 then lands exactly on the
    // table's final value.
    const int i = std::min((w - 100) / 100, 7);
    return qt[i] + (qt[i + 1] - qt[i]) * (w - css[i]) / 100;
}

} // namespace

bool recordNumbersInLimit(std::initializer_list<double> values)
{
    for (double v : values) {
        // The finite test is needed beside the comparison: a NaN compares false with the limit and
        // would slip through.
        if (!std::isfinite(v) || std::fabs(v) > kRecordLimit)
            return false;
    }
    return true;
}

// An empty array passes, so a polygon without points becomes an empty path rather than a refusal.
bool recordPointsInLimit(QelPointArray& points)
{
    for (int i = 0; i < points.Length(); ++i) {
        if (!recordNumbersInLimit({points[i].x, points[i].y}))
            return false;
    }
    return true;
}

QString recordText(const QelVar& value)
{
    if (value.ValType() == QelVar_WString)
        return QString::fromWCharArray(value.WS());
    return QString::fromUtf8(value.S());
}

// Finds the segment by Qt weight, then interpolates back with rounding to nearest. Weight 53 lies
// between 50 and 57: 400 + (300 + 3) / 7 = 443. The table's own weights come back exactly, as 50
// gives 400.
int recordWeight(int qtWeightValue)
{
    const int w = std::clamp(qtWeightValue, int(QFont::Thin), int(QFont::Black));
    int i = 0;
    while (i < 7 && w > qt[i + 1])
        ++i;
    return css[i] + (100 * (w - qt[i]) + (qt[i + 1] - qt[i]) / 2) / (qt[i + 1] - qt[i]);
}

// The bounds are compared while the value is still a double, because converting one outside int's
// range is undefined. Infinities end at the matching bound.
int truncClamped(double value, int lo, int hi)
{
    if (std::isnan(value))
        return lo;
    const double t = std::trunc(value);
    if (t <= lo)
        return lo;
    if (t >= hi)
        return hi;
    return static_cast<int>(t);
}

QColor recordColor(long red, long green, long blue, long alpha)
{
    // Clamped as long before narrowing, so a huge value cannot wrap into the valid range; QColor
    // rejects channels outside 0 to 255.
    auto channel = [](long v) { return int(std::clamp<long>(v, 0, 255)); };
    return QColor(channel(red), channel(green), channel(blue), channel(alpha));
}

QPointF pointOnCircle(QPointF centre, float radius, float angle)
{
    const float r = normalizeAngle(angle) * (kPi / 180.0f);
    // The sine is subtracted because y grows downward while angles run counterclockwise, as in
    // QPainterPath: 90 degrees lies above the centre.
    return QPointF(centre.x() + radius * std::cos(r), centre.y() - radius * std::sin(r));
}

void applyRecordFont(const QelFont& recordFont, QFont* font)
{
    font->setFamily(QString::fromUtf8(recordFont.name.S()));
    font->setWeight(qtWeight(recordFont.weight));
    font->setItalic(recordFont.italic);
    font->setStrikeOut(recordFont.strikeOut);
    // Qt refuses point sizes of zero or less, so such a record gets size 1.
    font->setPointSize(std::clamp<int>(recordFont.size, 1, 1000));
}

// On false, `out` may already hold a new angle, so its contents count only on true. The angle is
// written for rotated rectangles and ellipses alone, so pass a fresh outline: a reused one would
// keep its old rotation.
bool outlineFromROI(const QelROI& roi, int pointSize, ItemOutline* out)
{
    QelROI& r = const_cast<QelROI&>(roi); // GetPoint is not const
    QelPoint p1, p2;
    double a = 0, b = 0, c = 0, d = 0;
    QelPointArray points;
    QPainterPath path;
    const QelROIType type = roi.ROIType();
    switch (type) {
    case QelROI_Rect1:
        r.GetRect1(&p1, &p2);
        if (!inLimit({p1.x, p1.y, p2.x, p2.y}))
            return false;
        path.addRect(QRectF(toQt(p1), toQt(p2)));
        break;
    case QelROI_Rect2:
        r.GetRect2(&p1, &a, &b, &c);
        if (!inLimit({p1.x, p1.y, a, b, c}))
            return false;
        // The record gives full side lengths here: centre (210, 165) with sides 240 and 110 puts
        // the top left corner at (90, 110).
        path.addRect(p1.x - a / 2, p1.y - b / 2, a, b);
        out->angle = -c;
        break;
    case QelROI_Ellipse:
        r.GetEllipse(&p1, &a, &b, &c);
        if (!inLimit({p1.x, p1.y, a, b, c}))
            return false;
        // Unlike the rectangle's sides, these two lengths are half axes. The angle is negated
        // because a positive painter rotation turns clockwise on screen.
        path.addEllipse(toQt(p1), a, b);
        out->angle = -c;
        break;
    case QelROI_Circle:
        r.GetCircle(&p1, &a);
        if (!inLimit({p1.x, p1.y, a}))
            return false;
        path.addEllipse(toQt(p1), a, a);
        break;
    case QelROI_Polygon:
        r.GetPolygon(&points);
        if (!pointsInLimit(points))
            return false;
        addClosedPolygon(path, points);
        break;
    case QelROI_Irregular:
        r.GetIrregular(&points);
        if (!pointsInLimit(points))
            return false;
        addOpenLine(path, points);
        break;
    case QelROI_Line:
        r.GetLine(&p1, &p2);
        if (!inLimit({p1.x, p1.y, p2.x, p2.y}))
            return false;
        path.moveTo(toQt(p1));
        path.lineTo(toQt(p2));
        break;
    case QelROI_Point:
        r.GetPoint(&p1);
        if (!inLimit({p1.x, p1.y}))
            return false;
        addPointCross(path, p1, pointSize);
        break;
    case QelROI_Torus:
        r.GetTorus(&p1, &a, &b, &c, &d);
        if (!inLimit({p1.x, p1.y, a, b, c, d}))
            return false;
        addAnnularSector(path, p1, a, b, c, d);
        break;
    case QelROI_Arc:
        r.GetArc(&p1, &a, &b, &c);
        if (!inLimit({p1.x, p1.y, a, b, c}))
            return false;
        addArc(path, p1, a, b, c);
        break;
    default: // empty, Mask and anything unknown draw nothing
        return false;
    }
    if (!pathInLimit(path))
        return false;
    // The region type is stored as it is, so its numbers must agree with the ItemKind values.
    out->kind = type;
    out->path = path;
    return true;
}

// Follows the region version but maps each type to its kind explicitly, since overlay types are a
// separate enumeration. As there, `out` may be partly written when the answer is false.
bool outlineFromOverlay(const QelOverlay& overlay, int pointSize, ItemOutline* out, QFont* textFont)
{
    QelPoint p1, p2;
    double a = 0, b = 0, c = 0, d = 0;
    QelPointArray points;
    QPainterPath path;
    int kind = KindNone;
    switch (overlay.OverlayType()) {
    case QelOverlay_Rect1:
        overlay.GetRect1(&p1, &p2);
        if (!inLimit({p1.x, p1.y, p2.x, p2.y}))
            return false;
        path.addRect(QRectF(toQt(p1), toQt(p2)));
        kind = KindRect1;
        break;
    case QelOverlay_Rect2:
        overlay.GetRect2(&p1, &a, &b, &c);
        if (!inLimit({p1.x, p1.y, a, b, c}))
            return false;
        path.addRect(p1.x - a / 2, p1.y - b / 2, a, b);
        out->angle = -c;
        kind = KindRect2;
        break;
    case QelOverlay_Ellipse:
        overlay.GetEllipse(&p1, &a, &b, &c);
        if (!inLimit({p1.x, p1.y, a, b, c}))
            return false;
        path.addEllipse(toQt(p1), a, b);
        out->angle = -c;
        kind = KindEllipse;
        break;
    case QelOverlay_Circle:
        overlay.GetCircle(&p1, &a);
        if (!inLimit({p1.x, p1.y, a}))
            return false;
        path.addEllipse(toQt(p1), a, a);
        kind = KindCircle;
        break;
    case QelOverlay_Polygon:
        overlay.GetPolygon(&points);
        if (!pointsInLimit(points))
            return false;
        addClosedPolygon(path, points);
        kind = KindPolygon;
        break;
    case QelOverlay_Irregular:
        overlay.GetIrregular(&points);
        if (!pointsInLimit(points))
            return false;
        addOpenLine(path, points);
        kind = KindIrregular;
        break;
    case QelOverlay_Line:
        overlay.GetLine(&p1, &p2);
        if (!inLimit({p1.x, p1.y, p2.x, p2.y}))
            return false;
        path.moveTo(toQt(p1));
        path.lineTo(toQt(p2));
        kind = KindLine;
        break;
    case QelOverlay_ArrowLine:
        overlay.GetArrowLine(&p1, &p2);
        if (!inLimit({p1.x, p1.y, p2.x, p2.y}))
            return false;
        addArrowLine(path, p1, p2);
        // Shares the plain line's kind; an arrow differs only by the wings in its path.
        kind = KindLine;
        break;
    case QelOverlay_Point:
        overlay.GetPoint(&p1);
        if (!inLimit({p1.x, p1.y}))
            return false;
        addPointCross(path, p1, pointSize);
        kind = KindPoint;
        break;
    case QelOverlay_Torus:
        overlay.GetTorus(&p1, &a, &b, &c, &d);
        if (!inLimit({p1.x, p1.y, a, b, c, d}))
            return false;
        addAnnularSector(path, p1, a, b, c, d);
        kind = KindTorus;
        break;
    case QelOverlay_Arc:
        overlay.GetArc(&p1, &a, &b, &c);
        if (!inLimit({p1.x, p1.y, a, b, c}))
            return false;
        addArc(path, p1, a, b, c);
        kind = KindArc;
        break;
    case QelOverlay_Text: {
        QelVar text;
        QelFont font;
        overlay.GetText(&p1, &text, &font);
        if (!inLimit({p1.x, p1.y}))
            return false;
        out->text = recordText(text);
        out->textPosition = toQt(p1);
        // The font is optional: a caller that needs only words and position may pass null.
        if (textFont != nullptr)
            applyRecordFont(font, textFont);
        kind = KindText;
        break;
    }
    default: // rake rectangles, poly-line, spoke torus, image, region and empty have no fixed drawing
        return false;
    }
    if (!pathInLimit(path))
        return false;
    out->kind = kind;
    out->path = path;
    return true;
}
