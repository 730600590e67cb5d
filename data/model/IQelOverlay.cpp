/*
 * Holds one drawable shape at a time as a type tag plus a flat list of values, together with pen
 * and brush settings. A shape setter empties the old shape through Begin and then tags and fills
 * the new one, so input it rejects leaves an empty overlay. A shape getter answers only for the
 * matching tag, reads the values back by position and, for sized shapes, judges them again.
 * Coordinates are stored y before x, except for arcs and images. Pictures and region runs live in
 * members beside the list, and an ROI or a contour can be turned into an overlay directly.
 */
#include "qeldata/IQelOverlay.h"

#include "internal/Rounding.h"

#include <opencv2/core.hpp>

namespace {

// A null output is skipped, so a caller can pass null for values it does not need. T is deduced
// from both arguments, which must therefore agree exactly; that is why GetPen and GetBrush cast to
// long.
template <class T> void put(T* out, const T& value)
{
    if (out)
        *out = value;
}

// The range 0 to 3 does not overlap the one in validSpoke: code 4 with count 5 is refused here and
// accepted there.
bool validRake(int code, int count)
{
    return code >= 0 && code <= 3 && count >= 2;
}

// Applied both when a spoke torus is stored and when it is read, so a change here also alters
// which stored overlays GetTorus reports as valid.
bool validSpoke(int code, int count)
{
    return (code == 4 || code == 5) && count >= 2;
}

// Demands a ring with real thickness: radii 10 and 20 pass, while 0 and 20 or 20 and 20 fail. NaN
// fails too, because ordered comparisons with it are false.
bool validTorus(double innerRadius, double outerRadius)
{
    return innerRadius > 0 && outerRadius > 0 && outerRadius > innerRadius;
}

} // namespace

// Starts empty with a blue pen of width 1 and both redraw flags down, until SetPen or SetBrush
// raises them.
IQelOverlay::IQelOverlay()
    : m_type(QelOverlay_Empty), m_regionWidth(0), m_regionHeight(0), m_penRed(0), m_penGreen(0), m_penBlue(255),
      m_brushRed(227), m_brushGreen(224), m_brushBlue(184), m_brushAlpha(0), m_penWidth(1), m_redrawPen(false),
      m_redrawBrush(false)
{
}

// Default-initialises and then assigns, so copying is defined in one place and the picture is
// cloned here as well.
IQelOverlay::IQelOverlay(const IQelOverlay& other) : IQelOverlay()
{
    *this = other;
}

IQelOverlay::~IQelOverlay() = default;

// Makes an independent copy, including the style and any raised redraw flags. A new member has to
// be added to this list by hand, or copies will lose it.
IQelOverlay& IQelOverlay::operator=(const IQelOverlay& other)
{
    if (this == &other)
        return *this;
    m_type = other.m_type;
    m_params = other.m_params;
    // Plain cv::Mat assignment shares the pixel buffer; the clone keeps edits to one overlay's
    // picture out of the other.
    m_image = other.m_image.clone();
    m_regionWidth = other.m_regionWidth;
    m_regionHeight = other.m_regionHeight;
    m_runs = other.m_runs;
    m_penRed = other.m_penRed;
    m_penGreen = other.m_penGreen;
    m_penBlue = other.m_penBlue;
    m_brushRed = other.m_brushRed;
    m_brushGreen = other.m_brushGreen;
    m_brushBlue = other.m_brushBlue;
    m_brushAlpha = other.m_brushAlpha;
    m_penWidth = other.m_penWidth;
    m_redrawPen = other.m_redrawPen;
    m_redrawBrush = other.m_redrawBrush;
    return *this;
}

// Keeps the picture and runs of an earlier shape. GetImage and GetRegion test the type first, so
// these leftovers cannot be read, but they occupy memory until they are overwritten or Reset is
// called.
void IQelOverlay::Begin()
{
    m_type = QelOverlay_Empty;
    m_params.Clear();
}

// Only appends to m_params, so Begin must have run first. Setters that store integers after the
// doubles append them once this returns.
void IQelOverlay::Finish(QelOverlayType type, std::initializer_list<double> values)
{
    m_type = type;
    for (double v : values)
        m_params.Append(QelVar(v));
}

