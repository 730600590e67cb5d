/*
 * Forwards drawing-overlay operations to one owned IQelOverlay, which holds the shape and its
 * styling. The Gen methods and the two From methods store a shape, the Get methods with matching
 * names read it back, and the bool that the shape getters return comes from the IQelOverlay call.
 * Rake and spoke variants have no setter of their own there: they use longer overloads of the
 * rectangle and torus calls. OverlayType tells which kind is held, so a caller can query it before
 * choosing a getter.
 */
#include "qeldata/QelOverlay.h"

QelOverlay::QelOverlay() : m_pOverlay(new IQelOverlay())
{
}

// Gives the copy its own IQelOverlay and then assigns the contents, since a copied pointer would
// be deleted by both objects.
QelOverlay::QelOverlay(const QelOverlay& other) : m_pOverlay(new IQelOverlay())
{
    *m_pOverlay = *other.m_pOverlay;
}

QelOverlay::~QelOverlay()
{
    delete m_pOverlay;
}

// Contents are assigned into the existing IQelOverlay, so m_pOverlay keeps its address and this
// method itself neither allocates nor frees an IQelOverlay.
QelOverlay& QelOverlay::operator=(const QelOverlay& other)
{
    *m_pOverlay = *other.m_pOverlay;
    return *this;
}

void QelOverlay::FromROI(const QelROI& roi)
{
    m_pOverlay->FromROI(roi);
}

void QelOverlay::FromContour(const QelContour& contour)
{
    m_pOverlay->FromContour(contour);
}

void QelOverlay::GenPoint(const QelPoint& p)
{
    m_pOverlay->SetPoint(p);
}

void QelOverlay::GenArrowLine(const QelPoint& p1, const QelPoint& p2)
{
    m_pOverlay->SetArrowLine(p1, p2);
}

void QelOverlay::GenLine(const QelPoint& p1, const QelPoint& p2)
{
    m_pOverlay->SetLine(p1, p2);
}

void QelOverlay::GenRect1(const QelPoint& p1, const QelPoint& p2)
{
    m_pOverlay->SetRect1(p1, p2);
}

// Uses the four-argument SetRect1; the two extra values are what separates this call from
// GenRect1, and GetRakeRect1 reads them back in the same order, code before count.
void QelOverlay::GenRakeRect1(const QelPoint& p1, const QelPoint& p2, int code, int count)
{
    m_pOverlay->SetRect1(p1, p2, code, count);
}

void QelOverlay::GenCircle(const QelPoint& centre, double radius)
{
    m_pOverlay->SetCircle(centre, radius);
}

void QelOverlay::GenEllipse(const QelPoint& centre, double semiAxis1, double semiAxis2, double angle)
{
    m_pOverlay->SetEllipse(centre, semiAxis1, semiAxis2, angle);
}

void QelOverlay::GenPolygon(const QelPointArray& points)
{
    m_pOverlay->SetPolygon(points);
}

void QelOverlay::GenPolyLine(const QelPointArray& points)
{
    m_pOverlay->SetPolyLine(points);
}

void QelOverlay::GenRect2(const QelPoint& centre, double width, double height, double angle)
{
    m_pOverlay->SetRect2(centre, width, height, angle);
}

void QelOverlay::GenRakeRect2(const QelPoint& centre, double width, double height, double angle, int code, int count)
{
    m_pOverlay->SetRect2(centre, width, height, angle, code, count);
}

void QelOverlay::GenTorus(const QelPoint& centre, double innerRadius, double outerRadius, double startAngle,
                          double sweep)
{
    m_pOverlay->SetTorus(centre, innerRadius, outerRadius, startAngle, sweep);
}

// Argument order has to match GetSpokeTorus: the five torus values first, then code and count.
// Four of them are plain doubles, so a swapped pair would still compile.
void QelOverlay::GenSpokeTorus(const QelPoint& centre, double innerRadius, double outerRadius, double startAngle,
                               double sweep, int code, int count)
{
    m_pOverlay->SetTorus(centre, innerRadius, outerRadius, startAngle, sweep, code, count);
}

void QelOverlay::GenArc(const QelPoint& centre, double radius, double startAngle, double sweep)
{
    m_pOverlay->SetArc(centre, radius, startAngle, sweep);
}

void QelOverlay::GenIrregular(const QelPointArray& points)
{
    m_pOverlay->SetIrregular(points);
}

// The char and wchar_t versions differ only in the SetText overload they reach; no conversion
// happens at this level.
void QelOverlay::GenText(QelPoint& p, const char* text, QelFont& font)
{
    m_pOverlay->SetText(p, text, font);
}

void QelOverlay::GenText(QelPoint& p, const wchar_t* text, QelFont& font)
{
    m_pOverlay->SetText(p, text, font);
}

