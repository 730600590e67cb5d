/*
 * Describes one shape on an image plane: a Gen method sets it, ROIType() tells its kind, and the
 * matching Get method returns its parameters. QelOverlay::FromROI takes such a shape for drawing,
 * and QelROIArray stores lists of them.
 */
#pragma once

#include "qeldata/IQelROIPara.h"

// A region of interest: one shape of one of twelve kinds on an image plane. A handle over IQelROIPara;
// copies are deep.
class QEL_EXPORT QelROI {
public:
    QelROI();
    // Explicit, so that a plain integer passed where a const QelROI& is expected, as in
    // FromROI(5), does not silently become a ROI.
    explicit QelROI(int unused);
    QelROI(const QelROI& other);
    ~QelROI();
    QelROI& operator=(const QelROI& other);

    void GenRect1(QelPoint& p1, QelPoint& p2);
    void GenCircle(QelPoint& centre, double radius);
    void GenTorus(QelPoint& centre, double innerRadius, double outerRadius, double startAngle, double sweep);
    void GenPolygon(QelPointArray& points);
    void GenPolygon(QelVarArray& xs, QelVarArray& ys);
    void GenIrregular(QelPointArray& points);
    void GenRect2(QelPoint& centre, double width, double height, double angle);
    void GenLine(QelPoint& p1, QelPoint& p2);
    void GenEllipse(QelPoint& centre, double semiAxis1, double semiAxis2, double angle);
    void GenArc(QelPoint& centre, double radius, double startAngle, double sweep);
    void GenPoint(QelPoint& p);
    // Runs include their last column: run (2, 5, 9) covers five pixels of row 2, columns 5 to 9.
    // Width and height give the canvas.
    void GenMask(QelRunArray& runs, int width, int height);

    bool GetRect1(QelPoint* p1, QelPoint* p2) const;
    bool GetCircle(QelPoint* centre, double* radius) const;
    bool GetTorus(QelPoint* centre, double* innerRadius, double* outerRadius, double* startAngle, double* sweep) const;
    bool GetPolygon(QelPointArray* points) const;
    bool GetPolygon(QelVarArray* xs, QelVarArray* ys) const;
    bool GetIrregular(QelPointArray* points) const;
    bool GetRect2(QelPoint* centre, double* width, double* height, double* angle) const;
    bool GetLine(QelPoint* p1, QelPoint* p2) const;
    bool GetEllipse(QelPoint* centre, double* semiAxis1, double* semiAxis2, double* angle) const;
    bool GetArc(QelPoint* centre, double* radius, double* startAngle, double* sweep) const;
    // Unlike the other readers this is not const, so code holding a const QelROI& cannot call it
    // directly.
    bool GetPoint(QelPoint* p);
    bool GetMask(QelRunArray* runs, int* width, int* height) const;

    QelROIType ROIType() const;
    void Reset();

    IQelROIPara* m_pPara;
};

static_assert(sizeof(QelROI) == 8, "QelROI is one pointer");