// Fewer than three points leave the overlay empty, as Begin left it. Otherwise the points are
// flattened: (1,2), (3,4), (5,6) become 2, 1, 4, 3, 6, 5.
void IQelOverlay::FinishPoints(QelOverlayType type, const QelPointArray& points)
{
    if (points.Length() < 3)
        return;
    m_type = type;
    for (const QelPoint& p : points.Items()) {
        m_params.Append(QelVar(p.y));
        m_params.Append(QelVar(p.x));
    }
}

// Guards the unchecked indexing in Full and Single, so a getter for a fixed shape passes its
// highest index plus one. The exact type match also means that a raked rectangle cannot be read
// through the plain GetRect1.
bool IQelOverlay::Readable(QelOverlayType type, int count) const
{
    // Lists shorter than their kind needs are never made here; refuse them rather than read past the end.
    return m_type == type && m_params.Length() >= count && (m_params.Length() > 0 || count == 0);
}

double IQelOverlay::Full(int index) const
{
    return m_params.Items()[static_cast<size_t>(index)].D();
}

// Goes through F() and widens the result to double, so it may not equal what Full gives for the
// same element. The choice between the two decides both the precision a caller receives and the
// values a getter's final check sees.
double IQelOverlay::Single(int index) const
{
    return static_cast<double>(m_params.Items()[static_cast<size_t>(index)].F());
}

// Codes, counts and font numbers are appended as int but read through D(), and truncateSaturated
// brings them back to int.
int IQelOverlay::Integer(int index) const
{
    return qeldata::truncateSaturated(Full(index));
}

void IQelOverlay::SetPoint(const QelPoint& p)
{
    Begin();
    Finish(QelOverlay_Point, {p.y, p.x});
}

// Coinciding ends give no direction, so the overlay stays empty. Only exact equality is rejected;
// ends that differ by any amount are stored.
void IQelOverlay::SetArrowLine(const QelPoint& p1, const QelPoint& p2)
{
    Begin();
    if (p1.x != p2.x || p1.y != p2.y)
        Finish(QelOverlay_ArrowLine, {p1.y, p1.x, p2.y, p2.x});
}

void IQelOverlay::SetLine(const QelPoint& p1, const QelPoint& p2)
{
    Begin();
    if (p1.x != p2.x || p1.y != p2.y)
        Finish(QelOverlay_Line, {p1.y, p1.x, p2.y, p2.x});
}

// p1 must be the corner with the smaller x and y. Corners are not reordered: (5,5) to (1,1) gives
// an empty overlay.
void IQelOverlay::SetRect1(const QelPoint& p1, const QelPoint& p2)
{
    Begin();
    if (p2.x > p1.x && p2.y > p1.y)
        Finish(QelOverlay_Rect1, {p1.y, p1.x, p2.y, p2.x});
}

// Stored under its own type, with the corners at indices 0 to 3, the code at 4 and the count at 5,
// where the matching GetRect1 looks for them.
void IQelOverlay::SetRect1(const QelPoint& p1, const QelPoint& p2, int code, int count)
{
    Begin();
    if (p2.x > p1.x && p2.y > p1.y && validRake(code, count)) {
        Finish(QelOverlay_RakeRect1, {p1.y, p1.x, p2.y, p2.x});
        m_params.Append(QelVar(code));
        m_params.Append(QelVar(count));
    }
}

void IQelOverlay::SetCircle(const QelPoint& centre, double radius)
{
    Begin();
    if (radius > 0)
        Finish(QelOverlay_Circle, {centre.y, centre.x, radius});
}

void IQelOverlay::SetEllipse(const QelPoint& centre, double semiAxis1, double semiAxis2, double angle)
{
    Begin();
    if (semiAxis1 > 0 && semiAxis2 > 0)
        Finish(QelOverlay_Ellipse, {centre.y, centre.x, semiAxis1, semiAxis2, angle});
}

void IQelOverlay::SetPolygon(const QelPointArray& points)
{
    Begin();
    FinishPoints(QelOverlay_Polygon, points);
}