void QelOverlay::GenImage(QelPoint& p, QelImage& image)
{
    m_pOverlay->SetImage(p, image);
}

void QelOverlay::GenRegion(QelRegion& region)
{
    m_pOverlay->SetRegion(region);
}

bool QelOverlay::GetPoint(QelPoint* p) const
{
    return m_pOverlay->GetPoint(p);
}

bool QelOverlay::GetArrowLine(QelPoint* p1, QelPoint* p2) const
{
    return m_pOverlay->GetArrowLine(p1, p2);
}

bool QelOverlay::GetLine(QelPoint* p1, QelPoint* p2) const
{
    return m_pOverlay->GetLine(p1, p2);
}

bool QelOverlay::GetRect1(QelPoint* p1, QelPoint* p2) const
{
    return m_pOverlay->GetRect1(p1, p2);
}

// Reads through the longer GetRect1 overload, so it asks for code and count as well as the
// corners, which plain GetRect1 does not.
bool QelOverlay::GetRakeRect1(QelPoint* p1, QelPoint* p2, int* code, int* count) const
{
    return m_pOverlay->GetRect1(p1, p2, code, count);
}

bool QelOverlay::GetCircle(QelPoint* centre, double* radius) const
{
    return m_pOverlay->GetCircle(centre, radius);
}

bool QelOverlay::GetEllipse(QelPoint* centre, double* semiAxis1, double* semiAxis2, double* angle) const
{
    return m_pOverlay->GetEllipse(centre, semiAxis1, semiAxis2, angle);
}

bool QelOverlay::GetPolygon(QelPointArray* points) const
{
    return m_pOverlay->GetPolygon(points);
}

bool QelOverlay::GetPolyLine(QelPointArray* points) const
{
    return m_pOverlay->GetPolyLine(points);
}

bool QelOverlay::GetRect2(QelPoint* centre, double* width, double* height, double* angle) const
{
    return m_pOverlay->GetRect2(centre, width, height, angle);
}

bool QelOverlay::GetRakeRect2(QelPoint* centre, double* width, double* height, double* angle, int* code,
                              int* count) const
{
    return m_pOverlay->GetRect2(centre, width, height, angle, code, count);
}

bool QelOverlay::GetTorus(QelPoint* centre, double* innerRadius, double* outerRadius, double* startAngle,
                          double* sweep) const
{
    return m_pOverlay->GetTorus(centre, innerRadius, outerRadius, startAngle, sweep);
}

bool QelOverlay::GetSpokeTorus(QelPoint* centre, double* innerRadius, double* outerRadius, double* startAngle,
                               double* sweep, int* code, int* count) const
{
    return m_pOverlay->GetTorus(centre, innerRadius, outerRadius, startAngle, sweep, code, count);
}

bool QelOverlay::GetArc(QelPoint* centre, double* radius, double* startAngle, double* sweep) const
{
    return m_pOverlay->GetArc(centre, radius, startAngle, sweep);
}

bool QelOverlay::GetIrregular(QelPointArray* points) const
{
    return m_pOverlay->GetIrregular(points);
}

bool QelOverlay::GetText(QelPoint* p, QelVar* text, QelFont* font) const
{
    // IQelOverlay delivers text as a QelVarArray, and only its first item is passed on. With no
    // items the method still returns true and leaves *text as it was, so set a default beforehand
    // if that matters.
    QelVarArray read;
    QelFont localFont;
    // A null font is replaced by localFont, so a caller can skip the font without a null pointer
    // reaching IQelOverlay.
    if (!m_pOverlay->GetText(p, &read, font ? font : &localFont))
        return false;
    if (text && read.Length() > 0)
        *text = read.Items().front();
    return true;
}

bool QelOverlay::GetImage(QelPoint* p, QelImage* image) const
{
    return m_pOverlay->GetImage(p, image);
}

bool QelOverlay::GetRegion(QelRegion* region)
{
    return m_pOverlay->GetRegion(region);
}

void QelOverlay::SetPen(long red, long green, long blue, long width)
{
    m_pOverlay->SetPen(red, green, blue, width);
}

void QelOverlay::SetBrush(long red, long green, long blue, long alpha)
{
    m_pOverlay->SetBrush(red, green, blue, alpha);
}

// The result is a constant true, so it cannot be used to test whether a pen was set; the same goes
// for GetBrush.
bool QelOverlay::GetPen(long* red, long* green, long* blue, long* width)
{
    m_pOverlay->GetPen(red, green, blue, width);
    return true;
}

bool QelOverlay::GetBrush(long* red, long* green, long* blue, long* alpha)
{
    m_pOverlay->GetBrush(red, green, blue, alpha);
    return true;
}

QelOverlayType QelOverlay::OverlayType() const
{
    return m_pOverlay->OverlayType();
}

void QelOverlay::Reset()
{
    m_pOverlay->Reset();
}
