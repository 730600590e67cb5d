/*
 * Describes one region of interest by forwarding to an owned IQelROIPara. The Gen methods set the
 * region as a shape or mask, the Get methods read it back and pass on IQelROIPara's bool, and
 * ROIType tells which kind is held. Copies get their own IQelROIPara, so each object deletes just
 * the one it created.
 */
#include "qeldata/QelROI.h"

QelROI::QelROI() : m_pPara(new IQelROIPara())
{
}

// The int is unnamed and unused; the object comes out the same as from the default constructor.
QelROI::QelROI(int) : QelROI()
{
}

QelROI::QelROI(const QelROI& other) : m_pPara(new IQelROIPara(*other.m_pPara))
{
}

QelROI::~QelROI()
{
    delete m_pPara;
}

// Only the contents are assigned; m_pPara keeps pointing at the same object, so ownership does not
// change.
QelROI& QelROI::operator=(const QelROI& other)
{
    *m_pPara = *other.m_pPara;
    return *this;
}

void QelROI::GenRect1(QelPoint& p1, QelPoint& p2)
{
    m_pPara->GenRect1(p1, p2);
}

void QelROI::GenCircle(QelPoint& centre, double radius)
{
    m_pPara->GenCircle(centre, radius);
}

void QelROI::GenTorus(QelPoint& centre, double innerRadius, double outerRadius, double startAngle, double sweep)
{
    m_pPara->GenTorus(centre, innerRadius, outerRadius, startAngle, sweep);
}

void QelROI::GenPolygon(QelPointArray& points)
{
    m_pPara->GenPolygon(points);
}

void QelROI::GenPolygon(QelVarArray& xs, QelVarArray& ys)
{
    // IQelROIPara is given the two arrays in the opposite order, ys first. GetPolygon swaps them
    // in the same way, so change both or neither.
    m_pPara->GenPolygon(ys, xs);
}

void QelROI::GenIrregular(QelPointArray& points)
{
    m_pPara->GenIrregular(points);
}

void QelROI::GenRect2(QelPoint& centre, double width, double height, double angle)
{
    m_pPara->GenRect2(centre, width, height, angle);
}

void QelROI::GenLine(QelPoint& p1, QelPoint& p2)
{
    m_pPara->GenLine(p1, p2);
}

void QelROI::GenEllipse(QelPoint& centre, double semiAxis1, double semiAxis2, double angle)
{
    m_pPara->GenEllipse(centre, semiAxis1, semiAxis2, angle);
}

void QelROI::GenArc(QelPoint& centre, double radius, double startAngle, double sweep)
{
    m_pPara->GenArc(centre, radius, startAngle, sweep);
}

void QelROI::GenPoint(QelPoint& p)
{
    m_pPara->GenPoint(p);
}

void QelROI::GenMask(QelRunArray& runs, int width, int height)
{
    m_pPara->GenMask(runs, width, height);
}

bool QelROI::GetRect1(QelPoint* p1, QelPoint* p2) const
{
    return m_pPara->GetRect1(p1, p2);
}

bool QelROI::GetCircle(QelPoint* centre, double* radius) const
{
    return m_pPara->GetCircle(centre, radius);
}

bool QelROI::GetTorus(QelPoint* centre, double* innerRadius, double* outerRadius, double* startAngle,
                      double* sweep) const
{
    return m_pPara->GetTorus(centre, innerRadius, outerRadius, startAngle, sweep);
}

bool QelROI::GetPolygon(QelPointArray* points) const
{
    return m_pPara->GetPolygon(points);
}

bool QelROI::GetPolygon(QelVarArray* xs, QelVarArray* ys) const
{
    // Passes the pointers ys first to match GenPolygon, so each array is read from the position it
    // was written to.
    return m_pPara->GetPolygon(ys, xs);
}

bool QelROI::GetIrregular(QelPointArray* points) const
{
    return m_pPara->GetIrregular(points);
}

bool QelROI::GetRect2(QelPoint* centre, double* width, double* height, double* angle) const
{
    return m_pPara->GetRect2(centre, width, height, angle);
}

bool QelROI::GetLine(QelPoint* p1, QelPoint* p2) const
{
    return m_pPara->GetLine(p1, p2);
}

bool QelROI::GetEllipse(QelPoint* centre, double* semiAxis1, double* semiAxis2, double* angle) const
{
    return m_pPara->GetEllipse(centre, semiAxis1, semiAxis2, angle);
}

bool QelROI::GetArc(QelPoint* centre, double* radius, double* startAngle, double* sweep) const
{
    return m_pPara->GetArc(centre, radius, startAngle, sweep);
}

bool QelROI::GetPoint(QelPoint* p)
{
    return m_pPara->GetPoint(p);
}

bool QelROI::GetMask(QelRunArray* runs, int* width, int* height) const
{
    return m_pPara->GetMask(runs, width, height);
}

QelROIType QelROI::ROIType() const
{
    return m_pPara->ROIType();
}

void QelROI::Reset()
{
    // The IQelROIPara is reset, not replaced, so m_pPara stays valid and the ROI can be filled
    // again.
    m_pPara->Reset();
}