void IQelOverlay::SetPolyLine(const QelPointArray& points)
{
    Begin();
    FinishPoints(QelOverlay_PolyLine, points);
}

// The angle is stored as given, with no wrapping or range check.
void IQelOverlay::SetRect2(const QelPoint& centre, double width, double height, double angle)
{
    Begin();
    if (width > 0 && height > 0)
        Finish(QelOverlay_Rect2, {centre.y, centre.x, width, height, angle});
}

// The code and count follow the five values of the plain rectangle, at indices 5 and 6.
void IQelOverlay::SetRect2(const QelPoint& centre, double width, double height, double angle, int code, int count)
{
    Begin();
    if (width > 0 && height > 0 && validRake(code, count)) {
        Finish(QelOverlay_RakeRect2, {centre.y, centre.x, width, height, angle});
        m_params.Append(QelVar(code));
        m_params.Append(QelVar(count));
    }
}

void IQelOverlay::SetTorus(const QelPoint& centre, double innerRadius, double outerRadius, double startAngle,
                           double sweep)
{
    Begin();
    if (validTorus(innerRadius, outerRadius) && sweep >= 0)
        Finish(QelOverlay_Torus, {centre.y, centre.x, innerRadius, outerRadius, startAngle, sweep});
}

// The ring, the sweep and the code with its count must all pass before anything is stored; the
// last two go to indices 6 and 7.
void IQelOverlay::SetTorus(const QelPoint& centre, double innerRadius, double outerRadius, double startAngle,
                           double sweep, int code, int count)
{
    Begin();
    if (validTorus(innerRadius, outerRadius) && sweep >= 0 && validSpoke(code, count)) {
        Finish(QelOverlay_SpokeTorus, {centre.y, centre.x, innerRadius, outerRadius, startAngle, sweep});
        m_params.Append(QelVar(code));
        m_params.Append(QelVar(count));
    }
}

// The centre is stored x first, unlike the other centred shapes. GetArc and IQelROIPara use the
// same order, so changing it in one place would swap the coordinates in the others.
void IQelOverlay::SetArc(const QelPoint& centre, double radius, double startAngle, double sweep)
{
    Begin();
    if (radius > 0 && sweep >= 0)
        Finish(QelOverlay_Arc, {centre.x, centre.y, radius, startAngle, sweep});
}

void IQelOverlay::SetIrregular(const QelPointArray& points)
{
    Begin();
    FinishPoints(QelOverlay_Irregular, points);
}

// Fills nine fixed slots: y, x, text, size, weight, italic, underline, strike-out and font name.
// GetText reads them by index, so the order of these appends is the storage format. The font flags
// are stored as 1 or 0.
void IQelOverlay::StoreText(QelPoint& p, QelVar text, QelFont& font)
{
    Begin();
    m_type = QelOverlay_Text;
    m_params.Append(QelVar(p.y));
    m_params.Append(QelVar(p.x));
    m_params.Append(text);
    m_params.Append(QelVar(static_cast<int>(font.size)));
    m_params.Append(QelVar(static_cast<int>(font.weight)));
    m_params.Append(QelVar(font.italic ? 1 : 0));
    m_params.Append(QelVar(font.underline ? 1 : 0));
    m_params.Append(QelVar(font.strikeOut ? 1 : 0));
    m_params.Append(font.name);
}

void IQelOverlay::SetText(QelPoint& p, const char* text, QelFont& font)
{
    StoreText(p, QelVar(text), font);
}

void IQelOverlay::SetText(QelPoint& p, const wchar_t* text, QelFont& font)
{
    StoreText(p, QelVar(text), font);
}

void IQelOverlay::SetImage(QelPoint& p, QelImage& image)
{
    Begin();
    m_type = QelOverlay_Image;
    // The overlay gets its own pixels, so later changes to the caller's image do not show up here.
    // The position below goes in x first, as GetImage expects.
    m_image = image.Mat().clone();
    m_params.Append(QelVar(p.x));
    m_params.Append(QelVar(p.y));
}

// Puts nothing in m_params, which is why GetRegion tests the type alone.
void IQelOverlay::SetRegion(QelRegion& region)
{
    Begin();
    m_type = QelOverlay_Region;
    m_regionWidth = region.Width();
    m_regionHeight = region.Height();
    region.GetRegionRuns(&m_runs);
}

