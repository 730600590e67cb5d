/*
 * Holds one drawable item at a time. The From and Gen methods put it in, OverlayType() tells its
 * kind, and the Get method for that kind hands its parameters back. Pen and brush have their own
 * setters and readers, apart from the geometry. The generators return nothing, so a caller learns
 * what is held from OverlayType() or from a reader's result. QelOverlayPath collects such overlays
 * into an ordered list.
 */
#pragma once

#include "qeldata/IQelOverlay.h"

// One thing to draw over an image (a shape, a text, a small image or a run-length region) with its pen and
// brush. A handle over IQelOverlay; copies are deep and never share anything a later operation changes.
class QEL_EXPORT QelOverlay {
public:
    QelOverlay();
    QelOverlay(const QelOverlay& other);
    ~QelOverlay();
    QelOverlay& operator=(const QelOverlay& other);

    // A QelROI offers no pen or brush, so the colours to draw it with have to be set on this
    // overlay.
    void FromROI(const QelROI& roi);
    void FromContour(const QelContour& contour);

    void GenPoint(const QelPoint& p);
    void GenArrowLine(const QelPoint& p1, const QelPoint& p2);
    void GenLine(const QelPoint& p1, const QelPoint& p2);
    void GenRect1(const QelPoint& p1, const QelPoint& p2);
    void GenRakeRect1(const QelPoint& p1, const QelPoint& p2, int code, int count);
    void GenCircle(const QelPoint& centre, double radius);
    void GenEllipse(const QelPoint& centre, double semiAxis1, double semiAxis2, double angle);
    void GenPolygon(const QelPointArray& points);
    void GenPolyLine(const QelPointArray& points);
    void GenRect2(const QelPoint& centre, double width, double height, double angle);
    void GenRakeRect2(const QelPoint& centre, double width, double height, double angle, int code, int count);
    void GenTorus(const QelPoint& centre, double innerRadius, double outerRadius, double startAngle, double sweep);
    void GenSpokeTorus(const QelPoint& centre, double innerRadius, double outerRadius, double startAngle, double sweep,
                       int code, int count);
    void GenArc(const QelPoint& centre, double radius, double startAngle, double sweep);
    void GenIrregular(const QelPointArray& points);
    // Here p and font are non-const references, so standard C++ needs named objects; the shape
    // generators above take const references and accept a temporary such as QelPoint(3, 4). Both
    // text forms are read back through the single GetText.
    void GenText(QelPoint& p, const char* text, QelFont& font);
    void GenText(QelPoint& p, const wchar_t* text, QelFont& font);
    void GenImage(QelPoint& p, QelImage& image);
    void GenRegion(QelRegion& region);

    // A reader of another kind returns false and leaves every output untouched.
    bool GetPoint(QelPoint* p) const;
    bool GetArrowLine(QelPoint* p1, QelPoint* p2) const;
    bool GetLine(QelPoint* p1, QelPoint* p2) const;
    bool GetRect1(QelPoint* p1, QelPoint* p2) const;
    bool GetRakeRect1(QelPoint* p1, QelPoint* p2, int* code, int* count) const;
    bool GetCircle(QelPoint* centre, double* radius) const;
    bool GetEllipse(QelPoint* centre, double* semiAxis1, double* semiAxis2, double* angle) const;
    bool GetPolygon(QelPointArray* points) const;
    bool GetPolyLine(QelPointArray* points) const;
    bool GetRect2(QelPoint* centre, double* width, double* height, double* angle) const;
    bool GetRakeRect2(QelPoint* centre, double* width, double* height, double* angle, int* code, int* count) const;
    bool GetTorus(QelPoint* centre, double* innerRadius, double* outerRadius, double* startAngle, double* sweep) const;
    bool GetSpokeTorus(QelPoint* centre, double* innerRadius, double* outerRadius, double* startAngle, double* sweep,
                       int* code, int* count) const;
    bool GetArc(QelPoint* centre, double* radius, double* startAngle, double* sweep) const;
    bool GetIrregular(QelPointArray* points) const;
    // *text becomes the stored string or wide string; font may be null.
    bool GetText(QelPoint* p, QelVar* text, QelFont* font) const;
    bool GetImage(QelPoint* p, QelImage* image) const;
    // Not const, like GetPen and GetBrush: to ask a const overlay for these, copy it first and ask
    // the copy.
    bool GetRegion(QelRegion* region);

    // Overlays made by the Add shape methods of a path start with the default pen and brush. To
    // style one, call this on the reference from the path's non-const operator[]; the const form
    // returns a copy, so the change would be lost with it.
    void SetPen(long red, long green, long blue, long width);
    void SetBrush(long red, long green, long blue, long alpha);
    bool GetPen(long* red, long* green, long* blue, long* width);
    bool GetBrush(long* red, long* green, long* blue, long* alpha);

    QelOverlayType OverlayType() const;
    void Reset();

    // Const on the handle does not extend to the object behind this pointer. Copy the QelOverlay,
    // not the pointer, to get independent data.
    IQelOverlay* m_pOverlay;
};

// A second data member or a first virtual function would break this size, as would a build with
// 4-byte pointers.
static_assert(sizeof(QelOverlay) == 8, "QelOverlay is one pointer");