bool IQelOverlay::GetPoint(QelPoint* p) const
{
    if (!Readable(QelOverlay_Point, 2))
        return false;
    put(p, QelPoint(Full(1), Full(0)));
    return true;
}

// Outputs are written before the verdict, so a caller can receive both points and still get false.
// Equality is tested on the values read by Single, where ends that differed when set may coincide.
// GetLine works the same way.
bool IQelOverlay::GetArrowLine(QelPoint* p1, QelPoint* p2) const
{
    if (!Readable(QelOverlay_ArrowLine, 4))
        return false;
    const QelPoint a(Single(1), Single(0)), b(Single(3), Single(2));
    put(p1, a);
    put(p2, b);
    return a.x != b.x || a.y != b.y;
}

bool IQelOverlay::GetLine(QelPoint* p1, QelPoint* p2) const
{
    if (!Readable(QelOverlay_Line, 4))
        return false;
    const QelPoint a(Single(1), Single(0)), b(Single(3), Single(2));
    put(p1, a);
    put(p2, b);
    return a.x != b.x || a.y != b.y;
}

bool IQelOverlay::GetRect1(QelPoint* p1, QelPoint* p2) const
{
    if (!Readable(QelOverlay_Rect1, 4))
        return false;
    const QelPoint a(Single(1), Single(0)), b(Single(3), Single(2));
    put(p1, a);
    put(p2, b);
    return a.x < b.x && a.y < b.y;
}

bool IQelOverlay::GetRect1(QelPoint* p1, QelPoint* p2, int* code, int* count) const
{
    if (!Readable(QelOverlay_RakeRect1, 6))
        return false;
    const QelPoint a(Single(1), Single(0)), b(Single(3), Single(2));
    const int c = Integer(4), n = Integer(5);
    put(p1, a);
    put(p2, b);
    put(code, c);
    put(count, n);
    return a.x != b.x && a.y != b.y && validRake(c, n);
}

bool IQelOverlay::GetCircle(QelPoint* centre, double* radius) const
{
    if (!Readable(QelOverlay_Circle, 3))
        return false;
    put(centre, QelPoint(Full(1), Full(0)));
    put(radius, Full(2));
    return Full(2) > 0;
}

bool IQelOverlay::GetEllipse(QelPoint* centre, double* semiAxis1, double* semiAxis2, double* angle) const
{
    if (!Readable(QelOverlay_Ellipse, 5))
        return false;
    put(centre, QelPoint(Single(1), Single(0)));
    put(semiAxis1, Full(2));
    put(semiAxis2, Full(3));
    put(angle, Full(4));
    return Full(2) > 0 && Full(3) > 0;
}

// Takes the list in pairs, y then x: six values give i = 0, 2, 4 and so three points, and an odd
// last value would be ignored. With null points the list is still judged, so the call can serve as
// a plain test.
bool IQelOverlay::ReadPoints(QelOverlayType type, QelPointArray* points) const
{
    if (!Readable(type, 1))
        return false;
    std::vector<QelPoint> read;
    for (int i = 0; i + 1 < m_params.Length(); i += 2)
        read.emplace_back(Single(i + 1), Single(i));
    // Must be computed before the swap, after which read holds the caller's old points.
    const bool valid = read.size() >= 3;
    if (points)
        points->Items().swap(read);
    return valid;
}

bool IQelOverlay::GetPolygon(QelPointArray* points) const
{
    return ReadPoints(QelOverlay_Polygon, points);
}

bool IQelOverlay::GetPolyLine(QelPointArray* points) const
{
    return ReadPoints(QelOverlay_PolyLine, points);
}

bool IQelOverlay::GetIrregular(QelPointArray* points) const
{
    return ReadPoints(QelOverlay_Irregular, points);
}

bool IQelOverlay::GetRect2(QelPoint* centre, double* width, double* height, double* angle) const
{
    if (!Readable(QelOverlay_Rect2, 5))
        return false;
    put(centre, QelPoint(Single(1), Single(0)));
    put(width, Full(2));
    put(height, Full(3));
    put(angle, Full(4));
    return Full(2) > 0 && Full(3) > 0;
}

bool IQelOverlay::GetRect2(QelPoint* centre, double* width, double* height, double* angle, int* code, int* count) const
{
    if (!Readable(QelOverlay_RakeRect2, 7))
        return false;
    const int c = Integer(5), n = Integer(6);
    put(centre, QelPoint(Single(1), Single(0)));
    put(width, Single(2));
    put(height, Single(3));
    put(angle, Single(4));
    put(code, c);
    put(count, n);
    return Single(2) > 0 && Single(3) > 0 && validRake(c, n);
}

// Asks more of the sweep than SetTorus does: a sweep of 0 can be stored, but here it fills the
// outputs and returns false.
bool IQelOverlay::GetTorus(QelPoint* centre, double* innerRadius, double* outerRadius, double* startAngle,
                           double* sweep) const
{
    if (!Readable(QelOverlay_Torus, 6))
        return false;
    const double inner = Single(2), outer = Single(3);
    put(centre, QelPoint(Single(1), Single(0)));
    put(innerRadius, inner);
    put(outerRadius, outer);
    put(startAngle, Full(4));
    put(sweep, Full(5));
    return 0 < inner && inner < outer && Full(5) > 0;
}

// Repeats the setter's ring and code checks on the values just read, after the outputs have been
// filled.
bool IQelOverlay::GetTorus(QelPoint* centre, double* innerRadius, double* outerRadius, double* startAngle,
                           double* sweep, int* code, int* count) const
{
    if (!Readable(QelOverlay_SpokeTorus, 8))
        return false;
    const int c = Integer(6), n = Integer(7);
    put(centre, QelPoint(Single(1), Single(0)));
    put(innerRadius, Full(2));
    put(outerRadius, Full(3));
    put(startAngle, Full(4));
    put(sweep, Full(5));
    put(code, c);
    put(count, n);
    return validTorus(Full(2), Full(3)) && Full(5) > 0 && validSpoke(c, n);
}

bool IQelOverlay::GetArc(QelPoint* centre, double* radius, double* startAngle, double* sweep) const
{
    if (!Readable(QelOverlay_Arc, 5))
        return false;
    // Index 0 is x and index 1 is y, matching SetArc.
    put(centre, QelPoint(Single(0), Single(1)));
    put(radius, Full(2));
    put(startAngle, Full(3));
    put(sweep, Full(4));
    return Full(2) > 0 && Full(4) > 0;
}

bool IQelOverlay::GetText(QelPoint* p, QelVarArray* text, QelFont* font) const
{
    if (!Readable(QelOverlay_Text, 9))
        return false;
    put(p, QelPoint(Single(1), Single(0)));
    const QelVar& stored = m_params.Items()[2];
    // A stored value that is not a string leaves *text as the caller passed it, and the method
    // still returns true.
    if (text && (stored.ValType() == QelVar_String || stored.ValType() == QelVar_WString))
        *text = QelVarArray(stored);
    if (font) {
        font->size = Integer(3);
        font->weight = Integer(4);
        font->italic = Integer(5) != 0;
        font->underline = Integer(6) != 0;
        font->strikeOut = Integer(7) != 0;
        font->name = m_params.Items()[8];
    }
    return true;
}

bool IQelOverlay::GetImage(QelPoint* p, QelImage* image) const
{
    if (m_type != QelOverlay_Image)
        return false;
    if (m_params.Length() >= 2)
        put(p, QelPoint(Single(0), Single(1)));
    // Hands out a clone, so the caller can edit the result without altering the overlay.
    if (image)
        image->Mat() = m_image.clone();
    return true;
}

bool IQelOverlay::GetRegion(QelRegion* region)
{
    if (m_type != QelOverlay_Region)
        return false;
    if (region) {
        region->SetWidth(m_regionWidth);
        region->SetHeight(m_regionHeight);
        region->SetRuns(m_runs);
    }
    return true;
}

// Copies the ROI's list as it stands, which works because both classes store each shared shape in
// the same order, arcs included. A layout changed in one class must change in the other. The ROI's
// m_pPara is dereferenced straight away and must not be null.
void IQelOverlay::FromROI(const QelROI& roi)
{
    const IQelROIPara& para = *roi.m_pPara;
    QelOverlayType type = QelOverlay_Empty;
    switch (para.ROIType()) {
    case QelROI_Rect1:
        type = QelOverlay_Rect1;
        break;
    case QelROI_Circle:
        type = QelOverlay_Circle;
        break;
    case QelROI_Torus:
        type = QelOverlay_Torus;
        break;
    case QelROI_Polygon:
        type = QelOverlay_Polygon;
        break;
    case QelROI_Irregular:
        type = QelOverlay_Irregular;
        break;
    case QelROI_Rect2:
        type = QelOverlay_Rect2;
        break;
    case QelROI_Line:
        type = QelOverlay_Line;
        break;
    case QelROI_Ellipse:
        type = QelOverlay_Ellipse;
        break;
    case QelROI_Arc:
        type = QelOverlay_Arc;
        break;
    case QelROI_Point:
        type = QelOverlay_Point;
        break;
    case QelROI_Mask:
        type = QelOverlay_Region;
        break;
    default:
        // Old values stay in m_params, but no getter accepts the empty type, so they cannot be
        // read back.
        m_type = QelOverlay_Empty;
        return;
    }
    m_type = type;
    m_params = para.Params();
    // A mask keeps its content outside the list, so size and runs have to be fetched separately.
    if (type == QelOverlay_Region) {
        m_regionWidth = para.MaskWidth();
        m_regionHeight = para.MaskHeight();
        m_runs = para.Runs();
    }
}

// Sets the type whatever the number of points, unlike FinishPoints. With one or two points
// GetIrregular hands them over but returns false; with none, Readable refuses.
void IQelOverlay::FromContour(const QelContour& contour)
{
    m_type = QelOverlay_Irregular;
    m_params.Clear();
    for (const cv::Point2d& p : contour.Points()) {
        m_params.Append(QelVar(p.y));
        m_params.Append(QelVar(p.x));
    }
}

QelOverlayType IQelOverlay::OverlayType() const
{
    return m_type;
}

// Frees the picture and runs, which Begin does not do. Pen, brush and redraw flags survive, so the
// style carries over to the next shape.
void IQelOverlay::Reset()
{
    m_type = QelOverlay_Empty;
    m_params.Clear();
    m_image.release();
    m_runs.Clear();
}

// Leaves the shape alone, so it can be called before or after a shape is set. The flag goes up
// even when the values are unchanged, and of the methods here only assignment from another overlay
// can lower it.
void IQelOverlay::SetPen(long red, long green, long blue, long width)
{
    m_penRed = static_cast<int32_t>(red);
    m_penGreen = static_cast<int32_t>(green);
    m_penBlue = static_cast<int32_t>(blue);
    m_penWidth = static_cast<int32_t>(width);
    m_redrawPen = true;
}

void IQelOverlay::SetBrush(long red, long green, long blue, long alpha)
{
    m_brushRed = static_cast<int32_t>(red);
    m_brushGreen = static_cast<int32_t>(green);
    m_brushBlue = static_cast<int32_t>(blue);
    m_brushAlpha = static_cast<int32_t>(alpha);
    m_redrawBrush = true;
}

// The result is 0 in all cases and carries no information about the outputs.
long IQelOverlay::GetPen(long* red, long* green, long* blue, long* width)
{
    put(red, static_cast<long>(m_penRed));
    put(green, static_cast<long>(m_penGreen));
    put(blue, static_cast<long>(m_penBlue));
    put(width, static_cast<long>(m_penWidth));
    return 0;
}

long IQelOverlay::GetBrush(long* red, long* green, long* blue, long* alpha)
{
    put(red, static_cast<long>(m_brushRed));
    put(green, static_cast<long>(m_brushGreen));
    put(blue, static_cast<long>(m_brushBlue));
    put(alpha, static_cast<long>(m_brushAlpha));
    return 0;
}

bool IQelOverlay::isRedrawPen()
{
    return m_redrawPen;
}

bool IQelOverlay::isRedrawBrush()
{
    return m_redrawBrush;
}
